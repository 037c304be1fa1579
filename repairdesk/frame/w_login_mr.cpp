/*
 * Signs an operator in and opens the main frame. on_open fills the code list, and show_name keeps
 * the displayed name in step with the chosen code. sign_in checks the password, then the status,
 * replaces an old clear-text value, sets the operator globals and calls of_open_frame. That call
 * is virtual, so a descendant can replace a running frame or refuse, and the window closes with
 * "1" only if it returns true.
 */
#include "repairdesk/frame/w_login_mr.h"

#include <optional>

#include "appcore/globals/globals.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/ui/application.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/frame/operator_password.h"
#include "repairdesk/frame/frame_class.h"

FORMS_REGISTER(w_login_mr, window);

namespace {
const forms::font_spec song9{.face = "宋体", .points = 9, .weight = 400};
}

w_login_mr::w_login_mr() {
  set_windowtype(forms::window_type::response);
  set_title("睿岱川汽车美容快修系统V8.0-系统登录");
  set_titlebar(true);
  set_controlmenu(true);
  set_minbox(false);
  set_maxbox(false);
  set_resizable(false);
  set_center(true);
  set_backcolor(forms::colour::button_face);
  resize(1966, 1112);

  ddlb_1 = add<forms::dropdownlistbox>("ddlb_1", 745, 428, 763, 404);
  ddlb_1->set_taborder(10);
  ddlb_1->set_vscrollbar(true);
  ddlb_1->set_hscrollbar(true);
  ddlb_1->set_autohscroll(true);
  ddlb_1->set_font(song9);
  // Picking an entry only shows its name; leaving the list also checks that the code exists, which
  // covers typed codes.
  ddlb_1->script("selectionchanged", [this](int) { show_name(false); });
  ddlb_1->script("losefocus", [this] { show_name(true); });

  sle_password = add<forms::singlelineedit>("sle_password", 745, 648, 763, 84);
  sle_password->set_taborder(50);
  sle_password->set_password(true);
  sle_password->set_limit(50);
  sle_password->set_font(song9);

  st_3 = add<forms::statictext>("st_3", 379, 668, 343, 48);
  st_3->set_text("操作员密码：");

  sle_opername = add<forms::singlelineedit>("sle_opername", 745, 536, 763, 84);
  sle_opername->set_taborder(30);
  // Display only: the name that sign_in stores in gs_opername comes from the look-up, not from
  // typing.
  sle_opername->set_displayonly(true);
  sle_opername->set_limit(8);
  sle_opername->set_backcolor(forms::rgb(192, 220, 192));
  sle_opername->set_font(song9);

  st_2 = add<forms::statictext>("st_2", 379, 552, 343, 48);
  st_2->set_text("操作员姓名：");
  st_1 = add<forms::statictext>("st_1", 379, 444, 343, 48);
  st_1->set_text("操作员代码：");
  for (forms::statictext* st : {st_1, st_2, st_3}) {
    st->set_font(song9);
    st->set_textcolor(forms::colour::white);
    st->set_backcolor(forms::colour::transparent);
  }

  cb_2 = add<forms::commandbutton>("cb_2", 1403, 884, 320, 92);
  cb_2->set_taborder(40);
  cb_2->set_text("退出(&X)");
  cb_2->set_cancel(true);
  cb_2->set_font(song9);
  cb_2->script("clicked", [this] { forms::close(this); });

  cb_1 = add<forms::commandbutton>("cb_1", 1001, 884, 320, 92);
  cb_1->set_taborder(20);
  cb_1->set_text("确定(&D)");
  cb_1->set_default(true);
  cb_1->set_font(song9);
  cb_1->script("clicked", [this] { sign_in(); });

  p_1 = add<forms::picture>("p_1", 0, 0, 1966, 1112);
  p_1->set_picturename("resvnpic\\win\\login_mr.jpg");
  p_1->set_focusrectangle(false);
  // The picture covers the whole window, so it must lie beneath the other controls; the labels'
  // transparent background lets it show through.
  p_1->setposition(forms::position::to_bottom);
}

