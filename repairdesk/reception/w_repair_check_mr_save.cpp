// The reception form's save, printing, whole-order deletion and hand-overs. The save registers a
// new customer (asked for a plate no customer has, committed on its own), stores the header and
// the item, part and fee lines in one unit of work, then the remarks, claims, card uses and the
// quotation's mark, through the core's save_unit; printing saves what is pending and hands the
// work order to the print chooser; the deletion removes the order with everything that names it.
#include <optional>
#include <string>

#include "appcore/globals/globals.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/system.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/commands.h"
#include "repairdesk/orderform/delete.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/prepared.h"
#include "repairdesk/orderform/printing.h"
#include "repairdesk/orderform/save.h"
#include "repairdesk/reception/w_repair_check_mr.h"

using forms::value;

namespace {

value text_or_null(const std::optional<std::string>& s) {
  return s ? value(*s) : value::null(forms::value_type::string);
}

}  // namespace

long w_repair_check_mr::ue_save(forms::value abswitch) {
  super::ue_save(abswitch);
  u_dw& h = *dw_1;
  const long row = h.get_row();
  if (row < 1) return -1;
  orderform::order_grids g = grids();
  is_yw_code = h.get_item(row, "jsd_id").as_string();
  // Written only when it differs, so that an order nobody changed still counts as unchanged.
  if (h.get_item_string(row, "yw_code") != std::optional<std::string>(is_yw_code))
    h.set_item(row, "yw_code", value(is_yw_code));
  orderform::bind_grids(g, {1, 2, 3, 4, 6, 7, 5, 9, 8}, forms::sqlca());
  for (int n : {1, 2, 3, 4, 6}) g[n].accept_text();
  if (orderform::user_changes(g.pick({1, 2, 3, 6, 4})) < 1) {
    forms::messagebox("操作提示", "没有修改数据，不能保存！");
    return -1;
  }
  if (orderform::check_plate_and_model(g[1]) != 1) return -1;
  orderform::stamp_and_clean(g[1], orderform::standard_line_keys(g), g[7], preset().jz_bj);
  trigger_event("ue_sum");

  // A plate no customer has: the user decides whether it becomes one, stored at once.
  orderform::customer_row c = orderform::walk_in_row(g[1], row);
  const long long ll_count = orderform::plate_customers(forms::sqlca(), c.mc);
  if (ll_count < 0) {
    forms::messagebox("正在存盘...", "存盘失败，请稍后再存!", forms::icon::stop);
    return -1;
  }
  if (ll_count < 1 && forms::messagebox("提示信息", "新增加客户自动添加到客户信息中吗?", forms::icon::exclamation,
                                        forms::buttons::yes_no, 2) == 1) {
    c.customer_id = wf_get_code();
    if (orderform::insert_customer(forms::sqlca(), c, gs_operid, preset().customer_commit_now) != 0) {
      forms::messagebox("正在存盘...", "存盘失败，请稍后再存!", forms::icon::stop);
      return -1;
    }
  }

  orderform::save_request r;
  r.trans = &forms::sqlca();
  r.header = g[1];
  r.lines = g.pick(preset().saved_lines);
  r.further = g.pick(preset().further);
  r.rule = preset().rule;
  r.carriers = orderform::standard_carriers(g);
  const orderform::save_outcome out = orderform::save_unit(r);
  if (out.result != 1) {
    if (out.further_failed) {
      // The order and its lines are stored; remarks, claims, card uses, the mark still count.
      is_yw_code = out.number;
      for (u_dw* dw : {dw_1, dw_2, dw_3, dw_4}) of_reset_changes(*dw);
    }
    return -1;
  }
  is_yw_code = out.number;
  of_reset_changes();
  h.setfocus();
  h.set_column(1);
  if (!abswitch.is_null() && abswitch.as_long() != 1) return 1;
  const int answer = orderform::ask_after_save(
      "存盘成功!是否立即打印", title(),
      {"选择<是>--该单据将会立即打印;", "选择<否>--当前单据仅保存！", "在下次打开该的单据时，您可以进行打印！"});
  if (answer != 1)
    forms::messagebox("提示", "存盘成功!");
  else if (print_depth_ == 0)
    // Inside a print run the run itself prints what was just stored.
    trigger_event("ue_print");
  return 1;
}

// ---- Printing ----

long w_repair_check_mr::ue_print() {
  super::ue_print();
  ++print_depth_;
  struct leave {
    int& depth;
    ~leave() { --depth; }
  } at_end{print_depth_};
  for (u_dw* dw : {dw_1, dw_2, dw_3, dw_4, dw_6}) dw->accept_text();
  // Only what is still to be stored is saved first; nothing is printed when that fails.
  if (orderform::user_changes(grids().pick({1, 2, 3, 6, 4})) > 0 && ue_save(value::integer(1)) < 0) {
    forms::beep(5);
    return 1;
  }
  if (dw_1->row_count() < 1) {
    forms::messagebox("提示", "没有数据不能打印");
    return 1;
  }
  if (const auto request = orderform::work_order_print_request(grids())) orderform::open_print_chooser(*request);
  return 1;
}

// ---- Deleting the whole order ----

long w_repair_check_mr::ue_delete() {
  if (super::ue_delete() != 1) return -1;
  of_delete_order(true);
  return 1;
}

void w_repair_check_mr::ue_deletedw1() {
  if (forms::messagebox("删除确认...", "真的要删除这条委托单吗?", forms::icon::question, forms::buttons::yes_no) != 1)
    return;
  // The whole order goes, as the toolbar's deletion takes it, without a second question.
  of_delete_order(false);
}

int w_repair_check_mr::of_delete_order(bool ask) {
  if (dw_1->row_count() < 1) return 0;
  const long row = dw_1->get_row() >= 1 ? dw_1->get_row() : 1;
  const std::string number = dw_1->get_item_string(row, "yw_code").value_or(std::string());
  if (number.empty()) {
    forms::beep(5);
    forms::messagebox("提示", "单号为空不能删除");
    return 0;
  }
  const auto state = dw_1->get_item_string(row, "djzt");
  if (state == std::optional<std::string>("完工已结算") || state == std::optional<std::string>("完工未结算")) {
    forms::beep(5);
    forms::messagebox("提示", "该条记录已经完工不能删除");
    return 0;
  }
  if (ask && forms::messagebox("删除确认...", "真的要删除这条 '" + title() + " '吗?", forms::icon::question,
                               forms::buttons::yes_no) != 1)
    return 0;
  // The stored row decides: an order finished meanwhile elsewhere is refused; a database error
  // shows "数据删除失败" and changes nothing.
  return orderform::delete_whole_order(forms::sqlca(), grids(), preset().deletion, preset().after_deletion_resets,
                                       [this] { trigger_event("Ue_insert"); }) == 1
             ? 1
             : 0;
}

// ---- Hand-overs ----

void w_repair_check_mr::ue_pgd() {
  orderform::dispatch_policy p = preset().dispatch;
  // The form closes itself, under whichever class name it was opened.
  p.close_class = classname();
  orderform::dispatch(grids()[1], p);
}

void w_repair_check_mr::ue_wxls() {
  const long row = dw_1->get_row();
  if (row < 1) return;
  forms::open_with_parm("w_repair_check_fwls", text_or_null(dw_1->get_item_string(row, "cp")));
}

void w_repair_check_mr::ue_repair_car_beizhu() {
  const long row = dw_1->get_row();
  if (row < 1) return;
  orderform::open_car_history(dw_1->get_item_string(row, "cp"), preset().history_null_refuses);
}
