/*
 * Edits one operator's function grants as check boxes and stores them by replacing the operator's
 * rows in sys_oper_purview. A row change in dw_1 leads to of_choose, which settles unsaved checks
 * and then lets read_grants fill dw_2 for the new operator. The group rows in dw_2 are derived
 * from their functions by refresh_group_rows, so code that changes a function's check calls it
 * afterwards. operid_ names the operator on screen, and while it is empty nothing can be checked
 * or saved. choosing_ is raised while code moves the row in dw_1, to keep that from counting as a
 * user's choice.
 */
#include "repairdesk/maintenance/w_s_purview2.h"

#include <algorithm>

#include "appcore/globals/globals.h"
#include "forms/dw/dwobject.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/frame/open_function.h"
#include "repairdesk/orderform/commands.h"

FORMS_REGISTER(w_s_purview2, window);

using forms::value;

namespace {
constexpr int list_y = 280;  // under the button bar (180 high) and the lists' titles
constexpr int margin = 20;
constexpr int operators_width = 940;
constexpr const char* refusal = "您没有权限，不能打开!";
const std::string group_kind = "0";

// Kind 0 marks a group row; a null kind counts as 1, an ordinary function.
bool is_group(forms::datawindow& dw, long row) { return dw.get_item_number(row, "kind").value_or(1) == 0; }
}  // namespace

w_s_purview2::w_s_purview2() {
  set_title("操作权限设置");
  resize(3660, 2200);
  dw_button->script("constructor", [this] {
    const orderform::toolbar_item sep{};
    orderform::add_toolbar(*dw_button, *this,
                           {{"pics\\wtb_save.bmp", "保存", "ue_save", "保存这个操作员的权限"},
                            sep,
                            {"pics\\check.bmp", "全选", "ue_select_all", "授予全部功能"},
                            {"pics\\checknot.bmp", "全不选", "ue_select_none", "取消全部功能"},
                            {"pics\\wtb_find.bmp", "刷新", "ue_retrieve", "重新读取"},
                            sep,
                            {"pics\\wtb_exit.bmp", "关闭", "ue_close", "关闭窗口"}});
  });
  // These names match the toolbar items above, which is how the two buttons reach their methods.
  event("ue_select_all", &w_s_purview2::ue_select_all);
  event("ue_select_none", &w_s_purview2::ue_select_none);

  st_1 = add<forms::statictext>("st_1", margin, list_y - 70, operators_width, 64);
  st_1->set_text("操作员");
  st_1->set_font({.face = "宋体", .points = 9, .weight = 700});
  dw_1 = add<u_dw>("dw_1", margin, list_y, operators_width, 1600);
  dw_1->set_dataobject("d_purview_operators");
  dw_1->set_vscrollbar(true);
  dw_1->set_taborder(10);
  // Acts on the user's moves only: moves made under choosing_ are skipped, and so is a return to
  // the current row, which would otherwise ask about unsaved checks again.
  dw_1->script("rowfocuschanged", [this](long row) {
    if (choosing_ || row < 1 || row == current_operator_row_) return;
    of_choose(row);
  });

  st_2 = add<forms::statictext>("st_2", margin * 2 + operators_width, list_y - 70, 2600, 64);
  st_2->set_font({.face = "宋体", .points = 9, .weight = 700});
  dw_2 = add<u_dw>("dw_2", margin * 2 + operators_width, list_y, 2620, 1600);
  dw_2->set_dataobject("d_purview_functions");
  dw_2->set_vscrollbar(true);
  dw_2->set_taborder(20);
  // Only the check box column matters here. Returning 1 refuses the change when no operator is
  // chosen; 0 lets it through.
  dw_2->script("itemchanged", [this](long row, value dwo, std::string data) -> long {
    if (forms::dwobject_of(dwo).name != "sel") return 0;
    if (operid_.empty()) return 1;
    if (is_group(*dw_2, row)) {
      set_group(row, data == "1");
      return 0;
    }
    // The row takes the value after this event; its group follows now.
    dw_2->set_item(row, "sel", value(data));
    refresh_group_rows();
    return 0;
  });

  st_note = add<forms::statictext>("st_note", margin, 1880, 3600, 64);
  st_note->set_text("权限修改保存后，在该操作员下次登录时生效；修改自己的权限，也要重新登录后才生效。");
  st_note->set_textcolor(forms::rgb(96, 96, 96));
  st_status = add<forms::statictext>("st_status", margin, 1960, 3600, 64);
  st_status->set_textcolor(forms::colour::blue);
}

