#pragma once
// The data-maintenance editors on the demo database (SQLite and PostgreSQL), signed in as 0001:
// an editor opened by class name as the menu opens a window, a second workstation on the same
// database, and the user's hands on the grid (a click on the cell, the text typed, Tab).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/core/ref.h"
#include "forms/sql/transaction.h"
#include "repairdesk/maintenance/w_table_editor.h"
#include "tests/baselib/baselib_fixture.h"

namespace maintenance_test {

class editor_case : public baselib_test::db_case {
 protected:
  void TearDown() override;
  // Opens a window of the class as a window (the menu's W command); fails the test when it did not
  // open.
  forms::window* open_window(const std::string& class_name);
  template <class W>
  W& open_as(const std::string& class_name) {
    return *dynamic_cast<W*>(open_window(class_name));
  }
  w_table_editor& open_editor(const std::string& class_name) { return open_as<w_table_editor>(class_name); }
  // Another workstation: a connection of its own to the same database.
  forms::transaction& other();
  // The rows of a query, each as its values' text joined by "|" (null as "∅").
  std::vector<std::string> rows(const std::string& sql);
  // The grid's rows the same way, for the columns named.
  static std::vector<std::string> grid_rows(forms::datawindow& dw, const std::vector<std::string>& columns);

 private:
  std::unique_ptr<forms::transaction> other_;
};

// A cell typed into as the user does: clicked, its text replaced, then Tab.
void type_cell(forms::datawindow& dw, long row, const std::string& column, const std::string& text);
// An item of a cell's drop-down list picked by its text, as the user clicks it in the open list.
void pick_cell(forms::datawindow& dw, long row, const std::string& column, const std::string& item);
// A toolbar button of the window pressed by its caption (what the toolbar's click posts runs).
void press_button(forms::window& w, const std::string& caption);
// The captions of the window's toolbar buttons, in order.
std::vector<std::string> button_captions(forms::window& w);
// 保存 pressed with a failure injected at each statement in turn (the first, the second, ...) until
// a pass meets none, which stores; after the first pass also with the COMMIT failing. Each failure
// must show one "错误" box with the database's text and leave no unit of work; `unchanged` then
// checks the database and the window. The number of statements that failed.
int save_failing_at_each_statement(forms::window& w, const std::function<void()>& unchanged);

}  // namespace maintenance_test
