#include "repairdesk/frame/w_main_navig_mr.h"

FORMS_REGISTER(w_main_navig_mr, window);

// Its walk: "0000" disables every item; a failure closes the frame through its exit check.
w_main_navig_mr::w_main_navig_mr()
    : mdi_frame({.title = "睿岱川汽车美容快修管理系统V8.0",
                 .menuname = "m_main",
                 .home_sheet_class = "w_back_splash_mr",
                 .part_1 = "【睿岱川软件】",
                 .welcome = "",
                 .policy = {.operator_0000_enables_all = false, .failure_bypasses_exit_check = false},
                 .close_ends_program = true}) {
  ole_winsock = add<forms::tcp_socket>("ole_winsock");
  add_statusbar();
}

bool w_main_navig_mr::of_open_last() {
  if (!open_reminders("w_xxtx")) return false;
  of_update_check();
  return true;
}
