#pragma once
// The SMS window that w_sms_main_new (the appointment message) and w_sms_main_customer (free text)
// both are: the numbers handed over by the reminders window, a text, a live character count, and
// sending and the balance query through the gateway client. The two differ only in their title,
// their heading and the text the field starts with.
//
// The account is row 101 of table_sms, read once at opening. The password never goes into a
// control: sle_user_pass stays invisible and empty, and the password is held in memory only, for
// the clicks that need it (baselib/sms_account.h).
#include <string>

#include "baselib/sms_account.h"
#include "baselib/u_command.h"
#include "baselib/w_response.h"
#include "forms/ui/controls.h"

class sms_send_window : public w_response {
  FORMS_CLASS(sms_send_window, w_response)

 public:
  forms::picture* p_1 = nullptr;
  forms::statictext* st_5 = nullptr;  // heading
  forms::statictext* st_3 = nullptr;  // the note on numbers
  forms::statictext* st_4 = nullptr;
  forms::statictext* sle_user_name = nullptr;
  forms::statictext* st_7 = nullptr;
  forms::statictext* st_6 = nullptr;  // how many numbers were handed over
  forms::statictext* sle_user_pass = nullptr;  // never visible, never filled
  forms::groupbox* gb_1 = nullptr;
  forms::statictext* st_1 = nullptr;
  forms::singlelineedit* sle_mobile = nullptr;
  forms::statictext* st_2 = nullptr;
  forms::statictext* st_prompt_bytes = nullptr;  // the character counter
  forms::multilineedit* mle_text = nullptr;
  u_command* cb_3 = nullptr;  // 查询余额
  u_command* cb_1 = nullptr;  // 发送短信
  u_command* cb_2 = nullptr;  // 取消关闭

  void on_open() override;
  void on_timer() override;
  long on_closequery() override;

  // The counter's tick: the text's UTF-16 length as the system counts it.
  void wf_count();

 protected:
  sms_send_window(const std::string& title, const std::string& heading);
  // The text mle_text gets at opening.
  virtual std::string wf_opening_text() const = 0;

 private:
  void wf_send();
  void wf_query_balance();
  sms_secret is_password;
};
