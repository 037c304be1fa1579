#pragma once
// The DataWindow engine: the rows of a DataWindow object in their primary, filter and delete
// buffers, with row and column status, the current row and column, retrieval and update through a
// transaction, filter, sort and find, computed fields, describe and modify. It has no window: a
// DataStore is this engine alone, and the DataWindow control shows one.
//
// Rows and columns are numbered from 1; column numbers follow the definition's column list.
// A row number outside the buffer is the runtime error index_out_of_bounds, except for set_item,
// which returns -1.
//
// Events (raised by name on the event target, the engine itself unless set_event_target says
// otherwise, so scripts declare them as on any object):
//   rowfocuschanged(long currentrow)  whenever the current row changes, also to 0, also during
//                                     retrieve, insert_row and delete_row; never by reset
// The current row is a row, not a number: rows inserted or deleted before it, a sort and a filter
// that keeps it change its number (get_row()) but not the row, and raise nothing; a filter that
// hides it makes row 1 (or none) current and raises rowfocuschanged.
//   retrieveend(long rowcount)        after every retrieve
//   dberror(long sqldbcode, string sqlerrtext, string sqlsyntax, long buffer, long row)
//                                     a failed retrieve or update; result 1 suppresses the error box
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "forms/core/object.h"
#include "forms/core/value.h"
#include "forms/dw/definition.h"
#include "forms/dw/expression.h"

namespace forms {

class transaction;
class statement_cache;

// The text of an UPDATE or DELETE that found its row no longer as it was retrieved.
inline constexpr const char* dw_row_changed_text = "该行数据在检索之后已被修改或删除，不能保存。";

enum class dw_buffer { primary = 0, delete_ = 1, filter = 2 };
enum class dw_status { not_modified = 0, data_modified = 1, new_ = 2, new_modified = 3 };
const char* status_name(dw_status s);  // "NotModified!" …

// A column given by name or by number.
struct dw_col {
  std::string_view name;
  int number = 0;
  dw_col(int n) : number(n) {}  // NOLINT
  dw_col(const char* n) : name(n) {}  // NOLINT
  dw_col(const std::string& n) : name(n) {}  // NOLINT
  dw_col(std::string_view n) : name(n) {}  // NOLINT
};

// Change notifications for a view of the engine (the DataWindow control).
class dw_listener {
 public:
  virtual ~dw_listener() = default;
  virtual void dw_definition_changed() {}           // a new object, or modify changed the layout
  virtual void dw_reset() {}                        // every row is gone (reset, retrieve start)
  virtual void dw_rows_inserted(long row, long count) {}  // primary rows [row, row + count) are new
  virtual void dw_rows_removed(long row, long count) {}   // primary rows [row, row + count) left
  virtual void dw_rows_reordered() {}               // filter or sort rebuilt the primary buffer
  virtual void dw_item_changed(long row, int column) {}   // column 0: the whole row
  virtual void dw_current_row_changed(long old_row, long new_row) {}
  virtual void dw_current_column_changed(int old_column, int new_column) {}
  virtual void dw_retrieve_start() {}
  virtual void dw_retrieve_end(long rows) {}
  virtual void dw_property_changed(const std::string& object, const std::string& property) {}
};

// Shows the runtime's own box for a database error that no dberror script handled (the UI layer
// installs it; without one the text goes to standard error).
using dw_error_box = std::function<void(const std::string& text)>;
void set_dw_error_box(dw_error_box box);
// The same box given the database's error code too; when one is set it is used instead.
using dw_error_box_coded = std::function<void(long sqldbcode, const std::string& text)>;
void set_dw_error_box_coded(dw_error_box_coded box);
// While one lives, a database error that no dberror script handled shows no box: for operations
// that report a failure with a text of their own (a form's save).
class dw_error_box_silence {
 public:
  dw_error_box_silence();
  ~dw_error_box_silence();
  dw_error_box_silence(const dw_error_box_silence&) = delete;
  dw_error_box_silence& operator=(const dw_error_box_silence&) = delete;
  // Whether one lives now (the DataWindow control asks before it shows its box).
  static bool active();
};

namespace detail {
struct dw_column_data;
}

class dw_engine : public object, public dw_expr_env {
  FORMS_CLASS(dw_engine, object)

 public:
  dw_engine();
  ~dw_engine() override;

  // ---- The object ----
  // dataobject = name: loads the definition and discards every row; 1, or -1 when there is none of
  // that name (the engine is then empty). "" empties it.
  int set_dataobject(std::string_view name);
  const std::string& dataobject() const { return dataobject_; }
  // Uses a definition directly (DataStores made at run time).
  void set_definition(std::shared_ptr<const dw_definition> def);
  const dw_definition& definition() const { return *def_; }
  bool has_definition() const { return !def_->name.empty() || !def_->columns.empty(); }

