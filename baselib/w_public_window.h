#pragma once
// The ancestor of the order forms. It gives them:
//   - the ten user events ue_delete, ue_insert, ue_print, ue_save(integer abswitch) → long, ue_open,
//     ue_find, ue_other, ue_retrieve, ue_close and ue_sum, each returning 1 (a form extends one by
//     overriding it and calling super first); ue_close closes the window; an empty ue_gettime;
//   - the button bar dw_button (a datawin_toolbar) across the top edge, made with the window and
//     freed with it, to which the form adds its buttons in its own constructor script;
//   - a member `toolbar` whose set_protect does nothing;
//   - the close question. When the grids dw_1, dw_2, dw_3, dw_4 or dw_6 (wherever they lie on the
//     form) hold changes of the user's, closing asks "保存所做的改变?" (title "关闭", Yes/No/Cancel,
//     Cancel the default): Yes runs ue_save(0) and closes only when it returns 1, No closes, Cancel
//     keeps the window. A form with a close question of its own overrides on_closequery.
//
// What counts as the user's change: what a grid still has to store (its modified and deleted rows)
// and that differs from the grid's state when the order was last loaded, created or saved. That
// state is taken when the window has opened (after its open event and what that event posted), and
// again whenever the form calls of_reset_changes; values the form writes with
// of_set_item_unchanged (totals and the like) never count. So the blank order that opening
// prepares, totals recomputed after loading and a saved order ask nothing, while an edit, a line
// added from a picker, a deleted stored line, or a grid that failed to store does.
//
// A window whose scripts write nothing on their own (an editor of a table of many rows) may count
// what the grids still have to store instead (of_count_pending_changes): no copy of the rows is
// taken then.
#include <string>
#include <string_view>
#include <vector>

#include "baselib/datawin_toolbar.h"
#include "forms/core/object.h"
#include "forms/core/value.h"
#include "forms/dw/engine.h"
#include "forms/ui/window.h"

namespace forms {
class datawindow;
}

class w_public_window : public forms::window {
  FORMS_CLASS(w_public_window, forms::window)

 public:
  // The object the check-out form locks its toolbar through; nothing of it has an effect.
  struct toolbar_protect {
    int set_protect(std::string_view button, bool protect) { return 1; }
  };

  datawin_toolbar* dw_button = nullptr;
  toolbar_protect toolbar;

  w_public_window();

  // ---- The user events ----
  FORMS_EVENT(virtual long, ue_delete) { return 1; }
  FORMS_EVENT(virtual long, ue_insert) { return 1; }
  FORMS_EVENT(virtual long, ue_print) { return 1; }
  // abswitch is null when the event arrives without an argument (a toolbar click posts it so).
  FORMS_EVENT(virtual long, ue_save, forms::value abswitch) { return 1; }
  FORMS_EVENT(virtual long, ue_open) { return 1; }
  FORMS_EVENT(virtual long, ue_find) { return 1; }
  FORMS_EVENT(virtual long, ue_other) { return 1; }
  FORMS_EVENT(virtual long, ue_retrieve) { return 1; }
  FORMS_EVENT(virtual long, ue_close);
  FORMS_EVENT(virtual long, ue_sum) { return 1; }
  FORMS_EVENT(virtual void, ue_gettime) {}

  long on_closequery() override;
  long on_resize(unsigned long sizetype, int newwidth, int newheight) override;

  // ---- Changes of the user's ----
  // What the grids hold now is the order as loaded, created or saved (all of them, or one grid,
  // such as a grid stored after the others).
  void of_reset_changes();
  void of_reset_changes(forms::datawindow& dw);
  // A value the form writes that is no change of the user's: set_item, and the same value in the
  // state the grids are compared with. set_item's result.
  int of_set_item_unchanged(forms::datawindow& dw, long row, forms::dw_col col, const forms::value& v);
  // Whether dw_1, dw_2, dw_3, dw_4 or dw_6 differ from that state (edits in progress not accepted).
  bool of_has_changes() const;
  // From now on a change is whatever the grids still have to store (modified and deleted rows).
  void of_count_pending_changes() { pending_only_ = true; }
  // The grids counted, by name, in that order (those the form has).
  std::vector<forms::datawindow*> changed_grids_checked() const;

 private:
  struct grid_state {
    std::string name;
    long columns = 0;
    std::vector<std::vector<forms::value>> rows;
    long deleted = 0;  // stored rows deleted
  };
  static grid_state capture(const std::string& name, forms::datawindow& dw);
  bool differs(const grid_state& s, forms::datawindow& dw) const;
  void take_state_after_open(int round = 0);

  std::vector<grid_state> states_;
  bool have_state_ = false;
  bool pending_only_ = false;
};
