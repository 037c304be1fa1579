// The quick-repair form's save and whole-order deletion. The save stores a new customer (asked
// for a plate no customer has), the header and the item, part and fee lines in one unit of work,
// then the remarks, claims and card uses, through the core's save_unit; the deletion removes the
// order with its lines, claims and pictures in one unit of work and starts a new order.
#include <initializer_list>
#include <optional>
#include <string>

#include "appcore/globals/globals.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/orderform/delete.h"
#include "repairdesk/orderform/prepared.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/save.h"
#include "repairdesk/quickrepair/w_repair_check_mrkx.h"

using forms::value;

long w_repair_check_mrkx::ue_save(forms::value abswitch) {
  super::ue_save(abswitch);
  orderform::order_grids g = grids();
  for (int n : {1, 2, 3, 4, 6}) g[n].accept_text();
  if (orderform::user_changes(g.pick({1, 2, 3, 4, 6})) < 1) {
    forms::messagebox("操作提示", "没有修改数据，不能保存！");
    return -1;
  }
  u_dw& h = *dw_1;
  const long row = h.get_row();
  if (row < 1) return -1;
  if (orderform::check_plate_and_model(g[1]) != 1) return -1;
  is_yw_code = orderform::stamp_and_clean(g[1], orderform::standard_line_keys(g), g[7], /*jz_bj=*/true);
  trigger_event("ue_sum");

  orderform::save_request r;
  r.trans = &forms::sqlca();
  r.header = g[1];
  r.lines = g.pick(preset().saved_lines);
  r.further = g.pick(preset().further);
  r.rule = preset().rule;
  r.carriers = orderform::standard_carriers(g);

  // A plate no customer has: the user decides whether it becomes one (the header keeps no code).
  orderform::customer_row c = orderform::walk_in_row(g[1], row);
  const long long ll_count = orderform::plate_customers(forms::sqlca(), c.mc);
  if (ll_count < 0) {
    // Without the count a customer of this plate could be registered twice: nothing is stored.
    forms::messagebox("正在存盘...", "存盘失败，请稍后再存!", forms::icon::stop);
    return -1;
  }
  if (ll_count < 1 && forms::messagebox("提示信息", "新增加客户自动添加到客户信息中吗?", forms::icon::question,
                                        forms::buttons::yes_no, 2) == 1) {
    c.customer_id = wf_get_code();
    r.customer = orderform::walk_in{c, *preset().customer_codes, gs_operid};
  }
  orderform::header_states(g[1], g[3], g[2], preset().pgzt, /*djzt_row=*/1);

  const orderform::save_outcome out = orderform::save_unit(r);
  if (out.result != 1) {
    if (out.further_failed) {
      // The order and its lines are stored; remarks, claims and card uses still count as changed.
      is_yw_code = out.number;
      for (forms::datawindow* dw : std::initializer_list<forms::datawindow*>{dw_1, dw_2, dw_3, dw_4})
        of_reset_changes(*dw);
    }
    return -1;
  }
  is_yw_code = out.number;
  if (out.customer_renumbered > 0) ls_return = out.customer_code;  // another workstation took the first code
  of_reset_changes();
  h.setfocus();
  h.set_column(1);
  if (abswitch.is_null() || abswitch.as_long() != 1) return 1;
  const int answer = orderform::ask_after_save(
      "存盘成功!是否立即审核", title(),
      {"选择<是>--该单据将会立即生效;", "选择<否>--只保存当前单据但不生效，只到审核后，该单据才会生效！",
       "在下次打开未审核的单据时，您可以进行审核！"});
  if (answer == 1)
    trigger_event("ue_sh");
  else
    forms::messagebox("提示", "存盘成功!");
  return 1;
}

// ---- Deleting the whole order ----

long w_repair_check_mrkx::ue_delete() {
  if (super::ue_delete() != 1) return -1;
  // The stored row decides: an order finished meanwhile on another workstation is refused
  // ("该条记录已经完工不能删除"), a database error shows "数据删除失败" and changes nothing.
  orderform::delete_whole_order(forms::sqlca(), grids(), preset().deletion, preset().after_deletion_resets,
                                [this] { trigger_event("Ue_insert"); });
  return 1;
}

void w_repair_check_mrkx::ue_deletedw1() {
  if (forms::messagebox("删除确认...", "真的要删除这条委托单吗?", forms::icon::question, forms::buttons::yes_no, 1) != 1)
    return;
  ue_delete();
}
