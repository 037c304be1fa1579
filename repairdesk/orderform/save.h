#pragma once
// Saving an order: the checks and preparations each form runs in its own order, and the unit of
// work they all share.
//
// save_unit stores the order all or nothing: the writes that come first (the new customer), the
// header and the line grids in one unit of work whose COMMIT is tested; a new order whose number a
// stored order already holds is renumbered inside it by the form's rule and every row carrying the
// number is restamped. The further grids (remarks, claims, card uses, the quotation mark) follow
// inside a savepoint of the same unit, so their failure leaves the order whole, and one tested
// COMMIT stores what succeeded. A blank order nobody edited since it was prepared (prepared.h) is
// neither numbered nor stored, nor are its prepared lines; a deletion the grids hold is stored alone. Any failure shows "存盘失败，请稍后再存!" and gives -1; the grids
// not stored keep their change flags, so the next save sends them again, and after a failure of
// the order's part the header's khcode gets back the value it had before the save. A blank order
// nobody edited since it was prepared (prepared.h) is neither numbered nor stored, nor are its
// prepared lines; a deletion the grids hold is stored alone.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/sql/transaction.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/order_grids.h"

namespace orderform {

// One statement stored at once: run in a unit of work of its own and committed (tested). 1, or -1
// rolled back, after "错误" with the database's text when `report`.
int execute_at_once(forms::transaction& t, const std::string& sql, const forms::host_vars& vars, bool report = true);

// "提示"/"车牌号码不能为空", then "车型不能为空" on the header's current row (no trimming): 1, or -1.
int check_plate_and_model(const grid& header);

// A line grid and the column whose blankness marks an empty line.
struct line_key {
  grid lines;
  std::string key_column;  // xlxm, pjbm, fymc, nr2
};
// The standard keys: dw_2 xlxm, dw_3 pjbm, dw_4 fymc, dw_6 nr2 (those the form has).
std::vector<line_key> standard_line_keys(const order_grids& g);

// The header's current row: yw_code := jsd_id; the order number (jsd_id) is returned. Each line grid:
// lines whose key is null or blank are deleted, the others get yw_code := the number, and with jz_bj
// the item lines (xlxm) also get jz_bj := "O". The claims grid's current row gets yw_code. A line
// or claims row that holds the value already is not written again (the header always is).
std::string stamp_and_clean(const grid& header, const std::vector<line_key>& lines, const grid& claims, bool jz_bj);
// The check-out form keeps every line and only fills yw_code where it is empty.
void fill_line_numbers(const std::string& number, const std::vector<grid>& lines);

// djzt "未结算" when empty (written to djzt_row; 0 = the current row), llzt "已领料" when the parts
// grid has rows, pgzt 1 when line 1 of the items grid has an xlg (not_null: any value, an empty one
// too; not_empty: neither null nor empty).
enum class pgzt_rule { not_null, not_empty };
void header_states(const grid& header, const grid& parts, const grid& items, pgzt_rule rule, long djzt_row = 0);

// How a new order is numbered again when its number is taken.
enum class numbering {
  k_server_time,  // "K" + the server time
  w_daily,        // "W" + the day + the next sequence; a number that is no "W" number (the
                  // check-out form's scratch number) is replaced before the first attempt
};

// Inside the order's unit of work: updates the header and, for an order never stored whose number
// a stored order already holds (the key refuses it), takes the next number by the rule, restamps
// jsd_id, yw_code and every carrier, and tries again. `number` is the number it was stored under.
// 1, or -1.
int claim_order_number(forms::transaction& t, const grid& header, numbering rule,
                       const std::vector<std::pair<grid, std::string>>& carriers, std::string& number,
                       bool& renumbered);

// ---- A walk-in customer ----
// The customers that carry the plate (by mc; a null plate counts the customers without one), or -1
// when the count could not be read (the save must not go on: it could register the plate twice).
long long plate_customers(forms::transaction& t, const std::optional<std::string>& plate);
// The customer row of the header's row: mc ← cp, cx, cz, address ← khdz, phone ← czdh, fdjhm,
// linkman ← lxr, cjhm, mobile ← lxdh; the code is left to the caller.
customer_row walk_in_row(const grid& header, long row);
// A walk-in customer the save registers in the order's unit of work, before the header. A code
// another workstation stored meanwhile is replaced inside the save by the next code of the rule
// for the operator (the header's khcode restamped when it carried the code), up to 20 times.
struct walk_in {
  customer_row row;                // its customer_id: the code numbered before the save
  customer_code_rule rule;
  std::string operid;
};

struct save_request {
  forms::transaction* trans = nullptr;
  grid header;                    // dw_1; its current row is the order
  std::vector<grid> lines;        // dw_2, dw_3, dw_4: in the order's unit of work
  std::vector<grid> further;      // committed at once after the order's COMMIT
  numbering rule = numbering::w_daily;
  // Every column besides the header's jsd_id and yw_code that carries the number: the rows whose
  // value is the old number get the new one.
  std::vector<std::pair<grid, std::string>> carriers;
  // The walk-in customer, registered first in the order's unit.
  std::optional<walk_in> customer;
  // Writes that belong to the order's unit and come before the header: 0 or -1.
  std::function<int(forms::transaction&)> pre_writes;
  // The header's khcode before the save; given, it is restored when the save fails.
  std::optional<std::optional<std::string>> khcode_before;
};

struct save_outcome {
  enum class step { none, begin, pre_writes, header, lines, commit, further };
  int result = -1;              // 1 stored, -1 not
  step failed_at = step::none;  // where a failed save stopped
  std::string number;           // the number the order was stored under
  bool renumbered = false;
  std::string customer_code;    // the walk-in's code as stored (renumbered when it was taken)
  int customer_renumbered = 0;  // how many times the walk-in's code was taken meanwhile
  bool further_failed = false;  // the header and lines are stored, a further grid is not
  bool stored_order = true;     // false: a blank order nobody edited, left unstored (only what the
                                // grids held besides, a deletion, was stored)
};

save_outcome save_unit(const save_request& r);

// The carriers of the standard grids: yw_code of dw_2, dw_3, dw_4, dw_6, dw_7; cz_id of dw_8;
// jsd_id of dw_9.
std::vector<std::pair<grid, std::string>> standard_carriers(const order_grids& g);

// The question after a successful save: the text's parts and the window title between them, No
// the default: 1 Yes, 2 No.
int ask_after_save(const std::string& lead, const std::string& title, const std::vector<std::string>& lines);

}  // namespace orderform
