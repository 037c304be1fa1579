/*
 * Supplies the table editor with the description of the operator table and adds a dialog that
 * turns a typed password into a hash. The inherited window does the reading, editing and saving,
 * and calls the overrides here at set moments: while a value is entered, before a delete, before a
 * save and inside the save's transaction. A new password travels from the dialog through the
 * global message object into the hidden column of the current row, and reaches the table with the
 * next save. The rule on who may not be deleted or disabled sits in one helper, which the delete,
 * entry and save checks share.
 */
#include "repairdesk/maintenance/w_sys_user_list.h"

#include "appcore/globals/globals.h"
#include "appcore/globals/window_center.h"
#include "forms/core/message.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/frame/open_function.h"
#include "repairdesk/frame/operator_password.h"

FORMS_REGISTER(w_sys_user_list, window);
// The dialog is opened by this class name as a string in ue_password, so the two must stay the
// same.
FORMS_REGISTER(w_sys_user_password, window);

using forms::value;

// The descriptions name only what differs from a column's or a table's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {
// The operator code with rules of its own in the frames: never deleted or disabled.
constexpr const char* builtin_operator = "0000";
constexpr const char* refusal = "您没有权限，不能打开!";
}  // namespace

// Static, because the constructor calls it for the base class's argument, before the object itself
// exists. The password column is hidden but still listed: that puts it in the SELECT and lets
// ue_password store a hash in the row.
maint_table w_sys_user_list::table() {
  return {.title = "操作员设置",
          .table = "ac_operator",
          .key = {"foperid"},
          .columns = {{.name = "foperid", .heading = "操作员代码", .type = "char(20)", .width = 360},
                      {.name = "fopername", .heading = "操作员姓名", .type = "char(20)", .width = 400, .required = true},
                      {.name = "fstatus",
                       .heading = "状态",
                       .type = "char(2)",
                       .width = 220,
                       .codes = {{"启用", "1"}, {"停用", "0"}},
                       .initial = value("1"),
                       .null_as = "1"},  // the sign-in admits an operator without a status
                      {.name = "fpassword", .heading = "密码", .type = "char(128)", .hidden = true}},
          .sort = "foperid A",
          .search = {"foperid", "fopername"},
          .note = "新操作员保存前须先“设置密码”；密码只保存加密后的摘要。操作员 0000 和当前登录的操作员不能删除或停用。",
          .width = 2800,
          .height = 1800};
}

w_sys_user_list::w_sys_user_list() : w_table_editor(static_class_name(), table()) {
  // The base constructor has only attached the script that builds the toolbar; the buttons must be
  // in the list before that script runs.
  of_add_buttons({{"pics\\wtb_other.bmp", "设置密码", "ue_password", "设置所选操作员的密码"}});
  event("ue_password", &w_sys_user_list::ue_password);
}

void w_sys_user_list::on_open() {
  // Tested before the inherited open, which reads the table, so a refused operator causes no
  // query. The return keeps the closing window from going on to read.
  if (!repairdesk::grant_test(permission_code, refusal)) {
    forms::close(this);
    return;
  }
  super::on_open();
}

// The argument what is the verb that goes into the message: code "0000" with "删除" gives
// “操作员“0000”不能删除。”. With an empty gs_operid the second test is skipped, otherwise a row with a
// blank code would pass for the operator signed in.
std::string w_sys_user_list::protected_reason(const std::string& code, const std::string& what) {
  if (code == builtin_operator) return std::string("操作员“") + builtin_operator + "”不能" + what + "。";
  if (!gs_operid.empty() && code == gs_operid) return "不能" + what + "当前登录的操作员“" + code + "”。";
  return {};
}

