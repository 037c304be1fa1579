#pragma once
// The DataWindow control: shows a DataWindow object of db/dw in its presentation style (grid,
// free-form, tabular), laid out from the definition's own geometry (dw_layout.h), lets the user edit
// the current cell in place, raises the grid events and prints. The rows live in the control's
// DataWindow engine (forms/dw/engine.h); the functions below forward to it where it does the work.
//
// Events (class scripts are the virtual on_<event> functions; instance scripts extend or replace
// them; the result is 0 unless a script sets one). dwo is a value holding a forms::dwobject
// (forms/dw/dwobject.h): read it with dwobject_of(dwo).name.
//   itemchanged(long row, dwobject dwo, string data) → long
//       The user changed a cell and the value is being accepted: the cell is left (another cell,
//       Tab, arrow keys, a click elsewhere, the focus going to another control), Enter, a pick from
//       a drop-down list, a check box click, or accept_text(). Raised only when the value differs
//       from the stored one; the row still holds the old value while it runs. 0 stores the value;
//       1 rejects it, the edit text goes back to the stored value and the cursor stays where it is
//       (in the cell, or where the script moved it); 2 rejects it and lets the cursor move on.
//       accept_text() inside the event stores the value and raises nothing.
//       A text the column's type refuses (letters in a number or date column) is not offered: it
//       raises itemerror instead. A text longer than the column's char(n) is offered; accepted
//       (0), it raises itemerror instead of being stored.
//   itemerror(long row, dwobject dwo, string data) → long
//       the text typed into a cell is not a value of the column's type or does not fit it; data =
//       the text. 0 shows the runtime's message; 1 shows none (the script has told the user).
//       Either way the value never reaches the row and the cursor stays in the cell with the text.
//   editchanged(long row, dwobject dwo, string data)   every keystroke; data = the text so far
//   itemfocuschanged(long row, dwobject dwo)           the current cell moved to another column or
//       row, by the user or by set_row, scroll_to_row or set_column (not by retrieve, insert_row,
//       delete_row or reset)
//   rowfocuschanged(long currentrow)                   the current row changed (the engine's rules)
//   clicked(int xpos, int ypos, long row, dwobject dwo)
//       a left click; row is 0 outside the detail rows. A click on a row first accepts the edit in
//       progress and makes the row current (rowfocuschanged), then raises clicked, so the script
//       sees the clicked row as the current one; when the edit is rejected nothing else happens.
//       After clicked, unless it returned 1, the clicked column becomes the current column.
//   doubleclicked(int xpos, int ypos, long row, dwobject dwo)
//   rbuttondown(int xpos, int ypos, long row, dwobject dwo)   the current row does not change
//   buttonclicked(long row, long actionreturncode, dwobject dwo)
//       a button object was pressed in that row (row 0 outside the detail band); the current row
//       does not change and clicked is not raised; actionreturncode is 0 (a button of the scripts)
//   retrieveend(long rowcount)
//   dberror(long sqldbcode, string sqlerrtext, string sqlsyntax, long buffer, long row)
//       1 suppresses the runtime's DataWindow error box
// xpos and ypos are layout units from the top left of the control's client area (inside its border),
// the same origin as pointerx() and pointery(). A script may take the arguments as one record
// (dw_events.h: dw_item_event, dw_mouse_event, dw_button_event, dw_dberror_event).
//
// Notifications bound to user events of a form (bind_notification):
//   enter      Enter pressed in the grid; the event's result 1 means handled, otherwise Enter
//              accepts the edit and moves to the same column of the next row
//   dropdown   the user opens the drop-down of the current cell (its arrow, Alt+Down or F4); for
//              drop-down lists and drop-down DataWindows, and for date and date-time columns of any
//              edit style; 1 means handled, otherwise the column's own list drops down
//   mousemove  the pointer moves over the grid: (int xpos, int ypos, long row, dwobject dwo)
//   key        a key pressed in the grid: (int key, unsigned long keyflags): the Windows key code,
//              flags 1 Shift, 2 Ctrl
//
// Keys: Tab / Shift+Tab move to the next / previous column by tab order (and on to the next or
// previous row); Up, Down, Page Up, Page Down move between rows; Alt+Down or F4 drops down; Space
// turns a check box. forms::send(handle, 256, 9, 0) moves on as Tab does.
#include <QListWidget>
#include <QPointer>
#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/dw/dwobject.h"
#include "forms/dw/engine.h"
#include "forms/dwui/dw_events.h"
#include "forms/dwui/dw_layout.h"
#include "forms/ui/control.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace forms {

