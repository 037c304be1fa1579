/*
 * Lays out the SMS window, fills it when it opens and runs its two gateway actions. The
 * constructor creates the controls with fixed texts; on_open then adds the account, the
 * handed-over numbers and the derived class's opening text, and starts the timer that drives the
 * counter. Sending and the balance query both go through run_sms_session_click with the address
 * from the settings, the user name shown in the window and the password kept in is_password.
 * Closing clears the globals that carried the numbers in.
 */
#include "smsdesk/sms_send_window.h"

#include <cstdint>

#include "appcore/globals/externals.h"
#include "appcore/globals/globals.h"
#include "appcore/globals/window_center.h"
#include "baselib/sms_session.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/sys/settings.h"

namespace {
// song9 is the base font of labels and buttons; arial10 is for the two fields the user types in.
const forms::font_spec song9{.face = "宋体", .points = 9, .weight = 400};
const forms::font_spec arial10{.face = "Arial", .points = 10, .weight = 400};
constexpr int button_height = 108;
}  // namespace

sms_send_window::sms_send_window(const std::string& title, const std::string& heading) {
  set_title(title);
  set_minbox(false);
  set_maxbox(false);
  set_resizable(false);
  resize(2446, 1436);

  p_1 = add<forms::picture>("p_1", 0, 0, 667, 1064);
  p_1->set_picturename("resvnpic\\win\\backup.jpg");
  p_1->set_border(true);
  p_1->set_focusrectangle(false);

  st_5 = add<forms::statictext>("st_5", 914, 12, 1015, 100);
  st_5->set_text(heading);
  st_3 = add<forms::statictext>("st_3", 718, 112, 1710, 188);
  st_3->set_text(
      "注意：输入手机号码时，请输入11位的手机号码。如果是小灵通号码，必须是加上区号，发送短信如遇延迟与当地网络有关,"
      "多个号码用分号隔开。");
  st_4 = add<forms::statictext>("st_4", 727, 304, 288, 56);
  st_4->set_text("短信帐号：");
  sle_user_name = add<forms::statictext>("sle_user_name", 1051, 300, 489, 64);
  st_7 = add<forms::statictext>("st_7", 1600, 308, 306, 56);
  st_7->set_text("手机数量：");
  st_6 = add<forms::statictext>("st_6", 1910, 304, 416, 56);
  sle_user_pass = add<forms::statictext>("sle_user_pass", 1938, 60, 498, 76);
  sle_user_pass->set_visible(false);
  gb_1 = add<forms::groupbox>("gb_1", 695, 360, 1691, 704);
  st_1 = add<forms::statictext>("st_1", 718, 376, 302, 64);
  st_1->set_text("目标号码：");
  sle_mobile = add<forms::singlelineedit>("sle_mobile", 727, 444, 1623, 128);
  sle_mobile->set_taborder(13);
  st_2 = add<forms::statictext>("st_2", 722, 612, 297, 64);
  st_2->set_text("短信内容：");
  st_prompt_bytes = add<forms::statictext>("st_prompt_bytes", 1545, 624, 622, 56);
  st_prompt_bytes->set_text("短信字数字数: 0 / 70");
  mle_text = add<forms::multilineedit>("mle_text", 727, 700, 1618, 304);
  mle_text->set_vscrollbar(true);
  mle_text->set_autovscroll(true);
  mle_text->set_taborder(13);

  // The common look comes first, because st_5 and st_3 get their own font or colour below and this
  // loop would overwrite it.
  for (forms::statictext* st :
       {st_5, st_3, st_4, sle_user_name, st_7, st_6, sle_user_pass, st_1, st_2, st_prompt_bytes}) {
    st->set_font(song9);
    st->set_textcolor(forms::colour::window_text);
  }
  gb_1->set_font(song9);
  st_5->set_font({.face = "楷体_GB2312", .points = 18, .weight = 700});
  st_5->set_textcolor(forms::rgb(0, 0, 255));
  st_3->set_textcolor(forms::rgb(0, 0, 255));
  sle_mobile->set_font(arial10);
  mle_text->set_font(arial10);

  cb_3 = add<u_command>("cb_3", 896, 1092, 384, button_height);
  cb_3->set_text("查询余额(&P)");
  cb_3->set_taborder(50);
  cb_3->script("clicked", [this] { wf_query_balance(); });
  cb_1 = add<u_command>("cb_1", 1303, 1092, 384, button_height);
  cb_1->set_text("发送短信(&O)");
  cb_1->set_taborder(40);
  cb_1->script("clicked", [this] { wf_send(); });
  cb_2 = add<u_command>("cb_2", 1728, 1092, 411, button_height);
  cb_2->set_text("取消关闭(Esc)");
  cb_2->set_taborder(50);
  cb_2->set_cancel(true);  // Esc, as the caption says
  cb_2->script("clicked", [this] { forms::close(this); });
  for (u_command* cb : {cb_3, cb_1, cb_2}) cb->set_font(song9);
}

