// The check-out form's hand-overs: the posting to the payment window (入账), the lock and the
// after-sales follow-up (审核, 反审核), the settlement sheet, the car-out pass, the claim receipts
// and the side commands that no control starts.
#include <optional>
#include <string>

#include "forms/core/datetime.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/checkout/w_repair_check_jsd_mr.h"
#include "repairdesk/orderform/commands.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/posting.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/printing.h"

using forms::value;
using W = w_repair_check_jsd_mr;

namespace {

const orderform::form_preset& P = orderform::preset_for(orderform::form_kind::checkout);

}  // namespace

// ---- Posting ----

void W::ue_fukuan() {
  const long row = dw_1->get_row();
  orderform::posting_policy p = *P.posting;
  p.second_save = [&](const std::string& answer) -> long {
    if (answer != "1") return trigger_event("ue_save", {value::integer(1)}).as_long();
    // The marks of the paid lines and the header are stored together by the save that follows.
    forms::transaction& t = forms::sqlca();
    forms::unit_of_work marks(t);
    const std::string number = dw_1->get_item_string(row, "jsd_id").value_or(std::string());
    if (marks.status() != 0 || orderform::mark_lines_paid(t, number) != 0) {
      marks.rollback();
      forms::messagebox("正在存盘...", "存盘失败，请稍后再存!" + t.sqlerrtext(), forms::icon::stop);
      return -1;
    }
    dw_1->modify("t_fk.visible='1'");
    // The amount paid is the one stored: an order another cashier changed meanwhile is not posted.
    dw_1->set_item_status(row, "ysje", forms::dw_buffer::primary, forms::dw_status::data_modified);
    const long saved = trigger_event("ue_save", {value::integer(1)}).as_long();
    if (saved != 1) dw_1->modify("t_fk.visible='0'");
    return saved;
  };
  if (orderform::posting_ends_entry(orderform::post_payment(grids()[1], forms::sqlca(), p)))
    dw_button->of_setenabled(4, false);
}

// ---- Lock and follow-up ----

void W::ue_sh() {
  const long row = dw_1->get_row();
  if (row < 1) return;
  const auto number = dw_1->get_item_string(row, "yw_code");
  if (!number || number->empty()) return;
  // Every Yes adds a follow-up, committed at once; a failed one ("错误" shown) still locks.
  if (forms::messagebox("询问", "是否导入维修跟踪信息？", forms::icon::question, forms::buttons::yes_no, 2) == 1)
    orderform::insert_follow_up(forms::sqlca(), grids()[1]);
  of_lock(true);
  forms::messagebox("提示", "已审核，数据不能再调整");
}

void W::ue_fsh() {
  const long row = dw_1->get_row();
  if (row < 1) return;
  const auto number = dw_1->get_item_string(row, "yw_code");
  if (!number || number->empty()) return;
  of_lock(false);
  forms::messagebox("提示", "已反审核");
}

void W::of_lock(bool lock) {
  const orderform::order_grids g = grids();
  orderform::lock_grids(g.pick(P.locked), g[P.read_only_grid], lock);
  for (long button : {1L, 2L, 4L}) dw_button->of_setenabled(button, !lock);
  if (!lock) dw_button->of_setenabled(5, true);
}

// ---- Printing, the pass, claims ----

long W::ue_print() {
  super::ue_print();
  // The order as the database holds it: the form saves nothing first.
  if (const auto request = orderform::settlement_print_request(grids())) orderform::open_print_chooser(*request);
  return 1;
}

void W::cb_7_clicked() { orderform::car_out_pass(forms::sqlca(), grids(), forms::today()); }

void W::cb_8_clicked() {
  const long row = dw_1->get_row();
  if (row < 1) return;
  orderform::open_claim_receipt(orderform::claim_kind::warranty, dw_1->get_item_string(row, "yw_code").value_or(""),
                                P.claim_receipt_closes, this);
}

void W::cb_6_clicked() {
  const long row = dw_1->get_row();
  if (row < 1) return;
  orderform::open_claim_receipt(orderform::claim_kind::insurance, dw_1->get_item_string(row, "yw_code").value_or(""),
                                P.claim_receipt_closes, this);
}

// ---- Side commands ----

void W::ue_repair_car_beizhu() {
  const long row = dw_1->get_row();
  if (row < 1) return;
  orderform::open_car_history(dw_1->get_item_string(row, "cp"), P.history_null_refuses);
}

void W::ue_repair_beizhu() {
  const long row = dw_1->get_row();
  if (row < 1) return;
  forms::open_with_parm("w_wtdmx_gzfx", value(dw_1->get_item_string(row, "yw_code").value_or(std::string())));
}

void W::ue_pgd() {
  orderform::dispatch_policy p = P.dispatch;
  p.caller = this;
  orderform::dispatch(grids()[1], p);
}

void W::ue_car_case() {
  if (dw_1->get_row() < 1) return;
  trigger_event("ue_save");
}
