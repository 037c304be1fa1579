// Deleting a whole order from the settlement form: the refusals, the order's rows of every table in
// one unit of work, then a new order.
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/ui/system.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/orderform/delete.h"
#include "repairdesk/orderform/revision.h"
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
  if (dw_1->row_count() < 1) return;
  const long row = dw_1->get_row();
  const std::string number = dw_1->get_item_string(row, "yw_code").value_or(std::string());
  if (number.empty()) {
    forms::beep(5);
    forms::messagebox("提示", "单号为空不能删除");
    return;
  }
  // The stored row decides the rest: a number no stored order holds, an approved order, parts
  // issued or returned (the refusals show their texts), or a database error ("数据删除失败").
  const orderform::order_revision revision(*dw_1);
  if (orderform::delete_order(forms::sqlca(), number, {.settlement = true, .revision = revision.held()}) != 1) return;
  for (u_dw* dw : {dw_1, dw_2, dw_3, dw_4, dw_6}) dw->reset();
  forms::messagebox("提示", "数据删除成功");
  trigger_event("Ue_insert");
}
