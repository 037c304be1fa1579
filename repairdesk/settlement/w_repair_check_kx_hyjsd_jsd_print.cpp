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
  // The totals of the lines on screen, so that a save that follows stores what they add to.
  w.trigger_event("ue_sum");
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
  // A car-out date that could not be stored gives no pass ("错误" has said why).
  orderform::car_out_pass(forms::sqlca(), grids(), forms::today());
}
