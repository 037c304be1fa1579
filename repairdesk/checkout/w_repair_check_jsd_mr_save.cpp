// The check-out form's new order, its whole-order deletion, the save and the close question.
// The save stores the header and the item, part and fee lines in one unit of work, the remarks and
// claims behind a savepoint of it; a pending deletion takes the order's lines, remarks, claims and
// pictures with its header.
#include <optional>
#include <string>

#include "forms/core/datetime.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/system.h"
#include "repairdesk/checkout/w_repair_check_jsd_mr.h"
#include "repairdesk/orderform/delete.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/prepared.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/save.h"

using forms::value;
using W = w_repair_check_jsd_mr;

namespace {

bool finished(const std::optional<std::string>& djzt) { return djzt == "完工已结算" || djzt == "完工未结算"; }

// The state of the order as stored (the grid's when it is not stored or cannot be read): an order
// finished on another workstation meanwhile is refused all the same.
std::optional<std::string> stored_state(u_dw& header, long row) {
  std::optional<std::string> djzt = header.get_item_string(row, "djzt");
  const auto number = header.get_item_string(row, "yw_code");
  if (!number || number->empty()) return djzt;
  std::optional<std::string> stored;
  if (forms::sqlca().select_into("select djzt from VN_qxqp_wtd_repair_main where yw_code = :n",
                                 {{"n", value(*number)}}, {forms::into(stored)}) == 0)
    return stored;
  return djzt;
}

const orderform::form_preset& P = orderform::preset_for(orderform::form_kind::checkout);

}  // namespace

// ---- New order ----

long W::ue_insert() {
  super::ue_insert();
  orderform::order_grids g = grids();
  orderform::bind_grids(g, {1, 2, 3, 4, 6, 5}, forms::sqlca());
  orderform::new_order_preset preset = P.new_order;
  // The claims of the previous order stay with it; the new one gets its own row.
  preset.seed.push_back(7);
  orderform::start_new_order(g, preset, orderform::next_w_number(forms::sqlca(), forms::today()));
  deleted_number_.clear();
  of_reset_changes();
  return 1;
}

// ---- Deletion ----

long W::ue_delete() {
  super::ue_delete();
  const long row = dw_1->get_row();
  if (row >= 1 && finished(stored_state(*dw_1, row))) {
    forms::beep(5);
    forms::messagebox("提示", "该条记录已经完工不能删除");
    return 1;
  }
  switch (ii_win) {
    case 2: trigger_event("ue_deletedw2"); break;
    case 3: trigger_event("ue_deletedw3"); break;
    case 4: trigger_event("ue_deletedw4"); break;
    default: trigger_event("ue_deletedw1"); break;
  }
  return 1;
}

void W::ue_deletedw1() {
  if (forms::messagebox("删除确认...", "真的要删除这条委托单吗?", forms::icon::question, forms::buttons::yes_no) != 1)
    return;
  of_delete_whole_order();
}

long W::dw_2_ue_del() {
  const long row = dw_1->get_row();
  if (row < 1) {
    forms::messagebox("提示", "没有数据不能删除");
    return 0;
  }
  if (finished(stored_state(*dw_1, row))) {
    forms::beep(5);
    forms::messagebox("提示", "该条记录已经完工不能删除");
    return 0;
  }
  if (forms::messagebox("注意", "是否真的删除当前行数据？", forms::icon::question, forms::buttons::yes_no) != 1) return 0;
  of_delete_whole_order();
  return 0;
}

std::string W::of_delete_whole_order() {
  const long row = dw_1->get_row();
  if (row < 1) return {};
  const bool stored = dw_1->get_item_status(row, 0) != forms::dw_status::new_ &&
                      dw_1->get_item_status(row, 0) != forms::dw_status::new_modified;
  const std::string number = dw_1->get_item_string(row, "yw_code").value_or(std::string());
  // The lines go with the header; the row change must not load or empty them meanwhile.
  following_ = false;
  for (u_dw* dw : {dw_2, dw_3, dw_4, dw_6})
    while (dw->row_count() > 0) dw->delete_row(dw->row_count());
  // The claims row and the pictures are removed by the save with the header, by the number.
  dw_7->reset();
  dw_1->delete_row(row);
  if (dw_1->get_row() < 1) {
    // An empty header row in its place, which is no order of the user's.
    orderform::order_grids g = grids();
    g[1].insert_row(0);
    orderform::mark_prepared(g[1]);
  }
  following_ = true;
  if (stored && !number.empty()) deleted_number_ = number;
  return number;
}

