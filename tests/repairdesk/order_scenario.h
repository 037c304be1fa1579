#pragma once
// A quick-repair order put together in the forms' own DataWindow objects and saved the way the
// order forms save: lines cleaned and stamped, totals, states, a new customer in the order's unit
// of work, the remarks, claims and card uses after its COMMIT. Used by the save tests, the two-
// process race and the benchmarks.
#include <memory>
#include <optional>
#include <string>

#include "forms/dw/datastore.h"
#include "repairdesk/orderform/order_grids.h"
#include "repairdesk/orderform/save.h"

namespace order_scenario {

struct order {
  std::array<std::unique_ptr<forms::datastore>, 10> ds;
  orderform::order_grids grids;
  orderform::form_kind kind = orderform::form_kind::quick;
  std::string is_yw_code;
  forms::datastore& operator[](int n) { return *ds.at(static_cast<std::size_t>(n)); }
};

// The grids of a form as DataStores on sqlca.
std::unique_ptr<order> make_order(orderform::form_kind kind);

// A new order numbered `number` with one line in each line grid, a remark, the claims row and, when
// asked, a card use, for the plate (a plate no customer has makes the save register one).
void fill_new_order(order& o, const std::string& number, const std::string& plate, bool card_use = true,
                    int item_lines = 1);

struct save_options {
  bool register_customer = true;  // a new plate becomes a customer in the order's unit of work
  std::string operid = "07";
};
// Cleans, stamps, totals and saves as the quick-repair form does; the save_unit outcome.
orderform::save_outcome save_like_quick_repair(order& o, const save_options& opt = {});

// Saves as the form of o.kind does, by its preset: the check-out form fills the line numbers and
// keeps every line, the others clean and stamp; totals, states; no customer. The save_unit outcome.
orderform::save_outcome save_by_preset(order& o);

}  // namespace order_scenario
