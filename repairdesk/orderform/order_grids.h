#pragma once
// The grids of an order form as the core routines see them: dw_1 the header, dw_2 items, dw_3
// parts, dw_4 fees, dw_5 the second parts grid, dw_6 remarks, dw_7 claims, dw_8 card uses, dw_9
// the reception form's quotation mark. A slot may be empty (a form without that grid).
//
// A grid is a DataWindow control on a form or a bare engine (a DataStore, in tests and benchmarks);
// row, column and focus moves go through the control when there is one, so its edit and its
// itemfocuschanged follow.
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "forms/core/value.h"
#include "forms/dw/engine.h"

namespace forms {
class datawindow;
class transaction;
}  // namespace forms

namespace orderform {

// The four order forms: the member-card settlement form, quick repair, reception, check-out. Each
// one's differences are its preset (presets.h).
enum class form_kind { settlement, quick, reception, checkout };

class grid {
 public:
  grid() = default;
  grid(forms::datawindow& control);  // NOLINT
  grid(forms::dw_engine& engine);    // NOLINT

  explicit operator bool() const { return engine_ != nullptr; }
  forms::dw_engine& e() const { return *engine_; }
  forms::dw_engine* operator->() const { return engine_; }
  forms::datawindow* control() const { return control_; }

  long retrieve(const forms::args& a = {}) const;
  int reset() const;
  long insert_row(long before) const { return engine_->insert_row(before); }
  // A row before row 1, which in an empty grid is its first row.
  long insert_top() const { return engine_->insert_row(engine_->row_count() > 0 ? 1 : 0); }
  int set_row(long row) const;
  int scroll_to_row(long row) const;
  int set_column(forms::dw_col col) const;
  int accept_text() const;  // 1 accepted (or nothing to accept), -1 refused
  void setfocus() const;    // a control only

 private:
  forms::dw_engine* engine_ = nullptr;
  forms::datawindow* control_ = nullptr;
};

struct order_grids {
  std::array<grid, 10> dw;  // dw[1] … dw[9]; dw[0] unused
  grid& operator[](int n) { return dw.at(static_cast<std::size_t>(n)); }
  const grid& operator[](int n) const { return dw.at(static_cast<std::size_t>(n)); }
  grid& header() { return dw[1]; }
  // The grids of the numbers given that the form has, in that order.
  std::vector<grid> pick(std::initializer_list<int> numbers) const;
  std::vector<grid> pick(const std::vector<int>& numbers) const;
};

// Binds the grids to the transaction in the order given (each form's preset has its order).
void bind_grids(order_grids& g, const std::vector<int>& order, forms::transaction& t);

// Pending changes: modified + deleted rows of the grids.
long pending_changes(const std::vector<grid>& grids);

}  // namespace orderform
