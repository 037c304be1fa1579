/*
 * Edits the SMS account row and the gateway address, and can try them out against the gateway.
 * Opening loads both and keeps trimmed copies in saved_user_ and saved_gateway_, which wf_modified
 * compares with the fields. wf_save checks the input, encrypts a new password, then writes row and
 * address as one step and refreshes those copies. account_ holds the account as last read, and
 * wf_test takes the password from it when none is typed. Closing goes through on_closequery, which
 * may call wf_save and stays open if that fails.
 */
#include "baselib/w_sys_sms_setup.h"

#include "appcore/globals/externals.h"
#include "appcore/globals/window_center.h"
#include "baselib/sms_session.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/sys/profile.h"
#include "forms/sys/settings.h"
#include "forms/ui/messagebox.h"
#include "smsapi/address.h"

FORMS_REGISTER(w_sys_sms_setup, window);

namespace {
const forms::font_spec song9{.face = "宋体", .points = 9, .weight = 400};
const forms::font_spec arial10{.face = "Arial", .points = 10, .weight = 400};
}  // namespace

w_sys_sms_setup::w_sys_sms_setup() {
  set_title("短信帐号设置");
  set_minbox(false);
  set_maxbox(false);
  set_resizable(false);
  resize(2011, 1108);

  st_title = add<forms::statictext>("st_title", 91, 36, 1800, 100);
  st_title->set_text("短信帐号设置");
  st_title->set_font({.face = "楷体_GB2312", .points = 16, .weight = 700});
  st_title->set_textcolor(forms::colour::blue);

  st_1 = add<forms::statictext>("st_1", 91, 196, 347, 64);
  st_1->set_text("短信帐号：");
  sle_user = add<forms::singlelineedit>("sle_user", 457, 184, 1417, 88);
  sle_user->set_limit(60);
  sle_user->set_taborder(10);

  st_2 = add<forms::statictext>("st_2", 91, 324, 347, 64);
  st_2->set_text("密码：");
  sle_password = add<forms::singlelineedit>("sle_password", 457, 312, 1417, 88);
  sle_password->set_password(true);
  sle_password->set_limit(255);
  sle_password->set_taborder(20);
  st_4 = add<forms::statictext>("st_4", 457, 412, 1417, 60);
  st_4->set_text("不修改密码时请留空，已保存的密码不变。");
  st_4->set_textcolor(forms::rgb(96, 96, 96));

  st_3 = add<forms::statictext>("st_3", 91, 516, 347, 64);
  st_3->set_text("网关地址：");
  sle_gateway = add<forms::singlelineedit>("sle_gateway", 457, 504, 1417, 88);
  sle_gateway->set_taborder(30);

  st_note = add<forms::statictext>("st_note", 91, 640, 1783, 120);
  st_note->set_textcolor(forms::colour::blue);

  for (forms::statictext* st : {st_1, st_2, st_3, st_4, st_note}) st->set_font(song9);
  for (forms::singlelineedit* sle : {sle_user, sle_password, sle_gateway}) sle->set_font(arial10);

  cb_save = add<u_command>("cb_save", 709, 840, 347, 100);
  cb_save->set_text("保存(&S)");
  cb_save->set_taborder(40);
  cb_save->script("clicked", [this] { wf_save(); });
  cb_test = add<u_command>("cb_test", 1097, 840, 347, 100);
  cb_test->set_text("测试(&T)");
  cb_test->set_taborder(50);
  cb_test->script("clicked", [this] { wf_test(); });
  cb_close = add<u_command>("cb_close", 1486, 840, 347, 100);
  cb_close->set_text("关闭(&C)");
  cb_close->set_taborder(60);
  cb_close->set_cancel(true);
  cb_close->script("clicked", [this] { forms::close(this); });
  for (u_command* cb : {cb_save, cb_test, cb_close}) cb->set_font(song9);
}

void w_sys_sms_setup::on_open() {
  super::on_open();
  window_center(this);
  account_ = read_sms_account(forms::sqlca());
  // Trimmed like the field text in wf_modified, so that stray blanks in the stored values do not
  // count as a change.
  saved_user_ = forms::trim(account_.user);
  saved_gateway_ = forms::trim(forms::settings().sms_gateway());
  sle_user->set_text(saved_user_);
  sle_gateway->set_text(saved_gateway_);

  if (account_.state == sms_password_state::legacy) {
    std::string problem;
    // A result of 1 means converted and a negative one failed with its reason in problem; any
    // other result shows nothing. After a failure the window still opens for use.
    const int done = encrypt_legacy_sms_password(forms::sqlca(), account_, &problem);
    if (done == 1) st_note->set_text("已保存的短信密码原为明文，现已加密保存。");
    if (done < 0) forms::messagebox("错误", problem, forms::stop_sign);
  } else if (account_.state == sms_password_state::unavailable) {
    st_note->set_text("已保存的短信密码无法解密，请重新输入密码。");
    forms::messagebox("提示", "已保存的短信密码无法解密，请重新输入密码");
    sle_password->setfocus();
    // Returns early so that the focus stays on the password field instead of moving to the
    // account.
    return;
  }
  sle_user->setfocus();
}