// The permission test comes before anything is read, so a refused operator sees the window close
// with no data fetched.
void w_s_purview2::on_open() {
  if (!repairdesk::grant_test(permission_code, refusal)) {
    forms::close(this);
    return;
  }
  super::on_open();
  dw_1->settransobject(forms::sqlca());
  dw_2->settransobject(forms::sqlca());
  choosing_ = true;
  const long n = dw_1->retrieve();
  choosing_ = false;
  if (n < 0) return;
  // The signed-in operator first, else the first of the list.
  long row = n > 0 ? 1 : 0;
  for (long r = 1; r <= n; ++r)
    if (dw_1->get_item_string(r, "foperid").value_or("") == gs_operid) row = r;
  // The row is moved silently and of_choose called directly, so the grants are read once, even if
  // the row was already current and no focus event would come.
  if (row > 0) {
    choosing_ = true;
    dw_1->set_row(row);
    choosing_ = false;
    of_choose(row);
  } else {
    show_operator();
  }
}

// Lays out from the bottom up. At a height of 2200 the status line sits at 2116 and the note at
// 2044, which leaves both lists 1756 high; a width of 3660 gives dw_2 2660. The minimum sizes keep
// the lists usable in a small window.
long w_s_purview2::on_resize(unsigned long sizetype, int newwidth, int newheight) {
  super::on_resize(sizetype, newwidth, newheight);
  if (newwidth <= 0 || newheight <= 0 || !dw_2) return 0;
  const int bottom = newheight - margin - 64;
  st_status->move(margin, bottom);
  st_note->move(margin, bottom - 72);
  const int h = std::max(400, bottom - 80 - list_y);
  dw_1->resize(operators_width, h);
  dw_2->resize(std::max(800, newwidth - 3 * margin - operators_width), h);
  return 0;
}

void w_s_purview2::show_operator() {
  if (operid_.empty()) {
    st_2->set_text("功能权限");
    return;
  }
  std::string text = "操作员 " + operid_ + " " + opername_ + " 的功能权限";
  if (operid_ == gs_operid) text += "（当前登录的操作员：重新登录后生效）";
  st_2->set_text(text);
}

// Returns before touching operid_ or the current row unless the switch can go ahead. accept_text
// comes first so that an edit still in progress counts among the changes.
int w_s_purview2::of_choose(long row) {
  if (row < 1 || row > dw_1->row_count()) return 0;
  if (dw_2->accept_text() != 1) return 0;
  if (!operid_.empty() && of_has_changes()) {
    // Answers are 1 yes, 2 no, 3 cancel, with cancel as the default. No falls through, and the
    // unsaved checks are lost when the next operator's grants are read.
    const int answer =
        forms::messagebox("提示", "保存所做的改变?", forms::icon::question, forms::buttons::yes_no_cancel, 3);
    if (answer == 3 || (answer == 1 && ue_save(forms::value::integer(0)) != 1)) {
      // Back to the operator whose checks are on screen.
      post([this] {
        choosing_ = true;
        if (current_operator_row_ >= 1 && current_operator_row_ <= dw_1->row_count()) dw_1->set_row(current_operator_row_);
        choosing_ = false;
      });
      return 0;
    }
  }
  current_operator_row_ = row;
  operid_ = dw_1->get_item_string(row, "foperid").value_or("");
  opername_ = dw_1->get_item_string(row, "fopername").value_or("");
  read_grants();
  st_status->set_text("");
  return 1;
}

// A failed read clears operid_, which blocks checking and saving against an empty list. The group
// boxes are set before of_reset_changes, so that deriving them does not count as an unsaved edit.
void w_s_purview2::read_grants() {
  if (dw_2->retrieve({value(operid_)}) < 0) {
    dw_2->reset();
    operid_.clear();
  }
  refresh_group_rows();
  of_reset_changes(*dw_2);
  show_operator();
}

long w_s_purview2::ue_retrieve() {
  super::ue_retrieve();
  if (dw_2->accept_text() != 1) return 0;
  if (of_has_changes()) {
    const int answer =
        forms::messagebox("提示", "保存所做的改变?", forms::icon::question, forms::buttons::yes_no_cancel, 3);
    if (answer == 3 || (answer == 1 && ue_save(forms::value::integer(0)) != 1)) return 0;
  }
  // The operator is found again by id, since row numbers may shift when the list is read anew. If
  // the id is gone, the right side is emptied and no operator stays chosen.
  const std::string keep = operid_;
  choosing_ = true;
  dw_1->retrieve();
  long row = 0;
  for (long r = 1; r <= dw_1->row_count(); ++r)
    if (dw_1->get_item_string(r, "foperid").value_or("") == keep) row = r;
  if (row > 0) dw_1->set_row(row);
  choosing_ = false;
  current_operator_row_ = row;
  if (row == 0) {
    operid_.clear();
    opername_.clear();
    dw_2->reset();
    of_reset_changes(*dw_2);
    show_operator();
  } else {
    read_grants();
  }
  st_status->set_text("已重新读取。");
  return 1;
}

