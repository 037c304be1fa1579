// The settlement form's printing: the settlement sheet through the print chooser with its thirteen
// layouts (打印, and ue_saveprint, which no control starts), and the car-out pass (放行条), which
// first stores today's date as the order's car-out date.
#include <string>

#include "forms/core/datetime.h"
#include "forms/sql/transaction.h"
#include "repairdesk/orderform/printing.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

namespace {

// The chooser for the settlement sheet of the order on display; nothing without one. The order is
// printed as the database holds it: the form saves nothing first.
void print_settlement_sheet(w_repair_check_kx_hyjsd_jsd& w) {
  if (const auto request = orderform::settlement_print_request(w.grids())) orderform::open_print_chooser(*request);
}

}  // namespace

long w_repair_check_kx_hyjsd_jsd::ue_print() {
  super::ue_print();
  print_settlement_sheet(*this);
  return 1;
}

void w_repair_check_kx_hyjsd_jsd::ue_saveprint() { print_settlement_sheet(*this); }

void w_repair_check_kx_hyjsd_jsd::cb_7_clicked() {
  const forms::date today = forms::today();
  const long row = dw_1->get_row();
  if (dw_1->row_count() < 1 || row < 1) return;
  const std::string jsd_id = dw_1->get_item(row, "jsd_id").as_string();
  // A car-out date that could not be stored gives no pass ("错误" has said why).
  if (orderform::stamp_car_out(forms::sqlca(), jsd_id, today) != 1) return;
  if (const auto request = orderform::car_out_pass_request(grids())) orderform::open_print_chooser(*request);
}
