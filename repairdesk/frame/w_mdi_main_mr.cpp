#include "repairdesk/frame/w_mdi_main_mr.h"

FORMS_REGISTER(w_mdi_main_mr, window);

// Its walk: "0000" disables every item; a failure closes the frame through its exit check.
w_mdi_main_mr::w_mdi_main_mr()
    : mdi_frame({.title = "岱川汽车美容系统V7.0",
                 .menuname = "m_main_mr",
                 .home_sheet_class = "w_mdi_child_mr",
                 .part_1 = "【岱川软件】",
                 .welcome = "欢迎使用岱川汽车美容管理系统...",
                 .policy = {.operator_0000_enables_all = false, .failure_bypasses_exit_check = false},
                 .close_ends_program = true}) {
  add_statusbar();
}

bool w_mdi_main_mr::of_open_last() { return open_reminders("w_xxtx_mr"); }
