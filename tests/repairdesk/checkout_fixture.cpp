#include "tests/repairdesk/checkout_fixture.h"

#include <climits>

#include "baselib/w_pick_list.h"
#include "forms/core/datetime.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"

namespace checkout_test {

namespace {

// Answers the order look-up: the row of `number` chosen, or cancelled.
void answer_lookup(forms::window& w, const std::optional<std::string>& number) {
  auto& q = static_cast<w_pick_list&>(w);
  if (!number) {
    q.of_cancel();
    return;
  }
  const long r = q.dw_1->engine().find_value("yw_code", forms::value(*number), 1, q.dw_1->row_count());
  ASSERT_GT(r, 0) << *number << " is not in the order look-up";
  q.dw_1->scroll_to_row(r);
  q.of_ok();
}

}  // namespace

void form_case::SetUp() {
  db_case::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  forms::message().clear_parms();
  set_day(forms::date(2025, 1, 2));
}

void form_case::TearDown() {
  disarm();
  forms::testing::close_all_windows();
  forms::testing::pump();
  db_case::TearDown();
}

void form_case::set_day(const forms::date& day) { baselib_test::set_clock_day(day.year(), day.month(), day.day()); }

form& form_case::open_form(const std::optional<std::string>& number, const std::string& class_name) {
  forms::testing::when_opened pick("w_wtd_repair_wtd_query_new_jsd",
                                   [&](forms::window& q) { answer_lookup(q, number); });
  auto f = forms::open(class_name).cast<form>();
  forms::testing::pump();
  EXPECT_TRUE(f.valid());
  if (!w.valid()) w = f;
  return *f;
}

void form_case::find(form& f, const std::optional<std::string>& number) {
  forms::testing::when_opened pick("w_wtd_repair_wtd_query_new_jsd",
                                   [&](forms::window& q) { answer_lookup(q, number); });
  f.trigger_event("ue_find");
  forms::testing::pump();
}

bool form_case::enabled(form& f, long n) {
  long seen = 0;
  for (auto& item : f.dw_button->h_button)
    if (item && item->of_isbutton() && ++seen == n) return item->hb_enabled;
  ADD_FAILURE() << "no button " << n;
  return false;
}

long form_case::save(form& f, long abswitch) {
  const long r = f.trigger_event("ue_save", {forms::value::integer(abswitch)}).as_long();
  forms::testing::pump();
  return r;
}

int form_case::type(forms::datawindow& dw, long row, const std::string& column, const std::string& text) {
  dw.set_row(row);
  dw.set_column(column);
  dw.set_text(text);
  const int r = dw.accept_text();
  forms::testing::pump();
  return r;
}

std::array<long long, 7> form_case::stored(const std::string& n) {
  const std::string where = " where yw_code = '" + n + "'";
  return {count("select count(*) from VN_qxqp_wtd_repair_main" + where),
          count("select count(*) from VN_qxqp_wtd_repair_xiangmu" + where),
          count("select count(*) from vn_qxqp_car_repair_part" + where),
          count("select count(*) from VN_qxqp_wtd_repair_otherfree" + where),
          count("select count(*) from VN_qxqp_wtd_beizhu" + where),
          count("select count(*) from VN_qxqp_wtd_repair_baoxian" + where),
          count("select count(*) from VN_qxqp_wtd_repair_pic" + where)};
}

std::optional<std::string> form_case::text(const std::string& sql) {
  std::optional<std::string> s;
  const int rc = forms::sqlca().select_into(sql, {forms::into(s)});
  EXPECT_TRUE(rc == 0 || rc == 100) << sql << ": " << forms::sqlca().sqlerrtext();
  return s;
}

void form_case::disarm() { forms::sqlca().fail_next_statement("never", INT_MAX); }

}  // namespace checkout_test