bool w_sys_user_list::of_can_delete(long row) {
  // A new row not yet stored goes without asking who it is.
  if (dw_1->get_item_status(row, 0) == forms::dw_status::new_ ||
      dw_1->get_item_status(row, 0) == forms::dw_status::new_modified)
    return true;
  // The last argument asks for the original value, the code as it was read from the table, so the
  // answer concerns the stored operator whatever the cell holds now.
  const std::string code = dw_1->get_item(row, "foperid", forms::dw_buffer::primary, true).as_string();
  const std::string why = protected_reason(code, "删除");
  if (why.empty()) return true;
  forms::messagebox("提示", why, forms::icon::exclamation);
  return false;
}

// Runs while the new value is still only in data. A status other than "1" counts as disabling;
// returning 1 makes the inherited handler refuse the entry at once.
long w_sys_user_list::of_itemchanged(long row, const std::string& column, const std::string& data) {
  if (!forms::equals_ignoring_case(column, "fstatus") || data == "1") return 0;
  const std::string why = protected_reason(dw_1->get_item_string(row, "foperid").value_or(""), "停用");
  if (why.empty()) return 0;
  forms::messagebox("提示", why, forms::icon::exclamation);
  return 1;
}

// Repeats the status rule at save time, because the entry check knows only the code present at
// that moment. On a new row the user can pick "0" while the code is blank, which passes, and then
// type 0000 as the code; this loop catches it.
bool w_sys_user_list::of_validate() {
  for (long r = 1; r <= dw_1->row_count(); ++r) {
    const forms::dw_status st = dw_1->get_item_status(r, 0);
    // Skips unchanged rows and inserted rows that nobody has filled in.
    if (st != forms::dw_status::new_modified && st != forms::dw_status::data_modified) continue;
    const std::string code = dw_1->get_item_string(r, "foperid").value_or("");
    // The message is tied to the code column, since the password column is hidden and
    // of_cell_message does not move the cursor to a hidden one.
    if (st == forms::dw_status::new_modified && forms::trim(dw_1->get_item_string(r, "fpassword").value_or("")).empty())
      return of_cell_message(r, "foperid",
                             "第" + std::to_string(r) + "行的新操作员“" + code + "”还没有设置密码，请先点“设置密码”。");
    const auto status = dw_1->get_item_string(r, "fstatus");
    // A null status counts as enabled, as it does in the column's description, so it needs no
    // test.
    if (status && *status != "1") {
      const std::string why = protected_reason(code, "停用");
      if (!why.empty()) return of_cell_message(r, "fstatus", why);
    }
  }
  return true;
}

// Works from the delete buffer, so the deleted rows must still be there when the save gets here. A
// failing statement returns -1 and the whole save is undone, the deletion of the operator
// included.
int w_sys_user_list::of_save_more() {
  forms::dw_engine& e = dw_1->engine();
  for (long r = 1; r <= e.deleted_count(); ++r) {
    const forms::dw_status st = e.get_item_status(r, 0, forms::dw_buffer::delete_);
    // Rows inserted and deleted again before a save were never in the table and have no grants to
    // remove.
    if (st == forms::dw_status::new_ || st == forms::dw_status::new_modified) continue;
    const value code = e.get_item(r, "foperid", forms::dw_buffer::delete_, true);
    if (forms::sqlca().execute("DELETE FROM sys_oper_purview WHERE vch_operID = :id", {{"id", code}}) != 0) return -1;
  }
  return 0;
}

long w_sys_user_list::ue_password() {
  // Moves a code still being typed into the row first; a refused value ends the action with
  // nothing changed.
  if (dw_1->accept_text() != 1) return 0;
  const long row = dw_1->get_row();
  if (row < 1 || row > dw_1->row_count()) {
    forms::messagebox("提示", "请先选择操作员。", forms::icon::exclamation);
    return 0;
  }
  const std::string code = forms::trim(dw_1->get_item_string(row, "foperid").value_or(""));
  // of_cell_message returns false, so this comes out as 0, nothing changed.
  if (code.empty()) return of_cell_message(row, "foperid", "请先填写操作员代码，再设置密码。") ? 1 : 0;
  const std::string name = dw_1->get_item_string(row, "fopername").value_or("");
  forms::open_with_parm("w_sys_user_password", value(code + "  " + name));
  // The answer comes back in the same string parameter that carried the operator's text in. It is
  // copied and then cleared, so the hash does not linger for the next reader of the message
  // object.
  const std::string hash = forms::message().stringparm;
  forms::message().stringparm.clear();
  // Empty means the dialog was cancelled; the row keeps the password it had.
  if (hash.empty()) return 0;
  dw_1->set_item(row, "fpassword", value(hash));
  of_status("已为操作员“" + code + "”设置新密码，保存后生效。");
  return 1;
}

