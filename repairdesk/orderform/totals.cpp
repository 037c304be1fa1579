/*
 * Adds up an order's item, part and fee lines and puts the results into the current header row and
 * the current claims row. The add functions only accumulate into a totals value the caller owns,
 * so adding the same grid twice without clearing counts its lines twice. A caller either has
 * recompute_totals sum everything afresh, or adds grid by grid through add_grid_lines and finishes
 * with close_totals_cycle. Both ways end in write_totals, which alone changes the header and
 * claims grids.
 */
#include "repairdesk/orderform/totals.h"

#include "forms/core/value.h"
#include "forms/dw/engine.h"
#include "repairdesk/orderform/prepared.h"
#include "repairdesk/orderform/pricing.h"

namespace orderform {

using forms::decimal;

namespace {

// Rows of 100 for the customer, 50 for insurance and a null amount for warranty give all 150,
// customer 100, insurance 50 and warranty 0.
void by_nature(const forms::dw_engine& g, const char* amount, const char* nature_col, decimal& all, decimal& customer,
               decimal& insurance, decimal& warranty) {
  const long n = g.row_count();
  for (long r = 1; r <= n; ++r) {
    const decimal a = g.get_item_decimal(r, amount).value_or(decimal(0));
    // A nature added later needs its own case here: without one its amount would reach all but no
    // payer, and zje would exceed ysje + bx_lp + sb_sp.
    switch (line_nature(g.get_item_string(r, nature_col))) {
      case nature::insurance: insurance += a; break;
      case nature::warranty: warranty += a; break;
      case nature::customer: customer += a; break;
    }
    all += a;
  }
}

}  // namespace

void add_item_lines(totals& t, const forms::dw_engine& items) {
  // The four sums are passed by position and share one type, so a swapped pair would compile and
  // charge the wrong payer.
  by_nature(items, "ssje", "wxnature", t.labour, t.labour_customer, t.labour_insurance, t.labour_warranty);
}

void add_part_lines(totals& t, const forms::dw_engine& parts) {
  by_nature(parts, "je", "by_1", t.parts, t.parts_customer, t.parts_insurance, t.parts_warranty);
}

// Fees have no payer split: the whole sum goes into both zje and ysje, so it falls to the
// customer.
void add_fee_lines(totals& t, const forms::dw_engine& fees, const std::string& fee_amount_column) {
  const long n = fees.row_count();
  for (long r = 1; r <= n; ++r) {
    t.fees += fees.get_item_decimal(r, fee_amount_column).value_or(decimal(0));
    t.fee_cost += fees.get_item_decimal(r, "cb").value_or(decimal(0));
  }
}

totals compute_totals(const forms::dw_engine& items, const forms::dw_engine& parts, const forms::dw_engine& fees,
                      const std::string& fee_amount_column) {
  totals t;
  add_item_lines(t, items);
  add_part_lines(t, parts);
  add_fee_lines(t, fees, fee_amount_column);
  return t;
}

bool write_totals(forms::dw_engine& header, forms::dw_engine* claims, const forms::dw_engine& items, const totals& t,
                  const total_options& o) {
  const long h = header.get_row();
  if (h < 1) return false;
  // Tested before the first write, so an untouched order keeps its claims row unchanged as well.
  if (o.leave_untouched && untouched_prepared(grid(header), h)) return false;
  auto put = [&o](forms::dw_engine& g, long row, const std::string& col, const forms::value& v) {
    // A total that holds its value already is not written again, so saving an order whose lines
    // did not change sends nothing for it.
    const forms::value now = g.get_item(row, col);
    // Null and 0 count as different: an empty cell gets a total of 0 written, while null over null
    // is skipped.
    if (now.is_null() ? v.is_null() : !v.is_null() && forms::compare(now, v) == 0) return;
    if (o.write) o.write(g, row, col, v);
    else g.set_item(row, col, v);
  };
  put(header, h, "zje", forms::value(t.zje()));
  put(header, h, "fjfzj", forms::value(t.fees));
  put(header, h, "clfzj", forms::value(t.parts));
  put(header, h, "wxfzj", forms::value(t.labour));
  put(header, h, "ysje", forms::value(t.ysje()));
  put(header, h, "fjfcb", forms::value(t.fee_cost));
  if (o.keep_gjljfy) {
    const auto g = header.get_item_decimal(h, "gjljfy");
    if (g && *g != t.zje()) put(header, h, "gjljfy", forms::value(t.zje()));
  }
  if (claims && claims->get_row() >= 1) {
    put(*claims, claims->get_row(), "bx_lp", forms::value(t.bx_lp()));
    put(*claims, claims->get_row(), "sb_sp", forms::value(t.sb_sp()));
  }
  // Read from the grid and not from t, so the item lines must still be in place here. Without item
  // lines wxcb keeps its old value.
  if (o.labour_cost && items.row_count() > 0) put(header, h, "wxcb", items.get_item(items.row_count(), "sumcb"));
  return true;
}

bool recompute_totals(forms::dw_engine& header, forms::dw_engine* claims, const forms::dw_engine& items,
                      const forms::dw_engine& parts, const forms::dw_engine& fees, const std::string& fee_amount_column,
                      const total_options& o) {
  // write_totals tests this again; asking first saves summing three grids for nothing.
  if (header.get_row() < 1) return false;
  return write_totals(header, claims, items, compute_totals(items, parts, fees, fee_amount_column), o);
}

void add_grid_lines(totals& running, int grid, const forms::dw_engine& lines, const std::string& fee_amount_column) {
  switch (grid) {
    case 2: add_item_lines(running, lines); break;
    case 3: add_part_lines(running, lines); break;
    case 4: add_fee_lines(running, lines, fee_amount_column); break;
    default: break;
  }
}

bool close_totals_cycle(totals& running, forms::dw_engine& header, forms::dw_engine* claims, const forms::dw_engine& items,
                        const total_options& o) {
  const bool written = write_totals(header, claims, items, running, o);
  // Cleared even when nothing was written: a leftover labour sum of 100 would make the next
  // cycle's 100 come out as 200.
  running = totals{};
  return written;
}

}  // namespace orderform