bool w_sys_sms_setup::wf_modified() const {
  // Any character in the password field counts as a change, even if it repeats the stored
  // password, since the field starts empty and is emptied after each save.
  return forms::trim(sle_user->text()) != saved_user_ || !sle_password->text().empty() ||
         forms::trim(sle_gateway->text()) != saved_gateway_;
}

int w_sys_sms_setup::wf_save() {
  const std::string user = forms::trim(sle_user->text());
  if (user.empty()) {
    forms::messagebox("提示", "请输入短信帐号");
    sle_user->setfocus();
    return -1;
  }
  const std::string gateway = forms::trim(sle_gateway->text());
  // An empty address is allowed and skips the check; it is then saved as empty.
  if (!gateway.empty()) {
    if (const std::string wrong = smsapi::address_error(gateway); !wrong.empty()) {
      forms::messagebox("提示", wrong);
      sle_gateway->setfocus();
      return -1;
    }
  }

  // A new password is stored encrypted; the key is made when there is none yet.
  std::optional<std::string> stored;
  {
    // The block ends the life of the typed copy and the key before the database work starts; only
    // the encrypted text in stored outlives it.
    const sms_secret entered(sle_password->text());
    if (!entered.empty()) {
      sms_key key;
      const std::filesystem::path file = sms_key_file();
      // Done before the unit of work begins, so a key problem can simply return with nothing to
      // roll back.
      const sms_key_status status = load_or_make_sms_key(key, file);
      if (status != sms_key_status::ok) {
        forms::messagebox("错误", sms_key_problem(status, file), forms::stop_sign);
        return -1;
      }
      stored = encrypt_sms_password(key, entered.str());
    }
  }

  // The row and the address together: the address is written before the COMMIT and put back when
  // the COMMIT fails.
  forms::transaction& t = forms::sqlca();
  forms::unit_of_work unit(t);
  // A null pointer means that no new password was entered. Otherwise the pointer refers to stored,
  // which lives until the end of this method.
  if (write_sms_account(t, user, stored ? &*stored : nullptr) != 0) {
    unit.rollback();
    forms::sqlerror_box(t);
    return -1;
  }
  const std::string ini = forms::settings().file().string();
  const bool gateway_changed = gateway != saved_gateway_;
  // The settings file is outside the transaction, so it is touched only when the address differs,
  // and a failed write takes the row back as well.
  if (gateway_changed && forms::set_profile_string(ini, "sms", "gateway", gateway) != 1) {
    unit.rollback();
    forms::messagebox("错误", "无法写入设置文件 " + ini, forms::stop_sign);
    return -1;
  }
  if (unit.commit() != 0) {
    // The database cannot undo the file, so the old address is written back by hand; if it was not
    // changed there is nothing to restore.
    if (gateway_changed) forms::set_profile_string(ini, "sms", "gateway", saved_gateway_);
    forms::sqlerror_box(t);
    return -1;
  }
  // Reloaded only after the COMMIT, so that the settings in memory do not take up an address whose
  // row was not stored.
  if (gateway_changed) forms::settings().reload();

  // Read again so that a later test with an empty password field uses the password just stored.
  account_ = read_sms_account(t);
  saved_user_ = user;
  saved_gateway_ = gateway;
  sle_user->set_text(user);
  sle_gateway->set_text(gateway);
  // Emptying the field, together with the refreshed copies above, makes wf_modified false, so
  // closing now asks nothing.
  sle_password->set_text("");
  st_note->set_text("");
  forms::messagebox("提示", "保存成功");
  return 1;
}

void w_sys_sms_setup::wf_test() {
  // A blank entry falls back on the stored password. The call below receives only a pointer to
  // this local, so it must stay alive until that call returns.
  sms_secret password(forms::trim(sle_password->text()));
  if (password.empty()) password = sms_secret(account_.password.str());
  // The client's own text when the session cannot be opened, so that the user learns why.
  run_sms_session_click({.address = forms::trim(sle_gateway->text()),
                         .user = forms::trim(sle_user->text()),
                         .password = &password.str(),
                         .open_failure_text = {},
                         .call = [](long h) { return wtsmsqueryaccount(h); },
                         .done_title = "查询余额",
                         .done_text = [](long n) { return "剩余发送量:" + std::to_string(n); }});
}

// Returning 0 lets the window close and 1 keeps it open. The question preselects its third button,
// cancel, so a hasty Enter does not discard changes.
long w_sys_sms_setup::on_closequery() {
  super::on_closequery();
  if (!wf_modified()) return 0;
  switch (forms::messagebox("关闭", "保存所做的改变?", forms::icon::question, forms::buttons::yes_no_cancel, 3)) {
    // Yes closes only when the save succeeded; after a refused save the window stays with the
    // entries.
    case 1: return wf_save() == 1 ? 0 : 1;
    case 2: return 0;
    default: return 1;
  }
}
