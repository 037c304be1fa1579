/*
 * Lays out a small fixed-size dialog in code and changes the signed-in operator's stored password
 * through one chain of checks. Opening it fills the operator line from the globals gs_operid and
 * gs_opername, and the OK button hands over to wf_change. That method reads the stored value,
 * tests the typed entries against it, hashes the new one and writes it in a unit of work. Only a
 * successful commit empties the fields and closes the window; each earlier exit leaves it open for
 * another try.
 */
#include "repairdesk/maintenance/w_change_password2.h"

#include "appcore/globals/globals.h"
#include "appcore/globals/window_center.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/frame/operator_password.h"

FORMS_REGISTER(w_change_password2, window);

using forms::value;

namespace {
const forms::font_spec song9{.face = "宋体", .points = 9, .weight = 400};
}

w_change_password2::w_change_password2() {
  set_title("修改密码");
  set_minbox(false);
  set_maxbox(false);
  set_resizable(false);
  resize(1920, 1160);

  st_title = add<forms::statictext>("st_title", 91, 40, 1700, 100);
  st_title->set_text("修改密码");
  st_title->set_font({.face = "楷体_GB2312", .points = 16, .weight = 700});
  st_title->set_textcolor(forms::colour::blue);
  st_oper = add<forms::statictext>("st_oper", 91, 176, 1700, 64);

  // Each entry holds the addresses of two member pointers, so the loop can create a label and its
  // edit and store them straight into the class.
  struct field {
    forms::statictext** label;
    forms::singlelineedit** edit;
    const char* lname;
    const char* ename;
    const char* text;
    int y;
  } fields[] = {{&st_1, &sle_old, "st_1", "sle_old", "原密码：", 300},
                {&st_2, &sle_new, "st_2", "sle_new", "新密码：", 428},
                {&st_3, &sle_confirm, "st_3", "sle_confirm", "确认新密码：", 556}};
  // The three edits get tab stops 10, 20 and 30, so the buttons at 40 and 50 follow them.
  int tab = 10;
  for (const field& f : fields) {
    *f.label = add<forms::statictext>(f.lname, 91, f.y + 12, 420, 64);
    (*f.label)->set_text(f.text);
    (*f.label)->set_textalign(forms::alignment::right);
    (*f.label)->set_font(song9);
    *f.edit = add<forms::singlelineedit>(f.ename, 530, f.y, 1200, 88);
    (*f.edit)->set_password(true);
    (*f.edit)->set_limit(50);  // as the sign-in takes it
    (*f.edit)->set_taborder(tab);
    tab += 10;
  }
  st_oper->set_font(song9);

  cb_ok = add<forms::commandbutton>("cb_ok", 970, 800, 360, 100);
  cb_ok->set_text("确定(&O)");
  cb_ok->set_default(true);
  cb_ok->set_taborder(40);
  cb_ok->script("clicked", [this] { wf_change(); });
  cb_cancel = add<forms::commandbutton>("cb_cancel", 1370, 800, 360, 100);
  cb_cancel->set_text("取消(&C)");
  cb_cancel->set_cancel(true);
  cb_cancel->set_taborder(50);
  cb_cancel->script("clicked", [this] { forms::close(this); });
}

void w_change_password2::on_open() {
  super::on_open();
  window_center(this);
  st_oper->set_text("操作员：" + gs_operid + "  " + gs_opername);
  sle_old->setfocus();
}

int w_change_password2::wf_change() {
  const std::string old_typed = sle_old->text();
  const std::string new_typed = sle_new->text();
  // Shows the reason, empties what has to be retyped and returns 0 for wf_change to pass on. A
  // wrong old password passes false for clear_new, so only that field is emptied and both new
  // entries stay.
  auto refuse = [this](const std::string& text, forms::singlelineedit* focus, bool clear_new) {
    forms::messagebox("提示", text, forms::icon::exclamation);
    if (clear_new) {
      sle_new->set_text("");
      sle_confirm->set_text("");
    }
    if (focus == sle_old) sle_old->set_text("");
    focus->setfocus();
    return 0;
  };
  if (gs_operid.empty()) return refuse("没有登录的操作员。", sle_old, true);

  forms::transaction& t = forms::sqlca();
  std::optional<std::string> stored;
  const int rc = t.select_into("SELECT fpassword FROM ac_operator WHERE foperid = :id", {{"id", value(gs_operid)}},
                               {forms::into(stored)});
  // -1 is a database error and 100 means that no row has this operator id; they get different
  // messages.
  if (rc == -1) {
    forms::sqlerror_box(t);
    return 0;
  }
  if (rc == 100) return refuse("找不到操作员“" + gs_operid + "”，请重新登录。", sle_old, true);
  // The old password is judged before the new ones, and a null column is compared as an empty
  // string.
  if (!repairdesk::password_matches(stored.value_or(""), old_typed)) return refuse("原密码不正确，请重新输入！", sle_old, false);
  if (new_typed.empty()) return refuse("新密码不能为空！", sle_new, true);
  if (new_typed != sle_confirm->text()) return refuse("两次输入的新密码不一致，请重新输入！", sle_new, true);

  const std::string hash = repairdesk::hash_password(new_typed);
  // An empty hash means that hashing failed; it has to stop here, or the UPDATE would store an
  // empty string.
  if (hash.empty()) {
    forms::messagebox("错误", "密码加密失败，请重试。", forms::stop_sign);
    return 0;
  }
  // The row as it was read: a password changed meanwhile elsewhere is not overwritten.
  forms::unit_of_work uow(t);
  // In SQL null = '' is not true, so coalesce is needed for a row without a password to match the
  // empty string that stands for it in :old.
  if (t.execute("UPDATE ac_operator SET fpassword = :hash WHERE foperid = :id AND coalesce(fpassword, '') = :old",
                {{"hash", value(hash)}, {"id", value(gs_operid)}, {"old", value(stored.value_or(""))}}) != 0) {
    uow.rollback();
    forms::messagebox("错误", "密码修改失败：\n" + t.sqlerrtext(), forms::stop_sign);
    return 0;
  }
  // An UPDATE that matches no row is not an SQL error, so only the row count shows that the stored
  // value differs from the one read.
  if (t.sqlnrows() != 1) {
    uow.rollback();
    return refuse("密码已在别处修改，请重新输入原密码。", sle_old, true);
  }
  if (uow.commit() != 0) {
    forms::messagebox("错误", "密码修改失败：\n" + t.sqlerrtext(), forms::stop_sign);
    return 0;
  }
  sle_old->set_text("");
  sle_new->set_text("");
  sle_confirm->set_text("");
  forms::messagebox("提示", "密码修改成功！下次登录请使用新密码。");
  forms::close(this);
  return 1;
}
