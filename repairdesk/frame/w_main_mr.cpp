/*
 * A main frame described by settings: the constructor hands mdi_frame its title, menu, home sheet
 * and policy, then colours the client area and adds the status bar before placing it.
 */
#include "repairdesk/frame/w_main_mr.h"

FORMS_REGISTER(w_main_mr, window);

w_main_mr::w_main_mr()
    : mdi_frame({.title = "睿岱川汽车美容管理系统V7.5",
                 .menuname = "m_main_mr",
                 .home_sheet_class = "w_mdi_child_mr",
                 .part_1 = "【岱川软件】",
                 .welcome = "欢迎使用岱川汽车美容管理系统V7.0...",
                 .policy = {.operator_0000_enables_all = true, .failure_bypasses_exit_check = true},
                 .close_ends_program = false}) {
  mdi_1->set_backcolor(forms::colour::app_workspace);
  add_statusbar();
  uo_statusbar->move(919, 636);
  uo_statusbar->set_taborder(10);
}
