// The settlement form's hand-overs of money: the posting to the payment window (ue_fukuan, no
// control starts it), the receipt against the receivable (收款), the two claim receipts on the
// claims page and the claims window ue_fb.
#include <string>

#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/printing.h"
#include "repairdesk/orderform/posting.h"
#include "repairdesk/orderform/revision.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

void w_repair_check_kx_hyjsd_jsd::ue_fukuan() {
  orderform::posting_policy p = *orderform::preset_for(orderform::form_kind::settlement).posting;
  auto save = [this] { return trigger_event("ue_save1", {forms::value::integer(1)}).as_long(); };
  p.first_save = save;
  p.second_save = [save](const std::string&) { return save(); };
  if (orderform::posting_ends_entry(orderform::post_payment(grids()[1], forms::sqlca(), p, &ls_return)))
    dw_button->of_setenabled(4, false);
}

void w_repair_check_kx_hyjsd_jsd::ue_shoukuan() {
  const long row = dw_1->get_row();
  if (row < 1) {
    forms::messagebox("温馨提示", "没有数据不能收款");
    return;
  }
  // Only an approved order has a receivable to receive against; an empty flag is no approval.
  if (dw_1->get_item(row, "sh").get_long() != 1) {
    forms::messagebox("温馨提示", "单据未审核，请先点审核后再入账");
    return;
  }
  st_fk f = orderform::fill_st_fk(grids()[1], /*khcode=*/true, orderform::st_fk_state::jsfs);
  if (f.zje && f.zje->sign() <= 0) {
    forms::messagebox("温馨提示", "应收总金额为0，不能收款");
    return;
  }
  // A receipt is one of the order's writes: the form follows it.
  const orderform::order_revision revision(grids()[1]);
  f.revision = revision.hand_over();
  forms::open_with_parm("w_car_cw_ysjsd_customer_vip_public", forms::value::structure_of(f));
  revision.follow_handed(f.revision);
  dw_button->of_setenabled("收款", false);
}

void w_repair_check_kx_hyjsd_jsd::ue_fb() { forms::open("w_repair_check_jsd_fb"); }

namespace {

// The claim receipt of the order on display; nothing without a header row.
void claim_receipt(u_dw& header, orderform::claim_kind kind) {
  const long row = header.get_row();
  if (row < 1) return;
  orderform::open_claim_receipt(kind, header.get_item_string(row, "yw_code").value_or(std::string()));
}

}  // namespace

void w_repair_check_kx_hyjsd_jsd::cb_10_clicked() { claim_receipt(*dw_1, orderform::claim_kind::warranty); }
void w_repair_check_kx_hyjsd_jsd::cb_9_clicked() { claim_receipt(*dw_1, orderform::claim_kind::insurance); }
