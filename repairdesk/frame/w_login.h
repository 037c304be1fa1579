#pragma once
// The re-login window of the menu's "重新登录": the sign-in window, except that a successful
// sign-in closes the running frame (without its exit question, and without ending the program)
// and opens a new frame of the class it replaced, whose permission walk then runs for the new
// operator (the home sheet of the old frame closes with it). When the
// running frame stays open (a work sheet refused to close), the previous operator stays signed in.
#include <string>

#include "repairdesk/frame/w_login_mr.h"

class w_login : public w_login_mr {
  FORMS_CLASS(w_login, w_login_mr)

 public:
  void on_open() override;

 protected:
  bool of_open_frame() override;

 private:
  std::string previous_operid_, previous_employee_no_, previous_opername_;
};
