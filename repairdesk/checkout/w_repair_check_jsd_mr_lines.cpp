// The check-out form's line grids: numbered insertion, confirmed deletion with renumbering, the
// edit rules of the item, part and fee grids, parts from stock, and the order totals.
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "forms/core/text.h"
#include "forms/dw/dwobject.h"
#include "forms/sql/transaction.h"
#include "forms/ui/system.h"
#include "repairdesk/checkout/w_repair_check_jsd_mr.h"
#include "repairdesk/orderform/lines.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/prepared.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/pricing.h"
#include "repairdesk/orderform/totals.h"

using forms::value;
using W = w_repair_check_jsd_mr;

namespace {

std::string column_of(const value& dwo) { return forms::dwobject_of(dwo).name; }

bool is(const std::string& column, const char* name) { return forms::equals_ignoring_case(column, name); }

const orderform::form_preset& P = orderform::preset_for(orderform::form_kind::checkout);

// Whether the column of the grid's current row holds a value the user changed.
bool changed_here(u_dw& g, const char* column) {
  const long r = g.get_row();
  return r >= 1 && g.get_item_status(r, column) == forms::dw_status::data_modified;
}

}  // namespace

// ---- Insertion ----

std::int16_t W::ue_insertdw2(bool abswitch) {
  return static_cast<std::int16_t>(orderform::insert_numbered_line(*dw_2, *dw_1, abswitch));
}

long W::ue_insertdw3(bool abswitch) { return orderform::insert_numbered_line(*dw_3, *dw_1, abswitch); }

std::int16_t W::ue_insertdw4(bool abswitch) {
  return static_cast<std::int16_t>(orderform::insert_numbered_line(*dw_4, *dw_1, abswitch));
}

void W::ue_insertdw1() {
  bool accepted = true;
  for (u_dw* dw : {dw_1, dw_2, dw_3, dw_4}) accepted = dw->accept_text() > 0 && accepted;
  if (!accepted) {
    forms::beep(5);
    return;
  }
  long pending = 0;
  for (u_dw* dw : {dw_1, dw_2, dw_3, dw_4}) pending += dw->deleted_count() + dw->modified_count();
  // A new order starts only once the pending changes are stored.
  if (pending > 0 && trigger_event("ue_save").as_long() <= 0) return;
  trigger_event("ue_gettime");
  id_xlf = id_clf = id_qtfy = forms::decimal(0);
  ue_f_insert(false);
  // The remarks and claims of the previous order belong to it; the new one gets its own claims row.
  dw_6->reset();
  orderform::order_grids g = grids();
  g[7]->set_item(g[7].insert_row(0), "yw_code", value(is_yw_code));
  orderform::mark_prepared(g[7]);
  // The new order as prepared is what a change of the user's is measured from.
  of_reset_changes();
  dw_1->setfocus();
  toolbar.set_protect("button_locate", true);
}

// ---- Deletion: pending in the grid until the save writes it ----

void W::ue_deletedw2() { orderform::delete_line(*dw_2, "真的要删除 '修理项目' 这一行吗?", true); }

void W::ue_deletedw3() { orderform::delete_line(*dw_3, "真的要删除 '材料项目' 这一行吗?", P.renumber_parts); }

void W::ue_deletedw4() { orderform::delete_line(*dw_4, "真的要删除 '其它费用' 这一行吗?", true); }

// ---- Edit rules ----

long W::dw_2_itemchanged(long row, value dwo, std::string data) {
  const std::string column = column_of(dwo);
  if (dw_2->get_row() == dw_2->row_count() && is(column, "wxnature")) dw_2->insert_row(0);
  dw_2->accept_text();
  if (is(column, "xlf") && changed_here(*dw_2, "xlf")) dw_2->post_event("ue_sum");
  return 0;
}

long W::dw_3_itemchanged(long row, value dwo, std::string data) {
  const std::string column = column_of(dwo);
  if (dw_3->get_row() == dw_3->row_count() && is(column, "je")) dw_3->insert_row(0);
  if (is(column, "sl")) orderform::part_amount(orderform::part_rule::checkout, dw_3->engine(), row, column, data);
  dw_3->accept_text();
  if (is(column, "sl") && changed_here(*dw_3, "je")) dw_3->post_event("ue_sum");
  return 0;
}

long W::dw_4_itemchanged(long row, value dwo, std::string data) {
  const std::string column = column_of(dwo);
  if (dw_4->get_row() == dw_4->row_count() && is(column, "je")) dw_4->insert_row(0);
  dw_4->accept_text();
  if (is(column, "je") && changed_here(*dw_4, "je")) dw_4->post_event("ue_sum");
  return 0;
}

long W::dw_2_ue_keyenter() { return 0; }

void W::cb_1_clicked() {}
void W::cb_2_clicked() {}
void W::cb_3_clicked() {}
void W::cb_4_clicked() {}

// ---- Parts from stock ----

void W::cb_5_clicked() {
  if (dw_1->get_row() < 1) return;
  const std::vector<std::string> codes = orderform::pick_codes("w_type_query", "M");
  if (codes.empty()) return;
  orderform::add_stock_parts(*dw_3, codes, forms::sqlca());
}

// ---- Totals ----

namespace {

// The writer of the totals: computed values that the save stores and that are no change of the user's.
orderform::total_options totals_options(W& w) {
  orderform::total_options o = P.totals;
  o.write = [&w](forms::dw_engine& g, long row, const std::string& col, const value& v) {
    return (&g == &w.dw_7->engine() ? static_cast<forms::datawindow&>(*w.dw_7) : *w.dw_1).set_item(row, col, v);
  };
  return o;
}

}  // namespace

long W::ue_sum() {
  super::ue_sum();
  if (dw_1->get_row() < 1) return 1;
  // What the grids' own posted sums did since is counted afresh.
  is_totals = orderform::totals{};
  summing_ = true;
  dw_2->trigger_event("ue_sum");
  dw_3->trigger_event("ue_sum");
  dw_4->trigger_event("ue_sum");
  summing_ = false;
  orderform::close_totals_cycle(is_totals, dw_1->engine(), &dw_7->engine(), dw_2->engine(), totals_options(*this));
  return 1;
}

long W::dw_2_ue_sum() { return of_grid_sum(2); }

long W::dw_3_ue_sum() { return of_grid_sum(3); }

long W::dw_4_ue_sum() { return of_grid_sum(4); }

long W::of_grid_sum(int n) {
  orderform::order_grids g = grids();
  if (summing_) {
    orderform::add_grid_lines(is_totals, n, g[n].e(), P.fee_amount_column);
    return 0;
  }
  if (dw_1->get_row() >= 1)
    orderform::recompute_totals(dw_1->engine(), &dw_7->engine(), dw_2->engine(), dw_3->engine(), dw_4->engine(),
                                P.fee_amount_column, totals_options(*this));
  return 0;
}

long W::dw_6_ue_sum() { return 0; }
