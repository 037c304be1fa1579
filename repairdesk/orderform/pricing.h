#pragma once
// Line natures and the pricing of item, fee and part lines while the user edits them. Each routine
// runs inside the grid's itemchanged_user or itemchanged, before the typed value is in the row, so
// the edited value comes as the typed text `data`; the other factors are read from the row. Every
// product or quotient with an empty (null) operand is empty.
#include <optional>
#include <string>
#include <string_view>

#include "forms/core/decimal.h"

namespace forms {
class dw_engine;
class transaction;
}  // namespace forms

namespace orderform {

// Who pays a line: "保险" insurance, "索赔" or "三包" a warranty claim, anything else (also empty,
// null, or a text with blanks around) the customer. Exact comparison.
enum class nature { customer, insurance, warranty };
nature line_nature(const std::optional<std::string>& text);

// The typed text as a decimal (Dec("") is 0; a text that is no number is empty).
std::optional<forms::decimal> typed_decimal(std::string_view data);

// ---- Service items ----
// member: the settlement and quick-repair forms, priced with the form's member factor f (0 counts
// as 1, empty stays empty): a chosen item gets zk = f and ssje = xlf × f; an edited zk gives
// ssje = zk × xlf; an edited xlf gives ssje = xlf × f. They also compute the dispatch figures.
// plain: the reception form: a chosen item gets zk = 1 and ssje = xlf; an edited zk gives
// ssje = zk × xlf; an edited xlf gives ssje = xlf × the line's zk.
enum class item_rule { member, plain };
struct item_pricing {
  item_rule rule = item_rule::member;
  std::optional<forms::decimal> factor = forms::decimal(0);  // istr_select.ld_zk
  int dispatch_mode = 0;                                     // ii_fs: 1 hours × rate, 2 ratio
  std::optional<forms::decimal> rate;                        // gdc_je
};
// itemchanged_user of the items grid: 1 when row is below 1 (nothing written), else 0. A chosen
// item's work type and price come from BA_qxqp_repair_xiangmu_info by mc = data; an item the
// catalogue does not hold (or a failed read) gives an empty work type and price 0.
long price_item(const item_pricing& p, forms::dw_engine& grid, long row, std::string_view column, std::string_view data,
                forms::transaction& t);

// ---- Other fees (the same on every form that prices them) ----
// A chosen fee: je = fy, cb = cb of BA_qxqp_otherfree_shezhi_info, zk = 1, ssje = je (a fee the
// catalogue does not hold gives 0, 0, 1, 0); an edited je gives ssje = je × zk; an edited zk gives
// ssje = zk × je. Always 0.
long price_fee(forms::dw_engine& grid, long row, std::string_view column, std::string_view data, forms::transaction& t);

// ---- Part amounts ----
//   settlement: sl → ssj × sl × zk; zk → ssj × zk × sl; ssj → sl × ssj (the factor is not applied)
//   quick:      sl, zk and ssj all × the other two
//   reception:  sl → sl × ssj; ssj → sl × ssj; zk changes nothing
//   checkout:   sl → ssj × sl; ssj changes nothing
enum class part_rule { settlement, quick, reception, checkout };
// Sets je of the row for an edit of sl, zk or ssj as the rule says: true when je was written.
bool part_amount(part_rule rule, forms::dw_engine& grid, long row, std::string_view column, std::string_view data);

}  // namespace orderform