// ---- The save ----

long W::ue_save(forms::value abswitch) {
  super::ue_save(abswitch);
  for (u_dw* dw : {dw_1, dw_2, dw_3, dw_4, dw_6}) dw->accept_text();
  orderform::order_grids g = grids();
  const long row = dw_1->get_row();
  // The number goes into the header's key and every row lacking it, unless the order is a blank
  // one nobody edited, which is not stored.
  if (row >= 1 && !orderform::untouched_order(g[1], g.pick({2, 3, 4, 6, 7}))) {
    const std::string number = dw_1->get_item_string(row, "jsd_id").value_or(std::string());
    if (dw_1->get_item_string(row, "yw_code").value_or(std::string()) != number)
      dw_1->set_item(row, "yw_code", value(number));
    orderform::fill_line_numbers(number, g.pick({2, 3, 4, 6, 7}));
    // A prepared line nobody filled is no line of the order.
    for (int n : {2, 3, 4})
      for (long i = 1; i <= g[n]->row_count(); ++i)
        if (orderform::untouched_prepared(g[n], i))
          g[n]->set_item_status(i, 0, forms::dw_buffer::primary, forms::dw_status::not_modified);
  }
  trigger_event("ue_sum");

  orderform::save_request r;
  r.trans = &forms::sqlca();
  r.header = g[1];
  r.rule = P.rule;
  r.carriers = orderform::standard_carriers(g);
  if (!deleted_number_.empty()) {
    // The deletion is stored whole: the lines and remarks in the order's unit, the claims and
    // pictures by the number, and only while the stored order is still one that may go.
    r.lines = g.pick({2, 3, 4, 6});
    r.further = {};
    const std::string n = deleted_number_;
    r.deletion_writes = [n](forms::transaction& t) {
      std::optional<std::string> djzt;
      if (t.select_into("select djzt from VN_qxqp_wtd_repair_main where yw_code = :n", {{"n", value(n)}},
                        {forms::into(djzt)}) == -1 ||
          finished(djzt))
        return -1;
      return orderform::delete_order_dependants(t, n);
    };
  } else {
    r.lines = g.pick(P.saved_lines);
    r.further = g.pick(P.further);
  }
  const orderform::save_outcome out = orderform::save_unit(r);
  if (out.result != 1) {
    if (out.further_failed) {
      // The order and its lines are stored; the remarks and claims still count as changed.
      for (forms::datawindow* dw : {static_cast<forms::datawindow*>(dw_1), static_cast<forms::datawindow*>(dw_2),
                                    static_cast<forms::datawindow*>(dw_3), static_cast<forms::datawindow*>(dw_4)})
        of_reset_changes(*dw);
    }
    return -1;
  }
  deleted_number_.clear();
  of_reset_changes();
  dw_1->setfocus();
  dw_1->set_column(1);
  if (abswitch.is_null() || abswitch.as_long() == 1) forms::messagebox("正在存盘...", "存盘成功!");
  dw_button->of_setenabled(3, false);
  dw_button->of_setenabled(4, true);
  return 1;
}

// ---- The close question ----

long W::on_closequery() {
  // What is being typed counts; a value the column refuses keeps the window (its message is shown).
  if (dw_2->accept_text() != 1 || dw_1->accept_text() != 1) return 1;
  for (u_dw* dw : {dw_3, dw_4, dw_6, static_cast<u_dw*>(dw_7)})
    if (dw->accept_text() != 1) return 1;
  if (!of_user_changes()) return 0;
  const int answer =
      forms::messagebox("正在关闭...", "保存所做的改变吗?", forms::icon::question, forms::buttons::yes_no_cancel, 3);
  if (answer == 2) return 0;
  if (answer != 1) return 1;
  // Closing after a save that did not store everything would lose the changes.
  const forms::value saved = trigger_event("ue_save");
  return saved.as_long() == 1 && !of_user_changes() ? 0 : 1;
}
