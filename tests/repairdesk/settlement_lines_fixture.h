#pragma once
// The settlement form's line tests: the form's fixture (the demo database on SQLite and PostgreSQL
// through the real ODBC driver, the demo operator 0001 演示员 signed in, boxes nobody answers take
// their default), the workstation clock at 2025-01-02 10:30:15.5, and the form open offscreen on the
// blank order that opening prepares.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "forms/core/ref.h"
#include "forms/core/value.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"
#include "tests/repairdesk/settlement_fixture.h"

namespace settlement_lines {

class lines_case : public settlement_test::form_case {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The header row keeps the blank order's number; the item, part and fee grids are emptied.
  void empty_lines();
  // Lines in a grid, each given its number (nullopt: none) in the first column.
  static void add_lines(forms::datawindow& dw, const std::vector<std::optional<int>>& numbers);
  // A stored order `number` (plate 川A12345, owner 张三) with item, part and fee lines numbered
  // 1 … n, shown in the form as the order query loads it.
  void stored_order(const std::string& number, int items, int parts = 0, int fees = 0);

  // The line numbers of a grid ("-" for none), "1 2 3 ".
  static std::string numbers(const forms::datawindow& dw);

  forms::ref<w_repair_check_kx_hyjsd_jsd> w;
  std::string number;  // the blank order's number
};

}  // namespace settlement_lines
