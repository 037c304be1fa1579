// Deleting a whole order from the settlement form: the refusals, the order's rows of every table in
// one unit of work, then a new order.
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/orderform/delete.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

long w_repair_check_kx_hyjsd_jsd::ue_delete() {
  if (super::ue_delete() != 1) return -1;
  of_delete_order();
  return 1;
}

void w_repair_check_kx_hyjsd_jsd::ue_deletedw1() {
  if (forms::messagebox("删除确认...", "真的要删除这条委托单吗?", forms::icon::question, forms::buttons::yes_no) != 1)
    return;
  of_delete_order();
}

void w_repair_check_kx_hyjsd_jsd::of_delete_order() {
  // The stored row decides: a number no stored order holds, an approved order, parts issued or
  // returned (the refusals show their texts), or a database error ("数据删除失败").
  const orderform::form_preset& p = orderform::preset_for(orderform::form_kind::settlement);
  orderform::delete_whole_order(forms::sqlca(), grids(), p.deletion, p.after_deletion_resets,
                                [this] { trigger_event("Ue_insert"); });
}