  // ---- Transaction ----
  int settransobject(transaction& t);
  transaction* transobject() const { return trans_; }

  // ---- Notifications and events ----
  void add_listener(dw_listener* l);
  void remove_listener(dw_listener* l);
  // The object on which rowfocuschanged, retrieveend and dberror are raised (default: this engine).
  void set_event_target(object* target) { target_ = target; }
  // Accepts the text being edited into the row (the control installs it; update calls it first).
  // Returns 1 accepted, -1 rejected.
  void set_accept_text(std::function<int()> f) { accept_text_ = std::move(f); }
  int accept_text();

  // ---- Retrieval ----
  // Binds the arguments to the SELECT's retrieval arguments by position; arguments the call leaves
  // out bind as "%". Returns the number of rows in the primary buffer, or -1 (dberror raised).
  long retrieve(const args& a = {});
  // Empties every buffer; raises no event. 1.
  int reset();

  // ---- Rows ----
  long insert_row(long before);  // 0 appends; returns the new row's number, -1 on failure
  int delete_row(long row);      // 0 = the current row; 1, or -1 when there is no such row
  long row_count() const { return static_cast<long>(primary_.size()); }
  long filtered_count() const { return static_cast<long>(filter_.size()); }
  long deleted_count() const { return static_cast<long>(delete_.size()); }
  long modified_count() const;
  long buffer_count(dw_buffer b) const;

  // ---- Current row and column ----
  long get_row() const { return current_row_; }
  int set_row(long row);        // 1, or -1 when out of range
  int scroll_to_row(long row);  // beyond the last row: the last row
  int get_column() const { return current_col_; }
  std::string get_column_name() const;
  int set_column(dw_col col);  // 1 or -1

  // ---- Items ----
  value get_item(long row, dw_col col, dw_buffer buf = dw_buffer::primary, bool original = false) const;
  std::optional<std::string> get_item_string(long row, dw_col col, dw_buffer buf = dw_buffer::primary,
                                             bool original = false) const;
  std::optional<double> get_item_number(long row, dw_col col, dw_buffer buf = dw_buffer::primary,
                                        bool original = false) const;
  std::optional<decimal> get_item_decimal(long row, dw_col col, dw_buffer buf = dw_buffer::primary,
                                          bool original = false) const;
  std::optional<date> get_item_date(long row, dw_col col, dw_buffer buf = dw_buffer::primary,
                                    bool original = false) const;
  std::optional<datetime> get_item_datetime(long row, dw_col col, dw_buffer buf = dw_buffer::primary,
                                            bool original = false) const;
  std::optional<forms::time> get_item_time(long row, dw_col col, dw_buffer buf = dw_buffer::primary,
                                           bool original = false) const;
  // The same with the value to take for null: get_item_string(row, "mc", "") instead of
  // get_item_string(row, "mc").value_or("").
  std::string get_item_string(long row, dw_col col, std::string_view if_null, dw_buffer buf = dw_buffer::primary,
                              bool original = false) const;
  double get_item_number(long row, dw_col col, double if_null, dw_buffer buf = dw_buffer::primary,
                         bool original = false) const;
  decimal get_item_decimal(long row, dw_col col, const decimal& if_null, dw_buffer buf = dw_buffer::primary,
                           bool original = false) const;
  date get_item_date(long row, dw_col col, const date& if_null, dw_buffer buf = dw_buffer::primary,
                     bool original = false) const;
  datetime get_item_datetime(long row, dw_col col, const datetime& if_null, dw_buffer buf = dw_buffer::primary,
                             bool original = false) const;
  forms::time get_item_time(long row, dw_col col, const forms::time& if_null, dw_buffer buf = dw_buffer::primary,
                            bool original = false) const;
  // A script write: converts to the column's type (decimals rounded half-up to its scale), marks
  // the row and column modified even when the value is equal; raises no itemchanged. 1, or -1 when
  // the row is not in the primary buffer (row 0 included), the column does not exist, the value
  // does not convert, or a text is longer than a char(n) column's n characters (a database would
  // refuse it at the save).
  int set_item(long row, dw_col col, const value& v);
  // A write that keeps the statuses as they are (identity read-back, rows of the object itself).
  int set_item_quiet(long row, dw_col col, const value& v, dw_buffer buf = dw_buffer::primary);

