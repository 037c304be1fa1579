/*
 * Builds the picker's controls once and leaves the list itself to the descendant: of_set_list must
 * come before of_retrieve, since it gives dw_1 its object. Typing goes to of_search, which filters
 * the rows already retrieved without another retrieve. In a multiple-choice list a click on sel
 * and a call of of_check both end in picked_changed, which keeps the keys in checked_, apart from
 * the rows, for of_picked to return. Closing with a value and cancelling both set
 * closing_by_script_, by which on_closequery tells them from the title bar's close.
 */
#include "baselib/w_pick_list.h"

#include <algorithm>

#include "forms/core/message.h"
#include "forms/dw/dwobject.h"
#include "forms/dw/expression.h"
#include "forms/sql/transaction.h"

FORMS_REGISTER(w_pick_list, window);

w_pick_list::w_pick_list() {
  set_title("选择");
  set_center(true);
  set_maxbox(false);
  set_minbox(false);
  set_resizable(false);
  resize(3200, 1900);

  st_find = add<forms::statictext>("st_find", 40, 40, 220, 80);
  st_find->set_text("查找：");
  st_find->set_textalign(forms::alignment::right);
  sle_find = add<uo_search_edit>("sle_find", 270, 30, 1400, 88);
  sle_find->set_taborder(10);
  sle_find->script("editchanged", [this](std::string text) { of_search(text); });
  st_count = add<forms::statictext>("st_count", 1720, 40, 800, 80);

  dw_1 = add<u_dw>("dw_1", 40, 150, 3110, 1480);
  dw_1->set_taborder(20);
  dw_1->set_vscrollbar(true);
  dw_1->set_hscrollbar(true);
  dw_1->script("doubleclicked", [this](int x, int y, long row, forms::value dwo) -> long {
    if (!multiple_ && row > 0) of_ok();
    return 0;
  });
  dw_1->script("itemchanged", [this](long row, forms::value dwo, std::string data) -> long {
    if (!multiple_ || forms::dwobject_of(dwo).name != "sel") return 0;
    // A refused check returns before picked_changed, so checked_ stays in step with the box.
    if (data == "1" && !of_can_check(row)) return 1;
    picked_changed(row, data);
    return 0;
  });

  cb_ok = add<forms::commandbutton>("cb_ok", 2280, 1680, 400, 108);
  cb_ok->set_text("确定(&O)");
  cb_ok->set_default(true);
  cb_ok->set_taborder(30);
  cb_ok->script("clicked", [this] { of_ok(); });
  cb_cancel = add<forms::commandbutton>("cb_cancel", 2740, 1680, 400, 108);
  cb_cancel->set_text("取消(&C)");
  cb_cancel->set_cancel(true);
  cb_cancel->set_taborder(40);
  cb_cancel->script("clicked", [this] { of_cancel(); });
}

void w_pick_list::of_set_list(const std::string& dataobject, std::vector<std::string> search_columns,
                              std::string key_column, bool multiple, const std::string& order) {
  dw_1->set_dataobject(dataobject);
  if (!order.empty()) dw_1->set_sort(order);
  search_ = std::move(search_columns);
  key_ = std::move(key_column);
  multiple_ = multiple;
}

long w_pick_list::of_retrieve(const forms::args& a) {
  dw_1->settransobject(forms::sqlca());
  // Checks from an earlier retrieval would otherwise come back from of_picked although no box in
  // the new list shows them.
  checked_.clear();
  const long n = dw_1->retrieve(a);
  if (n > 0) dw_1->set_row(1);
  show_count();
  return n;
}

// Each column's condition gets its own parentheses, so two search columns give "(A) or (B)". Empty
// text leaves the expression empty, which removes the filter.
int w_pick_list::of_search(const std::string& text) {
  std::string expr;
  if (!text.empty())
    for (const std::string& c : search_) expr += (expr.empty() ? "(" : " or (") + forms::dw_like_contains(c, text) + ")";
  int rc = dw_1->set_filter(expr);
  // The empty filter takes the place of a refused one, while rc keeps the first result, so the
  // caller still gets -1.
  if (rc != 1) dw_1->set_filter("");
  dw_1->filter();
  if (!dw_1->engine().get_sort().empty()) dw_1->sort();
  if (dw_1->row_count() > 0) dw_1->set_row(1);
  show_count();
  return rc == 1 ? 1 : -1;
}

void w_pick_list::show_count() { st_count->set_text("共 " + std::to_string(dw_1->row_count()) + " 条"); }

void w_pick_list::picked_changed(long row, const std::string& data) {
  const std::string key = dw_1->get_item_string(row, key_).value_or("");
  // Erasing first keeps a key from appearing twice: checking A, B and then A again leaves B, A.
  // Unchecking ends with the erase.
  checked_.erase(std::remove(checked_.begin(), checked_.end(), key), checked_.end());
  if (data == "1") checked_.push_back(key);
}

void w_pick_list::of_check(long row, bool on) {
  // With 5 rows showing, rows 0 and 6 do nothing, nor does any row of a single-choice list.
  if (!multiple_ || row < 1 || row > dw_1->row_count()) return;
  if (on && !of_can_check(row)) return;
  dw_1->set_item(row, "sel", forms::value(on ? "1" : "0"));
  picked_changed(row, on ? "1" : "0");
}

std::vector<std::string> w_pick_list::of_picked() const {
  if (multiple_) return checked_;
  // Rows count from 1, so a current row of 0 gives an empty result, not an empty key.
  const long row = dw_1->get_row();
  if (row < 1 || row > dw_1->row_count()) return {};
  return {dw_1->get_item_string(row, key_).value_or("")};
}

void w_pick_list::of_close_with(forms::value v) {
  closing_by_script_ = true;
  forms::message().clear_parms();  // only what this window hands back
  forms::close_with_return(this, std::move(v));
  // Closing may have destroyed the window, so the member is touched only while it lives; if the
  // close was refused, the reset lets the title bar work as before.
  if (alive()) closing_by_script_ = false;
}

void w_pick_list::of_cancel() {
  closing_by_script_ = true;
  forms::message().clear_parms();  // nothing comes back
  forms::close(this);
  if (alive()) closing_by_script_ = false;
}

long w_pick_list::on_closequery() {
  if (super::on_closequery() == 1) return 1;
  // The second pass: the of_cancel posted below has set the flag, so its close goes through.
  // Posting lets the refused close finish before the new one starts.
  if (closing_by_script_) return 0;
  // The title bar's close is 取消, with what 取消 hands back.
  post([this] { of_cancel(); });
  return 1;
}
