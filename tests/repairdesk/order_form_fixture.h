#pragma once
// What the tests of the four order forms share: baselib's database case (SQLite and PostgreSQL,
// operator 0001 signed in, boxes that nobody answers take their default) with the helpers every
// form's cases use on its grids, the database and the order look-up. Each form's fixture derives
// from it and adds its own opening and boxes.
#include <array>
#include <optional>
#include <string>

#include "forms/core/datetime.h"
#include "forms/core/value.h"
#include "tests/baselib/baselib_fixture.h"

namespace forms {
class datawindow;
class window;
}  // namespace forms

namespace order_form_test {

class form_fixture : public baselib_test::db_case {
 protected:
  // The workstation clock on that day, from 10:30, a millisecond later at every reading.
  static void set_day(const forms::date& day);

  // Types `text` into a cell and leaves it, as the user does: the cell becomes current, the text is
  // set and accepted (the grid's checks and itemchanged run). The edit's result (1 accepted, -1
  // refused).
  static int edit(forms::datawindow& dw, long row, const std::string& column, const std::string& text);
  // A decimal cell ("null", else the shortest exact form: "27", "0.9"), a text cell ("null").
  static std::string dec(const forms::datawindow& dw, long row, const std::string& column);
  static std::string str(const forms::datawindow& dw, long row, const std::string& column);
  // A grid's column as the dwobject argument of its events.
  static forms::value column_arg(const forms::datawindow& dw, const std::string& column);

  // What the database holds of an order: header, items, parts, fees, remarks, claims rows.
  static std::array<long long, 6> stored(const std::string& number);
  // The first column of the first row a query gives (nullopt: no row, or null).
  static std::optional<std::string> text(const std::string& sql);
  // Disarms a failure armed with fail_next_statement that has not fired.
  static void disarm();

  // Answers an order look-up window: the row of `number` chosen (nullopt: cancelled; "" or blanks:
  // a blank choice handed back).
  static void answer_lookup(forms::window& query, const std::optional<std::string>& number);
  // 查询单据 by its event on `form`, the look-up `query_class` answered so; posted events have run.
  static void find(forms::window& form, const std::optional<std::string>& number,
                   const std::string& query_class = "w_wtd_repair_wtd_query_new");
};

}  // namespace order_form_test