// Gives every function with the group's typeno the same check. The group row is written last
// because refresh_group_rows sets a group without functions to 0, whatever was clicked.
void w_s_purview2::set_group(long group_row, bool on) {
  const std::string typeno = dw_2->get_item_string(group_row, "typeno").value_or("");
  for (long r = 1; r <= dw_2->row_count(); ++r)
    if (!is_group(*dw_2, r) && dw_2->get_item_string(r, "typeno").value_or("") == typeno)
      dw_2->set_item(r, "sel", value(on ? "1" : "0"));
  refresh_group_rows();
  dw_2->set_item(group_row, "sel", value(on ? "1" : "0"));
}

void w_s_purview2::refresh_group_rows() {
  // A group's box is checked when every function of the group is.
  for (long g = 1; g <= dw_2->row_count(); ++g) {
    if (!is_group(*dw_2, g)) continue;
    const std::string typeno = dw_2->get_item_string(g, "typeno").value_or("");
    // Checks of 1, 1, 0 make all false and the box 0; 1, 1, 1 makes it 1. any keeps a group
    // without functions at 0, as all alone would stay true.
    bool all = true, any = false;
    for (long r = 1; r <= dw_2->row_count(); ++r) {
      if (is_group(*dw_2, r) || dw_2->get_item_string(r, "typeno").value_or("") != typeno) continue;
      any = true;
      all = all && dw_2->get_item_string(r, "sel").value_or("0") == "1";
    }
    const std::string want = any && all ? "1" : "0";
    if (dw_2->get_item_string(g, "sel").value_or("0") != want)
      dw_2->engine().set_item_quiet(g, "sel", value(want));
  }
}

// Does in code what a click does through itemchanged, including the refusal while no operator is
// chosen.
void w_s_purview2::of_check(long row, bool on) {
  if (operid_.empty() || row < 1 || row > dw_2->row_count()) return;
  if (is_group(*dw_2, row)) {
    set_group(row, on);
    return;
  }
  dw_2->set_item(row, "sel", value(on ? "1" : "0"));
  refresh_group_rows();
}

// Only function rows are set; the group boxes follow from the refresh.
void w_s_purview2::ue_select_all() {
  if (operid_.empty()) return;
  for (long r = 1; r <= dw_2->row_count(); ++r)
    if (!is_group(*dw_2, r)) dw_2->set_item(r, "sel", value("1"));
  refresh_group_rows();
}

void w_s_purview2::ue_select_none() {
  if (operid_.empty()) return;
  for (long r = 1; r <= dw_2->row_count(); ++r)
    if (!is_group(*dw_2, r)) dw_2->set_item(r, "sel", value("0"));
  refresh_group_rows();
}

// Group rows are left out because their box is derived and is not a grant of its own.
std::vector<std::string> w_s_purview2::of_checked() const {
  std::vector<std::string> out;
  for (long r = 1; r <= dw_2->row_count(); ++r)
    if (!is_group(*dw_2, r) && dw_2->get_item_string(r, "sel").value_or("0") == "1")
      out.push_back(dw_2->get_item_string(r, "code").value_or(""));
  return out;
}

// Pending text that is not accepted gives -1, which makes of_choose and ue_retrieve stay on the
// current operator. Nothing to store counts as success, so they can carry on.
long w_s_purview2::ue_save(forms::value abswitch) {
  super::ue_save(abswitch);
  if (dw_2->accept_text() != 1) return -1;
  if (operid_.empty()) return 1;
  if (!of_has_changes()) {
    st_status->set_text("没有需要保存的修改。");
    return 1;
  }
  const std::vector<std::string> codes = of_checked();
  forms::transaction& t = forms::sqlca();
  forms::unit_of_work uow(t);
  // The old grants go first and the checked ones are inserted after. With A and B stored and B and
  // C checked, A and B are deleted, then B and C added; the unit of work keeps a half-done set
  // from being stored.
  bool ok = t.execute("DELETE FROM sys_oper_purview WHERE vch_operID = :oper AND ch_purviewno IN "
                      "(SELECT ch_purviewno FROM sys_purview_list)",
                      {{"oper", value(operid_)}}) == 0;
  // ok in the loop condition stops at the first failed statement.
  for (std::size_t i = 0; ok && i < codes.size(); ++i)
    ok = t.execute("INSERT INTO sys_oper_purview (vch_operID, ch_purviewno) VALUES (:oper, :code)",
                   {{"oper", value(operid_)}, {"code", value(codes[i])}}) == 0;
  if (!ok) uow.rollback();
  // The commit is tried only when every statement succeeded, and a failed commit takes the same
  // error path.
  if (!ok || uow.commit() != 0) {
    forms::messagebox("错误", "保存失败，权限没有修改：\n" + t.sqlerrtext(), forms::stop_sign);
    return -1;
  }
  // The change marks are cleared only after the commit, so after a failed save the checks still
  // count as unsaved and can be saved again.
  dw_2->reset_update();
  of_reset_changes(*dw_2);
  st_status->set_text("已保存操作员 " + operid_ + " " + opername_ + " 的权限：共 " + std::to_string(codes.size()) +
                      " 项，下次登录时生效。");
  return 1;
}
