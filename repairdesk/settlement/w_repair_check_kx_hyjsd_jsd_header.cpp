// The settlement form's header: new order and numbering, the order query and the customer match.

#include "appcore/globals/globals.h"
#include "forms/core/message.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/cards.h"
#include "repairdesk/orderform/customer.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/popup.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

using forms::value;

namespace {

// What an event returns when it sets no result of its own.
long default_result() { return static_cast<long>(forms::message().longparm); }

// The questions of the customer match: "询问", Yes/No/Cancel, Yes the default. 1 Yes, 2 No, 3 Cancel.
int ask(const std::string& text) {
  return forms::messagebox("询问", text, forms::icon::question, forms::buttons::yes_no_cancel, 1);
}

// A number as the runtime writes it without a mask (200.00 → "200", 35.50 → "35.5").
std::string plain(const forms::decimal& d) { return value(d).as_string(); }

}  // namespace

// ---- New order ----

long w_repair_check_kx_hyjsd_jsd::ue_insert() {
  // Anything but 1 from the ancestor ends the event before the order on display is touched.
  if (super::ue_insert() != 1) return -1;
  // The current order must be left before its grids are bound again. A result other than 1 keeps
  // that order, its locks and its buttons as they are.
  if (of_leave_order() != 1) return -1;
  // Binding, numbering and the blank rows are done in ue_insertdw1 below. It has to run before the
  // changes are reset at the end, or the fresh order would itself count as changed.
  trigger_event("ue_insertdw1");
  orderform::order_grids g = grids();
  orderform::lock_grids(g.pick({1, 2, 3, 4, 6}), g[7], false);
  // A new order carries no approval, so the stamp is hidden and its text set back. Whatever state
  // the previous order left on the buttons is overwritten here. Approval stays off until ue_save
  // has stored the order and enables it.
  st_sh->set_visible(false);
  st_sh->set_text("未审核");
  dw_button->of_setenabled("删除", true);
  dw_button->of_setenabled("保存", true);
  dw_button->of_setenabled("审核", false);
  dw_button->of_setenabled("反审核", false);
  // The blank order is what the grids are compared with when the form closes.
  of_reset_changes();
  return 1;
}

// Sets up the blank order for ue_insert. The grids get their transaction first, then the number is
// drawn, then the header is started with both the number and the time that came with it.
void w_repair_check_kx_hyjsd_jsd::ue_insertdw1() {
  orderform::order_grids g = grids();
  orderform::bind_grids(g, {1, 2, 3, 4, 6, 7, 5}, forms::sqlca());
  forms::datetime now;
  // The time comes back through the pointer from the same call as the number, so the new order
  // does not take its time from a separate reading of the clock.
  const std::string number = orderform::k_number(forms::sqlca(), &now);
  orderform::start_new_order(g, orderform::preset_for(orderform::form_kind::settlement).new_order, number, now);
  // A member's discount stays with the member's order.
  istr_select.ld_zk = forms::decimal(0);
}

// Leaves the next customer code in three places: ls_return, khcode of the current header row and
// the result. The save calls this for a walk-in customer, and hands the old empty code to
// save_unit so that a failed save can put it back.
std::string w_repair_check_kx_hyjsd_jsd::wf_get_code() {
  ls_return = orderform::next_customer_code(forms::sqlca(), orderform::settlement_customer_codes, gs_operid);
  dw_1->set_item(dw_1->get_row(), "khcode", value(ls_return));
  return ls_return;
}

// ---- The order query ----

