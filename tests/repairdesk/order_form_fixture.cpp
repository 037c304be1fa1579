/*
 * Drives a form's grids and its order look-up the way a user would, and reads back what the cells
 * and the database then hold. find sets up the answer, triggers the form's event and lets posted
 * events run; answer_lookup ends the look-up by a cancel, a blank choice or a chosen row. text and
 * disarm work directly on sqlca.
 */
#include "tests/repairdesk/order_form_fixture.h"

#include <climits>

#include "appcore/globals/structures.h"
#include "baselib/w_pick_list.h"
#include "forms/core/decimal.h"
#include "forms/dw/dwobject.h"
#include "forms/dwui/datawindow.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"

namespace order_form_test {

using forms::value;

void form_fixture::set_day(const forms::date& day) {
  baselib_test::set_clock_day(day.year(), day.month(), day.day());
}

// set_text and accept_text name no cell, so the row and column must be made current first.
int form_fixture::edit(forms::datawindow& dw, long row, const std::string& column, const std::string& t) {
  dw.set_row(row);
  dw.set_column(column);
  dw.set_text(t);
  return dw.accept_text();
}

std::string form_fixture::dec(const forms::datawindow& dw, long row, const std::string& column) {
  const auto d = dw.get_item_decimal(row, column);
  return d ? d->to_string() : "null";
}

std::string form_fixture::str(const forms::datawindow& dw, long row, const std::string& column) {
  return dw.get_item_string(row, column).value_or("null");
}

value form_fixture::column_arg(const forms::datawindow& dw, const std::string& column) {
  return forms::to_value(forms::dwobject_named(dw.engine().definition(), column));
}

// One where clause serves the six tables, as each keeps the order number in yw_code. A number that
// was never stored gives six zeros.
std::array<long long, 6> form_fixture::stored(const std::string& n) {
  const std::string where = " where yw_code = '" + n + "'";
  return {baselib_test::count("select count(*) from VN_qxqp_wtd_repair_main" + where),
          baselib_test::count("select count(*) from VN_qxqp_wtd_repair_xiangmu" + where),
          baselib_test::count("select count(*) from vn_qxqp_car_repair_part" + where),
          baselib_test::count("select count(*) from VN_qxqp_wtd_repair_otherfree" + where),
          baselib_test::count("select count(*) from VN_qxqp_wtd_beizhu" + where),
          baselib_test::count("select count(*) from VN_qxqp_wtd_repair_baoxian" + where)};
}

std::optional<std::string> form_fixture::text(const std::string& sql) {
  std::optional<std::string> s;
  const int rc = forms::sqlca().select_into(sql, {forms::into(s)});
  // 100 is the result for no row, which leaves s empty and is no failure. EXPECT is used because
  // ASSERT cannot return from a function that gives a value.
  EXPECT_TRUE(rc == 0 || rc == 100) << sql << ": " << forms::sqlca().sqlerrtext();
  return s;
}

void form_fixture::disarm() { forms::sqlca().fail_next_statement("never", INT_MAX); }

void form_fixture::answer_lookup(forms::window& query, const std::optional<std::string>& number) {
  auto& list = static_cast<w_pick_list&>(query);
  if (!number) {
    list.of_cancel();
    return;
  }
  // npos comes back for "" as well as for "  ", so both are handed back as they stand, without a
  // row being searched.
  if (number->find_first_not_of(' ') == std::string::npos) {
    str_select s;
    s.ls_code = *number;
    forms::close_with_return(&query, value::structure_of(s));
    return;
  }
  // The search covers rows 1 to row_count. When nothing is found the ASSERT returns at once, so
  // of_ok never confirms some other row.
  const long r = list.dw_1->engine().find_value("yw_code", value(*number), 1, list.dw_1->row_count());
  ASSERT_GT(r, 0) << *number << " is not in the order look-up";
  list.dw_1->scroll_to_row(r);
  list.of_ok();
}

void form_fixture::find(forms::window& form, const std::optional<std::string>& number, const std::string& query_class) {
  // The answer must be in place before the event opens the look-up, and must live until the pump
  // has run.
  forms::testing::when_opened pick(query_class, [&](forms::window& q) { answer_lookup(q, number); });
  form.trigger_event("ue_find");
  forms::testing::pump();
}

}  // namespace order_form_test
