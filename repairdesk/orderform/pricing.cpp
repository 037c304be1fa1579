/*
 * Turns an edit of one cell into the amounts that depend on it and writes them to the same row.
 * The typed text stands in for the edited cell, the other factors come from the row, the form's
 * settings or a catalogue read, and the edited column itself is not written. Products run through
 * one helper that lets an empty operand empty the result, which then reaches the grid as null. A
 * column without a rule leaves the row untouched.
 */
#include "repairdesk/orderform/pricing.h"

#include "forms/core/text.h"
#include "forms/core/value.h"
#include "forms/dw/engine.h"
#include "forms/sql/transaction.h"

namespace orderform {

using forms::decimal;
using forms::value;
using opt_dec = std::optional<decimal>;

namespace {

// Nested calls pass emptiness on: in mul(mul(a, b), c) one empty operand empties the whole
// product, never turning it into 0.
opt_dec mul(const opt_dec& a, const opt_dec& b) {
  if (!a || !b) return std::nullopt;
  return *a * *b;
}

value dec_value(const opt_dec& d) { return d ? value(*d) : value::null(forms::value_type::decimal); }

bool is(std::string_view column, const char* name) { return forms::equals_ignoring_case(column, name); }

}  // namespace

nature line_nature(const std::optional<std::string>& text) {
  if (!text) return nature::customer;
  if (*text == "保险") return nature::insurance;
  if (*text == "索赔" || *text == "三包") return nature::warranty;
  return nature::customer;
}

opt_dec typed_decimal(std::string_view data) { return forms::to_dec(data); }

long price_item(const item_pricing& p, forms::dw_engine& grid, long row, std::string_view column, std::string_view data,
                forms::transaction& t) {
  if (row < 1) return 1;
  opt_dec f = p.factor;
  if (f && f->is_zero()) f = decimal(1);
  // Comes after the zero test so that plain ends at 1 even when the factor is empty; member keeps
  // an empty factor, which makes zk and ssje null below.
  if (p.rule == item_rule::plain) f = decimal(1);
  if (is(column, "xlxm")) {
    // The read's targets start empty and at 0: an item the catalogue does not hold is priced 0.
    std::optional<std::string> wxgz;
    opt_dec xlf = decimal(0);
    if (t.select_into("select wxgz, xlf from BA_qxqp_repair_xiangmu_info where mc = :mc", {{"mc", value(data)}},
                      {forms::into(wxgz), forms::into(xlf)}) != 0) {
      // Sets the defaults again, so the result does not depend on what an unsuccessful read left
      // in the targets.
      wxgz.reset();
      xlf = decimal(0);
    }
    grid.set_item(row, "wxgz", wxgz ? value(*wxgz) : value::null(forms::value_type::string));
    grid.set_item(row, "xlf", dec_value(xlf));
    grid.set_item(row, "zk", dec_value(f));
    // Uses the local price and factor, not the cells just set: xlf 200 with f 0.8 stores zk 0.8
    // and ssje 160.
    grid.set_item(row, "ssje", dec_value(mul(xlf, f)));
  } else if (is(column, "zk")) {
    grid.set_item(row, "ssje", dec_value(mul(typed_decimal(data), grid.get_item_decimal(row, "xlf"))));
  } else if (is(column, "xlf")) {
    const opt_dec factor = p.rule == item_rule::plain ? grid.get_item_decimal(row, "zk") : f;
    grid.set_item(row, "ssje", dec_value(mul(typed_decimal(data), factor)));
  } else if (p.rule == item_rule::member && p.dispatch_mode == 1 && is(column, "pggs")) {
    // Hours times rate, so 2.5 × 40 gives 100; an unset rate makes pgje null.
    grid.set_item(row, "pgje", dec_value(mul(typed_decimal(data), p.rate)));
  } else if (p.rule == item_rule::member && p.dispatch_mode == 2) {
    // Keeps pgje = pgzje × pgbl by recomputing one of the two cells not being edited.
    const opt_dec typed = typed_decimal(data);
    if (is(column, "pgzje")) {
      const opt_dec pgbl = grid.get_item_decimal(row, "pgbl");
      if (pgbl) grid.set_item(row, "pgje", dec_value(mul(typed, pgbl)));
    } else if (is(column, "pgbl")) {
      const opt_dec pgzje = grid.get_item_decimal(row, "pgzje");
      const opt_dec pgje = grid.get_item_decimal(row, "pgje");
      // An existing total wins: pgzje 500 and a typed 0.3 give pgje 150. Only without a total is
      // it derived backwards, 150 / 0.3 = 500.
      if (pgzje) {
        grid.set_item(row, "pgje", dec_value(mul(pgzje, typed)));
      } else if (pgje && typed && !typed->is_zero()) {
        // A ratio of 0 derives nothing: there is no amount it divides into.
        grid.set_item(row, "pgzje", value(*pgje / *typed));
      }
    } else if (is(column, "pgje")) {
      const opt_dec pgbl = grid.get_item_decimal(row, "pgbl");
      // Divides only by a ratio that is present and not 0; with such a ratio, text that is no
      // number clears the total, otherwise the total stays.
      if (pgbl && !pgbl->is_zero() && typed) grid.set_item(row, "pgzje", value(*typed / *pgbl));
      else if (pgbl && !pgbl->is_zero()) grid.set_item(row, "pgzje", value::null(forms::value_type::decimal));
    }
  }
  return 0;
}

long price_fee(forms::dw_engine& grid, long row, std::string_view column, std::string_view data, forms::transaction& t) {
  if (is(column, "fymc")) {
    opt_dec fy = decimal(0), cb = decimal(0);
    if (t.select_into("select fy, cb from BA_qxqp_otherfree_shezhi_info where fymc = :fymc", {{"fymc", value(data)}},
                      {forms::into(fy), forms::into(cb)}) != 0) {
      fy = decimal(0);
      cb = decimal(0);
    }
    grid.set_item(row, "je", dec_value(fy));
    grid.set_item(row, "cb", dec_value(cb));
    grid.set_item(row, "zk", value(decimal(1)));
    grid.set_item(row, "ssje", dec_value(mul(fy, decimal(1))));
  } else if (is(column, "je")) {
    grid.set_item(row, "ssje", dec_value(mul(typed_decimal(data), grid.get_item_decimal(row, "zk"))));
  } else if (is(column, "zk")) {
    grid.set_item(row, "ssje", dec_value(mul(typed_decimal(data), grid.get_item_decimal(row, "je"))));
  }
  return 0;
}

bool part_amount(part_rule rule, forms::dw_engine& grid, long row, std::string_view column, std::string_view data) {
  // The edited cell still holds its old value in the reads below, so each branch uses typed in its
  // place.
  const opt_dec typed = typed_decimal(data);
  const opt_dec ssj = grid.get_item_decimal(row, "ssj");
  const opt_dec sl = grid.get_item_decimal(row, "sl");
  const opt_dec zk = grid.get_item_decimal(row, "zk");
  opt_dec je;
  const bool sl_edit = is(column, "sl"), zk_edit = is(column, "zk"), ssj_edit = is(column, "ssj");
  // With ssj 50, zk 0.9 and a typed sl of 3, settlement and quick give 135, reception and checkout
  // 150. Columns outside the rule return before je is touched.
  switch (rule) {
    case part_rule::settlement:
      if (sl_edit) je = mul(mul(ssj, typed), zk);
      else if (zk_edit) je = mul(mul(ssj, typed), sl);
      else if (ssj_edit) je = mul(sl, typed);
      else return false;
      break;
    case part_rule::quick:
      if (sl_edit) je = mul(mul(ssj, typed), zk);
      else if (zk_edit) je = mul(mul(ssj, sl), typed);
      else if (ssj_edit) je = mul(mul(sl, typed), zk);
      else return false;
      break;
    case part_rule::reception:
      if (sl_edit) je = mul(typed, ssj);
      else if (ssj_edit) je = mul(sl, typed);
      else return false;
      break;
    case part_rule::checkout:
      if (sl_edit) je = mul(ssj, typed);
      else return false;
      break;
  }
  // Text that is no number still counts as written: je becomes null and the result is true.
  grid.set_item(row, "je", dec_value(je));
  return true;
}

}  // namespace orderform
