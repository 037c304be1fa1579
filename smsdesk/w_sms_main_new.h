#pragma once
// 预约修车短信发送: the SMS window that the reminders window opens with the numbers of its list
// (is_电话号码, is_shoujicount). Its text starts as an appointment reminder for the car owner
// is_预约车主姓名 at is_预约时间 (left empty when no time was set).
#include "smsdesk/sms_send_window.h"

class w_sms_main_new : public sms_send_window {
  FORMS_CLASS(w_sms_main_new, sms_send_window)

 public:
  w_sms_main_new();

 protected:
  std::string wf_opening_text() const override;
};
