/*
 * Makes and drops the databases that tests run on and connects transactions to them over ODBC. A
 * temp_database picks its engine by name in the constructor and keeps a ready connection string,
 * which connect and the script runners use. The PostgreSQL side goes through postgresql_admin,
 * which works from the maintenance database, and depends on two environment variables. The fixture
 * at the end ties one such database to the life of each test case.
 */
#include "forms/testing/sql_database.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "forms/testing/testing.h"

namespace forms::testing {

namespace {

// An unset variable and an empty one look the same to callers, which test with empty().
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}


}  // namespace

std::string postgresql_connection_string(const std::string& database, const std::string& user) {
  // The driver's own logs off: a test writes nothing outside its folders.
  return "Driver=" + env("REPAIRDESK_PG_DRIVER") + ";Servername=" + env("REPAIRDESK_PG_SOCKET") +
         ";Database=" + database + ";UID=" + user + ";CommLog=0;Debug=0";
}

void postgresql_admin(const std::string& sql) {
  // The connection goes to the database postgres, since PostgreSQL cannot drop the database a
  // session is connected to.
  transaction t;
  t.dbms = "odbc";
  t.dbparm = "connectstring='" + postgresql_connection_string("postgres") + "'";
  if (t.connect() != 0) throw std::runtime_error("cannot reach the PostgreSQL test cluster: " + t.sqlerrtext());
  // CREATE DATABASE runs outside a unit of work; CREATE ROLE and the like are committed.
  if (t.execute(sql) != 0 || t.commit() != 0) throw std::runtime_error(sql + ": " + t.sqlerrtext());
  t.disconnect();
}

std::string unique_name(const std::string& prefix) {
  static std::atomic<int> counter{0};
  // The process id keeps parallel test programs apart, the counter the calls within one: the first
  // call in process 4711 with "test_" gives "test_4711_1".
  return prefix + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

bool running_in_ci() { return env("CI") == "true"; }

// Looks only at the variables and opens no connection. A cluster that is configured but down shows
// up later, as an exception from postgresql_admin.
bool postgresql_available(std::string* why_not) {
  if (env("REPAIRDESK_PG_SOCKET").empty()) {
    if (why_not) *why_not = "REPAIRDESK_PG_SOCKET is not set (no PostgreSQL test cluster)";
    return false;
  }
  if (env("REPAIRDESK_PG_DRIVER").empty()) {
    if (why_not) *why_not = "REPAIRDESK_PG_DRIVER is not set";
    return false;
  }
  return true;
}

std::string sqlite_driver() {
  std::string d = env("REPAIRDESK_SQLITE_DRIVER");
  return d.empty() ? std::string("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so") : d;
}

temp_database::temp_database(std::string engine_name, std::string file_name) : engine_(std::move(engine_name)) {
  if (engine_ == "sqlite") {
    // A given file name is used as it is, and a file already there is emptied. For PostgreSQL the
    // argument has no effect.
    name_ = file_name.empty() ? unique_name("test_") + ".db" : file_name;
    file_ = install_dir() / name_;
    // An empty file is an empty database; the connection itself never creates one.
    std::ofstream(file_, std::ios::binary | std::ios::trunc).flush();
    connect_ = "Driver=" + sqlite_driver() + ";Database=" + file_.string();
  } else if (engine_ == "postgresql") {
    std::string why;
    if (!postgresql_available(&why)) throw std::runtime_error(why);
    name_ = unique_name("rdtest_");
    // PostgreSQL accepts an encoding or collation that differs from the template's only with
    // template0.
    postgresql_admin("CREATE DATABASE " + name_ + " ENCODING 'UTF8' LC_COLLATE 'C' TEMPLATE template0");
    connect_ = postgresql_connection_string(name_);
  } else {
    throw std::runtime_error("unknown database engine: " + engine_);
  }
}

temp_database::~temp_database() {
  if (engine_ == "postgresql") {
    // An exception leaving a destructor would end the whole test program. FORCE ends sessions
    // still connected, which would otherwise block the drop.
    try {
      postgresql_admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (...) {
      // The cluster is thrown away at the end of the run anyway.
    }
  }
}

forms::engine temp_database::kind() const { return engine_ == "sqlite" ? engine::sqlite : engine::postgresql; }

int temp_database::connect(transaction& t) const {
  t.dbms = "odbc";
  t.database = name_;
  t.dbparm = "connectstring='" + connect_ + "'";
  return t.connect();
}

void temp_database::run_script(std::string_view script) const {
  transaction t;
  if (connect(t) != 0) throw std::runtime_error("cannot connect to the test database: " + t.sqlerrtext());
  std::string failed;
  if (t.execute_script(script, &failed) != 0) {
    throw std::runtime_error("script statement failed: " + t.sqlerrtext() + "\n" + failed);
  }
}

void temp_database::run_script_file(const std::filesystem::path& file) const {
  // read_file returns an empty string for a file it cannot open, so without this test a missing
  // script would pass as an empty one.
  if (!std::filesystem::exists(file)) throw std::runtime_error("no script file " + file.string());
  run_script(read_file(file));
}

void database_test::SetUp() {
  // The macro returns from SetUp when it skips or fails, so db_ stays null then. Googletest still
  // calls TearDown, where resetting a null pointer does nothing.
  if (GetParam() == "postgresql") FORMS_REQUIRE_POSTGRESQL();
  db_ = std::make_unique<temp_database>(GetParam());
}

void database_test::TearDown() {
  // Disconnects first, so that sqlca holds no session on the database about to be dropped.
  sqlca().disconnect();
  db_.reset();
}

::testing::internal::ParamGenerator<std::string> engines() {
  return ::testing::Values(std::string("sqlite"), std::string("postgresql"));
}

std::string engine_case_name(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace forms::testing