  dw_status get_item_status(long row, dw_col col, dw_buffer buf = dw_buffer::primary) const;
  int set_item_status(long row, dw_col col, dw_buffer buf, dw_status s);  // column 0: the row

  // ---- Filter, sort, find ----
  // 1, or -1 when it does not compile; a filter that does not compile leaves no filter (the next
  // filter() shows every row).
  int set_filter(std::string_view expr);
  // Filters of typed text, which stays a literal (quotes, %, _ and ~ mean themselves): rows whose
  // column contains the text (an empty text keeps every row whose column is not null), or whose
  // column equals it (a number, date or date-time column: the text as that type; text that is
  // none keeps no row). 1, or -1 when there is no such column (or it holds times), which leaves no
  // filter. As set_filter, they take effect at filter().
  int set_filter_contains(dw_col column, std::string_view text);
  int set_filter_equal(dw_col column, std::string_view text);
  const std::string& get_filter() const { return filter_text_; }
  int filter();
  int set_sort(std::string_view order);  // "col A, col2 D"; 1 or -1
  const std::string& get_sort() const { return sort_text_; }
  int sort();
  // First row in [start, end] (searching backwards when start > end) where expr is true, 0 when
  // none, -1 when expr does not compile. end beyond the last row is the last row.
  long find(std::string_view expr, long start, long end);
  // The same for a value: first row whose column equals v (a literal match, no expression).
  long find_value(dw_col col, const value& v, long start, long end) const;
  // The first row in [start, end] whose column equals typed text (taken literally, converted to
  // the column's type), 0 when none, -1 when there is no such column.
  long find_equal(dw_col col, std::string_view text, long start, long end) const {
    return find_value(col, value(std::string(text)), start, end);
  }

  // ---- Describe, modify, property expressions ----
  std::string describe(std::string_view paths) const;  // blank-separated paths; answers joined by "\n"
  std::string modify(std::string_view text);  // "" on success, else the error text
  // The value of a drawn object's, column's or computed field's property for one row (its
  // expression evaluated when it has one): "color", "background.color", "visible", "border", "text",
  // "protect". Empty when there is no such object or property.
  value property_value(std::string_view object, std::string_view property, long row) const;
  // Dot notation: object.<path> = value (a modify of one property, value taken literally) and its read.
  std::string set_property(std::string_view path, std::string_view value);
  std::string get_property(std::string_view path) const { return describe(path); }
  // The text a view shows for a cell: a drop-down list's or drop-down DataWindow's display value for
  // the data value, else the value in the column's display format ("" for null).
  std::string display_text(long row, int column);
  // The view's state, fed by the control so describe answers what is shown.
  void set_view_state(int horizontal_scroll, long first_row_on_page, long last_row_on_page);
  // The horizontal split: the left pane's width (layout units, 0: no split) and the right pane's
  // scroll position (DataWindow.HorizontalScrollSplit, DataWindow.HorizontalScrollPosition2).
  void set_view_split(int split, int horizontal_scroll2) {
    split_ = split;
    hscroll2_ = horizontal_scroll2;
  }
  bool read_only() const { return read_only_; }

  // ---- Update ----
  // Sends the generated DELETE, UPDATE and INSERT statements through the transaction: 1, or -1
  // (dberror raised; the rows keep their statuses). With reset_flags the statuses are cleared.
  int update(bool accept = true, bool reset_flags = true);
  int reset_update();
  // The statements the next update would send, one a line (for diagnostics and tests).
  std::vector<std::string> pending_statements() const;

  // ---- Drop-down DataWindows ----
  // The child of a column with a drop-down DataWindow: 1 with child set, -1 otherwise. The child is
  // retrieved once, automatically, the first time it is needed, when a transaction is set.
  int get_child(dw_col col, dw_engine*& child);
  // The child for showing a value (retrieved on first use like get_child), or nullptr.
  dw_engine* child_for(int column);

  // ---- Export ----
  enum class text_encoding { utf8_bom, gbk };
  // CSV with a header row of the column names; 1 or -1.
  int save_as_csv(const std::string& path, text_encoding enc = text_encoding::utf8_bom, bool header = true) const;

  // ---- Computed fields and column lookups ----
  int column_number(std::string_view name) const;  // 0 when none
  int column_count() const override { return static_cast<int>(def_->columns.size()); }
  const dw_column* column(int number) const;
  value computed_value(std::string_view name, long row) const;

