#pragma once
// The order-form core's tests: the schema on each engine (SQLite, PostgreSQL) through the real
// ODBC driver, sqlca connected, an operator signed in, and the order forms' DataWindow objects in
// DataStores, one per grid of a form.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "forms/dw/datastore.h"
#include "forms/testing/sql_database.h"
#include "repairdesk/orderform/order_grids.h"

namespace orderform_test {

// The DataWindow objects of a form's grids dw_1 … dw_9 ("" where the form has none).
std::array<std::string, 10> dataobjects(orderform::form_kind f);

// DataStores for every grid of a form, bound to sqlca.
struct form_stores {
  std::array<std::unique_ptr<forms::datastore>, 10> ds;
  orderform::order_grids grids;
  forms::datastore& operator[](int n) { return *ds.at(static_cast<std::size_t>(n)); }
};
std::unique_ptr<form_stores> make_stores(orderform::form_kind f);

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
