#include "repairdesk/orderform/totals.h"

#include "forms/core/value.h"
#include "forms/dw/engine.h"
#include "repairdesk/orderform/pricing.h"

namespace orderform {

using forms::decimal;

totals compute_totals(const forms::dw_engine& items, const forms::dw_engine& parts, const forms::dw_engine& fees,
                      const std::string& fee_amount_column) {
  totals t;
  auto by_nature = [](const forms::dw_engine& g, const char* amount, const char* nature_col, decimal& all,
                      decimal& customer, decimal& insurance, decimal& warranty) {
    const long n = g.row_count();
    for (long r = 1; r <= n; ++r) {
      const decimal a = g.get_item_decimal(r, amount).value_or(decimal(0));
      switch (line_nature(g.get_item_string(r, nature_col))) {
        case nature::insurance: insurance += a; break;
        case nature::warranty: warranty += a; break;
        case nature::customer: customer += a; break;
      }
      all += a;
    }
  };
  by_nature(items, "ssje", "wxnature", t.labour, t.labour_customer, t.labour_insurance, t.labour_warranty);
  by_nature(parts, "je", "by_1", t.parts, t.parts_customer, t.parts_insurance, t.parts_warranty);
  const long n = fees.row_count();
  for (long r = 1; r <= n; ++r) {
    t.fees += fees.get_item_decimal(r, fee_amount_column).value_or(decimal(0));
    t.fee_cost += fees.get_item_decimal(r, "cb").value_or(decimal(0));
  }
  return t;
}

bool write_totals(forms::dw_engine& header, forms::dw_engine* claims, const forms::dw_engine& items, const totals& t,
                  const total_options& o) {
  const long h = header.get_row();
  if (h < 1) return false;
  header.set_item(h, "zje", t.zje());
  header.set_item(h, "fjfzj", t.fees);
  header.set_item(h, "clfzj", t.parts);
  header.set_item(h, "wxfzj", t.labour);
  header.set_item(h, "ysje", t.ysje());
  header.set_item(h, "fjfcb", t.fee_cost);
  if (o.keep_gjljfy) {
    const auto g = header.get_item_decimal(h, "gjljfy");
    if (g && *g != t.zje()) header.set_item(h, "gjljfy", t.zje());
  }
  if (claims && claims->get_row() >= 1) {
    claims->set_item(claims->get_row(), "bx_lp", t.bx_lp());
    claims->set_item(claims->get_row(), "sb_sp", t.sb_sp());
  }
  if (o.labour_cost && items.row_count() > 0)
    header.set_item(h, "wxcb", items.get_item(items.row_count(), "sumcb"));
  return true;
}

bool recompute_totals(forms::dw_engine& header, forms::dw_engine* claims, const forms::dw_engine& items,
                      const forms::dw_engine& parts, const forms::dw_engine& fees, const std::string& fee_amount_column,
                      const total_options& o) {
  if (header.get_row() < 1) return false;
  return write_totals(header, claims, items, compute_totals(items, parts, fees, fee_amount_column), o);
}

}  // namespace orderform
