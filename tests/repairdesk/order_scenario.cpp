/*
 * Builds an order in DataStores, without a form window, and takes it through the order core into
 * the database. make_order sets up the grids a form has, fill_new_order enters sample data, and
 * either save function numbers the lines, recomputes totals, sets header states where they apply
 * and passes a save_request to save_unit. Those steps change the grids themselves, so they come
 * before the save. is_yw_code holds the working number first and the stored number afterwards.
 */
#include "tests/repairdesk/order_scenario.h"

#include "forms/core/decimal.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/totals.h"

namespace order_scenario {

using forms::decimal;
using forms::value;
using orderform::form_kind;

namespace {

// The index is the grid number, 1 to 9, so entry 0 is only a filler. An empty name marks a grid
// the form does not have: checkout has no 8 or 9, and quick and settlement have no 9. n is used
// unchecked and must stay within 0 to 9.
const char* object_of(form_kind k, int n) {
  static const char* quick[] = {"", "dw_car_recevice_repair_main", "dw_car_recevice_repair_project_kx2",
                                "dw_car_recevice_repair_part_jsd", "vn_qxqp_car_repair_other_money",
                                "dw_car_recevice_repair_part", "dw_car_recevice_repair_beizhu",
                                "dw_car_recevice_repair_baoxian", "d_hy_hykckxfmx", ""};
  static const char* settlement[] = {"", "dw_car_recevice_repair_main_vip_jsd", "dw_car_recevice_repair_project_kx2",
                                     "dw_car_recevice_repair_part_jsd_kx", "vn_qxqp_car_repair_other_money_kx",
                                     "dw_car_recevice_repair_part", "dw_car_recevice_repair_beizhu_big_kx",
                                     "dw_car_recevice_repair_baoxian", "d_hy_hykckxfmx", ""};
  static const char* reception[] = {"", "dw_car_recevice_repair_main", "dw_car_recevice_repair_project",
                                    "dw_car_recevice_repair_part", "vn_qxqp_car_repair_other_money",
                                    "dw_car_recevice_repair_part", "dw_car_recevice_repair_beizhu",
                                    "dw_car_recevice_repair_baoxian", "d_hy_hykckxfmx", "dw_bjd_repair_update"};
  static const char* checkout[] = {"", "dw_car_recevice_repair_main_jsd", "dw_car_recevice_repair_project",
                                   "dw_car_recevice_repair_part_jsd", "vn_qxqp_car_repair_other_money",
                                   "dw_car_recevice_repair_part_jsd", "dw_car_recevice_repair_beizhu",
                                   "dw_car_recevice_repair_baoxian", "", ""};
  switch (k) {
    case form_kind::settlement: return settlement[n];
    case form_kind::quick: return quick[n];
    case form_kind::reception: return reception[n];
    case form_kind::checkout: return checkout[n];
  }
  return "";
}

}  // namespace

std::unique_ptr<order> make_order(form_kind kind) {
  auto o = std::make_unique<order>();
  o->kind = kind;
  for (int n = 1; n <= 9; ++n) {
    const std::string name = object_of(kind, n);
    // Both the grid and its DataStore stay unset for this number. Code that uses an optional grid
    // therefore tests o.grids[n] before o[n], which would dereference a null pointer.
    if (name.empty()) continue;
    auto ds = std::make_unique<forms::datastore>();
    ds->set_dataobject(name);
    ds->settransobject(forms::sqlca());
    // The grid is made from the DataStore before ownership moves into o->ds. Moving the unique_ptr
    // does not move the DataStore itself.
    o->grids[n] = orderform::grid(*ds);
    o->ds[static_cast<std::size_t>(n)] = std::move(ds);
  }
  return o;
}

void fill_new_order(order& o, const std::string& number, const std::string& plate, bool card_use, int item_lines) {
  // This has to come first: the set_item calls below write to row 1 of the header, items, parts
  // and fees without inserting it.
  orderform::start_new_order(o.grids, orderform::preset_for(o.kind).new_order, number);
  auto& h = o[1];
  h.set_item(1, "cp", value(plate));
  h.set_item(1, "cx", value("大众朗逸"));
  h.set_item(1, "cz", value("王五"));
  h.set_item(1, "czdh", value("13900000007"));
  auto& items = o[2];
  for (int i = 1; i <= item_lines; ++i) {
    // The first item uses the row that is already there, and only later ones insert. With
    // item_lines 3, one row is reused and two are added, numbered 1 to 3 in xh, with ssje 360 in
    // all.
    const long r = i == 1 ? 1 : items.insert_row(0);
    items.set_item(r, "xh", value(i));
    items.set_item(r, "xlxm", value("全车打蜡"));
    items.set_item(r, "xlf", value(decimal(120)));
    items.set_item(r, "ssje", value(decimal(120)));
    items.set_item(r, "yw_code", value(number));
  }
  o[3].set_item(1, "pjbm", value("P0001"));
  o[3].set_item(1, "pjmc", value("机油"));
  o[3].set_item(1, "je", value(decimal(180)));
  o[4].set_item(1, "fymc", value("拖车费"));
  o[4].set_item(1, "ssje", value(decimal(100)));
  if (o.grids[6]) {
    // A row is inserted only if the new order has none yet, so there is no second remarks row. The
    // claims row below follows the same rule.
    if (o[6].row_count() < 1) o[6].set_item(o[6].insert_row(0), "yw_code", value(number));
    o[6].set_item(1, "nr2", value("客户自带机油"));
  }
  if (o.grids[7] && o[7].row_count() < 1) o[7].set_item(o[7].insert_row(0), "yw_code", value(number));
  // A form without grid 8, such as checkout, gets no card use even when card_use is true.
  if (o.grids[8] && card_use) {
    auto& uses = o[8];
    const long u = uses.insert_row(0);
    uses.set_item(u, "hykb_kh", value("HY0001"));
    uses.set_item(u, "cz_id", value(number));
    uses.set_item(u, "xmbh", value("X001"));
    uses.set_item(u, "xmmc", value("精致洗车"));
    uses.set_item(u, "czy", value("赵七"));
  }
}

orderform::save_outcome save_like_quick_repair(order& o, const save_options& opt) {
  using namespace orderform;
  const grid& h = o.grids.header();
  // The number this returns is kept as the working number. Cleaning comes before the totals, so
  // that they are taken over the lines that remain.
  o.is_yw_code = stamp_and_clean(h, standard_line_keys(o.grids), o.grids[7], true);
  recompute_totals(h.e(), o.grids[7] ? &o[7] : nullptr, o[2], o[3], o[4], "ssje", preset_for(o.kind).totals);
  header_states(h, o.grids[3], o.grids[2], pgzt_rule::not_null, 1);
  save_request r;
  r.trans = &forms::sqlca();
  r.header = h;
  r.lines = o.grids.pick({2, 3, 4});
  // These grids are stored after the order's COMMIT, so they can fail while the header and lines
  // are already in the database.
  r.further = o.grids.pick({6, 7, 8, 9});
  r.rule = numbering::w_daily;
  r.carriers = standard_carriers(o.grids);
  const long row = h->get_row();
  if (opt.register_customer) {
    customer_row c = walk_in_row(h, row);
    // A negative count means the query failed, zero means the plate is new, and a positive count
    // leaves r.customer unset, so a known customer is not registered again.
    const long long known = plate_customers(forms::sqlca(), c.mc);
    if (known < 0) {
      // Without the count the plate could be registered twice: nothing is stored.
      forms::messagebox("正在存盘...", "存盘失败，请稍后再存!", forms::icon::stop);
      save_outcome failed;
      failed.failed_at = save_outcome::step::pre_writes;
      return failed;
    }
    if (known == 0) {
      // The code is only a proposal at this point. Another workstation can take it before the
      // save, which then renumbers the customer.
      c.customer_id = next_customer_code(forms::sqlca(), workshop_customer_codes, opt.operid);
      r.customer = walk_in{c, workshop_customer_codes, opt.operid};
    }
  }
  save_outcome out = save_unit(r);
  // The save may have changed the number, so it is read back from the outcome. A failure in the
  // further grids counts too, because the order itself is stored by then.
  if (out.result == 1 || out.further_failed) o.is_yw_code = out.number;
  return out;
}

orderform::save_outcome save_by_preset(order& o) {
  using namespace orderform;
  const form_preset& p = preset_for(o.kind);
  const grid& h = o.grids.header();
  const long row = h->get_row();
  // With keeps_lines no line is cleaned away. The number comes from the header's jsd_id and is
  // copied to the header's yw_code and to the lines. Without a current header row it is empty and
  // the header is left alone.
  if (p.keeps_lines) {
    o.is_yw_code = row >= 1 ? h->get_item_string(row, "jsd_id").value_or(std::string()) : std::string();
    if (row >= 1) h->set_item(row, "yw_code", value(o.is_yw_code));
    fill_line_numbers(o.is_yw_code, o.grids.pick(p.saved_lines));
  } else {
    o.is_yw_code = stamp_and_clean(h, standard_line_keys(o.grids), o.grids[7], p.jz_bj);
  }
  recompute_totals(h.e(), o.grids[7] ? &o[7] : nullptr, o[2], o[3], o[4], p.fee_amount_column, p.totals);
  if (p.header_states) header_states(h, o.grids[3], o.grids[2], p.pgzt, 1);
  save_request r;
  r.trans = &forms::sqlca();
  r.header = h;
  // The same saved_lines list chose the grids for fill_line_numbers above, so the lines numbered
  // there are the lines stored here.
  r.lines = o.grids.pick(p.saved_lines);
  r.further = o.grids.pick(p.further);
  r.rule = p.rule;
  r.carriers = standard_carriers(o.grids);
  save_outcome out = save_unit(r);
  if (out.result == 1 || out.further_failed) o.is_yw_code = out.number;
  return out;
}

}  // namespace order_scenario
