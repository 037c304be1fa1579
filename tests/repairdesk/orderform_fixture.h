#pragma once
// The order-form core's tests: the schema on each engine (SQLite, PostgreSQL) through the real
// ODBC driver, sqlca connected, an operator signed in and the workstation clock at 2025-01-02
// 10:30. The grids of a form come from order_scenario.h.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "forms/testing/sql_database.h"

namespace orderform_test {

class core_test : public forms::testing::database_test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs a statement and commits it; fails the test when it fails.
  static void exec(const std::string& sql);
  static long long count(const std::string& sql);
  static std::optional<std::string> text(const std::string& sql);
};

}  // namespace orderform_test
