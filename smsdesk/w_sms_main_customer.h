#pragma once
// 短信发送: the SMS window for a message of the user's own wording, opened from the home sheet's
// function list. It starts with a prompt in the text field and reads no appointment globals.
#include "smsdesk/sms_send_window.h"

class w_sms_main_customer : public sms_send_window {
  FORMS_CLASS(w_sms_main_customer, sms_send_window)

 public:
  w_sms_main_customer();

 protected:
  std::string wf_opening_text() const override;
};
