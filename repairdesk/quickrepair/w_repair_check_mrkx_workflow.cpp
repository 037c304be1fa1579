// The quick-repair form's workflow after the save: the audit and its screen-only reversal, the
// posting to the payment window, the settlement sheet, the car-out pass, the claim receipts, the
// dispatch, the car history and the car pictures.
#include <optional>
#include <string>

#include "forms/core/datetime.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/system.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/approval.h"
#include "repairdesk/orderform/commands.h"
#include "repairdesk/orderform/prepared.h"
#include "repairdesk/orderform/printing.h"
#include "repairdesk/orderform/posting.h"
#include "repairdesk/quickrepair/w_repair_check_mrkx.h"

using forms::value;

namespace {

std::string number_of(u_dw& h) {
  const long row = h.get_row();
  if (row < 1) return {};
  return h.get_item_string(row, "yw_code").value_or(std::string());
}

// Whether the order is still stored (another workstation may have deleted it): 0, else -1.
int still_stored(forms::transaction& t, const std::string& number) {
  long long stored = 0;
  if (t.select_into("select count(*) from VN_qxqp_wtd_repair_main where yw_code = :n", {{"n", value(number)}},
                    {forms::into(stored)}) != 0)
    return -1;
  return stored == 1 ? 0 : -1;
}

}  // namespace

// ---- Audit ----

void w_repair_check_mrkx::ue_sh() {
  u_dw& h = *dw_1;
  if (number_of(h).empty()) return;
  // Pending edits are stored first, silently: the audit approves the order as the user sees it.
  for (u_dw* dw : {dw_1, dw_2, dw_3, dw_4, dw_6}) dw->accept_text();
  if (orderform::user_changes(grids().pick({1, 2, 3, 4, 6})) > 0 && ue_save(value::integer(0)) != 1) return;
  // Parts requisitioned since the last save count in the totals the audit stores.
  trigger_event("ue_sum");
  const long row = h.get_row();
  const std::string number = number_of(h);
  if (row < 1 || number.empty()) return;
  // sh := 1 and the header stored in one unit of work; a header changed elsewhere since it was read
  // is refused by its own update, one deleted elsewhere by the check inside the unit.
  bool changed = false;
  if (!orderform::store_approval(
          forms::sqlca(), *dw_1, {"sh"},
          [&] {
            h.set_item(row, "sh", value(1));
            return true;
          },
          [&](forms::transaction& t) { return still_stored(t, number); }, &changed)) {
    // An order another workstation wrote has had its own text shown.
    if (!changed) forms::messagebox("提示", "单据审核失败");
    return;
  }
  of_reset_changes(h);
  forms::messagebox("提示", "单据审核成功，您可以进行入账操作了");
  // Asked every time: the workshop decides per audit whether the visit is followed up.
  if (forms::messagebox("询问", "是否导入维修跟踪信息？", forms::icon::question, forms::buttons::yes_no, 2) == 1)
    orderform::insert_follow_up(forms::sqlca(), grids()[1]);
  of_lock(true);
  dw_button->of_setenabled(1, false);
  dw_button->of_setenabled(2, false);
  dw_button->of_setenabled(5, false);
}

void w_repair_check_mrkx::ue_fsh() {
  if (number_of(*dw_1).empty()) return;
  // On screen only: the stored sh stays, the order becomes editable again.
  of_lock(false);
  dw_button->of_setenabled(2, true);
  dw_button->of_setenabled(3, true);
  dw_button->of_setenabled(6, true);
  dw_button->of_setenabled(7, true);
  forms::messagebox("提示", "已反审核");
}

// ---- Posting ----

void w_repair_check_mrkx::ue_fukuan() {
  orderform::posting_policy p = *preset().posting;
  p.first_save = [this] {
    for (u_dw* dw : {dw_1, dw_2, dw_3, dw_4, dw_6}) dw->accept_text();
    // An order without edits is stored as shown: the save's "没有修改数据" is no failure here.
    const bool nothing_to_store = orderform::user_changes(grids().pick({1, 2, 3, 4, 6})) < 1;
    const long saved = ue_save(value::integer(1));
    return nothing_to_store ? 1L : saved;
  };
  p.second_save = [this](const std::string&) { return ue_save(value::integer(1)); };
  // A first save that failed leaves 入账 on for another try.
  if (orderform::posting_ends_entry(orderform::post_payment(grids()[1], forms::sqlca(), p, &ls_return),
                                    /*failed_save_keeps_entry=*/true))
    dw_button->of_setenabled(4, false);
}

// ---- The settlement sheet, the car-out pass, the claim receipts ----

long w_repair_check_mrkx::ue_print() {
  super::ue_print();
  for (u_dw* dw : {dw_1, dw_2, dw_3, dw_4, dw_6}) dw->accept_text();
  // The sheet is printed from the stored order: totals that changed (a requisition) and the
  // user's edits are stored first, and nothing is printed when that fails.
  trigger_event("ue_sum");
  if (orderform::user_changes(grids().pick({1, 2, 3, 4, 6})) > 0 && ue_save(value::integer(1)) < 0) {
    forms::beep(5);
    return 1;
  }
  if (const auto request = orderform::settlement_print_request(grids())) orderform::open_print_chooser(*request);
  return 1;
}

void w_repair_check_mrkx::cb_7_clicked() {
  // A car-out date that could not be stored gives no pass ("错误" has said why).
  orderform::car_out_pass(forms::sqlca(), grids(), forms::today());
}

void w_repair_check_mrkx::cb_10_clicked() {
  if (dw_1->get_row() < 1) return;
  orderform::open_claim_receipt(orderform::claim_kind::warranty, number_of(*dw_1));
}

void w_repair_check_mrkx::cb_9_clicked() {
  if (dw_1->get_row() < 1) return;
  orderform::open_claim_receipt(orderform::claim_kind::insurance, number_of(*dw_1));
}

// ---- Dispatch, history, pictures ----

void w_repair_check_mrkx::ue_pgd() {
  orderform::dispatch(grids()[1], preset().dispatch);
}

void w_repair_check_mrkx::cb_5_clicked() {
  orderform::dispatch_policy p;
  p.sheet = false;
  p.carry_in_message = false;
  p.close_class = "w_repair_check_kx";
  p.save_first = [this] { return ue_save(value::integer(1)); };
  p.counted = grids().pick({1, 2, 3, 6, 4});
  orderform::dispatch(grids()[1], p);
}

void w_repair_check_mrkx::ue_repair_car_beizhu() {
  const long row = dw_1->get_row();
  if (row < 1) return;
  orderform::open_car_history(dw_1->get_item_string(row, "cp"), preset().history_null_refuses);
}

void w_repair_check_mrkx::cb_11_clicked() {
  const std::string number = number_of(*dw_1);
  if (number.empty()) {
    forms::messagebox("提示", "请先录入维修客户信息!");
    return;
  }
  forms::open_with_parm("w_repair_check_mr_pic", value(number));
}