class transaction;

namespace detail {
class dw_view;
class dw_event_relay;
}  // namespace detail

enum class dw_notification { enter, dropdown, mousemove, key };

class datawindow : public control, public dw_listener {
  FORMS_CLASS(datawindow, control)

 public:
  datawindow();
  ~datawindow() override;

  // The engine behind the control (for what has no forwarder here).
  dw_engine& engine() { return engine_; }
  const dw_engine& engine() const { return engine_; }

  // ---- The object ----
  const std::string& dataobject() const { return engine_.dataobject(); }
  // dataobject = name: 1, or -1 when no definition has that name (the control is then empty).
  int set_dataobject(std::string_view name);
  int settransobject(transaction& t) { return engine_.settransobject(t); }

  // ---- Rows ----
  long retrieve(const args& a = {});
  int reset();
  long insert_row(long before) { return engine_.insert_row(before); }
  int delete_row(long row) { return engine_.delete_row(row); }
  long row_count() const { return engine_.row_count(); }
  long filtered_count() const { return engine_.filtered_count(); }
  long deleted_count() const { return engine_.deleted_count(); }
  long modified_count() const { return engine_.modified_count(); }

  // ---- Items ----
  value get_item(long row, dw_col col, dw_buffer buf = dw_buffer::primary, bool original = false) const {
    return engine_.get_item(row, col, buf, original);
  }
  std::optional<std::string> get_item_string(long row, dw_col col) const { return engine_.get_item_string(row, col); }
  std::optional<double> get_item_number(long row, dw_col col) const { return engine_.get_item_number(row, col); }
  std::optional<decimal> get_item_decimal(long row, dw_col col) const { return engine_.get_item_decimal(row, col); }
  std::optional<date> get_item_date(long row, dw_col col) const { return engine_.get_item_date(row, col); }
  std::optional<datetime> get_item_datetime(long row, dw_col col) const { return engine_.get_item_datetime(row, col); }
  std::optional<forms::time> get_item_time(long row, dw_col col) const { return engine_.get_item_time(row, col); }
  // With the value to take for null (get_item_string(row, "mc", "")).
  std::string get_item_string(long row, dw_col col, std::string_view if_null) const {
    return engine_.get_item_string(row, col, if_null);
  }
  double get_item_number(long row, dw_col col, double if_null) const { return engine_.get_item_number(row, col, if_null); }
  decimal get_item_decimal(long row, dw_col col, const decimal& if_null) const {
    return engine_.get_item_decimal(row, col, if_null);
  }
  date get_item_date(long row, dw_col col, const date& if_null) const { return engine_.get_item_date(row, col, if_null); }
  datetime get_item_datetime(long row, dw_col col, const datetime& if_null) const {
    return engine_.get_item_datetime(row, col, if_null);
  }
  forms::time get_item_time(long row, dw_col col, const forms::time& if_null) const {
    return engine_.get_item_time(row, col, if_null);
  }
  // A script write: no itemchanged; the cell's edit text follows. -1 outside the rows, for a value
  // the column refuses, or a text longer than its char(n) (the engine's rules).
  int set_item(long row, dw_col col, const value& v) { return engine_.set_item(row, col, v); }
  dw_status get_item_status(long row, dw_col col, dw_buffer buf = dw_buffer::primary) const {
    return engine_.get_item_status(row, col, buf);
  }
  int set_item_status(long row, dw_col col, dw_buffer buf, dw_status s) { return engine_.set_item_status(row, col, buf, s); }

  // ---- Current row and column (itemfocuschanged as above; an edit in progress is dropped) ----
  long get_row() const { return engine_.get_row(); }
  int set_row(long row);
  int scroll_to_row(long row);
  int get_column() const { return engine_.get_column(); }
  std::string get_column_name() const { return engine_.get_column_name(); }
  int set_column(dw_col col);

