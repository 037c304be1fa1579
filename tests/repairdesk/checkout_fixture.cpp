/*
 * Drives the check-out form against the database that db_case prepares. SetUp clears the message
 * parameters and fixes the day, open_form opens the form with its look-up answered and keeps the
 * first one in w, and save and type pump the event loop before returning, so a test reads settled
 * results. TearDown closes the windows while the database case is still up.
 */
#include "tests/repairdesk/checkout_fixture.h"

#include "forms/core/datetime.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"

namespace checkout_test {

void form_case::SetUp() {
  db_case::SetUp();
  // A skip or fatal failure in the base SetUp returns from that function alone, so it is checked
  // here.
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

form& form_case::open_form(const std::optional<std::string>& number, const std::string& class_name) {
  forms::testing::when_opened pick("w_wtd_repair_wtd_query_new_jsd",
                                   [&](forms::window& q) { answer_lookup(q, number); });
  auto f = forms::open(class_name).cast<form>();
  forms::testing::pump();
  EXPECT_TRUE(f.valid());
  if (!w.valid()) w = f;
  return *f;
}

bool form_case::enabled(form& f, long n) {
  long seen = 0;
  // seen rises for real buttons alone: with button, separator, button, n = 2 reads the third item.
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
  const int r = edit(dw, row, column, text);
  forms::testing::pump();
  return r;
}

std::array<long long, 7> form_case::stored(const std::string& n) {
  const std::array<long long, 6> order = form_fixture::stored(n);
  return {order[0], order[1], order[2], order[3], order[4], order[5],
          count("select count(*) from VN_qxqp_wtd_repair_pic where yw_code = '" + n + "'")};
}

}  // namespace checkout_test
