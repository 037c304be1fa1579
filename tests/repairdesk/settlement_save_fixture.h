#pragma once
// The settlement form's save, approval, posting and printing tests: the schema and the demo data on
// SQLite and PostgreSQL (baselib's database case, operator 0001 signed in, boxes that nobody
// answers take their default), the workstation clock on 2025-01-02 from 10:30 (on SQLite the
// server's too), and the form open with its blank new order.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "forms/core/datetime.h"
#include "forms/core/value.h"
#include "forms/ui/window.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"
#include "tests/baselib/baselib_fixture.h"

namespace settlement_test {

using form = w_repair_check_kx_hyjsd_jsd;

class save_case : public baselib_test::db_case {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The workstation clock on that day, from 10:30, a millisecond later at every reading.
  static void set_day(const forms::date& day);
  // A settlement form, open with its blank order (the test's own form, or another workstation's).
  form& open_form();
  // A walk-in's order on the blank order of `w`: the plate and model, the owner and his phone, the
  // repair category 美容 and the settlement time, an item (精致洗车 30.00), a fee (拖车费 100.00, cost
  // 20.00) and a remark.
  static void fill_order(form& w, const std::string& plate);
  // The order of the demo customer 川A12345 (its code set) on the form's blank order, stored by the
  // toolbar's save; its number. approved_order also approves it (no follow-up).
  static std::string saved_order(form& w);
  static std::string approved_order(form& w);
  // The number of the form's order.
  static std::string number(form& w);
  // Saves as the toolbar's 保存 with abswitch 0 (no question): the result.
  static long save(form& w);
  // What the database holds of an order: header, items, parts, fees, remarks, claims rows.
  static std::array<long long, 6> stored(const std::string& number);
  static long long customers();
  static std::optional<std::string> text(const std::string& sql);
  // The code the next walk-in of the operator gets today ("QXKH-" + the server's yymmdd + …).
  static std::string next_code();
  // Disarms a failure armed with fail_next_statement that has not fired.
  static void disarm();
  // Whether the toolbar button of that caption is enabled.
  static bool enabled(form& w, const std::string& caption);

  form* w = nullptr;  // the form the case opened first
};

}  // namespace settlement_test
