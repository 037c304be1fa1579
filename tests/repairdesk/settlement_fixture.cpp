/*
 * Opens the settlement window inside the database case's set-up and tear-down and hands toolbar
 * checks and clicks to the shared helpers, which work on the window's dw_button.
 */
#include "tests/repairdesk/settlement_fixture.h"

#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"

namespace settlement_test {

void form_case::SetUp() {
  db_case::SetUp();
  // A skip or fatal failure in the base set-up returns only from that function, so it has to be
  // asked for here.
  if (IsSkipped() || HasFatalFailure()) return;
  forms::message().clear_parms();
}

void form_case::TearDown() {
  // Windows close and their queued events run before the base tear-down.
  forms::testing::close_all_windows();
  forms::testing::pump();
  db_case::TearDown();
}

w_repair_check_kx_hyjsd_jsd& form_case::open_form(const std::optional<std::string>& number) {
  if (number)
    form = forms::open_with_parm<w_repair_check_kx_hyjsd_jsd>(forms::value(*number));
  else
    form = forms::open<w_repair_check_kx_hyjsd_jsd>();
  forms::testing::pump();
  EXPECT_TRUE(form.valid());
  return *form;
}

bool form_case::enabled(w_repair_check_kx_hyjsd_jsd& f, const std::string& caption) {
  return baselib_test::toolbar_enabled(*f.dw_button, caption);
}

std::string form_case::toolbar_state(w_repair_check_kx_hyjsd_jsd& f) { return baselib_test::toolbar_state(*f.dw_button); }

void form_case::press(w_repair_check_kx_hyjsd_jsd& f, const std::string& caption, bool move_first) {
  baselib_test::toolbar_press(*f.dw_button, caption, move_first);
}

}  // namespace settlement_test
