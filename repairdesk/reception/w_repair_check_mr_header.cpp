// The reception form's header: the new order and its number, the order look-up, the customer
// pick, the Enter key, the owner list's type-ahead and the header's calendar.
#include "appcore/globals/globals.h"
#include "forms/core/message.h"
#include "forms/dw/dwobject.h"
#include "forms/sql/transaction.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/customer.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/popup.h"
#include "repairdesk/reception/w_repair_check_mr.h"

using forms::value;

namespace {

long unset_result() { return static_cast<long>(forms::message().longparm); }

}  // namespace

// ---- New order ----

long w_repair_check_mr::ue_insert() {
  if (super::ue_insert() != 1) return -1;
  trigger_event("ue_insertdw1");
  // The blank order is what the close question compares with.
  of_reset_changes();
  return 1;
}

void w_repair_check_mr::ue_insertdw1() {
  orderform::order_grids g = grids();
  orderform::bind_grids(g, {1, 2, 3, 4, 6, 7, 5}, forms::sqlca());
  const std::string number = orderform::next_w_number(forms::sqlca(), forms::today());
  // The card uses and the quotation mark of the order replaced go with it.
  orderform::start_new_order(g, orderform::new_order_for(orderform::form_kind::reception), number);
}

void w_repair_check_mr::ue_f_insert(bool abswitch) {
  orderform::order_grids g = grids();
  orderform::f_insert(g, is_yw_code, gs_sh, abswitch, "qt_date", [this, abswitch](int n) {
    const char* line_event = n == 2 ? "ue_insertdw2" : n == 3 ? "ue_insertdw3" : "ue_insertdw4";
    trigger_event(line_event, {value(abswitch)});
  });
}

std::string w_repair_check_mr::wf_get_code() {
  ls_return = orderform::next_customer_code(forms::sqlca(), orderform::workshop_customer_codes, gs_operid);
  return ls_return;
}

// ---- The order look-up ----

long w_repair_check_mr::ue_find() {
  if (super::ue_find() != 1) return -1;
  orderform::order_grids g = grids();
  if (orderform::find_order(g, istr_select, orderform::find_rule_for(orderform::form_kind::reception)) ==
      orderform::found::nothing)
    return 1;
  // What was found is the order as stored: closing asks nothing until the user edits it.
  of_reset_changes();
  return 1;
}

long w_repair_check_mr::dw_1_rowfocuschanged(long currentrow) {
  orderform::order_grids g = grids();
  orderform::follow_header_row(g, currentrow);
  return unset_result();
}

void w_repair_check_mr::wf_dataobject() {
  orderform::apply_dataobject(grids()[1], is_select, "VN_qxqp_wtd_repair_main", g_ry_code);
}

// ---- The customer pick ----

void w_repair_check_mr::cb_select_clicked() {
  // The row current when the button was pressed, whatever the picker does meanwhile.
  const long li_xrow = dw_1->get_row();
  forms::open_with_parm("w_bus_sel", value("S"));
  const str_select* picked = forms::message().parm_as<str_select>();
  if (!picked || picked->s_code.upper_bound() < 1 || li_xrow < 1) return;
  const auto c = orderform::read_customer(forms::sqlca(), picked->s_code[1]);
  if (!c) return;
  orderform::fill_rule rule;
  rule.khcode = false;
  rule.focus = false;
  rule.jcr = true;
  // A settled order stays settled: the pick refills the customer, not the state.
  const auto state = dw_1->get_item_string(li_xrow, "djzt");
  rule.djzt = state != std::optional<std::string>("完工已结算");
  orderform::fill_header(grids()[1], li_xrow, *c, rule);
}

long w_repair_check_mr::dw_1_editchanged(long row, forms::value dwo, std::string data) {
  if (use_pycode != 1 || forms::dwobject_of(dwo).name != "cz") return unset_result();
  forms::dw_engine* child = nullptr;
  if (dw_1->get_child("cz", child) != 1 || !child) return unset_result();
  orderform::list_type_ahead(*child, orderform::owner_list, data);
  return unset_result();
}

long w_repair_check_mr::dw_1_ue_enter() { return orderform::enter_as_tab(grids()[1]) == 1 ? 1 : 0; }

// ---- The header's calendar ----

long w_repair_check_mr::dw_1_ue_dropdown() {
  const int opened = orderform::calendar_drop_down(*dw_1, *this, "uo_comctl_month_fordw_time", false);
  return opened == 1 ? 1 : unset_result();
}

long w_repair_check_mr::uf_get_x(const std::string& arg_object, forms::alignment, int arg_width,
                                 forms::window* iw_parent) {
  return orderform::popup_x(*dw_1, arg_object, arg_width, iw_parent);
}

long w_repair_check_mr::uf_get_y(const std::string& arg_object, int arg_height, forms::window* iw_parent) {
  return orderform::popup_y(*dw_1, arg_object, arg_height, iw_parent, false);
}
