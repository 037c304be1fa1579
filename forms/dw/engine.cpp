// The engine: its definition, listeners, rows and the current row, drop-down children, and the
// database error box.
#include "forms/dw/engine.h"

#include <algorithm>
#include <iostream>
#include <mutex>

#include "forms/dw/storage_p.h"
#include "forms/dw/util.h"
#include "forms/sql/transaction.h"

namespace forms {

using detail::dw_column_data;

namespace detail {
// Compares the lists position by position, as far as the shorter one reaches, and describes the
// first pair that differs; an empty result means none did. Ignoring case, a selected name may
// match the column's name or the last part of its dbname.
std::string misplaced_column(const dw_definition& def, const std::vector<std::string>& selected) {
  for (std::size_t i = 0; i < def.columns.size() && i < selected.size(); ++i) {
    const dw_column& c = def.columns[i];
    std::string db = c.dbname;
    // For a dbname such as a.b.mc the last dot counts, leaving mc; a dbname without a dot is
    // compared whole.
    if (const auto dot = db.rfind('.'); dot != std::string::npos) db = db.substr(dot + 1);
    const std::string got = dwu::lower(dwu::trim(selected[i]));
    if (got == dwu::lower(c.name) || (!db.empty() && got == dwu::lower(db))) continue;
    return "数据窗口 " + def.name + " 的查询第 " + std::to_string(i + 1) + " 列是 " + selected[i] +
           "，而对象的第 " + std::to_string(i + 1) + " 列是 " + c.name + (db.empty() || db == c.name ? "" : "（" + c.dbname + "）") +
           "，两者的列序不一致。";
  }
  return {};
}
}  // namespace detail

const char* status_name(dw_status s) {
  switch (s) {
    case dw_status::not_modified: return "NotModified!";
    case dw_status::data_modified: return "DataModified!";
    case dw_status::new_: return "New!";
    case dw_status::new_modified: return "NewModified!";
  }
  return "NotModified!";
}

namespace {
// Guards both boxes, the plain and the coded one.
std::mutex box_mutex;
dw_error_box& box() {
  static dw_error_box b;
  return b;
}
}  // namespace

void set_dw_error_box(dw_error_box b) {
  std::lock_guard lock(box_mutex);
  box() = std::move(b);
}

namespace {
dw_error_box_coded& coded_box() {
  static dw_error_box_coded b;
  return b;
}
}  // namespace

void set_dw_error_box_coded(dw_error_box_coded b) {
  std::lock_guard lock(box_mutex);
  coded_box() = std::move(b);
}

namespace {
// A depth instead of a flag, so that the end of an inner silence leaves an outer one in force.
int silence_depth = 0;
}

dw_error_box_silence::dw_error_box_silence() { ++silence_depth; }
dw_error_box_silence::~dw_error_box_silence() { --silence_depth; }
bool dw_error_box_silence::active() { return silence_depth > 0; }

// ---- Construction and definitions -----------------------------------------------------------------

dw_engine::dw_engine() : def_(std::make_shared<dw_definition>()) {}

dw_engine::~dw_engine() = default;

int dw_engine::set_dataobject(std::string_view name) {
  std::string n(dwu::trim(name));
  if (n.empty()) {
    dataobject_.clear();
    set_definition(std::make_shared<dw_definition>());
    return 1;
  }
  std::string err;
  auto d = find_dw_definition(n, &err);
  dataobject_ = n;
  if (!d) {
    set_definition(std::make_shared<dw_definition>());
    // set_definition took the name from the empty definition, so the requested one is put back:
    // after a failure dataobject() still tells what was asked for.
    dataobject_ = n;
    return -1;
  }
  set_definition(d);
  dataobject_ = n;
  return 1;
}

// Replaces what depends on the columns: rows, children, filter, sort and cached expressions.
// Transaction, listeners and event target stay. The engine keeps a copy of its own, which it can
// change while d stays const.
void dw_engine::set_definition(std::shared_ptr<const dw_definition> d) {
  bool had_row = current_row_ != 0;
  def_ = std::make_shared<dw_definition>(*d);
  dataobject_ = def_->name;
  children_.clear();
  filter_text_.clear();
  sort_text_.clear();
  filter_expr_.reset();
  sort_keys_.clear();
  expr_cache_.clear();
  read_only_ = def_->read_only;
  retrieved_once_ = false;
  clear_rows();
  current_row_ = 0;
  current_id_ = no_row;
  current_col_ = def_->columns.empty() ? 0 : 1;
  // The first column with a tab order gets the focus.
  for (std::size_t i = 0; i < def_->columns.size(); ++i)
    if (def_->columns[i].tab_order > 0) {
      current_col_ = static_cast<int>(i) + 1;
      break;
    }
  // Creates the column stores, into which load_own_rows then puts its values, so this order is
  // fixed.
  compile_definition();
  load_own_rows();
  (void)had_row;
  notify([](dw_listener* l) { l->dw_definition_changed(); });
}

// Columns come first because compile gets this engine as the environment for names.
// computed_exprs_ takes one entry per computed field whatever the outcome, so that an index into
// def_->computed fits both lists.
void dw_engine::compile_definition() {
  col_index_.clear();
  cols_.clear();
  for (std::size_t i = 0; i < def_->columns.size(); ++i) {
    col_index_[dwu::lower(def_->columns[i].name)] = static_cast<int>(i);
    cols_.push_back(std::make_unique<dw_column_data>(def_->columns[i].type.kind));
  }
  computed_exprs_.clear();
  for (const auto& c : def_->computed) {
    std::string err;
    computed_exprs_.push_back(dw_expression::compile(c.expression, *this, err));
  }
}

void dw_engine::load_own_rows() {
  if (def_->rows.empty()) return;
  for (const auto& r : def_->rows) {
    std::uint32_t id = new_row_id();
    for (std::size_t c = 0; c < cols_.size() && c < r.size(); ++c) cols_[c]->put(id, r[c]);
    // new_row_id marked the row new; as not modified it is treated like a retrieved one, so
    // delete_row moves it to the delete buffer.
    row_status_[id] = static_cast<std::uint8_t>(dw_status::not_modified);
    primary_.push_back(id);
    order_.push_back(id);
  }
  touch();
  if (current_row_ == 0) {  // as after a retrieve, without an event
    current_row_ = 1;
    current_id_ = primary_.front();
  }
  notify([&](dw_listener* l) { l->dw_rows_inserted(1, row_count()); });
}

int dw_engine::settransobject(transaction& t) {
  trans_ = &t;
  trans_anchor_ = t.anchor_ptr();
  for (auto& [k, child] : children_) child->settransobject(t);
  return 1;
}

// ---- Notifications --------------------------------------------------------------------------------

void dw_engine::add_listener(dw_listener* l) {
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void dw_engine::remove_listener(dw_listener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void dw_engine::notify(const std::function<void(dw_listener*)>& f) const {
  // A copy lets a callback add or remove listeners without disturbing the loop; the change counts
  // from the next notification.
  auto copy = listeners_;
  for (auto* l : copy) f(l);
}

value dw_engine::raise(std::string_view name, const args& a) {
  object* t = target_ ? target_ : this;
  return t->trigger_event(name, a);
}

// With no function installed there is no edited text to take over, which counts as accepted.
int dw_engine::accept_text() { return accept_text_ ? accept_text_() : 1; }

// ---- Rows -----------------------------------------------------------------------------------------

std::uint32_t dw_engine::new_row_id() {
  std::uint32_t id;
  // Ids index the column stores and row_status_, and those of deleted new rows are used again, the
  // last freed first. Such a slot still holds the old row's values, so values, modified marks and
  // originals are wiped before it is handed out.
  if (!free_ids_.empty()) {
    id = free_ids_.back();
    free_ids_.pop_back();
    for (auto& c : cols_) {
      c->set_null(id);
      c->set_modified(id, false);
    }
    originals_.erase(id);
  } else {
    id = next_id_++;
    for (auto& c : cols_) c->resize(next_id_);
    row_status_.resize(next_id_);
  }
  row_status_[id] = static_cast<std::uint8_t>(dw_status::new_);
  return id;
}

// Ids start again at 0 afterwards, so whatever is keyed by an old id has to go too. The column
// stores are replaced by empty ones of the same kind. Setting the current row is left to the
// caller.
void dw_engine::clear_rows() {
  primary_.clear();
  filter_.clear();
  delete_.clear();
  order_.clear();
  originals_.clear();
  free_ids_.clear();
  next_id_ = 0;
  row_status_.clear();
  for (auto& c : cols_) c = std::make_unique<dw_column_data>(c->kind);
  touch();
}

int dw_engine::reset() {
  clear_rows();
  // Set directly, not through set_current, so that listeners get dw_reset alone. Filter and sort
  // stay set.
  current_row_ = 0;
  current_id_ = no_row;
  notify([](dw_listener* l) { l->dw_reset(); });
  return 1;
}

long dw_engine::insert_row(long before) {
  if (cols_.empty()) return -1;
  long n = row_count();
  if (before < 0 || before > n) return -1;
  std::uint32_t id = new_row_id();
  // Initial values go straight into the stores, so the row's status stays new_ and modified_count
  // does not count it.
  for (std::size_t c = 0; c < cols_.size(); ++c) cols_[c]->put(id, def_->columns[c].initial);
  long at = before == 0 ? n + 1 : before;
  // In the order of rows, before the row it is inserted before (an appended row comes last).
  if (before == 0) {
    order_.push_back(id);
  } else {
    // Read before primary_ changes. The place in order_ is searched by id because order_ also
    // holds filtered rows, so row numbers do not fit it.
    const std::uint32_t next = primary_[static_cast<std::size_t>(at - 1)];
    order_.insert(std::find(order_.begin(), order_.end(), next), id);
  }
  primary_.insert(primary_.begin() + (at - 1), id);
  touch();
  // A row inserted before the current one moves it down: the same row stays current.
  const long old = current_row_;
  // With row 3 current, an insert before row 2 makes it 4. A current row of 0 is below at and
  // stays 0 for the check that follows.
  if (current_row_ >= at) ++current_row_;
  notify([&](dw_listener* l) { l->dw_rows_inserted(at, 1); });
  if (current_row_ == 0) set_current(at, true);
  else if (current_row_ != old) notify([&](dw_listener* l) { l->dw_current_row_changed(old, current_row_); });
  return at;
}

int dw_engine::delete_row(long row) {
  if (row == 0) row = current_row_;
  if (row < 1 || row > row_count()) return -1;
  std::uint32_t id = primary_[static_cast<std::size_t>(row - 1)];
  primary_.erase(primary_.begin() + (row - 1));
  order_.erase(std::find(order_.begin(), order_.end(), id));
  auto st = static_cast<dw_status>(row_status_[id]);
  if (st == dw_status::new_ || st == dw_status::new_modified) {
    free_ids_.push_back(id);  // never stored: nothing to delete
  } else {
    // The id is not freed, so the values stay in the column stores while the row waits in the
    // delete buffer.
    delete_.push_back(id);
  }
  touch();
  long n = row_count();
  if (row == current_row_) {
    notify([&](dw_listener* l) { l->dw_rows_removed(row, 1); });
    // The row that moved up takes the place, or else the new last one: of 5 rows, deleting 2 leads
    // to 2, deleting 5 to 4.
    long next = n == 0 ? 0 : (row <= n ? row : n);
    set_current(next, true, true);  // another row is current now, also at the same number
    return 1;
  }
  // A row deleted before the current one moves it up: the same row stays current.
  const long old = current_row_;
  if (current_row_ > row) --current_row_;
  notify([&](dw_listener* l) { l->dw_rows_removed(row, 1); });
  if (current_row_ != old) notify([&](dw_listener* l) { l->dw_current_row_changed(old, current_row_); });
  return 1;
}

long dw_engine::modified_count() const {
  long n = 0;
  for (const auto* b : {&primary_, &filter_})
    for (auto id : *b) {
      auto st = static_cast<dw_status>(row_status_[id]);
      if (st == dw_status::data_modified || st == dw_status::new_modified) ++n;
    }
  return n;
}

long dw_engine::buffer_count(dw_buffer b) const { return static_cast<long>(buffer(b).size()); }

const std::vector<std::uint32_t>& dw_engine::buffer(dw_buffer b) const {
  switch (b) {
    case dw_buffer::filter: return filter_;
    case dw_buffer::delete_: return delete_;
    default: return primary_;
  }
}

std::uint32_t dw_engine::id_at(long row, dw_buffer buf) const {
  const auto& b = buffer(buf);
  // Checked before the cast below, which would turn row 0 into a huge index.
  if (row < 1 || row > static_cast<long>(b.size())) throw_index(row, static_cast<long>(b.size()), "行");
  return b[static_cast<std::size_t>(row - 1)];
}

// ---- Current row and column -----------------------------------------------------------------------

void dw_engine::set_current(long row, bool raise_event, bool force) {
  long old = current_row_;
  current_row_ = row;
  current_id_ = row >= 1 && row <= row_count() ? primary_[static_cast<std::size_t>(row - 1)] : no_row;
  if (old == row && !force) return;
  notify([&](dw_listener* l) { l->dw_current_row_changed(old, row); });
  // Raised last, so a script sees the new row in get_row() and the listeners have been told
  // already.
  if (raise_event) raise("rowfocuschanged", {value(static_cast<long long>(row))});
}

// Looks for current_id_ in the rebuilt primary buffer: a row sorted from 5 to 2 changes the number
// and tells the listeners, without an event. If it is gone, the forced set_current reports row 1
// even when the lost row was number 1 too.
void dw_engine::follow_current() {
  const long n = row_count();
  if (current_id_ != no_row) {
    const auto it = std::find(primary_.begin(), primary_.end(), current_id_);
    if (it != primary_.end()) {
      const long old = current_row_;
      current_row_ = static_cast<long>(it - primary_.begin()) + 1;
      if (current_row_ != old) notify([&](dw_listener* l) { l->dw_current_row_changed(old, current_row_); });
      return;
    }
  }
  // The current row is filtered out, or there was none: the first row, or none.
  set_current(n > 0 ? 1 : 0, true, current_id_ != no_row && n > 0);
}

int dw_engine::set_row(long row) {
  if (row < 1 || row > row_count()) return -1;
  set_current(row, true);
  return 1;
}

int dw_engine::scroll_to_row(long row) {
  long n = row_count();
  if (n == 0) return -1;
  // Both ends are clamped: of 10 rows, 25 becomes 10 and -3 becomes 1.
  if (row < 1) row = 1;
  if (row > n) row = n;
  set_current(row, true);
  return 1;
}

std::string dw_engine::get_column_name() const {
  if (current_col_ < 1 || current_col_ > column_count()) return {};
  return def_->columns[static_cast<std::size_t>(current_col_ - 1)].name;
}

int dw_engine::set_column(dw_col col) {
  int c = resolve(col);
  if (c < 0) return -1;
  int old = current_col_;
  current_col_ = c + 1;
  if (old != current_col_) notify([&](dw_listener* l) { l->dw_current_column_changed(old, c + 1); });
  return 1;
}

std::size_t dw_engine::memory_used() const {
  std::size_t b = sizeof(*this);
  for (const auto& c : cols_) b += c->bytes();
  b += row_status_.capacity() + (primary_.capacity() + filter_.capacity() + delete_.capacity() + free_ids_.capacity()) * 4;
  for (const auto& [k, v] : originals_) b += 64 + v.capacity() * sizeof(value);
  return b;
}

// ---- Drop-down children ---------------------------------------------------------------------------

void dw_engine::ensure_child_retrieved(dw_engine& child) {
  // get_child comes here each time, so a child that had no transaction is retrieved at the first
  // call after it got one.
  if (child.retrieved_once_ || !child.trans_) return;
  child.retrieve();
}

int dw_engine::get_child(dw_col col, dw_engine*& out) {
  out = nullptr;
  int c = resolve(col);
  if (c < 0) return -1;
  const auto& e = def_->columns[static_cast<std::size_t>(c)].edit;
  if (e.style != "dddw") return -1;
  auto it = children_.find(c);
  if (it == children_.end()) {
    auto child = std::make_unique<dw_engine>();
    // The child is stored only once its definition has loaded, so a name not found is tried anew
    // at the next call.
    if (child->set_dataobject(e.dddw_name) != 1) return -1;
    if (trans_) child->settransobject(*trans_);
    it = children_.emplace(c, std::move(child)).first;
  }
  ensure_child_retrieved(*it->second);
  // children_ keeps ownership; the pointer holds until set_definition drops the children.
  out = it->second.get();
  return 1;
}

dw_engine* dw_engine::child_for(int column) {
  dw_engine* c = nullptr;
  return get_child(column, c) == 1 ? c : nullptr;
}

void dw_engine::raise_dberror(long code, const std::string& text, const std::string& syntax, dw_buffer buf, long row) {
  value r = raise("dberror", {value(static_cast<long long>(code)), value(text), value(syntax),
                              value(static_cast<long long>(static_cast<int>(buf))), value(static_cast<long long>(row))});
  // The silence is checked after the event, so a dberror script runs in either case.
  if (r.as_long() == 1 || silence_depth > 0) return;
  dw_error_box b;
  dw_error_box_coded bc;
  {
    // The boxes are copied under the lock and called without it: box_mutex is not recursive, and a
    // box that installs another one would otherwise block itself.
    std::lock_guard lock(box_mutex);
    b = box();
    bc = coded_box();
  }
  if (bc) bc(code, text);
  else if (b) b(text);
  else std::cerr << "DataWindow error: " << text << "\n";
}

}  // namespace forms