// ---- The new password ----------------------------------------------------------------------------

w_sys_user_password::w_sys_user_password() {
  set_title("设置密码");
  set_minbox(false);
  set_maxbox(false);
  set_resizable(false);
  resize(1900, 900);

  st_oper = add<forms::statictext>("st_oper", 80, 60, 1700, 72);
  st_1 = add<forms::statictext>("st_1", 80, 208, 400, 64);
  st_1->set_text("新密码：");
  st_1->set_textalign(forms::alignment::right);
  sle_new = add<forms::singlelineedit>("sle_new", 500, 196, 1200, 88);
  sle_new->set_password(true);
  // Both boxes need the same limit: a long password cut at different lengths would not match its
  // repetition.
  sle_new->set_limit(50);
  sle_new->set_taborder(10);
  st_2 = add<forms::statictext>("st_2", 80, 348, 400, 64);
  st_2->set_text("再输一次：");
  st_2->set_textalign(forms::alignment::right);
  sle_confirm = add<forms::singlelineedit>("sle_confirm", 500, 336, 1200, 88);
  sle_confirm->set_password(true);
  sle_confirm->set_limit(50);
  sle_confirm->set_taborder(20);
  cb_ok = add<forms::commandbutton>("cb_ok", 920, 560, 360, 100);
  cb_ok->set_text("确定(&O)");
  cb_ok->set_default(true);
  cb_ok->set_taborder(30);
  cb_ok->script("clicked", [this] { wf_ok(); });
  cb_cancel = add<forms::commandbutton>("cb_cancel", 1340, 560, 360, 100);
  cb_cancel->set_text("取消(&C)");
  cb_cancel->set_cancel(true);
  cb_cancel->set_taborder(40);
  // Leaves the parameter empty, which ue_password reads as a cancel.
  cb_cancel->script("clicked", [this] {
    forms::message().clear_parms();
    forms::close(this);
  });
}

void w_sys_user_password::on_open() {
  super::on_open();
  window_center(this);
  st_oper->set_text("操作员：" + forms::message().stringparm);
  // Cleared once shown. If the window is closed without either button, the operator's text would
  // otherwise still be there and ue_password would store it as a hash.
  forms::message().clear_parms();
  sle_new->setfocus();
}

// The text is compared and hashed untrimmed, so blanks count as part of the password. A mismatch
// empties both boxes, because the user cannot see which of the two was mistyped.
int w_sys_user_password::wf_ok() {
  const std::string typed = sle_new->text();
  if (typed.empty()) {
    forms::messagebox("提示", "密码不能为空！", forms::icon::exclamation);
    sle_new->setfocus();
    return 0;
  }
  if (typed != sle_confirm->text()) {
    forms::messagebox("提示", "两次输入的密码不一致，请重新输入！", forms::icon::exclamation);
    sle_new->set_text("");
    sle_confirm->set_text("");
    sle_new->setfocus();
    return 0;
  }
  const std::string hash = repairdesk::hash_password(typed);
  // The plain text leaves the controls as soon as the hash is made, whether or not hashing
  // succeeded.
  sle_new->set_text("");
  sle_confirm->set_text("");
  // An empty hash must not be returned, since the caller would take it for a cancel; the dialog
  // stays open for another try.
  if (hash.empty()) {
    forms::messagebox("错误", "密码加密失败，请重试。", forms::stop_sign);
    return 0;
  }
  forms::close_with_return(this, value(hash));
  return 1;
}
