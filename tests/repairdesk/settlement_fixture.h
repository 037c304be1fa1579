#pragma once
// The settlement form's tests: the demo database on SQLite and PostgreSQL (baselib_test::db_case:
// sqlca connected, the demo operator 0001 signed in, boxes that nobody answers take their default)
// and the form opened as the menu opens it, or on a passed order number.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "forms/core/ref.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"
#include "tests/repairdesk/order_form_fixture.h"

namespace settlement_test {

class form_case : public order_form_test::form_fixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens the form: without a parameter (the menu's way) or with the order number as its string
  // parameter. The form stays open until the test ends.
  w_repair_check_kx_hyjsd_jsd& open_form(const std::optional<std::string>& number = std::nullopt);

  // The toolbar: whether the button of that caption is enabled, every button's state as
  // "caption:1/0" in toolbar order, and a click on a button as the mouse makes it.
  static bool enabled(w_repair_check_kx_hyjsd_jsd& f, const std::string& caption);
  static std::string toolbar_state(w_repair_check_kx_hyjsd_jsd& f);
  // Without move_first the pointer is where the last click left it (no move message before the press).
  static void press(w_repair_check_kx_hyjsd_jsd& f, const std::string& caption, bool move_first = true);

  // Statements run and committed on sqlca.
  static void exec(const std::string& sql) { baselib_test::exec(sql); }
  static long long count(const std::string& sql) { return baselib_test::count(sql); }

  forms::ref<w_repair_check_kx_hyjsd_jsd> form;
};

}  // namespace settlement_test
