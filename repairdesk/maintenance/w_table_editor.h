#pragma once
// The data-maintenance editor: one window class for every table the workshop keeps by hand
// (operators, reminder switches, member cards and their services, the catalogues, customers).
// A small description per table (maint_table) says which table, key and columns, their Chinese
// headings, which are required, read-only or hidden, the coded columns' lists, the default order
// and the columns the search box looks in; the editor builds its DataWindow object from it (a
// definition registered under "d_maint_<class>"), so no table has an object file of its own.
//
// The window (a descendant of w_public_window, so closing with unsaved edits asks the close
// question) holds:
//   - the button bar 新增 / 删除 / 保存 / 刷新 / 导出 / 关闭 (ue_insert, ue_delete, ue_save,
//     ue_retrieve, ue_export, ue_close), and the buttons a descendant adds;
//   - for a table shown per parent value (a card's services): the parent chooser ddlb_scope;
//   - the search box sle_find: the rows whose search columns contain the text, taken literally
//     ("O'Brien", "%", "_" match themselves; letters in either case), narrowed at every keystroke;
//   - the grid dw_1 over the table, and the status line st_status.
//
// Keys can be typed on new rows only; stored rows keep theirs. 保存 sends every change of the grid
// in one unit of work: a required cell left empty, a number outside its range, a key that is
// already stored or typed twice, get a message naming the row and the column before anything is
// sent; text in a number or date cell is refused as it is typed, with the same kind of message.
// A failure of any statement or of the COMMIT rolls everything back and keeps the edits in the grid;
// a row that another workstation changed or deleted since it was read gets a message that offers
// to read the table again.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "baselib/u_dw.h"
#include "baselib/uo_search_edit.h"
#include "baselib/w_public_window.h"
#include "forms/core/decimal.h"
#include "forms/dw/definition.h"
#include "forms/ui/controls.h"

// One column of a maintained table.
struct maint_column {
  std::string name;               // the table's column
  std::string heading;            // the grid's heading, also the name messages use
  std::string type = "char(20)";  // the DataWindow type: char(n), long, decimal(s), date
  int width = 300;                // layout units
  bool required = false;          // a row cannot be stored with it empty
  bool read_only = false;         // shown, never typed (a lookup may fill it)
  bool hidden = false;            // read and written, never shown (nor exported)
  std::vector<forms::dw_ddlb_item> codes;  // a coded column: the list of data values and their texts
  std::optional<std::pair<std::string, std::string>> checkbox;  // a check box storing (on, off)
  forms::value initial;           // the value of a new row
  std::optional<forms::decimal> min, max;  // the numbers allowed
  std::string pinyin_of;          // left empty, it takes the upper-case pinyin initials of that column
  std::string sql;                // not a column of the table: read from this SQL expression, never written
  // A null in the table means the same as this value, and reads as it; a row whose cell is changed
  // has its null replaced by the value first, in the same save, so that the change finds the row.
  std::string null_as;
  // A drop-down of existing values: a SELECT whose first column is the data value (and what the cell
  // shows) and whose other columns are shown beside it; a pick fills grid columns from its columns.
  std::string lookup_select;
  std::vector<std::pair<std::string, std::string>> lookup_columns;  // (column, heading) of the SELECT
  std::vector<std::pair<std::string, std::string>> lookup_fills;    // (SELECT column, grid column)
};

// The parent value whose rows the editor shows (the card whose services are kept): chosen in
// ddlb_scope from a SELECT of (value, text).
struct maint_scope {
  std::string column;   // the table's column holding the parent value (hidden in the grid)
  std::string label;    // "卡号："
  std::string noun;     // what a value is, for "请先选择会员卡。"
  std::string select;   // SELECT value, text ... ORDER BY ...
  std::string missing;  // the message for a value typed that the list does not hold ("%s" = the value)
};

struct maint_table {
  std::string title;
  std::string table;
  std::vector<std::string> key;  // the key columns (of `columns`)
  std::vector<maint_column> columns;
  std::string sort;                 // the rows' order: "col A, col2 D"
  std::vector<std::string> search;  // the columns the search box looks in
  bool can_insert = true, can_delete = true;
  std::optional<maint_scope> scope;
  std::string note;  // a line of help under the grid
  int width = 3660, height = 2100;  // the window's size (layout units)
};

