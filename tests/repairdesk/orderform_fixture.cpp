/*
 * Gives each test a newly built schema without demo data, a connected sqlca and a clock that
 * stands still. SetUp connects first, because the schema is built through sqlca, and the SQL
 * helpers then use that same connection.
 */
#include "tests/repairdesk/orderform_fixture.h"

#include "appcore/globals/globals.h"
#include "db/dbinit/dbinit_lib.h"
#include "forms/core/datetime.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"

namespace orderform_test {

void core_test::SetUp() {
  database_test::SetUp();
  // A skip or fatal failure in the base SetUp only returns from that call, so it has to be checked
  // here before connecting.
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_EQ(db().connect(forms::sqlca()), 0) << forms::sqlca().sqlerrtext();
  std::string error;
  ASSERT_EQ(dbinit::build_database(forms::sqlca(), {.demo = false, .min_cost = true}, &error), 0) << error;
  gs_operid = "07";
  gs_employee_no = "07";
  gs_opername = "赵七";
  forms::set_clock([] { return forms::datetime(forms::date(2025, 1, 2), forms::time(10, 30, 0, 123400)); });
}

void core_test::TearDown() {
  forms::reset_clock();
  database_test::TearDown();
}

void core_test::exec(const std::string& sql) {
  ASSERT_EQ(forms::sqlca().execute(sql), 0) << sql << "\n" << forms::sqlca().sqlerrtext();
  ASSERT_EQ(forms::sqlca().commit(), 0) << forms::sqlca().sqlerrtext();
}

long long core_test::count(const std::string& sql) {
  // Starting at -1 keeps a failed query from looking like a count of zero.
  long long n = -1;
  EXPECT_EQ(forms::sqlca().select_into(sql, {forms::into(n)}), 0) << sql << "\n" << forms::sqlca().sqlerrtext();
  return n;
}

std::optional<std::string> core_test::text(const std::string& sql) {
  std::optional<std::string> s;
  const int rc = forms::sqlca().select_into(sql, {forms::into(s)});
  EXPECT_TRUE(rc == 0 || rc == 100) << sql << "\n" << forms::sqlca().sqlerrtext();
  return s;
}

}  // namespace orderform_test
