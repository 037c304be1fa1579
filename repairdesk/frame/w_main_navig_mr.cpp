#include "repairdesk/frame/w_main_navig_mr.h"

#include "appcore/globals/globals.h"
#include "baselib/open_by_class.h"
#include "forms/core/format.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/ui/application.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/frame/frame_close.h"
#include "repairdesk/frame/menu_purview.h"
#include "repairdesk/frame/w_back_splash_mr.h"

FORMS_REGISTER(w_main_navig_mr, window);


w_main_navig_mr::w_main_navig_mr() {
  set_windowtype(forms::window_type::mdi);
  set_title("睿岱川汽车美容快修管理系统V8.0");
  set_menuname("m_main");
  set_titlebar(true);
  set_controlmenu(true);
  set_minbox(true);
  set_maxbox(true);
  set_resizable(true);
  set_backcolor(forms::colour::button_face);
  set_icon("AppIcon!");
  set_center(true);
  resize(2533, 1408);

  mdi_1 = add<forms::mdiclient>("mdi_1");
  ole_winsock = add<forms::tcp_socket>("ole_winsock");
  uo_statusbar = add<uo_comctl_statusbar>("uo_statusbar");

}

forms::window* w_main_navig_mr::home_sheet() const {
  w_back_splash_mr* home = forms::last_instance<w_back_splash_mr>().get();
  if (!home || !home->is_open() || home->parentwindow().get() != this) return nullptr;
  return home;
}

std::string w_main_navig_mr::clock_text() { return forms::string_of(forms::now(), gs_datemask + " h:mam/pm"); }

void w_main_navig_mr::on_open() {
  super::on_open();
  forms::ref<forms::window> self(this);
  set_windowstate(forms::window_state::maximized);
  set_toolbarvisible(false);

  forms::open_sheet<w_back_splash_mr>(*this, 20, forms::arrange_open::layered);
  if (!self || !is_open()) return;

  uo_statusbar->of_setparts(gb_largefont ? std::vector<long>{450, 575, 705, -1} : std::vector<long>{380, 490, 590, -1});
  uo_statusbar->of_settext(0, "【" + gs_appname + "】正在初始化, 请稍候...");
  uo_statusbar->of_settext(1, "【睿岱川软件】");
  uo_statusbar->of_settext(2, forms::trim(gs_opername) + "(" + forms::trim(gs_operid) + ")");
  uo_statusbar->of_settext(3, clock_text());

  show();
  set_windowstate(forms::window_state::maximized);
  uo_statusbar->of_settext(0, "【" + gs_appname + "】");

  trigger_event("ue_purview");
  if (!self || !is_open() || is_closing()) return;  // a failed walk may have closed the frame

  timer(60);
  gd_sysdate = forms::today();

  long ll_count = 0;
  forms::sqlca().select_into("SELECT count(*) FROM vn_qxqp_car_repair_xxtx WHERE io = 't'", {ll_count});
  if (ll_count > 0) {
    open_class("w_xxtx");
    if (!self || !is_open()) return;
  }

  of_update_check();
}

void w_main_navig_mr::ue_purview() {
  repairdesk::ue_purview(*this, menuid(), uo_statusbar, {.operator_0000_enables_all = false,
                                                          .failure_bypasses_exit_check = false});
}

long w_main_navig_mr::on_closequery() {
  super::on_closequery();
  if (repairdesk::frame_close_reason(*this) != repairdesk::frame_close_kind::none) return 0;
  forms::ref<forms::window> lw = getactivesheet();
  if (lw && lw.get() != home_sheet()) {
    forms::messagebox(gs_appname, "请先关闭窗口----【" + lw->title() + "】。");
    return 1;
  }
  if (forms::messagebox("关闭系统", gs_appname + "是否确定退出" + "?", forms::icon::question, forms::buttons::yes_no, 1) == 2)
    return 1;
  return 0;
}

void w_main_navig_mr::on_close() {
  super::on_close();
  // A re-login replaces the frame: the program goes on with the new one.
  if (repairdesk::frame_close_reason(*this) == repairdesk::frame_close_kind::relogin) return;
  forms::sqlca().disconnect();
  forms::halt_close();
}

long w_main_navig_mr::on_resize(unsigned long sizetype, int newwidth, int newheight) {
  super::on_resize(sizetype, newwidth, newheight);
  setredraw(false);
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
  if (lw && lw->classname() != "w_back_splash_mr") lw->setfocus();
  uo_statusbar->resize(-1, -1);
  setredraw(true);
  return 0;
}

void w_main_navig_mr::on_timer() {
  super::on_timer();
  uo_statusbar->of_settext(3, clock_text());
}