  // ---- The edit control ----
  // The text of the current cell's edit control: what is typed, or the stored value as edited
  // (a drop-down list's display value, a check box's on or off value); "" without a current cell.
  std::string get_text() const;
  // Replaces the edit text, as if typed (accepted when the cell is left); 1, or -1 without a cell.
  int set_text(std::string_view text);
  // Selects `length` GBK bytes from byte `start` (1 = the first) of the edit text; start beyond the
  // text puts the caret after it. The number of bytes selected; -1 without an edit control.
  int select_text(long start, long length);
  // Accepts the edit in progress (itemchanged as above): 1 accepted (or nothing to accept), -1
  // rejected.
  int accept_text();

  // ---- Update ----
  int update(bool accept = true, bool reset_flags = true) { return engine_.update(accept, reset_flags); }
  int reset_update() { return engine_.reset_update(); }

  // ---- Filter, sort, find ----
  int set_filter(std::string_view expr) { return engine_.set_filter(expr); }
  int filter() { return engine_.filter(); }
  int set_sort(std::string_view order) { return engine_.set_sort(order); }
  int sort() { return engine_.sort(); }
  long find(std::string_view expr, long start, long end) { return engine_.find(expr, start, end); }
  // Typed text taken literally (the engine's rules; no text is ever spliced into an expression).
  int set_filter_contains(dw_col column, std::string_view text) { return engine_.set_filter_contains(column, text); }
  int set_filter_equal(dw_col column, std::string_view text) { return engine_.set_filter_equal(column, text); }
  long find_equal(dw_col column, std::string_view text, long start, long end) const {
    return engine_.find_equal(column, text, start, end);
  }

  // ---- Describe, modify, dot notation ----
  std::string describe(std::string_view paths) const { return engine_.describe(paths); }
  std::string modify(std::string_view text) { return engine_.modify(text); }
  std::string set_property(std::string_view path, std::string_view v) { return engine_.set_property(path, v); }
  std::string get_property(std::string_view path) const { return engine_.get_property(path); }
  int get_child(dw_col col, dw_engine*& child) { return engine_.get_child(col, child); }

  // ---- Pointer ----
  // "name\trow" of the object under the pointer (row 0 outside the detail band); "" over no object.
  std::string get_object_at_pointer() const;

  // ---- Look ----
  // The scroll bars show when the rows or columns do not fit (the default), or never.
  bool hscrollbar() const { return hscrollbar_; }
  void set_hscrollbar(bool b);
  bool vscrollbar() const { return vscrollbar_; }
  void set_vscrollbar(bool b);
  // Horizontal split scrolling: the user may split the grid into two panes side by side that
  // scroll apart (a split box at the left end of the horizontal scroll bar, dragged to the right;
  // the split bar, dragged back to the left edge, ends it). The split position is the property
  // DataWindow.HorizontalScrollSplit (the left pane's width in layout units, 0: none; describe and
  // modify), the right pane's position DataWindow.HorizontalScrollPosition2.
  bool hsplitscroll() const { return hsplitscroll_; }
  void set_hsplitscroll(bool b);
  int horizontal_split() const;
  void set_horizontal_split(int units);
  bool livescroll() const { return livescroll_; }
  void set_livescroll(bool b) { livescroll_ = b; }
  // The title bar of the control ("none" is the only one the system uses).
  const std::string& title() const { return title_; }
  void set_title(std::string t) { title_ = std::move(t); }

  // ---- Notifications bound to user events ----
  void bind_notification(dw_notification n, std::string event_name);
  std::string bound_notification(dw_notification n) const;

  // ---- Printing and export ----
  // Prints the rows in the object's print layout: to a PDF in FORMS_PRINT_TO when it is set, else to
  // the default printer. 1, or -1 when no printer could be used.
  int print();
  // The print preview (with FORMS_PRINT_TO set, the job goes to the PDF folder instead). 1 or -1.
  int print_preview();
  // SaveAs: a CSV file (UTF-8 with BOM) with a heading row. 1 or -1.
  int save_as(const std::string& path, bool headings = true) const;

  // ---- Layout (what is painted where, in the viewport's pixels) ----
  const dw_view_layout& view_layout() const;
  QRect cell_rect(long row, int column) const;
  // The widget that shows the rows (the client area; mouse positions are relative to it).
  QWidget* viewport() const;
  // The widget that edits the current cell (nullptr when none is open).
  QWidget* editor() const;
  // The list of a dropped-down drop-down DataWindow or list column (nullptr when none is shown).
  QWidget* dropdown_list() const;
  detail::dw_view* view() const { return view_; }

