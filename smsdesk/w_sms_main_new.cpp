#include "smsdesk/w_sms_main_new.h"

#include "appcore/globals/globals.h"
#include "forms/core/format.h"

FORMS_REGISTER(w_sms_main_new, window);

w_sms_main_new::w_sms_main_new() : sms_send_window("预约修车短信发送", "预约修车短信发送") {}

std::string w_sms_main_new::wf_opening_text() const {
  // The appointment time in the runtime's text form without a mask; a time nobody set (the
  // runtime's empty date) is left for the user to type.
  const std::string when = is_预约时间 == forms::datetime() ? std::string() : forms::string_of(forms::value(is_预约时间));
  return is_预约车主姓名 + "您好，您预约的修车时间为：" + when + "，请提前10分钟到我店准备，谢谢！";
}
