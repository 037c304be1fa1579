#pragma once
// The header's customer: reading a picked customer, filling the header row with it, the Enter key
// of the header, and the drop-down lists that narrow as the user types.
#include <optional>
#include <string>

#include "repairdesk/orderform/order_grids.h"

namespace orderform {

struct customer {
  std::optional<std::string> mc, cx, cz, address, phone, fdjhm, linkman, cjhm, mobile, customer_id;
};
// The customer whose customer_id is `code`, from the customer table or (the check-out form) the
// fb_xskh view; with by_plate, the customer whose plate mc is `code` (the one customer of a plate).
// Nothing found: nullopt; a failed read: nullopt after "错误" with the database's text. Either way
// the caller writes nothing into the header.
std::optional<customer> read_customer(forms::transaction& t, const std::string& code,
                                      const std::string& source = "BA_qxqp_repair_repaircustomer_info",
                                      bool by_plate = false);

// The customer picker: w_bus_sel opens with "S"; the first code it hands back (s_code) is read by
// read_customer from `source`. Nothing picked, nothing found or a failed read: nullopt.
std::optional<customer> pick_customer(forms::transaction& t, const std::string& source = "BA_qxqp_repair_repaircustomer_info");

struct fill_rule {
  bool khcode = false;  // the settlement form also writes the customer code
  bool djzt = true;     // djzt := "未结算" (not on the check-out form)
  bool focus = false;   // the grid takes the focus before jcr becomes the current column
  bool jcr = true;      // jcr becomes the current column
  // djzt is left as it is when the stored order of the row is "完工已结算" (the reception form,
  // which may pick a customer for an order settled at check-out)
  bool djzt_unless_settled = false;
};
// cp ← mc, cx, cz, khdz ← address, czdh ← phone, fdjhm, lxr ← linkman, cjhm, lxdh ← mobile (and
// khcode ← customer_id), then djzt into the header row; then the focus and jcr as the rule says.
// The stored order's djzt is read on `t` (sqlca when not given); a failed read counts as not settled.
void fill_header(const grid& header, long row, const customer& c, const fill_rule& rule,
                 forms::transaction* t = nullptr);

// The Enter key in the header: column 75 or above goes back to column 1 (0); any other column moves
// on as Tab does (1).
long enter_as_tab(const grid& header);

// The narrowing of a drop-down list as the user types; the typed text is always taken literally.
struct type_ahead {
  std::string column;       // the list column searched; empty: the owner list, whose first typed
                            // character chooses mc (below a blank, as Chinese text is) or pycode
  bool upper = false;       // the typed text upper-cased first
  bool reread = false;      // the list is read again from the database on every keystroke
  std::string empty_sort;   // the sort of an empty text ("lenth A,name A,code A", "pycode A,mc A")
  bool blank_clears = false;  // a text of blanks shows the whole list (else blanks are searched for)
};
// The list settings of each list the forms narrow.
extern const type_ahead plate_list;        // the settlement form's cp: mc, as typed
extern const type_ahead item_list_member;  // the settlement form's xlxm: mc, as typed, not re-read
extern const type_ahead item_list;         // quick repair and reception: xlxm, upper, re-read, sorted
extern const type_ahead fee_list_upper;    // settlement and reception fees: fymc, upper, re-read, sorted
extern const type_ahead fee_list_as_typed; // quick-repair fees: fymc, as typed, re-read, sorted
extern const type_ahead owner_list;        // cz of quick repair, reception, check-out
void list_type_ahead(forms::dw_engine& list, const type_ahead& how, const std::optional<std::string>& data,
                     forms::transaction* t = nullptr);

}  // namespace orderform
