/*
 * Supplies what the shared SMS window leaves open: title, heading and opening prompt.
 */
#include "smsdesk/w_sms_main_customer.h"

FORMS_REGISTER(w_sms_main_customer, window);

w_sms_main_customer::w_sms_main_customer() : sms_send_window("短信发送", "短信发送") {}

std::string w_sms_main_customer::wf_opening_text() const { return "请输入您要发送的短信内容"; }