class w_table_editor : public w_public_window {
  FORMS_CLASS(w_table_editor, w_public_window)

 public:
  forms::statictext* st_scope = nullptr;
  forms::dropdownlistbox* ddlb_scope = nullptr;
  forms::statictext* st_find = nullptr;
  uo_search_edit* sle_find = nullptr;
  forms::statictext* st_count = nullptr;
  u_dw* dw_1 = nullptr;
  forms::statictext* st_note = nullptr;
  forms::statictext* st_status = nullptr;

  // A descendant passes its own class name: the object is named after it.
  w_table_editor(std::string class_name, maint_table description);

  const maint_table& description() const { return table_; }
  // The name of the DataWindow object built from the description.
  std::string of_dataobject() const;
  // The DataWindow object of a description (its columns, SELECT and update table), and the
  // objects of its lookup columns: (object name, definition) pairs, the main object first.
  static std::vector<std::pair<std::string, forms::dw_definition>> of_definitions(const std::string& class_name,
                                                                                 const maint_table& t);

  // ---- The buttons ----
  long ue_insert() override;
  long ue_delete() override;
  // 1 stored (or nothing to store), -1 nothing stored (the user was told why).
  long ue_save(forms::value abswitch) override;
  // Reads the rows again (asking first when edits would be lost); 1, or 0 when the user kept them.
  long ue_retrieve() override;
  long ue_export();

  // Narrows the grid to the rows whose search columns contain the text (as typed); "" shows all.
  void of_search(const std::string& text);
  // The parent value chosen (the scope); "" when none.
  const std::string& of_scope() const { return scope_value_; }
  // Chooses a parent value as a pick in ddlb_scope does: 1 shown, 0 kept (edits not given up), -1
  // unknown value.
  int of_set_scope(const std::string& value);
  // Reads the rows without asking; the number of rows, or -1 (the database's text was shown).
  long of_retrieve();

  void on_open() override;
  long on_resize(unsigned long sizetype, int newwidth, int newheight) override;

 protected:
  // ---- What a descendant may add ----
  // A new row has been inserted (initial values are in); it may fill more.
  virtual void of_new_row(long row) {}
  // Whether the row may be deleted; a refusal tells the user why.
  virtual bool of_can_delete(long row) { return true; }
  // A value the user is entering (itemchanged): 0 takes it, 1 refuses it (the user was told why).
  virtual long of_itemchanged(long row, const std::string& column, const std::string& data) { return 0; }
  // Rules of the table checked before anything is sent, after the editor's own; false refused (the
  // user was told why).
  virtual bool of_validate() { return true; }
  // Further statements of the save, in its unit of work after the grid's; 0, or -1 (the
  // transaction's status says why).
  virtual int of_save_more() { return 0; }
  // After a COMMIT.
  virtual void of_saved() {}
  // Buttons a descendant adds after 导出.
  struct extra_button {
    std::string bitmap, caption, event, tip;
  };
  void of_add_buttons(std::vector<extra_button> buttons) { extra_buttons_ = std::move(buttons); }

  // The status line under the grid.
  void of_status(const std::string& text);
  // A message about a cell (title "提示"), the cell made current; always false.
  bool of_cell_message(long row, const std::string& column, const std::string& text);
  const maint_column* of_column(const std::string& name) const;
  // The key of a row as the messages show it ("0001", "HY0001 / X001").
  std::string of_key_text(long row, forms::dw_buffer buf = forms::dw_buffer::primary, bool original = false) const;

 private:
  void build_toolbar();
  void read_scope_list();
  bool ask_to_keep_edits();  // false: the user cancelled; true: saved or given up
  bool validate();
  bool check_keys();
  int store_null_as();  // 0, or -1 (the transaction's status says why)
  void show_count();
  void report_update_failure();

  std::string class_name_;
  maint_table table_;
  std::vector<extra_button> extra_buttons_;
  std::string search_text_;
  std::string scope_value_;
  std::vector<std::pair<std::string, std::string>> scope_items_;  // (value, text)
  struct dberror_seen {
    bool seen = false;
    long code = 0;
    std::string text;
    long buffer = 0;
    long row = 0;
  } dberror_;
};