  // ---- dw_expr_env ----
  int column_index(std::string_view name) const override;
  int computed_index(std::string_view name) const override;
  long eval_row_count() const override { return static_cast<long>(eval_rows_->size()); }
  long eval_current_row() const override { return current_row_; }
  std::uint64_t data_version() const override { return version_; }
  void cell(long row, int col, dw_xv& out) const override;
  void computed(long row, int idx, dw_xv& out) const override;
  dw_xv::kind column_kind(int col) const override;
  dw_xv::kind computed_kind(int idx) const override;
  long eval_page() const override;
  long eval_page_count() const override;
  // The page that page() and pagecount() give while a layout is printed; (0, 0) for the screen,
  // where they give the page of rows shown and the pages of rows.
  void set_print_page(long page, long pages) {
    print_page_ = page;
    print_pages_ = pages;
  }

  // The number of bytes the row data takes (for the benchmarks).
  std::size_t memory_used() const;

 protected:
  // Raises an event on the event target.
  value raise(std::string_view name, const args& a);

 private:
  struct sort_key;
  friend class dw_describe;
  friend struct dw_update_run;

  std::uint32_t new_row_id();
  int set_filter_failed();
  void clear_rows();
  void load_own_rows();
  void compile_definition();
  std::uint32_t id_at(long row, dw_buffer buf) const;  // throws for out-of-range rows
  const std::vector<std::uint32_t>& buffer(dw_buffer b) const;
  int resolve(dw_col col) const;  // 0-based column, -1 when none
  value read(std::uint32_t id, int col, bool original = false) const;
  bool write(std::uint32_t id, int col, const value& v);  // stores, converting; false when it does not convert
  void mark_modified(std::uint32_t id, int col);
  void snapshot(std::uint32_t id);
  void clear_status(std::uint32_t id);
  void set_current(long row, bool raise_event, bool force = false);
  // The current row is a row: after rows moved (filter, sort), its number follows it; when the
  // filter took it away, row 1 (or none) is current and rowfocuschanged is raised.
  void follow_current();
  void notify(const std::function<void(dw_listener*)>& f) const;
  void touch() { ++version_; }
  const dw_expression* compiled(const std::string& text) const;
  int apply_sort();
  int apply_filter();
  void ensure_child_retrieved(dw_engine& child);
  void raise_dberror(long code, const std::string& text, const std::string& syntax, dw_buffer buf, long row);

  std::shared_ptr<dw_definition> def_;
  std::string dataobject_;
  transaction* trans_ = nullptr;
  std::shared_ptr<detail::anchor> trans_anchor_;
  // The SELECT kept prepared between retrieves, for the transaction and text it was made for.
  std::unique_ptr<statement_cache> select_statement_;
  std::shared_ptr<detail::anchor> select_statement_anchor_;
  std::string select_statement_text_;
  object* target_ = nullptr;
  std::vector<dw_listener*> listeners_;
  std::function<int()> accept_text_;

  // Row storage: one typed vector per column, indexed by row id; the buffers hold row ids.
  std::vector<std::unique_ptr<detail::dw_column_data>> cols_;
  std::vector<std::uint8_t> row_status_;            // dw_status per row id
  std::unordered_map<std::uint32_t, std::vector<value>> originals_;  // values as retrieved, per changed row
  std::vector<std::uint32_t> free_ids_;
  std::uint32_t next_id_ = 0;
  std::vector<std::uint32_t> primary_, filter_, delete_;
  // The rows of the primary and filter buffers in the order they were retrieved or inserted: a
  // filter keeps this order among the rows it lets through (a sort then reorders them).
  std::vector<std::uint32_t> order_;
  const std::vector<std::uint32_t>* eval_rows_ = &primary_;

  static constexpr std::uint32_t no_row = 0xFFFFFFFFu;
  long current_row_ = 0;
  std::uint32_t current_id_ = no_row;  // the current row itself (current_row_ is its number)
  int current_col_ = 0;
  std::uint64_t version_ = 1;

  std::string filter_text_, sort_text_;
  std::unique_ptr<dw_expression> filter_expr_;
  std::vector<std::pair<std::unique_ptr<dw_expression>, bool>> sort_keys_;  // expression, descending
  std::vector<std::unique_ptr<dw_expression>> computed_exprs_;
  mutable std::unordered_map<std::string, std::unique_ptr<dw_expression>> expr_cache_;
  std::unordered_map<std::string, int> col_index_;  // lower-case name → 0-based

  bool read_only_ = false;
  int hscroll_ = 0, hscroll2_ = 0, split_ = 0;
  long first_row_ = 0, last_row_ = 0;
  long print_page_ = 0, print_pages_ = 0;

  std::unordered_map<int, std::unique_ptr<dw_engine>> children_;  // by 0-based column
  bool retrieved_once_ = false;
};

}  // namespace forms
