#pragma once
// The order totals: computed from zero from the item, part and fee grids each time, and written
// into the header's current row and the claims grid's current row. Every item and part line
// counts for exactly one payer, so zje = ysje + bx_lp + sb_sp after every write.
#include <functional>
#include <optional>
#include <string>

#include "forms/core/decimal.h"
#include "forms/core/value.h"

namespace forms {
class dw_engine;
}

namespace orderform {

struct totals {
  forms::decimal labour, fees, parts, fee_cost;                   // every line
  forms::decimal labour_customer, labour_insurance, labour_warranty;  // items by nature
  forms::decimal parts_insurance, parts_warranty, parts_customer;     // parts by nature

  forms::decimal zje() const { return labour + fees + parts; }
  forms::decimal ysje() const { return labour_customer + fees + parts_customer; }
  forms::decimal bx_lp() const { return labour_insurance + parts_insurance; }
  forms::decimal sb_sp() const { return labour_warranty + parts_warranty; }
};

// Each line grid adds its own lines into running totals (a null amount counts 0): items ssje by
// wxnature, parts je by by_1, fees the fee amount column (ssje, or je on the check-out form) and cb.
void add_item_lines(totals& t, const forms::dw_engine& items);
void add_part_lines(totals& t, const forms::dw_engine& parts);
void add_fee_lines(totals& t, const forms::dw_engine& fees, const std::string& fee_amount_column = "ssje");

// The three grids summed from zero.
totals compute_totals(const forms::dw_engine& items, const forms::dw_engine& parts, const forms::dw_engine& fees,
                      const std::string& fee_amount_column = "ssje");

struct total_options {
  bool labour_cost = false;  // wxcb := sumcb of the last item row, when there are items (S, Q)
  bool keep_gjljfy = false;  // gjljfy := zje when it holds another value; a null stays null (C)
  // A new header row nobody edited since it was prepared is left alone (C): nothing is written.
  bool leave_untouched = false;
  // How a value is written (set_item when empty): a form writes the totals as values that are no
  // change of the user's (w_public_window::of_set_item_unchanged).
  std::function<int(forms::dw_engine&, long, const std::string&, const forms::value&)> write;
};
// Writes zje, fjfzj, clfzj, wxfzj, ysje, fjfcb into the header's current row and bx_lp, sb_sp into
// the claims grid's current row (nothing there when it has none); a value the row holds already is
// not written again. Without a current header row (or an untouched one left alone) nothing is
// written: false.
bool write_totals(forms::dw_engine& header, forms::dw_engine* claims, const forms::dw_engine& items, const totals& t,
                  const total_options& o = {});

// compute_totals and write_totals in one call, as each form's ue_sum does.
bool recompute_totals(forms::dw_engine& header, forms::dw_engine* claims, const forms::dw_engine& items,
                      const forms::dw_engine& parts, const forms::dw_engine& fees, const std::string& fee_amount_column,
                      const total_options& o = {});

// ---- The totals cycle of a form's ue_sum ----
// Each line grid's own ue_sum adds its lines into the form's running totals (2 items, 3 parts, 4
// fees with the fee amount column); the window's ue_sum then closes the cycle: the totals are
// written (write_totals) and the running totals cleared for the next recomputation. A grid that
// sums on its own (the check-out form's grids post their own ue_sum) recomputes from zero instead
// (recompute_totals), with gjljfy by total_options::keep_gjljfy.
void add_grid_lines(totals& running, int grid, const forms::dw_engine& lines, const std::string& fee_amount_column = "ssje");
bool close_totals_cycle(totals& running, forms::dw_engine& header, forms::dw_engine* claims, const forms::dw_engine& items,
                        const total_options& o);

}  // namespace orderform
