#pragma once
// Opening, loading and starting orders in the grids of a form: the dispatch mode, the load of a
// passed or found order, the header's row rule, a new order with its number, the lock of an
// approved order and the header SELECT for staff whose code starts with A.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/structures.h"
#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "repairdesk/orderform/order_grids.h"

namespace orderform {

// The dispatch mode: fs and je of the row with fs < 3. No row (or more than one): mode 0, amount 0.
struct dispatch_mode {
  int ii_fs = 0;
  std::optional<forms::decimal> amount = forms::decimal(0);  // gdc_je: je in mode 1 (null stays null), else 0
  bool kx1 = true;  // the items grid shows dw_car_recevice_repair_project_kx1 (mode not 1)
};
dispatch_mode read_dispatch_mode(forms::transaction& t);

// The order `number` into the header (with the two state patterns) and into the line grids given.
void load_order(order_grids& g, const std::string& number, const std::vector<int>& lines,
                const std::string& payment_pattern = "%", const std::string& state_pattern = "%");
// ue_open: the header retrieved without arguments and moved to the order passed at open (1), or 0.
// The grids in `quiet` draw nothing while the order is searched for (when the retrieve found rows).
int reopen(const grid& header, const std::string& is_message, const std::vector<grid>& quiet = {});
// ue_retrieve: the header retrieved again for the current row's jsd_id.
void retrieve_current(const grid& header);
// wf_dataobject: the header's SELECT is is_select, with the unsettled-orders condition on `table`
// for staff codes that start with A or a.
void apply_dataobject(const grid& header, const std::string& is_select, const std::string& table,
                      const std::string& staff_code);

// ---- A new order ----
struct new_order_preset {
  std::vector<int> reset;     // emptied first (every grid that shows the order on screen)
  std::vector<int> seed;      // one line each, carrying the number in yw_code
  bool plate_prefix = false;  // cp := "川A" (the settlement form's opening)
  bool order_date = false;    // yw_date := the time the number was made of (settlement form)
  bool plate_column = true;   // cp becomes the current column
  bool scroll = true;         // the header row is scrolled to (a new order; the opening does not)
};
// The blank order: the grids reset, one header row with jsd_id = number (and the extras), one line
// in each seeded grid carrying `line_number` in yw_code (the number itself when not given; the
// settlement form's opening gives its lines the still empty is_yw_code). The header row and the
// seeded lines are prepared rows (mark_prepared).
void start_new_order(order_grids& g, const new_order_preset& preset, const std::string& number,
                     const forms::datetime& time = {}, const std::optional<std::string>& line_number = {});
// ue_f_insert: a header row appended (cp = plate, the first column = is_yw_code, not modified), the
// grids `reset` emptied and the grids `seed` given one numbered line each: by insert_line(n) when
// given (a form's own line events), else by insert_numbered_line (the fee grid dw_4 with its date
// column). The header row and the seeded lines are prepared rows.
struct f_insert_rule {
  std::vector<int> reset = {2, 3, 4};  // the check-out form also empties its claims (7)
  std::vector<int> seed = {2, 3, 4};
  std::string fee_date_column;         // the reception form's qt_date
};
void f_insert(order_grids& g, const std::string& is_yw_code, const std::string& plate, bool abswitch,
              const f_insert_rule& rule = {}, const std::function<void(int)>& insert_line = {});

// ---- Finding an order ----
enum class found { nothing, blank, loaded };
struct find_rule {
  std::string query_class = "w_wtd_repair_wtd_query_new";
  bool blank_is_nothing = false;          // the settlement form: a blank number changes nothing
  std::vector<int> blank_resets = {2, 3, 4, 6, 7};
  std::vector<int> loads = {2, 3, 4, 5, 6, 7};
  std::vector<int> replaced = {};         // grids of the previous order emptied on a load (8, 9)
  enum class remark_row { always, on_load, never } remarks = remark_row::always;
};
// ue_find: an empty header lists the unpaid, unsettled orders first; the query window gets and
// gives back istr_select; its ls_code is loaded. *number receives the chosen number.
found find_order(order_grids& g, str_select& istr_select, const find_rule& rule, std::string* number = nullptr);
// The header's rowfocuschanged: without a current row an empty header row is appended (a prepared
// row); otherwise the grids `loads` are retrieved with the row's yw_code, or the grids
// `blank_resets` emptied when it has none (blank after trimming).
struct header_row_rule {
  std::vector<int> loads = {2, 3, 4, 5};     // the check-out form: 2 … 7
  std::vector<int> blank_resets = {2, 3, 4};  // the check-out form: 2, 3, 4, 6, 7
};
void follow_header_row(order_grids& g, long currentrow, const header_row_rule& rule = {});

// ---- The lock of an approved order ----
// set_edit_protect on each grid of `grids` and DataWindow.ReadOnly on `read_only` ("Yes" locked,
// "NO" unlocked).
void lock_grids(const std::vector<grid>& grids, const grid& read_only, bool lock);

}  // namespace orderform
