#pragma once
// What the forms hand the print chooser: the settlement sheet with its thirteen layouts, the work
// order with its five, the car-out pass; the car-out stamp; the claim receipts.
#include <optional>
#include <string>

#include "appcore/globals/structures.h"
#include "forms/core/datetime.h"
#include "repairdesk/orderform/order_grids.h"

namespace forms {
class window;
}

namespace orderform {

// The request for the order of the header's current row (nullopt without one). The settlement
// sheet and the work order also set gi_rowcount to the lines of dw_2, dw_3 and dw_4 plus 3.
std::optional<str_print> settlement_print_request(const order_grids& g);
std::optional<str_print> work_order_print_request(const order_grids& g);
std::optional<str_print> car_out_pass_request(const order_grids& g);
// Opens the print chooser with the request (it prints by itself; nothing is read back).
void open_print_chooser(const str_print& request);

// cc_date := the day for the order of the header's current row, in a unit of work of its own that
// first compares and moves on the order's change counter. 1 stored (also for a row never stored:
// nothing to stamp); 0 another workstation wrote the order since the window read it: nothing
// written, order_changed_text shown, the window keeps what it holds; -1 rolled back after "错误"
// with the database's text.
int stamp_car_out(forms::transaction& t, const grid& header, const forms::date& day);

// 放行条: cc_date := the day for the header's current order (stamp_car_out), then the car-out pass
// through the print chooser. 1 the chooser opened; 0 no order on screen; -1 the date was not
// stored (a box has said why): no pass.
int car_out_pass(forms::transaction& t, const order_grids& g, const forms::date& day);

// The insurance ("bx") or warranty ("sp") claim receipt of the order; when it returns the open
// windows of `close_class` (the check-out list w_repair_check_jsd) close, except the calling window
// (the check-out form, whose descendant carries that class, stays open).
enum class claim_kind { insurance, warranty };
void open_claim_receipt(claim_kind kind, const std::string& yw_code,
                        const std::string& close_class = "w_repair_check_jsd", const forms::window* caller = nullptr);

}  // namespace orderform