void sms_send_window::on_open() {
  super::on_open();
  window_center(this);
  // The account is read only here, so a change to it in the database shows up when the window is
  // next opened.
  sms_account account = read_sms_account(forms::sqlca());
  is_password = std::move(account.password);  // without blanks at either end
  // Both click handlers read the user name back from this control, so trimming it here also
  // settles what the gateway is given.
  sle_user_name->set_text(forms::trim(account.user));
  sle_mobile->set_text(forms::trim(is_电话号码));
  st_6->set_text(std::to_string(is_shoujicount));
  // The opening text is fetched here and not in the constructor: wf_opening_text is pure virtual,
  // and the derived object does not exist yet while the base is being constructed.
  mle_text->set_text(wf_opening_text());
  // The counter is polled every 0.2 seconds instead of following edits. Until the first tick the
  // label keeps the text set in the constructor.
  timer(0.2);
}

void sms_send_window::on_timer() {
  super::on_timer();
  wf_count();
}

void sms_send_window::wf_count() {
  const std::string text = mle_text->text();
  std::string wide;
  // An output size of 0 asks only for the length needed, so `wide` receives no text. The result is
  // in UTF-16 units: "您好" counts 2, and a single emoji outside the basic plane also counts 2. The
  // 70 is only part of the label; nothing here limits the text to it.
  const std::uint32_t count = multibytetowidechar(0, 0, text, static_cast<std::uint32_t>(forms::len(text)), wide, 0);
  st_prompt_bytes->set_text("字数: " + std::to_string(count) + " / 70");
}

void sms_send_window::wf_send() {
  // Every value as it stands: nothing trimmed, nothing asked first.
  const std::string mobile = sle_mobile->text();
  const std::string text = mle_text->text();
  // The call lambda holds mobile and text by reference and the password is passed as a pointer, so
  // the session has to run to its end before this method returns.
  run_sms_session_click({.address = forms::settings().sms_gateway(),
                         .user = sle_user_name->text(),
                         .password = &is_password.str(),
                         .open_failure_text = "错误",
                         .call = [&](long h) { return wtsmssendex(h, mobile, text, 0); },
                         .done_title = "发送短信",
                         .done_text = [](long) { return std::string("短信发送成功"); }});
}

// Takes the same session path as wf_send but needs neither the numbers nor the text. The result is
// worked into the message: 120 is shown as "剩余发送量:120".
void sms_send_window::wf_query_balance() {
  run_sms_session_click({.address = forms::settings().sms_gateway(),
                         .user = sle_user_name->text(),
                         .password = &is_password.str(),
                         .open_failure_text = "错误",
                         .call = [](long h) { return wtsmsqueryaccount(h); },
                         .done_title = "查询余额",
                         .done_text = [](long n) { return "剩余发送量:" + std::to_string(n); }});
}

// Both kinds of SMS window read these globals in on_open, so numbers left behind would turn up in
// the next one opened, even one meant for free text.
long sms_send_window::on_closequery() {
  super::on_closequery();
  // However the window closes, the hand-over ends with it.
  is_电话号码 = "";
  is_shoujicount = 0;
  return 0;
}
