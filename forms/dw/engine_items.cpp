// Items: reading and writing the cells of rows, their originals and their statuses.
#include "forms/dw/engine.h"

#include "forms/dw/storage_p.h"
#include "forms/dw/util.h"

namespace forms {

using detail::dw_column_data;

// ---- Items ----------------------------------------------------------------------------------------

int dw_engine::column_number(std::string_view name) const {
  // The name is trimmed and lowercased before the lookup. The index holds zero-based positions
  // while callers get numbers from 1, which leaves 0 to mean an unknown name.
  auto it = col_index_.find(dwu::lower(dwu::trim(name)));
  return it == col_index_.end() ? 0 : it->second + 1;
}

const dw_column* dw_engine::column(int number) const {
  if (number < 1 || number > column_count()) return nullptr;
  return &def_->columns[static_cast<std::size_t>(number - 1)];
}

// Turns a column given by number or by name into a zero-based index, or -1 when there is none.
// Number 3 gives 2; an unknown name gives 0 from column_number and so -1 here. Callers must test
// for a negative result before indexing cols_.
int dw_engine::resolve(dw_col col) const {
  if (col.name.data() == nullptr || (col.name.empty() && col.number != 0)) {
    return (col.number >= 1 && col.number <= column_count()) ? col.number - 1 : -1;
  }
  return column_number(col.name) - 1;
}

// A row has an entry in originals_ only once a snapshot was taken. Without one its cells still are
// the originals, so the current value is the answer in both cases.
value dw_engine::read(std::uint32_t id, int col, bool original) const {
  if (original) {
    auto it = originals_.find(id);
    if (it != originals_.end()) return it->second[static_cast<std::size_t>(col)];
  }
  return cols_[static_cast<std::size_t>(col)]->get(id);
}

value dw_engine::get_item(long row, dw_col col, dw_buffer buf, bool original) const {
  std::uint32_t id = id_at(row, buf);
  int c = resolve(col);
  if (c < 0) {
    // Real columns are looked up first, so a computed one of the same name is hidden. Computed
    // values are worked out by row number from current data, hence only for the primary buffer and
    // not for originals.
    if (!col.name.empty() && buf == dw_buffer::primary && !original) {
      int k = computed_index(col.name);
      if (k >= 0) return computed_value(col.name, row);
    }
    throw runtime_error(error_kind::not_found, "数据窗口没有此列：" +
                                                   (col.name.empty() ? std::to_string(col.number) : std::string(col.name)));
  }
  return read(id, c, original);
}

std::optional<std::string> dw_engine::get_item_string(long row, dw_col col, dw_buffer buf, bool original) const {
  return get_item(row, col, buf, original).get_string();
}
std::optional<double> dw_engine::get_item_number(long row, dw_col col, dw_buffer buf, bool original) const {
  return get_item(row, col, buf, original).get_double();
}
std::optional<decimal> dw_engine::get_item_decimal(long row, dw_col col, dw_buffer buf, bool original) const {
  return get_item(row, col, buf, original).get_decimal();
}
std::optional<date> dw_engine::get_item_date(long row, dw_col col, dw_buffer buf, bool original) const {
  return get_item(row, col, buf, original).get_date();
}
std::optional<datetime> dw_engine::get_item_datetime(long row, dw_col col, dw_buffer buf, bool original) const {
  return get_item(row, col, buf, original).get_datetime();
}
std::optional<forms::time> dw_engine::get_item_time(long row, dw_col col, dw_buffer buf, bool original) const {
  return get_item(row, col, buf, original).get_time();
}

// The overloads with if_null go through the ones above: the substitute stands in only for an empty
// result, and an unknown column still throws.
std::string dw_engine::get_item_string(long row, dw_col col, std::string_view if_null, dw_buffer buf, bool original) const {
  auto v = get_item_string(row, col, buf, original);
  return v ? std::move(*v) : std::string(if_null);
}
double dw_engine::get_item_number(long row, dw_col col, double if_null, dw_buffer buf, bool original) const {
  return get_item_number(row, col, buf, original).value_or(if_null);
}
decimal dw_engine::get_item_decimal(long row, dw_col col, const decimal& if_null, dw_buffer buf, bool original) const {
  return get_item_decimal(row, col, buf, original).value_or(if_null);
}
date dw_engine::get_item_date(long row, dw_col col, const date& if_null, dw_buffer buf, bool original) const {
  return get_item_date(row, col, buf, original).value_or(if_null);
}
datetime dw_engine::get_item_datetime(long row, dw_col col, const datetime& if_null, dw_buffer buf, bool original) const {
  return get_item_datetime(row, col, buf, original).value_or(if_null);
}
forms::time dw_engine::get_item_time(long row, dw_col col, const forms::time& if_null, dw_buffer buf, bool original) const {
  return get_item_time(row, col, buf, original).value_or(if_null);
}

// Converts and checks the width before storing, so a false return leaves the cell untouched. It
// neither takes a snapshot nor marks anything modified; set_item does that around it.
bool dw_engine::write(std::uint32_t id, int col, const value& v) {
  const auto& type = def_->columns[static_cast<std::size_t>(col)].type;
  auto conv = detail::convert_to(type, v, true);
  if (!conv || detail::exceeds_width(type, *conv)) return false;
  cols_[static_cast<std::size_t>(col)]->put(id, *conv);
  touch();
  return true;
}

// Keeps the cells of the whole row as they are now. Only the first call for a row counts, so later
// edits cannot replace the originals, and it must run before the cell is written or the new value
// would be kept as the original.
void dw_engine::snapshot(std::uint32_t id) {
  if (originals_.count(id)) return;
  std::vector<value> vals;
  vals.reserve(cols_.size());
  for (auto& c : cols_) vals.push_back(c->get(id));
  originals_.emplace(id, std::move(vals));
}

// Flags the column and moves the row on: not_modified becomes data_modified and new_ becomes
// new_modified. The two modified states stay as they are.
void dw_engine::mark_modified(std::uint32_t id, int col) {
  cols_[static_cast<std::size_t>(col)]->set_modified(id, true);
  auto& st = row_status_[id];
  if (st == static_cast<std::uint8_t>(dw_status::not_modified)) st = static_cast<std::uint8_t>(dw_status::data_modified);
  else if (st == static_cast<std::uint8_t>(dw_status::new_)) st = static_cast<std::uint8_t>(dw_status::new_modified);
}

int dw_engine::set_item(long row, dw_col col, const value& v) {
  if (row < 1 || row > row_count()) return -1;  // the totals of an empty grid are set on row 0
  std::uint32_t id = primary_[static_cast<std::size_t>(row - 1)];
  int c = resolve(col);
  if (c < 0) return -1;
  auto st = static_cast<dw_status>(row_status_[id]);
  // Only rows that exist in the database need originals, which update() puts in its WHERE clause;
  // new rows are inserted from their current cells. If the write below is refused, the snapshot
  // stays behind but equals the cells.
  if (st == dw_status::not_modified || st == dw_status::data_modified) snapshot(id);
  if (!write(id, c, v)) return -1;
  mark_modified(id, c);
  notify([&](dw_listener* l) { l->dw_item_changed(row, c + 1); });
  return 1;
}

// Stores a value without flagging the column or changing the row's status, so this call alone
// gives update() nothing to send.
int dw_engine::set_item_quiet(long row, dw_col col, const value& v, dw_buffer buf) {
  std::uint32_t id = id_at(row, buf);
  int c = resolve(col);
  if (c < 0) return -1;
  auto conv = detail::convert_to(def_->columns[static_cast<std::size_t>(c)].type, v, true);
  if (!conv) return -1;
  cols_[static_cast<std::size_t>(c)]->put(id, *conv);
  // An unmodified column must have the same original and current value, so the snapshot follows: 5
  // set quietly to 7 gives an original of 7. A column already modified keeps its old original.
  if (auto it = originals_.find(id); it != originals_.end() && !cols_[static_cast<std::size_t>(c)]->modified(id))
    it->second[static_cast<std::size_t>(c)] = *conv;
  touch();
  if (buf == dw_buffer::primary) notify([&](dw_listener* l) { l->dw_item_changed(row, c + 1); });
  return 1;
}

// An empty name with number 0 asks for the status of the row itself. A column has just two states,
// data_modified or not_modified, even in a new row.
dw_status dw_engine::get_item_status(long row, dw_col col, dw_buffer buf) const {
  std::uint32_t id = id_at(row, buf);
  if (col.name.empty() && col.number == 0) return static_cast<dw_status>(row_status_[id]);
  int c = resolve(col);
  if (c < 0) throw runtime_error(error_kind::not_found, "数据窗口没有此列");
  return cols_[static_cast<std::size_t>(c)]->modified(id) ? dw_status::data_modified : dw_status::not_modified;
}

// Drops the column flags and the snapshot but leaves row_status_ alone; the caller has to set it.
// The cells keep their current values, which thereby become the originals.
void dw_engine::clear_status(std::uint32_t id) {
  for (auto& c : cols_) c->set_modified(id, false);
  originals_.erase(id);
}

int dw_engine::set_item_status(long row, dw_col col, dw_buffer buf, dw_status s) {
  std::uint32_t id = id_at(row, buf);
  auto& st = row_status_[id];
  auto cur = static_cast<dw_status>(st);
  bool is_new = cur == dw_status::new_ || cur == dw_status::new_modified;
  if (col.name.empty() && col.number == 0) {
    switch (s) {
      case dw_status::not_modified:
        clear_status(id);
        // A new row goes back to new_, not to not_modified, since it still has no row in the
        // database.
        st = static_cast<std::uint8_t>(is_new ? dw_status::new_ : dw_status::not_modified);
        break;
      case dw_status::data_modified:
        if (cur == dw_status::not_modified) {
          // The snapshot fixes the present cells as the originals before later edits. No column is
          // flagged here, so update() sends no UPDATE for the row until one is.
          snapshot(id);
          st = static_cast<std::uint8_t>(dw_status::data_modified);
        } else if (cur == dw_status::new_) {
          st = static_cast<std::uint8_t>(dw_status::new_modified);
        }
        break;
      case dw_status::new_:
        if (cur == dw_status::new_modified) {
          clear_status(id);
          st = static_cast<std::uint8_t>(dw_status::new_);
        } else if (!is_new) {
          // A row that is not new goes straight to new_modified, so the next update() inserts it
          // from its current cells.
          st = static_cast<std::uint8_t>(dw_status::new_modified);
        }
        break;
      case dw_status::new_modified:
        st = static_cast<std::uint8_t>(dw_status::new_modified);
        break;
    }
  } else {
    int c = resolve(col);
    if (c < 0) return -1;
    auto& cd = *cols_[static_cast<std::size_t>(c)];
    if (s == dw_status::data_modified || s == dw_status::new_modified) {
      // Must come before mark_modified, which changes the row's status; cur still holds the status
      // from before.
      if (cur == dw_status::not_modified) snapshot(id);
      mark_modified(id, c);
    } else {
      cd.set_modified(id, false);
      bool any = false;
      for (auto& x : cols_) any = any || x->modified(id);
      // The row falls back to not_modified only when its last flagged column is cleared: with two
      // flagged, clearing one leaves it data_modified. A new_modified row keeps its status, and
      // the cell keeps its edited value.
      if (!any && cur == dw_status::data_modified) {
        originals_.erase(id);
        st = static_cast<std::uint8_t>(dw_status::not_modified);
      }
    }
  }
  touch();
  return 1;
}

}  // namespace forms