long w_repair_check_kx_hyjsd_jsd::ue_find() {
  // The order window's look-up is replaced, its own ancestor's event kept.
  if (w_public_window::ue_find() != 1) return -1;
  // The number on display is read before the search, because a found order takes its place in the
  // header. Without a header row it stays empty.
  const long left = dw_1->get_row();
  const std::optional<std::string> left_number = left >= 1 ? dw_1->get_item_string(left, "jsd_id") : std::nullopt;
  std::string number;
  const orderform::found f = of_find_order(&number);
  // Without a found order the form keeps its order, its approval state and its record of changes.
  if (f == orderform::found::nothing) return 1;
  // Card uses of the order being left are discarded only when another order was found. Finding the
  // same number again keeps them. An empty left_number differs from every number, so it takes the
  // discarding path too.
  if (left_number != number) orderform::discard_card_uses(forms::sqlca(), left_number, *dw_8);
  post_event("ue_sum");
  std::optional<int> sh;
  forms::sqlca().select_into("select sh from VN_qxqp_wtd_repair_main where yw_code = :n", {{"n", value(number)}},
                             {forms::into(sh)});
  // An sh without a value is not equal to 1, so an order with an empty flag is shown as not
  // approved.
  of_set_approved_state(sh == 1);
  of_reset_changes();
  return 1;
}

// ---- The customer match ----

long w_repair_check_kx_hyjsd_jsd::of_warn_and_fill(long row, const orderform::customer& c, bool focus,
                                                   bool accept_typed) {
  // Writes the customer into the header row. It is called either after a Yes to a warning or when
  // there was nothing to warn about, so No and Cancel leave the header as it was.
  auto fill = [&](bool to_jcr) {
    // The typed plate is taken first, so that the customer's own plate replaces it.
    if (accept_typed) dw_1->accept_text();
    orderform::fill_rule rule;
    rule.khcode = true;
    rule.focus = to_jcr;
    rule.jcr = to_jcr;
    orderform::fill_header(grids()[1], row, c, rule);
  };
  // Turns the answer into the event's result: Yes fills the header and gives the default result,
  // No gives 0, Cancel gives 1.
  auto answered = [&](int answer) -> long {
    if (answer == 1) {
      fill(true);
      return default_result();
    }
    return answer == 3 ? 1 : 0;
  };
  forms::transaction& t = forms::sqlca();
  // A count or sum that cannot be read asks nothing: these are warnings only.
  long long open_orders = 0;
  // A customer without a plate is sent as null. In SQL nothing equals null, so the count is 0 and
  // no question appears.
  if (t.select_into("select count(*) from VN_qxqp_wtd_repair_main where cp = :p and djzt <> '完工已结算'",
                    {{"p", c.mc ? value(*c.mc) : value::null(forms::value_type::string)}},
                    {forms::into(open_orders)}) == 0 &&
      open_orders > 0)
    return answered(ask("该车牌已经有" + std::to_string(open_orders) + "次报修未结算!是否继续报修 "));
  // Reached only when the open orders raised no question, so the user answers one warning at most.
  // The sum over no rows is null, which leaves debt empty and asks nothing.
  std::optional<forms::decimal> debt;
  if (t.select_into("select sum(wfje) from VN_qxqp_repair_jiesuan_main where khcode = :k",
                    {{"k", c.customer_id ? value(*c.customer_id) : value::null(forms::value_type::string)}},
                    {forms::into(debt)}) == 0 &&
      debt && *debt > forms::decimal(0))
    return answered(ask("客户已经有" + plain(*debt) + "元欠款未付!是否继续报修 "));
  // With no warning the caller decides about the focus, whereas a Yes above sets it in every case.
  fill(focus);
  return default_result();
}

std::optional<orderform::customer> w_repair_check_kx_hyjsd_jsd::of_pick_customer() {
  return orderform::pick_customer(forms::sqlca());
}

// Gives a customer, or nothing with the event's result in `result`. No and Cancel both set it to
// 0, and leaving the picker without a choice sets the default. When a customer is returned,
// `result` is not written.
std::optional<orderform::customer> w_repair_check_kx_hyjsd_jsd::of_choose_among(long count, long& result) {
  if (ask("该车牌在客户基本资料中有" + std::to_string(count) + "条记录!是否手动选择客户信息 ") != 1) {
    result = 0;
    return std::nullopt;
  }
  auto c = of_pick_customer();
  if (!c) result = default_result();
  return c;
}

