// The settlement form's two saves: ue_save, the toolbar's, which registers a walk-in customer
// without asking and offers the approval afterwards; ue_save1, the posting's, which asks before it
// registers a customer. Both store the new customer, the header and the item, part and fee lines
// in one unit of work, then the remarks, claims and card uses, through the core's save_unit.
#include <initializer_list>
#include <optional>
#include <string>

#include "appcore/globals/globals.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/save.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

namespace {

using forms::value;

bool empty(const std::optional<std::string>& s) { return !s || s->empty(); }

// 1 or no value: the save ends with its message (ue_save1) or its question (ue_save).
bool one_or_null(const value& abswitch) { return abswitch.is_null() || abswitch.as_long() == 1; }

// What the two saves differ in.
struct save_rules {
  bool number_before_checks;          // ue_save copies jsd_id into yw_code before the plate check
  bool ask_before_customer;           // ue_save1 asks before it registers a customer
  orderform::pgzt_rule pgzt;          // ue_save: any xlg; ue_save1: a non-empty one
};

}  // namespace

// The save shared by ue_save and ue_save1 up to the end of the unit of work: 1 stored, -1 refused
// or failed (its message shown).
static long save_order(w_repair_check_kx_hyjsd_jsd& w, const save_rules& rules) {
  orderform::order_grids g = w.grids();
  for (int n : {1, 2, 3, 4, 6}) g[n].accept_text();
  u_dw& h = *w.dw_1;
  const long row = h.get_row();
  // Every opening and new order gives the form a header row; without one there is nothing to store.
  if (row < 1) return -1;
  if (rules.number_before_checks) {
    w.is_yw_code = h.get_item_string(row, "jsd_id").value_or(std::string());
    h.set_item(row, "yw_code", value(w.is_yw_code));
  }
  if (orderform::check_plate_and_model(g[1]) != 1) return -1;
  w.is_yw_code = orderform::stamp_and_clean(g[1], orderform::standard_line_keys(g), g[7], /*jz_bj=*/true);
  w.trigger_event("ue_sum");

  orderform::save_request r;
  r.trans = &forms::sqlca();
  r.header = g[1];
  r.lines = g.pick({2, 3, 4});
  // Card uses are stored when they are booked; what the grid still holds (the number of a
  // renumbered order, a booking whose own store failed) goes with the remarks and claims.
  r.further = g.pick({6, 7, 8});
  r.rule = orderform::numbering::k_server_time;
  r.carriers = orderform::standard_carriers(g);

  // A walk-in customer: only an order without a customer code whose plate no customer has.
  const std::optional<std::string> khcode = h.get_item_string(row, "khcode");
  if (empty(khcode)) {
    orderform::customer_row c = orderform::walk_in_row(g[1], row);
    const long long ll_count = orderform::plate_customers(forms::sqlca(), c.mc);
    if (ll_count < 0) {
      // Without the count a customer of this plate could be registered twice: nothing is stored.
      forms::messagebox("正在存盘...", "存盘失败，请稍后再存!", forms::icon::stop);
      return -1;
    }
    bool register_customer = ll_count < 1;
    if (register_customer && rules.ask_before_customer)
      register_customer = forms::messagebox("提示信息", "新增加客户自动添加到客户信息中吗?", forms::icon::question,
                                            forms::buttons::yes_no, 2) == 1;
    if (register_customer) {
      c.customer_id = w.wf_get_code();  // also into ls_return and the header's khcode
      h.set_item(row, "khcode", value(c.customer_id));
      r.khcode_before = khcode;  // a failed save gives the header its empty code back
      r.customer = orderform::walk_in{c, orderform::settlement_customer_codes, gs_operid};
    }
  }
  orderform::header_states(g[1], g[3], g[2], rules.pgzt);

  const orderform::save_outcome out = orderform::save_unit(r);
  if (out.result != 1) {
    if (out.further_failed) {
      // The order and its lines are stored; the remarks and claims still count as changed.
      w.is_yw_code = out.number;
      for (forms::datawindow* dw : std::initializer_list<forms::datawindow*>{w.dw_1, w.dw_2, w.dw_3, w.dw_4})
        w.of_reset_changes(*dw);
    }
    return -1;
  }
  w.is_yw_code = out.number;
  if (out.customer_renumbered > 0) w.ls_return = out.customer_code;  // another workstation took the first code
  w.of_reset_changes();
  h.setfocus();
  h.set_column(1);
  return 1;
}

long w_repair_check_kx_hyjsd_jsd::ue_save(forms::value abswitch) {
  super::ue_save(abswitch);
  if (save_order(*this, {true, false, orderform::pgzt_rule::not_null}) != 1) return -1;
  if (!one_or_null(abswitch)) return 1;
  const int answer = orderform::ask_after_save(
      "存盘成功!是否立即审核", title(),
      {"选择<是>--该单据将会立即审核;", "选择<否>--当前单据仅保存！", "在下次打开该的单据时，您可以进行审核！"});
  if (answer == 2) {
    forms::messagebox("正在存盘...", "存盘成功!");
    dw_button->of_setenabled("审核", true);
  } else {
    trigger_event("ue_sh");
  }
  return 1;
}

long w_repair_check_kx_hyjsd_jsd::ue_save1(forms::value abswitch) {
  if (save_order(*this, {false, true, orderform::pgzt_rule::not_empty}) != 1) return -1;
  if (one_or_null(abswitch)) forms::messagebox("正在存盘...", "存盘成功!");
  return 1;
}
