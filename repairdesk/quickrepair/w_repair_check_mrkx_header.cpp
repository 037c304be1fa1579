// The quick-repair form's header: new order and numbering, the customer pick, the Enter key and
// the owner list's type-ahead.
#include "appcore/globals/globals.h"
#include "forms/core/message.h"
#include "forms/dw/dwobject.h"
#include "forms/sql/transaction.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/customer.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/popup.h"
#include "repairdesk/quickrepair/w_repair_check_mrkx.h"

using forms::value;

namespace {

// What an event returns when it sets no result of its own.
long default_result() { return static_cast<long>(forms::message().longparm); }

}  // namespace

// ---- New order ----

void w_repair_check_mrkx::ue_insertdw1() {
  orderform::order_grids g = grids();
  orderform::bind_grids(g, {1, 2, 3, 4, 6, 7, 5}, forms::sqlca());
  const std::string number = orderform::next_w_number(forms::sqlca(), forms::today());
  // The previous order's card uses go with it (dw_8 is among the grids reset).
  orderform::start_new_order(g, preset().new_order, number);
  // A member's discount stays with the member's order.
  istr_select.ld_zk = forms::decimal(0);
}

std::string w_repair_check_mrkx::wf_get_code() {
  ls_return = orderform::next_customer_code(forms::sqlca(), *preset().customer_codes, gs_operid);
  return ls_return;
}

// ---- The customer pick ----

void w_repair_check_mrkx::cb_select_clicked() {
  // The row is the one current when the button was pressed, whatever the picker does meanwhile.
  const long li_xrow = dw_1->get_row();
  forms::open_with_parm("w_bus_sel", value("S"));
  const str_select* picked = forms::message().parm_as<str_select>();
  if (!picked || picked->s_code.upper_bound() < 1) return;
  const auto c = orderform::read_customer(forms::sqlca(), picked->s_code[1]);
  if (!c) return;
  orderform::fill_header(grids()[1], li_xrow, *c, preset().customer_fill);
}

long w_repair_check_mrkx::dw_1_editchanged(long row, forms::value dwo, std::string data) {
  if (use_pycode != 1 || forms::dwobject_of(dwo).name != "cz") return default_result();
  forms::dw_engine* child = nullptr;
  if (dw_1->get_child("cz", child) != 1 || !child) return default_result();
  orderform::list_type_ahead(*child, orderform::owner_list, data);
  return default_result();
}

long w_repair_check_mrkx::dw_1_ue_enter() { return orderform::enter_as_tab(grids()[1]) == 1 ? 1 : 0; }
