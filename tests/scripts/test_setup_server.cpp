// scripts/setup-server against the run's throw-away PostgreSQL cluster: the role with its password
// file, the database sorted by 'C', the schema with the demo data or an installation's file copied
// in, a second run that changes nothing, and every refusal with its reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/sql/transaction.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"

namespace {

namespace fs = std::filesystem;

// exit_code stays at -1 when the command did not end by exiting, a value no real exit status can
// have.
struct run_result {
  int exit_code = -1;
  std::string output;
};

// An unset variable gives an empty string, since a std::string must not be built from a null
// pointer.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Masking with 07777 drops the file type and keeps the permission, set-id and sticky bits, so a
// regular file private to its owner gives 0600; a path that stat cannot look up gives -1.
int mode_of(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

// Makes one shell word of s, which must not itself contain a single quote.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

class SetupServer : public ::testing::Test {
 protected:
  // Roles belong to the whole cluster and not to one database, so each test gets names of its own.
  // The config directory is not created here; the first test checks the mode it has after the
  // script's run.
  void SetUp() override {
    FORMS_REQUIRE_POSTGRESQL();
    database = forms::testing::unique_name("rd_srv_");
    user = forms::testing::unique_name("rd_desk_");
    password_file = forms::testing::home_dir() / "config" / (database + ".password");
  }
  // The database goes first, because PostgreSQL refuses to drop a role that still owns one, and
  // FORCE ends sessions still open in it. Each drop has its own try, so a failure of the first
  // does not keep the second from running.
  void TearDown() override {
    for (const std::string& sql : {"DROP DATABASE IF EXISTS " + database + " WITH (FORCE)", "DROP ROLE IF EXISTS " + user}) {
      try {
        forms::testing::postgresql_admin(sql);
      } catch (...) {
      }
    }
  }

  // extra goes in unquoted and last: it can hold several options, and a refusal case can give
  // --host or --database a second time after the usual ones.
  run_result setup_server(const std::string& extra = {}) {
    const fs::path out = forms::testing::home_dir() / "setup-server.out";
    const std::string command =
        "bash " + quoted((forms::testing::source_dir() / "scripts" / "setup-server").string()) + " --host " +
        quoted(env("REPAIRDESK_PG_SOCKET")) + " --build " + quoted(forms::testing::binary_dir().string()) +
        " --database " + database + " --user " + user + " --password-file " + quoted(password_file.string()) + " " +
        extra + " > " + quoted(out.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, forms::testing::read_file(out)};
  }

  // One value of the server's catalogue, read as the superuser in that database.
  std::string catalogue(const std::string& sql, const std::string& in = "postgres") {
    forms::transaction t;
    t.dbms = "odbc";
    t.dbparm = "connectstring='" + forms::testing::postgresql_connection_string(in) + "'";
    EXPECT_EQ(t.connect(), 0) << t.sqlerrtext();
    std::string v;
    const int rc = t.select_into(sql, {forms::into(v)});
    EXPECT_NE(rc, -1) << sql << ": " << t.sqlerrtext();
    t.disconnect();
    return rc == 0 ? v : "<none>";
  }

  // Signs in as the role with the password of its file; -1 when that fails.
  long long operators_as_the_role() {
    forms::transaction t;
    t.dbms = "odbc";
    t.dbparm = "connectstring='" + forms::testing::postgresql_connection_string(database, user) + ";PWD=" +
               password() + "'";
    if (t.connect() != 0) {
      ADD_FAILURE() << t.sqlerrtext();
      return -1;
    }
    long long n = -1;
    EXPECT_EQ(t.select_into("SELECT count(*) FROM ac_operator", {forms::into(n)}), 0) << t.sqlerrtext();
    t.disconnect();
    return n;
  }
  std::string password() {
    std::string p = forms::testing::read_file(password_file);
    return p.substr(0, p.find('\n'));
  }

  std::string database, user;
  fs::path password_file;
};

TEST_F(SetupServer, MakesTheRoleTheDatabaseAndTheSchemaOnceAndThenChangesNothing) {
  const run_result first = setup_server("--demo");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  EXPECT_NE(first.output.find("role " + user + ": created"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("database " + database + ": created"), std::string::npos);
  EXPECT_NE(first.output.find("schema: built, with the demo data"), std::string::npos);

  // The password is the file's only, and the server holds its verifier, not the password.
  EXPECT_EQ(mode_of(password_file), 0600);
  EXPECT_EQ(mode_of(password_file.parent_path()), 0700);
  EXPECT_GE(password().size(), 32u);
  // pg_authid is readable by superusers only, hence the catalogue connection. The rfind from
  // position 0 tests the prefix: the scheme and the 4096 iterations stand ahead of the salt and
  // the keys.
  const std::string verifier = catalogue("SELECT rolpassword FROM pg_authid WHERE rolname = '" + user + "'");
  EXPECT_EQ(verifier.rfind("SCRAM-SHA-256$4096:", 0), 0u) << verifier;
  EXPECT_EQ(verifier.find(password()), std::string::npos);
  EXPECT_EQ(first.output.find(password()), std::string::npos);

  // UTF-8, sorted by 'C', owned by the role that built the schema, closed to other roles.
  EXPECT_EQ(catalogue("SELECT datcollate || ' ' || pg_encoding_to_char(encoding) || ' ' || pg_get_userbyid(datdba) "
                      "FROM pg_database WHERE datname = '" + database + "'"),
            "C UTF8 " + user);
  EXPECT_EQ(catalogue("SELECT tableowner FROM pg_tables WHERE tablename = 'ac_operator'", database), user);
  EXPECT_EQ(catalogue("SELECT CASE WHEN has_database_privilege('public', '" + database +
                      "', 'CONNECT') THEN 'open' ELSE 'closed' END"),
            "closed");
  EXPECT_EQ(operators_as_the_role(), 3);

  // The lines for the workstations.
  EXPECT_NE(first.output.find("server = postgresql://" + env("REPAIRDESK_PG_SOCKET") + "/" + database + "\n"),
            std::string::npos)
      << first.output;
  EXPECT_NE(first.output.find("uid = " + user + "\n"), std::string::npos);
  EXPECT_NE(first.output.find("password_file = private/db.password\n"), std::string::npos);
  EXPECT_NE(first.output.find("odbc_driver = " + env("REPAIRDESK_PG_DRIVER") + "\n"), std::string::npos);

  // Again: everything is found and kept, and it says so.
  const std::string pw = password();
  const run_result second = setup_server("--demo");
  ASSERT_EQ(second.exit_code, 0) << second.output;
  EXPECT_NE(second.output.find("nothing was changed"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("the demo data was not loaded"), std::string::npos);
  EXPECT_EQ(password(), pw);
  // A SCRAM verifier holds a random salt, so even setting the same password again would change it;
  // an equal one shows that the role's password was not set anew.
  EXPECT_EQ(catalogue("SELECT rolpassword FROM pg_authid WHERE rolname = '" + user + "'"), verifier);
  EXPECT_EQ(operators_as_the_role(), 3);
}

TEST_F(SetupServer, CopiesAnInstallationsDatabaseFileIntoTheNewDatabase) {
  const fs::path file = forms::testing::home_dir() / "vnkqxmr80demo.db";
  // The source is a SQLite file that dbinit fills with the demo data, so the copy must yield the
  // same 3 operators as the --demo run in the test above.
  const std::string build = "'" + (forms::testing::binary_dir() / "bin" / "dbinit").string() + "' --sqlite " +
                            quoted(file.string()) + " --demo --min-cost";
  ASSERT_EQ(std::system(build.c_str()), 0);
  const run_result r = setup_server("--copy-from " + quoted(file.string()));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("ac_operator"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("every table holds as many rows as in the file"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("schema: the tables of " + file.string() + " copied"), std::string::npos);
  EXPECT_EQ(operators_as_the_role(), 3);
}

// One way to make the script refuse: what names the case in the trace, before prepares the
// obstacle, args goes to setup_server as extra, and message is a piece of the expected output.
struct refusal_case {
  const char* what;
  std::string before;  // shell commands run first ({user}, {database}, {file} replaced)
  std::string args;
  std::string message;
};

TEST_F(SetupServer, RefusesWhatItCannotUseAndSaysWhy) {
  const std::string socket = env("REPAIRDESK_PG_SOCKET");
  const refusal_case cases[] = {
      {"a password file others can read", "mkdir -p \"$(dirname {file})\" && echo secret > {file} && chmod 644 {file}",
       "", "can be read by other users"},
      {"a role that exists without its password file", "psql -X -q -h " + socket + " -U postgres -d postgres -c 'CREATE ROLE {user} LOGIN'",
       "", "exists, but its password file"},
      {"a database sorted by another collation",
       "psql -X -q -h " + socket + " -U postgres -d postgres -c \"CREATE DATABASE {database} LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8' TEMPLATE template0\"",
       "", "LC_COLLATE 'C.UTF-8'; it must be 'C'"},
      {"a name that is not plain", "", "--database Shop-1", "--database: use lower-case letters"},
      {"the demo data and a copy at once", "", "--demo --copy-from /etc/hostname", "exclude each other"},
      {"no server there", "", "--host /nonexistent", "cannot reach the server"},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one role and one database name, so each starts by dropping what the one
    // before left. The password directory goes too: the 644 file of the first case would otherwise
    // still be there in the second, which needs it missing.
    TearDown();
    fs::remove_all(password_file.parent_path());
    std::string before = c.before;
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{user}", user}, {"{database}", database},
                                     {"{file}", quoted(password_file.string())}})
      for (std::size_t at; (at = before.find(key)) != std::string::npos;) before.replace(at, key.size(), value);
    if (!before.empty()) { ASSERT_EQ(std::system(("set -e; " + before).c_str()), 0) << before; }
    // Counted after the preparation, so the later comparison shows what the script itself did: the
    // role count must be 1 before and after in the case that creates the role, and 0 both times in
    // the first case.
    const std::string roles_before = catalogue("SELECT count(*)::text FROM pg_roles WHERE rolname = '" + user + "'");
    const std::string dbs_before = catalogue("SELECT count(*)::text FROM pg_database WHERE datname = '" + database + "'");

    const run_result r = setup_server(c.args);
    // Exactly 1 is wanted, because bash also fails, with 127, when it cannot find the script at
    // all.
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(catalogue("SELECT count(*)::text FROM pg_roles WHERE rolname = '" + user + "'"), roles_before);
    EXPECT_EQ(catalogue("SELECT count(*)::text FROM pg_database WHERE datname = '" + database + "'"), dbs_before);
  }
}

}  // namespace
