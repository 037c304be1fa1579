// The reception form's header: the new order and its number, the customer pick, the Enter key
// and the owner list's type-ahead.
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
  orderform::bind_grids(g, preset().binding, forms::sqlca());
  const std::string number = orderform::next_w_number(forms::sqlca(), forms::today());
  // The card uses and the quotation mark of the order replaced go with it.
  orderform::start_new_order(g, preset().new_order, number);
}

std::string w_repair_check_mr::wf_get_code() {
  ls_return = orderform::next_customer_code(forms::sqlca(), *preset().customer_codes, gs_operid);
  return ls_return;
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
  // An order settled at check-out meanwhile keeps its state: the pick refills the customer only.
  orderform::fill_header(grids()[1], li_xrow, *c, preset().customer_fill);
}

long w_repair_check_mr::dw_1_editchanged(long row, forms::value dwo, std::string data) {
  if (use_pycode != 1 || forms::dwobject_of(dwo).name != "cz") return unset_result();
  forms::dw_engine* child = nullptr;
  if (dw_1->get_child("cz", child) != 1 || !child) return unset_result();
  orderform::list_type_ahead(*child, orderform::owner_list, data);
  return unset_result();
}

long w_repair_check_mr::dw_1_ue_enter() { return orderform::enter_as_tab(grids()[1]) == 1 ? 1 : 0; }