// Handles a newly typed plate. One match is read directly, several are offered for choice, and the
// customer then goes through the warnings before the header is filled.
long w_repair_check_kx_hyjsd_jsd::dw_1_itemchanged(long row, forms::value dwo, std::string data) {
  if (forms::dwobject_of(dwo).name != "cp") return default_result();
  const long li_xrow = dw_1->get_row();
  // The plate as typed (the row still holds the previous one), trimmed and upper-cased.
  const std::string plate = forms::upper(forms::trim(data));
  if (plate.empty()) return default_result();
  long long customers = 0;
  if (forms::sqlca().select_into("select count(*) from BA_qxqp_repair_repaircustomer_info where mc = :p",
                                 {{"p", value(plate)}}, {forms::into(customers)}) != 0) {
    forms::sqlerror_box(forms::sqlca());
    return default_result();
  }
  // An unknown plate leaves the rest of the header alone here. dw_1_ue_enchange differs: it blanks
  // the customer's data in that case.
  if (customers == 0) return default_result();
  std::optional<orderform::customer> c;
  if (customers > 1) {
    long result = 0;
    c = of_choose_among(static_cast<long>(customers), result);
    if (!c) return result;
  } else {
    c = orderform::read_customer(forms::sqlca(), plate, "BA_qxqp_repair_repaircustomer_info", true);
    if (!c) return default_result();
  }
  return of_warn_and_fill(li_xrow, *c, false, true);
}

// Repeats the customer match for the plate already stored in the header, so no typed text has to
// be accepted before the fill.
long w_repair_check_kx_hyjsd_jsd::dw_1_ue_enchange() {
  const long li_xrow = dw_1->get_row();
  const auto stored = dw_1->get_item_string(li_xrow, "cp");
  const std::optional<std::string> plate =
      stored ? std::optional<std::string>(forms::upper(forms::trim(*stored))) : std::nullopt;
  long long customers = 0;
  if (forms::sqlca().select_into("select count(*) from BA_qxqp_repair_repaircustomer_info where mc = :p",
                                 {{"p", plate ? value(*plate) : value::null(forms::value_type::string)}},
                                 {forms::into(customers)}) == -1) {
    forms::sqlerror_box(forms::sqlca());
    return default_result();
  }
  orderform::customer c;
  if (customers > 1) {
    long result = 0;
    auto picked = of_choose_among(static_cast<long>(customers), result);
    if (!picked) return result;
    c = *picked;
  } else {
    // A plate no customer carries is filled all the same: the previous customer's data goes.
    c = {plate, "", "", "", "", "", "", "", "", ""};
    // The count of 1 alone would do for SQL, but the plate is an optional and must hold a value
    // before it is dereferenced.
    if (customers == 1 && plate) {
      auto one = orderform::read_customer(forms::sqlca(), *plate, "BA_qxqp_repair_repaircustomer_info", true);
      if (!one) return default_result();
      c = *one;
    }
  }
  return of_warn_and_fill(li_xrow, c, false);
}

// Picks a customer without matching the plate first. The warnings still apply, and the focus is
// requested even when none of them asks.
void w_repair_check_kx_hyjsd_jsd::cb_select_clicked() {
  const long li_xrow = dw_1->get_row();
  const auto c = of_pick_customer();
  if (!c) return;
  of_warn_and_fill(li_xrow, *c, true);
}

// Runs while the plate is being typed and passes the text so far to the drop-down list of the cp
// column. Other columns, or a missing list, are left alone.
long w_repair_check_kx_hyjsd_jsd::dw_1_editchanged(long row, forms::value dwo, std::string data) {
  if (forms::dwobject_of(dwo).name != "cp") return default_result();
  forms::dw_engine* child = nullptr;
  if (dw_1->get_child("cp", child) != 1 || !child) return default_result();
  orderform::list_type_ahead(*child, orderform::plate_list, data);
  return default_result();
}

long w_repair_check_kx_hyjsd_jsd::dw_1_ue_enter() {
  // Only a 1 from the helper is passed on. Any other result gives way to the default one.
  const long r = orderform::enter_as_tab(grids()[1]);
  return r == 1 ? 1 : default_result();
}
