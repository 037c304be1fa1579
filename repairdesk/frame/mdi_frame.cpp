/*
 * Carries the shared life of an MDI frame, with the differences read from its frame_design.
 * Opening puts up the home sheet, fills the status bar, shows the frame, runs the permission walk
 * and only then starts the clock and the frame's own last steps. Any of these may close the frame,
 * so the code tests that it still exists before going on. Closing asks frame_close_reason first,
 * which lets a quiet close pass the exit check and a re-login keep the database connection.
 */
#include "repairdesk/frame/mdi_frame.h"

#include "appcore/globals/globals.h"
#include "forms/core/format.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/ui/application.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/frame_close.h"

namespace repairdesk {

mdi_frame::mdi_frame(frame_design design) : design_(std::move(design)) {
  set_windowtype(forms::window_type::mdi);
  set_title(design_.title);
  set_menuname(design_.menuname);
  set_titlebar(true);
  set_controlmenu(true);
  set_minbox(true);
  set_maxbox(true);
  set_resizable(true);
  set_backcolor(forms::colour::button_face);
  set_icon(forms::app_icon);
  set_center(true);
  resize(2533, 1408);
  mdi_1 = add<forms::mdiclient>("mdi_1");
}

void mdi_frame::add_statusbar() { uo_statusbar = add<uo_comctl_statusbar>("uo_statusbar"); }

std::vector<long> mdi_frame::part_edges(bool largefont) {
  // Each edge is the one before plus the part's width.
  const long first = largefont ? 450 : 380;
  // Normal font gives the edges 380, 490 and 590, large font 450, 575 and 705. The closing -1
  // follows the Windows status bar convention: the last part runs to the right border.
  const long second = first + (largefont ? 125 : 110);
  const long third = second + (largefont ? 130 : 100);
  return {first, second, third, -1};
}

std::string mdi_frame::clock_text() { return forms::string_of(forms::now(), gs_datemask + " h:mam/pm"); }

forms::window* mdi_frame::home_sheet() const {
  // The lookup goes by class and not by frame, so the parent test is needed to reject a sheet that
  // sits in another frame.
  forms::ref<forms::window> home = forms::last_instance(design_.home_sheet_class).cast<forms::window>();
  if (!home || !home->is_open() || home->parentwindow().get() != this) return nullptr;
  return home.get();
}

void mdi_frame::on_open() {
  super::on_open();
  // Tells later whether the window still exists. It has to be tested before is_open(), which would
  // otherwise be called on a destroyed object.
  forms::ref<forms::window> self(this);
  set_windowstate(forms::window_state::maximized);
  set_toolbarvisible(false);

  forms::open_sheet(design_.home_sheet_class, *this, 20, forms::arrange_open::layered);
  if (!self || !is_open()) return;

  uo_statusbar->of_setparts(part_edges(gb_largefont));
  uo_statusbar->of_settext(0, "【" + gs_appname + "】正在初始化, 请稍候...");
  uo_statusbar->of_settext(1, design_.part_1);
  uo_statusbar->of_settext(2, forms::trim(gs_opername) + "(" + forms::trim(gs_operid) + ")");
  uo_statusbar->of_settext(3, clock_text());

  show();
  set_windowstate(forms::window_state::maximized);
  uo_statusbar->of_settext(0, "【" + gs_appname + "】" + design_.welcome);

  trigger_event("ue_purview");
  // A failed walk may have closed the frame: nothing more acts on it then.
  if (!self || !is_open() || is_closing()) return;

  timer(60);
  gd_sysdate = forms::today();
  of_open_last();
}

bool mdi_frame::open_reminders(const std::string& class_name) {
  forms::ref<forms::window> self(this);
  long ll_count = 0;
  forms::sqlca().select_into("SELECT count(*) FROM vn_qxqp_car_repair_xxtx WHERE io = 't'", {ll_count});
  if (ll_count > 0) forms::open_class(class_name);
  // Opening the reminders window can run code that closes this frame, so the answer is taken
  // afterwards.
  return self && is_open();
}

void mdi_frame::ue_purview() { repairdesk::ue_purview(*this, menuid(), uo_statusbar, design_.policy); }

long mdi_frame::on_closequery() {
  super::on_closequery();
  // Stands before the sheet test and the question, so a quiet close shows neither. Returning 0
  // lets the window close, 1 keeps it open.
  if (frame_close_reason(*this) != frame_close_kind::none) return 0;
  forms::ref<forms::window> lw = getactivesheet();
  // The home sheet may stay open during the exit; another active sheet has to be closed by the
  // operator first.
  if (lw && lw.get() != home_sheet()) {
    forms::messagebox(gs_appname, "请先关闭窗口----【" + lw->title() + "】。");
    return 1;
  }
  if (forms::messagebox("关闭系统", gs_appname + "是否确定退出" + "?", forms::icon::question, forms::buttons::yes_no, 1) == 2)
    return 1;
  return 0;
}

void mdi_frame::on_close() {
  super::on_close();
  if (!design_.close_ends_program) return;
  // A re-login replaces the frame: the program goes on with the new one.
  if (frame_close_reason(*this) == frame_close_kind::relogin) return;
  // Disconnects before the halt, which ends the program. The returns above leave sqlca connected.
  forms::sqlca().disconnect();
  forms::halt_close();
}

long mdi_frame::on_resize(unsigned long sizetype, int newwidth, int newheight) {
  super::on_resize(sizetype, newwidth, newheight);
  setredraw(false);
  // A hidden status bar takes no height, so the client area gets its space.
  const int status_height = uo_statusbar->visible() ? uo_statusbar->height() : 0;
  const int toolbar_height = 0;
  mdi_1->move(mdi_1->x(), 0);
  mdi_1->resize(workspacewidth(), workspaceheight() - status_height - toolbar_height + 4);

  forms::ref<forms::window> lw = getactivesheet();
  if (forms::window* home = home_sheet()) {
    home->setredraw(false);
    home->resize(mdi_1->width() - 20, mdi_1->height() - 15);
    home->setredraw(true);
  }
  // Gives the focus back to the active work sheet after the resizing; the home sheet is not given
  // it.
  if (lw && lw->classname() != design_.home_sheet_class) lw->setfocus();
  uo_statusbar->resize(-1, -1);
  setredraw(true);
  return 0;
}

void mdi_frame::on_timer() {
  super::on_timer();
  uo_statusbar->of_settext(3, clock_text());
}

}  // namespace repairdesk
