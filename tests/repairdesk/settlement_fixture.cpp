#include "tests/repairdesk/settlement_fixture.h"

#include "baselib/w_pick_list.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"

namespace settlement_test {

void form_case::SetUp() {
  db_case::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  forms::message().clear_parms();
}

void form_case::TearDown() {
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

void form_case::find(w_repair_check_kx_hyjsd_jsd& f, const std::optional<std::string>& number) {
  forms::testing::when_opened pick("w_wtd_repair_wtd_query_new", [&](forms::window& w) {
    auto& q = static_cast<w_pick_list&>(w);
    if (!number) {
      q.of_cancel();
      return;
    }
    const long r = q.dw_1->engine().find_value("yw_code", forms::value(*number), 1, q.dw_1->row_count());
    ASSERT_GT(r, 0) << *number << " is not in the order query";
    q.dw_1->scroll_to_row(r);
    q.of_ok();
  });
  f.trigger_event("ue_find");
  forms::testing::pump();
}

std::optional<std::string> form_case::text(const std::string& sql) {
  std::optional<std::string> s;
  const int rc = forms::sqlca().select_into(sql, {forms::into(s)});
  EXPECT_TRUE(rc == 0 || rc == 100) << sql << ": " << forms::sqlca().sqlerrtext();
  return s;
}

}  // namespace settlement_test