  // ---- Class events ----
  virtual long on_itemchanged(long row, value dwo, std::string data) { return 0; }
  virtual long on_itemerror(long row, value dwo, std::string data) { return 0; }
  virtual long on_editchanged(long row, value dwo, std::string data) { return 0; }
  virtual long on_itemfocuschanged(long row, value dwo) { return 0; }
  virtual long on_rowfocuschanged(long currentrow) { return 0; }
  virtual long on_clicked(int xpos, int ypos, long row, value dwo) { return 0; }
  virtual long on_doubleclicked(int xpos, int ypos, long row, value dwo) { return 0; }
  using control::on_rbuttondown;
  virtual long on_rbuttondown(int xpos, int ypos, long row, value dwo) { return 0; }
  virtual long on_buttonclicked(long row, long actionreturncode, value dwo) { return 0; }
  virtual long on_retrieveend(long rowcount) { return 0; }
  virtual long on_dberror(long sqldbcode, std::string sqlerrtext, std::string sqlsyntax, long buffer, long row) {
    return 0;
  }
  void on_losefocus() override;

  long handle_message(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam) override;

  // ---- dw_listener ----
  void dw_definition_changed() override;
  void dw_reset() override;
  void dw_rows_inserted(long row, long count) override;
  void dw_rows_removed(long row, long count) override;
  void dw_rows_reordered() override;
  void dw_item_changed(long row, int column) override;
  void dw_current_row_changed(long old_row, long new_row) override;
  void dw_current_column_changed(int old_column, int new_column) override;
  void dw_property_changed(const std::string& object, const std::string& property) override;

 protected:
  bool widget_event(QWidget* target, QEvent* e) override;
  void raise_right_button(std::uint32_t flags, int xpos, int ypos) override;
  QWidget* client_area() const override;
  void apply_appearance() override;

 private:
  friend class detail::dw_event_relay;
  enum class accept_result { accepted, rejected_stay, rejected_move, invalid };
  struct edit_state {
    bool open = false;
    long row = 0;
    int col = 0;
    bool modified = false;
    std::optional<std::string> picked;  // the data value chosen from a list
  };
  struct cycle {
    long row = 0;
    int col = 0;
    value v;
    bool stored = false;
    bool lost = false;
  };

  // Editing (datawindow_edit.cpp).
  void make_editors();
  bool editable(long row, int col) const;
  std::string edit_text_of(long row, int col) const;
  std::optional<std::string> edit_data(std::string& shown) const;
  accept_result run_accept();
  void discard_edit();
  void sync_editor(bool reload = false);
  void close_editor();
  void place_editor();
  void typed(const QString& text);
  bool go_to(long row, int col);
  void tab_move(bool forward);
  void row_move(long delta);
  void enter_key();
  void open_dropdown();
  void show_list();
  void hide_list();
  bool list_shown() const;
  void list_step(int delta);
  void pick_from_list(long index);
  void toggle_checkbox();
  void scroll_column_into_view(int col);
  void raise_itemfocuschanged();
  bool bad_value_message(int col, const std::string& text);
  bool key_event(QWidget* target, QEvent* e);
  bool mouse_event(QWidget* target, QEvent* e);
  value dwo_value(const dw_view_layout::hit& h) const;
  int resize_zone(QPoint px) const;
  void resize_column(int col, int new_width);

  dw_engine engine_;
  std::unique_ptr<detail::dw_event_relay> relay_;
  detail::dw_view* view_ = nullptr;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  QToolButton* arrow_ = nullptr;
  QPointer<QListWidget> ddlb_list_;  // the lists live on the window: it may go first
  QPointer<detail::dw_view> dddw_list_;
  dw_engine* dddw_child_ = nullptr;
  edit_state edit_;
  cycle* cycle_ = nullptr;
  bool loading_ = false;
  // Inside retrieve: the rows change under the edit control, which is placed once, at the end.
  bool retrieving_ = false;
  bool navigating_ = false;
  unsigned long placements_ = 0;  // set_row, scroll_to_row and set_column calls of scripts
  bool hscrollbar_ = true, vscrollbar_ = true, livescroll_ = false, hsplitscroll_ = false;
  std::string title_ = "none";
  std::vector<std::pair<dw_notification, std::string>> bound_;
  int resizing_col_ = 0, resizing_pane_ = 1;
  QPoint press_at_;
};

}  // namespace forms
