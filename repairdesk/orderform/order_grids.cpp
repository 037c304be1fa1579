/*
 * Lets the order routines work on a grid without knowing whether a control or a bare engine stands
 * behind it. A grid holds plain pointers and owns nothing, so copies returned by pick reach the
 * same rows. Because pick leaves out empty slots, the loops over its result need no test for a
 * missing grid.
 */
#include "repairdesk/orderform/order_grids.h"

#include "forms/dwui/datawindow.h"
#include "forms/sql/transaction.h"

namespace orderform {

grid::grid(forms::datawindow& control) : engine_(&control.engine()), control_(&control) {}
grid::grid(forms::dw_engine& engine) : engine_(&engine) {}

// An empty grid has both pointers null, so callers test it with operator bool before this and the
// forwarders below.
long grid::retrieve(const forms::args& a) const { return control_ ? control_->retrieve(a) : engine_->retrieve(a); }
int grid::reset() const { return control_ ? control_->reset() : engine_->reset(); }
int grid::set_row(long row) const { return control_ ? control_->set_row(row) : engine_->set_row(row); }
int grid::scroll_to_row(long row) const {
  return control_ ? control_->scroll_to_row(row) : engine_->scroll_to_row(row);
}
int grid::set_column(forms::dw_col col) const {
  return control_ ? control_->set_column(col) : engine_->set_column(col);
}
int grid::accept_text() const { return control_ ? control_->accept_text() : engine_->accept_text(); }
void grid::setfocus() const {
  if (control_) control_->setfocus();
}

std::vector<grid> order_grids::pick(std::initializer_list<int> numbers) const {
  return pick(std::vector<int>(numbers));
}

std::vector<grid> order_grids::pick(const std::vector<int>& numbers) const {
  std::vector<grid> out;
  // Order and repeats are kept. A number outside 0 to 9 throws std::out_of_range, through at() in
  // operator[].
  for (int n : numbers)
    if ((*this)[n]) out.push_back((*this)[n]);
  return out;
}

void bind_grids(order_grids& g, const std::vector<int>& order, forms::transaction& t) {
  for (const grid& x : g.pick(order)) x->settransobject(t);
}

long pending_changes(const std::vector<grid>& grids) {
  long n = 0;
  for (const grid& x : grids) n += x->modified_count() + x->deleted_count();
  return n;
}

}  // namespace orderform
