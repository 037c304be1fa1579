/*
 * Tells rows the form filled in by itself from rows the user has worked on. mark_prepared stores a
 * row's values in a tracker, one per grid, which listens to the grid and keeps its marks on the
 * right rows. untouched_prepared compares a marked row with its stored values, and user_rows,
 * untouched_order and user_changes build on that answer. The trackers live in one shared map keyed
 * by engine address, and tracker_of clears out those whose grid is gone at each call.
 */
#include "repairdesk/orderform/prepared.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "forms/core/ref.h"
#include "forms/core/text.h"
#include "forms/core/value.h"
#include "forms/dw/engine.h"

namespace orderform {

namespace {

// What the core writes into a prepared row besides the user: the totals, the order's states, the
// number stamped into the lines and the settled mark of item lines.
constexpr std::array<std::string_view, 15> derived_columns{"yw_code", "zje",  "fjfzj", "clfzj", "wxfzj",
                                                           "ysje",    "fjfcb", "wxcb",  "gjljfy", "bx_lp",
                                                           "sb_sp",   "djzt", "llzt",  "pgzt",  "jz_bj"};

// The name is matched without regard to case; a column found here may change without the row
// counting as edited.
bool derived(std::string_view column) {
  return std::any_of(derived_columns.begin(), derived_columns.end(),
                     [&](std::string_view d) { return forms::equals_ignoring_case(d, column); });
}

// Two nulls are equal and a null differs from every value, so filling a null column, even with
// empty text, is an edit.
bool same(const forms::value& a, const forms::value& b) {
  if (a.is_null() || b.is_null()) return a.is_null() && b.is_null();
  return forms::compare(a, b) == 0;
}

// Rows and columns count from 1 but the vector from 0: column c is in values[c - 1].
struct mark {
  long row;
  std::vector<forms::value> values;
};

// The marks of one grid; it follows the grid's row moves as a listener.
class tracker : public forms::dw_listener {
 public:
  explicit tracker(forms::dw_engine& e) : engine_(&e), anchor_(e.anchor_ptr()) { e.add_listener(this); }
  ~tracker() override {
    if (alive()) engine_->remove_listener(this);
  }
  // The shared anchor can still be read after the engine is gone, whereas engine_ may be followed
  // only once this returns true.
  bool alive() const { return anchor_->self == engine_; }

  std::vector<mark> marks;

  // After any of these four events a row number or column position may no longer mean what it did,
  // so all marks go.
  void dw_reset() override { marks.clear(); }
  void dw_rows_reordered() override { marks.clear(); }
  void dw_definition_changed() override { marks.clear(); }
  void dw_retrieve_start() override { marks.clear(); }
  // A row inserted at the mark's own place pushes it down too: with 2 rows inserted at 3, a mark
  // on 3 moves to 5.
  void dw_rows_inserted(long row, long count) override {
    for (mark& m : marks)
      if (m.row >= row) m.row += count;
  }
  void dw_rows_removed(long row, long count) override {
    // Erasing must come before shifting: when rows 4 and 5 go, a mark on 6 becomes 4 and would
    // otherwise be erased as removed.
    std::erase_if(marks, [&](const mark& m) { return m.row >= row && m.row < row + count; });
    for (mark& m : marks)
      if (m.row >= row + count) m.row -= count;
  }

 private:
  forms::dw_engine* engine_;
  std::shared_ptr<forms::detail::anchor> anchor_;
};

std::unordered_map<const forms::dw_engine*, std::unique_ptr<tracker>>& trackers() {
  static std::unordered_map<const forms::dw_engine*, std::unique_ptr<tracker>> all;
  return all;
}

// The tracker of a grid (made when `make`), after the trackers of grids that are gone are dropped.
tracker* tracker_of(const forms::dw_engine& e, bool make) {
  auto& all = trackers();
  // This has to precede the lookup, since a new engine may get the address of a destroyed one and
  // would find its dead tracker.
  std::erase_if(all, [](const auto& kv) { return !kv.second->alive(); });
  auto it = all.find(&e);
  if (it != all.end()) return it->second.get();
  if (!make) return nullptr;
  auto t = std::make_unique<tracker>(const_cast<forms::dw_engine&>(e));
  tracker* p = t.get();
  all.emplace(&e, std::move(t));
  return p;
}

std::vector<forms::value> values_of(const forms::dw_engine& e, long row) {
  std::vector<forms::value> v;
  for (int c = 1; c <= e.column_count(); ++c) v.push_back(e.get_item(row, c));
  return v;
}

bool is_new(const forms::dw_engine& e, long row) {
  const auto s = e.get_item_status(row, 0);
  return s == forms::dw_status::new_ || s == forms::dw_status::new_modified;
}

}  // namespace

void mark_prepared(const grid& g, long row) {
  if (!g) return;
  // On an empty grid this leaves 0, which the range test below turns away.
  if (row == 0) row = g->row_count();
  if (row < 1 || row > g->row_count()) return;
  tracker* t = tracker_of(g.e(), true);
  // Keeps one mark per row, so marking again replaces the old values, which the search in
  // untouched_prepared would otherwise find first.
  std::erase_if(t->marks, [&](const mark& m) { return m.row == row; });
  t->marks.push_back({row, values_of(g.e(), row)});
}

bool untouched_prepared(const grid& g, long row) {
  if (!g || row < 1 || row > g->row_count() || !is_new(g.e(), row)) return false;
  const tracker* t = tracker_of(g.e(), false);
  if (!t) return false;
  const auto it = std::find_if(t->marks.begin(), t->marks.end(), [&](const mark& m) { return m.row == row; });
  // The count test also guards the indexing below, which relies on one stored value per column.
  if (it == t->marks.end() || static_cast<int>(it->values.size()) != g->column_count()) return false;
  for (int c = 1; c <= g->column_count(); ++c) {
    if (derived(g->column(c)->name)) continue;
    // Values are compared, not edit flags, so typing a change and then restoring the old value
    // leaves the row untouched.
    if (!same(it->values[static_cast<std::size_t>(c - 1)], g->get_item(row, c))) return false;
  }
  return true;
}

bool user_rows(const grid& g) {
  if (!g) return false;
  for (long r = 1; r <= g->row_count(); ++r) {
    const auto s = g->get_item_status(r, 0);
    if (s == forms::dw_status::data_modified) return true;
    // A row with status new_ is passed over, as nothing has been set in it.
    if (s == forms::dw_status::new_modified && !untouched_prepared(g, r)) return true;
  }
  return false;
}

bool untouched_order(const grid& header, const std::vector<grid>& lines) {
  // Without a header or a current row this is 0, which untouched_prepared answers with false.
  const long row = header ? header->get_row() : 0;
  if (!untouched_prepared(header, row)) return false;
  return std::none_of(lines.begin(), lines.end(), [](const grid& g) { return user_rows(g); });
}

long user_changes(const std::vector<grid>& grids) {
  long n = 0;
  for (const grid& g : grids) {
    if (!g) continue;
    // Deleted rows count here though user_rows ignores them: 2 deleted, 1 modified and 1 untouched
    // prepared row give 3.
    n += g->deleted_count();
    for (long r = 1; r <= g->row_count(); ++r) {
      const auto s = g->get_item_status(r, 0);
      if (s == forms::dw_status::data_modified || (s == forms::dw_status::new_modified && !untouched_prepared(g, r)))
        ++n;
    }
  }
  return n;
}

}  // namespace orderform
