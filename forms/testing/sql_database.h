#pragma once
// Throw-away databases for tests, on SQLite and (when a cluster is running) PostgreSQL.
//
//   class my_test : public forms::testing::database_test {};
//   TEST_P(my_test, does_something) { ASSERT_EQ(db().connect(forms::sqlca()), 0); ... }
//   FORMS_DATABASE_TEST_SUITE(my_test);
//
// PostgreSQL runs when REPAIRDESK_PG_SOCKET (the socket folder of a trust-auth cluster, user
// postgres) is set, with the driver REPAIRDESK_PG_DRIVER; otherwise its cases are skipped, except
// with CI=true, where they fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "forms/sql/transaction.h"

namespace forms::testing {

// Whether the PostgreSQL cases can run here, and why not when they cannot.
bool postgresql_available(std::string* why_not = nullptr);
// CI=true: tests that cannot run here fail instead of being skipped.
bool running_in_ci();
// A DSN-less connection string to a database of the PostgreSQL test cluster, as `user` (no
// password: the superuser postgres needs none there; other roles add their PWD).
std::string postgresql_connection_string(const std::string& database, const std::string& user = "postgres");
// Runs one statement on the cluster's maintenance database as the superuser; throws
// std::runtime_error with the driver's text when it fails.
void postgresql_admin(const std::string& sql);
// A name that no other database, role or file of this test run has: the prefix, the process id
// and a counter ("rd_shop_4711_3").
std::string unique_name(const std::string& prefix);
// The SQLite ODBC driver library (REPAIRDESK_SQLITE_DRIVER, or the one the system installs).
std::string sqlite_driver();

// A database that exists for the life of this object: SQLite, a file in the installation folder;
// PostgreSQL, a database of its own (unique name from the process id and a counter, collation C),
// dropped at the end.
class temp_database {
 public:
  // "sqlite" or "postgresql". Throws std::runtime_error when it cannot be made.
  explicit temp_database(std::string engine_name, std::string file_name = {});
  ~temp_database();
  temp_database(const temp_database&) = delete;
  temp_database& operator=(const temp_database&) = delete;

  const std::string& engine_name() const { return engine_; }
  forms::engine kind() const;
  // A DSN-less ODBC connection string (driver by path).
  const std::string& connection_string() const { return connect_; }
  // SQLite: the database file; PostgreSQL: empty.
  const std::filesystem::path& file() const { return file_; }
  // PostgreSQL: the database's name; SQLite: the file name.
  const std::string& name() const { return name_; }

  // Sets dbms, dbparm ("connectstring='…'") on t and connects it: t.connect()'s result.
  int connect(transaction& t) const;

  // Runs a script (statements separated by ";") on a connection of its own and commits it.
  // Throws std::runtime_error with the driver's text when a statement fails.
  void run_script(std::string_view script) const;
  void run_script_file(const std::filesystem::path& file) const;

 private:
  std::string engine_, name_, connect_;
  std::filesystem::path file_;
};

// Base of a database test run once per engine: GetParam() is "sqlite" or "postgresql". SetUp makes
// the database (or skips / fails the PostgreSQL case as above); TearDown disconnects sqlca() and
// drops it. A fixture that extends SetUp calls database_test::SetUp() first and returns when
// IsSkipped() || HasFatalFailure().
class database_test : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
  void TearDown() override;
  temp_database& db() { return *db_; }
  bool is_postgresql() const { return GetParam() == "postgresql"; }

 private:
  std::unique_ptr<temp_database> db_;
};

// The engines to run on, and the names of the cases ("sqlite", "postgresql").
::testing::internal::ParamGenerator<std::string> engines();
std::string engine_case_name(const ::testing::TestParamInfo<std::string>& info);

}  // namespace forms::testing

// In a test's SetUp (or body): skips the test when no PostgreSQL test cluster runs here, and fails it
// instead under CI=true.
#define FORMS_REQUIRE_POSTGRESQL()                                             \
  do {                                                                          \
    std::string forms_why_not_;                                                 \
    if (!::forms::testing::postgresql_available(&forms_why_not_)) {             \
      if (::forms::testing::running_in_ci())                                    \
        FAIL() << "PostgreSQL tests must run in CI: " << forms_why_not_;        \
      GTEST_SKIP() << forms_why_not_;                                           \
    }                                                                           \
  } while (false)

#define FORMS_DATABASE_TEST_SUITE(suite) \
  INSTANTIATE_TEST_SUITE_P(db, suite, ::forms::testing::engines(), ::forms::testing::engine_case_name)