void w_login_mr::on_open() {
  super::on_open();
  forms::transaction& t = forms::sqlca();
  ddlb_1->setfocus();

  std::string code, name;
  forms::cursor czylist = t.declare_cursor("SELECT foperid , fopername FROM ac_operator ORDER BY foperid ASC");
  czylist.open();
  // The first fetch stands before the loop so that its code is tested before anything is stored;
  // an empty table adds no entry.
  czylist.fetch({code, name});
  while (t.sqlcode() == 0) {
    istr_czylist.push_back({code, name});
    czylist.fetch({code, name});
  }
  czylist.close();
  // Only a negative code is a failure; the code that marks the end of the rows is not. A failure
  // here ends the program.
  if (t.sqlcode() < 0) {
    forms::messagebox("提示", "数据库连接错误，请连系统软件供应商!", forms::stop_sign);
    forms::halt_close();
    return;
  }

  ddlb_1->reset();
  for (const auto& op : istr_czylist) ddlb_1->additem(op.czyid);
  ddlb_1->selectitem(1);
  sle_password->setfocus();  // the list loses the focus: its look-up shows the first name
}

void w_login_mr::show_name(bool on_losefocus) {
  const std::string code = forms::trim(ddlb_1->text());
  // An empty code is accepted silently. After a refusal has cleared the text, the operator can
  // therefore leave the list without meeting the same message again.
  if (code.empty()) return;
  forms::transaction& t = forms::sqlca();
  std::string name;
  t.select_into("SELECT fopername FROM ac_operator WHERE foperid = :code", {{"code", forms::value(code)}}, {name});
  if (!on_losefocus) {
    sle_opername->set_text(name);
    return;
  }
  // Any code but 0 counts as a missing operator, a failed statement included. The text is cleared
  // before the focus returns to the list.
  if (t.sqlcode() != 0) {
    forms::messagebox("提醒", "您输入的操作员编号不存在,请您重新输入!");
    ddlb_1->set_text("");
    ddlb_1->setfocus();
    return;
  }
  sle_opername->set_text(name);
}

// The order of the checks matters: nothing is written and no global changes until both password
// and status have passed.
void w_login_mr::sign_in() {
  const std::string code = ddlb_1->text();
  const std::string name = sle_opername->text();
  const std::string password = sle_password->text();
  if (password.empty()) {
    forms::messagebox("提醒", "用户密码不能为空!");
    sle_password->setfocus();
    return;
  }

  // The stored password is read by the code and checked here, so that it can be a hash.
  forms::transaction& t = forms::sqlca();
  std::optional<std::string> stored;
  t.select_into("SELECT fpassword FROM ac_operator WHERE foperid = :code", {{"code", forms::value(code)}}, {stored});
  // A null password counts as not found. An unknown code and a wrong password share one message.
  const bool found = t.sqlcode() == 0 && stored.has_value();
  if (!found || !repairdesk::password_matches(*stored, password)) {
    forms::messagebox(gs_appname, "操作员代码或操作员密码错误，请核实!");
    ddlb_1->setfocus();
    return;
  }

  std::optional<std::string> status = std::string();  // a failed read leaves it empty: refused
  t.select_into("SELECT fstatus FROM ac_operator WHERE foperid = :code", {{"code", forms::value(code)}}, {status});
  // A null status passes, as "1" does; any other value, such as "0", is refused.
  if (status && *status != "1") {
    forms::messagebox("警告", "此用户不具备计算机使用权限，请与管理员联系", forms::stop_sign);
    ddlb_1->setfocus();
    return;
  }

  // Runs only now because the typed password has just been proved equal to the stored clear value.
  // Its outcome is not tested: a failed upgrade does not stop the sign-in.
  if (!repairdesk::is_password_hash(*stored)) upgrade_password(code, password);

  // The globals are set before the frame opens, so that the frame starts with the new operator.
  gs_employee_no = code;
  gs_operid = code;
  gs_opername = name;
  // On false the window stays open; w_login has by then restored the previous operator.
  if (!of_open_frame()) return;
  forms::close_with_return(this, forms::value("1"));
}

bool w_login_mr::of_open_frame() {
  forms::open(repairdesk::signin_frame_class());
  return true;
}

void w_login_mr::upgrade_password(const std::string& code, const std::string& password) {
  const std::string hash = repairdesk::hash_password(password);
  // Without a hash the clear value stays as it is, and the next sign-in tries again.
  if (hash.empty()) return;
  forms::transaction& t = forms::sqlca();
  // Only the clear value just checked is replaced, never a password changed meanwhile.
  if (t.execute("UPDATE ac_operator SET fpassword = :hash WHERE foperid = :code AND fpassword = :old",
                {{"hash", forms::value(hash)}, {"code", forms::value(code)}, {"old", forms::value(password)}}) != 0) {
    t.rollback();
    return;
  }
  if (t.commit() != 0) t.rollback();
}
