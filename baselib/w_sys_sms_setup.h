#pragma once
// The SMS account settings (短信帐号设置): the gateway account of row 101 of table_sms and the
// gateway's address ([sms] gateway of repairdesk.ini).
//
// The password field is never filled from storage: left empty, the stored password stays. A new
// password is stored encrypted (baselib/sms_account.h); at opening an older clear value is
// encrypted in place. 保存 stores the account and the address together or nothing; 测试 asks
// the gateway for the balance with the values as entered (the stored password when none is
// entered); 关闭 asks first when something was changed and not saved.
//
// It is a window of its own, not a modal one: the menus and the function lists open it and go on.
#include <string>

#include "baselib/sms_account.h"
#include "baselib/u_command.h"
#include "forms/ui/controls.h"
#include "forms/ui/window.h"

class w_sys_sms_setup : public forms::window {
  FORMS_CLASS(w_sys_sms_setup, forms::window)

 public:
  forms::statictext* st_title = nullptr;
  forms::statictext* st_1 = nullptr;
  forms::singlelineedit* sle_user = nullptr;
  forms::statictext* st_2 = nullptr;
  forms::singlelineedit* sle_password = nullptr;
  forms::statictext* st_4 = nullptr;  // what an empty password field means
  forms::statictext* st_3 = nullptr;
  forms::singlelineedit* sle_gateway = nullptr;
  forms::statictext* st_note = nullptr;  // what the window did with the stored password
  u_command* cb_save = nullptr;
  u_command* cb_test = nullptr;
  u_command* cb_close = nullptr;

  w_sys_sms_setup();
  void on_open() override;
  long on_closequery() override;

  // 保存: 1 stored, -1 nothing stored (the user was told why).
  int wf_save();
  // 测试: the balance, or the client's text.
  void wf_test();
  // Something entered that is not saved.
  bool wf_modified() const;

 private:
  sms_account account_;
  std::string saved_user_, saved_gateway_;
};
