#pragma once
// What the four MDI frames share (w_main_navig_mr, w_main_navig, w_mdi_main_mr, w_main_mr): the
// MDI client mdi_1 and the four-part status bar uo_statusbar, the open event (maximized, the home
// sheet, the status texts, the permission walk, the one-minute clock, gd_sysdate), the exit check,
// the resize that fits the client and the home sheet, and the clock. Each frame names its home
// sheet class, its texts, its walk policy and what its open does last (reminders, update check),
// and whether its close ends the program.
#include <string>

#include "baselib/uo_comctl_statusbar.h"
#include "forms/ui/controls.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/home_sheet.h"
#include "repairdesk/frame/menu_purview.h"

namespace repairdesk {

struct frame_design {
  std::string title;
  std::string menuname;
  std::string home_sheet_class;  // opened as the layered sheet at list position 20
  std::string part_1;            // the fixed label of status part 1
  std::string welcome;           // follows "【" + gs_appname + "】" in part 0 once the frame is up
  purview_policy policy;
  bool close_ends_program = true;  // close disconnects sqlca and halts (not for a re-login)
};

class mdi_frame : public forms::window, public home_sheet_frame {
  FORMS_CLASS(mdi_frame, forms::window)

 public:
  forms::mdiclient* mdi_1 = nullptr;
  uo_comctl_statusbar* uo_statusbar = nullptr;

  // The status-bar part edges by gb_largefont.
  static std::vector<long> part_edges(bool largefont);
  // The clock text of part 3: today and now as gs_datemask + " h:mam/pm".
  static std::string clock_text();

  // The home sheet while it is open in this frame.
  forms::window* home_sheet() const override;
  const frame_design& design() const { return design_; }

  // The permission walk over this frame's own menu bar, by the frame's policy.
  FORMS_EVENT(void, ue_purview);

  void on_open() override;
  long on_closequery() override;
  void on_close() override;
  long on_resize(unsigned long sizetype, int newwidth, int newheight) override;
  void on_timer() override;

 protected:
  // Sets the design properties and creates mdi_1; the frame then adds its other controls and
  // calls add_statusbar() where the status bar stands in its control order.
  explicit mdi_frame(frame_design design);
  void add_statusbar();
  // The last steps of open, once the walk left the frame open; false when the frame closed.
  virtual bool of_open_last() { return true; }
  // Opens the reminders window `class_name` when a reminder switch is on (io exactly 't', any id).
  // A failed count opens nothing. false when the frame closed meanwhile.
  bool open_reminders(const std::string& class_name);

 private:
  frame_design design_;
};

}  // namespace repairdesk
