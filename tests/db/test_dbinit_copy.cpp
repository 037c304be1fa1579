// Moving an installation's database file to another database: dbinit --copy-from into a database of
// either engine, every table compared row by row with the file, the identity counters going on, and
// every refusal and failure leaving the target as it was.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/dbinit/dbinit_lib.h"
#include "forms/sql/dialect.h"
#include "forms/sql/transaction.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"

namespace {

namespace fs = std::filesystem;

// What one dbinit run left behind. The exit code stays -1 unless the program ended normally, so a
// hang or a crash can't be taken for the 0, 1 or 2 that the tests expect.
struct run_result {
  int exit_code = -1;
  std::string out, err;
};

// Runs the built program as a process of its own, so the tests judge its real exit code and
// messages. The arguments go over as a list without a shell, so a connection string with
// semicolons or spaces stays one argument.
run_result run_dbinit(const QStringList& args) {
  QProcess p;
  p.start(QString::fromStdString((forms::testing::binary_dir() / "bin" / "dbinit").string()), args);
  // False after two minutes or when the program can't be started. The caller then gets -1 and
  // empty texts.
  if (!p.waitForFinished(120000)) return {};
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
          p.readAllStandardError().toStdString()};
}

// Opens an SQLite file through ODBC and returns 0 on success. With NoCreat=1 the driver won't
// create a missing file, which is why SetUp() and fresh_file() write an empty one before they
// connect.
int connect_file(forms::transaction& t, const fs::path& file) {
  t.dbms = "odbc";
  t.dbparm = "connectstring='Driver=" + forms::testing::sqlite_driver() + ";Database=" + file.string() + ";NoCreat=1'";
  return t.connect();
}

// Every row of a table as text, the columns read as the target types them, sorted.
std::vector<std::string> rows_of(forms::transaction& t, const std::string& table,
                                 const std::vector<forms::value_type>& types) {
  forms::query_result r;
  // The two engines may report different types for the same column. Reading both sides with one
  // list of types makes equal values give equal text.
  EXPECT_EQ(t.query("SELECT * FROM " + table, {}, r, types), 0) << table << ": " << t.sqlerrtext();
  std::vector<std::string> out;
  for (const auto& row : r.rows) {
    std::string line;
    // The unit separator closes each value, so the pairs "ab", "c" and "a", "bc" give different
    // lines. A null gets a text of its own and is not mistaken for an empty string.
    for (const forms::value& v : row) line += (v.is_null() ? std::string("<null>") : v.as_string()) + "\x1f";
    out.push_back(line);
  }
  // The SELECT has no ORDER BY, so the engines may return rows in any order. Sorting removes that
  // difference and keeps duplicates, so a row copied twice still shows.
  std::sort(out.begin(), out.end());
  return out;
}

// Gives each test a demo database in an SQLite file (`source`) and an empty database of the engine
// under test (`target`). A test usually changes one side, calls copy(), then reconnects and
// compares. Helpers that use ASSERT return only from themselves, so callers wrap them in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
class dbinit_copy : public forms::testing::database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    // A skip or fatal failure in the base SetUp() returns only from that function, so it has to be
    // checked here before the file is built.
    if (IsSkipped() || HasFatalFailure()) return;
    file = forms::testing::install_dir() / "shop.db";
    // SQLite takes a file of zero bytes as an empty database. Truncating also clears what an
    // earlier test left under the same name.
    std::ofstream(file, std::ios::binary | std::ios::trunc).flush();
    ASSERT_EQ(connect_file(source, file), 0) << source.sqlerrtext();
    std::string error;
    ASSERT_EQ(dbinit::build_database(source, {true, true}, &error), 0) << error;
  }
  void TearDown() override {
    source.disconnect();
    target.disconnect();
    database_test::TearDown();
  }

  // Leaves `source` closed, so a test must call connect_both() or connect_file() before it reads
  // the file again.
  run_result copy() {
    source.disconnect();  // the program reads the file on its own
    return run_dbinit({"--copy-from", QString::fromStdString(file.string()), "--connect",
                       QString::fromStdString(db().connection_string())});
  }
  void connect_both() {
    ASSERT_EQ(connect_file(source, file), 0) << source.sqlerrtext();
    ASSERT_EQ(db().connect(target), 0) << target.sqlerrtext();
  }
  std::vector<std::string> target_tables() {
    std::vector<std::string> names;
    EXPECT_EQ(dbinit::database_tables(target, names), 0);
    return names;
  }
  // The demo database built again in a new file.
  void fresh_file() {
    // The connection is closed before its file goes, since on POSIX systems an open one would
    // carry on with the deleted file. `source` is connected again on return.
    source.disconnect();
    fs::remove(file);
    std::ofstream(file, std::ios::binary | std::ios::trunc).flush();
    ASSERT_EQ(connect_file(source, file), 0);
    std::string error;
    ASSERT_EQ(dbinit::build_database(source, {true, true}, &error), 0) << error;
  }
  // Runs one statement on the file, opening it first if copy() has closed it. The commit is needed
  // because dbinit reads through its own connection and would not see a pending change.
  void change_file(const std::string& sql) {
    if (!source.connected()) { ASSERT_EQ(connect_file(source, file), 0); }
    ASSERT_EQ(source.execute(sql), 0) << sql << ": " << source.sqlerrtext();
    ASSERT_EQ(source.commit(), 0);
  }

  fs::path file;
  forms::transaction source, target;
};

TEST_P(dbinit_copy, copies_every_table_of_the_demo_database_row_by_row) {
  const run_result r = copy();
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_NO_FATAL_FAILURE(connect_both());

  long long total = 0;
  for (const std::string& table : dbinit::schema_tables()) {
    SCOPED_TRACE(table);
    forms::query_result shape;
    // No row matches, but the result still describes the columns. The target's types found here
    // are then used to read both sides.
    ASSERT_EQ(target.query("SELECT * FROM " + table + " WHERE 1 = 0", {}, shape), 0);
    std::vector<forms::value_type> types;
    for (const auto& c : shape.columns) types.push_back(c.type);
    const std::vector<std::string> in_file = rows_of(source, table, types), copied = rows_of(target, table, types);
    EXPECT_EQ(copied, in_file);
    total += static_cast<long long>(in_file.size());
    // The report names each table with its count.
    EXPECT_NE(r.out.find(table + " "), std::string::npos);
    EXPECT_NE(r.out.find(std::to_string(in_file.size()) + " of " + std::to_string(in_file.size()) + " rows"),
              std::string::npos);
  }
  // Two empty databases would also compare equal, so this makes sure that there was something to
  // copy.
  EXPECT_GT(total, 100);
  EXPECT_NE(r.out.find(std::to_string(total) + " rows copied"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the schema was built first"), std::string::npos) << r.out;

  // The views came with the schema, and the numbered keys go on after the copied ones.
  long long n = -1;
  // Only the success of the SELECT counts here; the number itself is not compared.
  EXPECT_EQ(target.select_into("SELECT count(*) FROM qx_jsd_main", {forms::into(n)}), 0) << target.sqlerrtext();
  long long before = 0, after = 0;
  ASSERT_EQ(target.select_into("SELECT max(id) FROM sys_tips", {forms::into(before)}), 0);
  ASSERT_GT(before, 0);
  // The insert leaves out id, so the database must number the row. Copied rows bring their own
  // ids, and a counter that had not moved past them would give out a used number: with a highest
  // id of 5, the new row must get 6.
  ASSERT_EQ(target.execute("INSERT INTO sys_tips (tip, ch_purviewno, seq) VALUES ('新提示', '0101', 9)"), 0)
      << target.sqlerrtext();
  ASSERT_EQ(target.select_into("SELECT max(id) FROM sys_tips", {forms::into(after)}), 0);
  EXPECT_EQ(after, before + 1);
  ASSERT_EQ(target.commit(), 0);
}

TEST_P(dbinit_copy, copies_into_an_empty_schema_and_not_twice) {
  // Built without --demo, so the tables exist but hold no rows. That is the one state in which a
  // copy accepts tables that are already there.
  ASSERT_EQ(run_dbinit({"--connect", QString::fromStdString(db().connection_string()), "--min-cost"}).exit_code, 0);
  const run_result r = copy();
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.find("the schema was built first"), std::string::npos) << r.out;

  // A second copy finds rows there and writes nothing.
  const run_result again = copy();
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.err.find("is not empty"), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("nothing was written"), std::string::npos) << again.err;
  ASSERT_NO_FATAL_FAILURE(connect_both());
  // A second copy that had written its rows would show here: the three operators of the demo file
  // would have become six.
  long long in_file = 0, copied = 0;
  ASSERT_EQ(source.select_into("SELECT count(*) FROM ac_operator", {forms::into(in_file)}), 0);
  ASSERT_EQ(target.select_into("SELECT count(*) FROM ac_operator", {forms::into(copied)}), 0);
  EXPECT_EQ(copied, in_file);
}

// A file from before the orders' change counter copies with every order at 0; a file that has it
// keeps its values; a file lacking another of the header's columns is still refused.
TEST_P(dbinit_copy, a_file_without_the_change_counter_copies_with_every_order_at_zero) {
  struct counter_case {
    const char* what;
    const char* file_change;
    bool copies;
    const char* expected;  // the orders' counters, or the refusal
  };
  // The 7 would be lost if the copy filled in 0 regardless of the file. The last case shows that
  // only `revision` may be missing: without gjljfy the file is refused.
  const counter_case cases[] = {
      {"a file without the counter", "ALTER TABLE VN_qxqp_wtd_repair_main DROP COLUMN revision", true, "0"},
      {"a file whose orders were written", "UPDATE VN_qxqp_wtd_repair_main SET revision = 7", true, "7"},
      {"a file without a total", "ALTER TABLE VN_qxqp_wtd_repair_main DROP COLUMN gjljfy", false,
       "VN_qxqp_wtd_repair_main: the file lacks the column(s) gjljfy"},
  };
  for (const counter_case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh file and target for each case.
    ASSERT_NO_FATAL_FAILURE(fresh_file());
    ASSERT_NO_FATAL_FAILURE(change_file(c.file_change));
    source.disconnect();
    // The cases can't share the fixture's database, because a copy is refused once the target
    // holds rows.
    forms::testing::temp_database fresh(GetParam(), forms::testing::unique_name("counter") + ".db");
    const run_result r = run_dbinit({"--copy-from", QString::fromStdString(file.string()), "--connect",
                                     QString::fromStdString(fresh.connection_string())});
    if (!c.copies) {
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
      continue;
    }
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(connect_file(source, file), 0);
    forms::transaction copied;
    ASSERT_EQ(fresh.connect(copied), 0) << copied.sqlerrtext();
    long long in_file = 0, orders = 0, at_value = 0;
    ASSERT_EQ(source.select_into("SELECT count(*) FROM VN_qxqp_wtd_repair_main", {forms::into(in_file)}), 0);
    ASSERT_EQ(copied.select_into("SELECT count(*) FROM VN_qxqp_wtd_repair_main", {forms::into(orders)}), 0);
    // `expected` goes into the SQL as a number, for example "WHERE revision = 7". A null never
    // matches, so equal counts below also prove that no order was left without a counter.
    ASSERT_EQ(copied.select_into("SELECT count(*) FROM VN_qxqp_wtd_repair_main WHERE revision = " +
                                     std::string(c.expected),
                                 {forms::into(at_value)}),
              0)
        << copied.sqlerrtext();
    // Keeps the two comparisons below from passing as 0 = 0.
    EXPECT_GT(orders, 0);
    EXPECT_EQ(orders, in_file);
    EXPECT_EQ(at_value, orders);
    copied.disconnect();
  }
}

// One reason to refuse a copy. A null change leaves that side as it was built.
struct refusal_case {
  const char* what;
  const char* file_change;    // SQL run on the file first
  const char* target_change;  // SQL run on the target first
  const char* message;        // what the error says
};

TEST_P(dbinit_copy, refuses_what_does_not_fit_and_writes_nothing) {
  const refusal_case cases[] = {
      {"a file without one of the tables", "DROP TABLE table_sms", nullptr, "it lacks the table(s) table_sms"},
      {"a file with a table of its own", "CREATE TABLE notes (id integer)", nullptr,
       "holds table(s) that the schema does not know: notes"},
      {"a file with a column of its own", "ALTER TABLE sys_tips ADD COLUMN colour varchar(10)", nullptr,
       "sys_tips: the file has column(s) that the schema does not know: colour"},
      {"a value that is not of its column's type", "UPDATE sys_module SET seq = 'first' WHERE module_id = '1'",
       nullptr, "sys_module: the file could not be read"},
      {"a target holding part of the schema", nullptr, "CREATE TABLE ac_operator (x integer)",
       "holds part of the schema only"},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh file and target for each case.
    target.disconnect();
    ASSERT_NO_FATAL_FAILURE(fresh_file());
    if (c.file_change) { ASSERT_NO_FATAL_FAILURE(change_file(c.file_change)); }
    ASSERT_EQ(db().connect(target), 0);
    // Drops whatever an earlier case left, so that each case starts from a target without tables.
    for (const std::string& t : target_tables()) {
      ASSERT_EQ(target.execute("DROP TABLE " + t), 0) << target.sqlerrtext();
    }
    ASSERT_EQ(target.commit(), 0);
    if (c.target_change) {
      ASSERT_EQ(target.execute(c.target_change), 0);
      ASSERT_EQ(target.commit(), 0);
    }
    // Taken after the case's own change, so a table created by it is part of the list and must
    // survive the refusal.
    const std::vector<std::string> tables_before = target_tables();
    target.disconnect();

    const run_result r = copy();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was written to the target database"), std::string::npos) << r.err;
    ASSERT_EQ(db().connect(target), 0);
    EXPECT_EQ(target_tables(), tables_before);
  }
}

// A failure anywhere in the target's unit of work, its COMMIT included, leaves it as it was: every
// 20th statement of the copy fails in turn, until the copy has no statement left to fail.
TEST_P(dbinit_copy, a_failing_statement_or_commit_leaves_the_target_untouched) {
  // Calls the library inside the test process, because the failure is planted in the `target`
  // object and could not reach a separate program. The result comes back through `stored`, since
  // ASSERT works only in functions that return void.
  const auto attempt = [&](int at, bool& stored) {
    ASSERT_EQ(db().connect(target), 0);
    // A negative number makes the commit fail; otherwise `at` picks the statement.
    if (at < 0) {
      target.fail_next_commit("the server went away");
    } else {
      target.fail_next_statement("the server went away", at);
    }
    dbinit::copy_report report;
    std::string error;
    stored = dbinit::copy_database(source, target, report, &error) == 0;
    EXPECT_FALSE(target.in_unit_of_work());
    EXPECT_FALSE(source.in_unit_of_work());
    if (!stored) {
      EXPECT_NE(error.find("the server went away"), std::string::npos) << error;
      EXPECT_TRUE(report.tables.empty());
      // The schema is created in the same unit of work as the rows, so a rollback takes the tables
      // away too. The next attempt therefore starts from an empty target without any cleaning.
      EXPECT_TRUE(target_tables().empty());
    } else {
      EXPECT_EQ(report.tables.size(), dbinit::schema_tables().size());
      EXPECT_TRUE(report.schema_built);
    }
    target.disconnect();
  };
  bool stored = false;
  ASSERT_NO_FATAL_FAILURE(attempt(-1, stored));
  EXPECT_FALSE(stored);
  int failures = 0;
  // Tries statements 0, 20, 40 and so on. Once `at` lies beyond the last statement of the copy the
  // planted failure is never reached, the copy is stored and the loop ends.
  for (int at = 0; !stored; at += 20) {
    SCOPED_TRACE(at);
    ASSERT_NO_FATAL_FAILURE(attempt(at, stored));
    if (!stored) ++failures;
    // Stops a copy that would fail at every position from looping forever.
    ASSERT_LT(at, 5000);
  }
  // The schema's statements, and then the rows of many tables, each had their turn.
  EXPECT_GT(failures, 5);
}

TEST_P(dbinit_copy, a_row_the_server_refuses_is_named) {
  if (!is_postgresql()) GTEST_SKIP() << "the file's engine takes any length";
  // The file's engine does not check text widths; the server does.
  ASSERT_NO_FATAL_FAILURE(change_file("UPDATE sys_module SET name = '" + std::string(40, 'x') + "' WHERE seq = 3"));
  const run_result r = copy();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("sys_module: row "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("too long"), std::string::npos) << r.err;
  ASSERT_EQ(db().connect(target), 0);
  // The schema had been built before the row was refused, and it is rolled back with the rows.
  EXPECT_TRUE(target_tables().empty());
}

TEST_P(dbinit_copy, a_count_that_does_not_match_writes_nothing) {
  if (!is_postgresql()) GTEST_SKIP() << "a rule that drops rows is the server's";
  // A server rule that silently drops one operator: every insert succeeds, the count does not.
  ASSERT_EQ(run_dbinit({"--connect", QString::fromStdString(db().connection_string())}).exit_code, 0);
  ASSERT_EQ(db().connect(target), 0);
  ASSERT_EQ(target.execute("CREATE RULE drop_one AS ON INSERT TO ac_operator WHERE new.foperid = '0009' DO INSTEAD NOTHING"),
            0)
      << target.sqlerrtext();
  ASSERT_EQ(target.commit(), 0);
  target.disconnect();
  const run_result r = copy();
  EXPECT_EQ(r.exit_code, 1);
  // The file has operators 0001, 0002 and 0009. The rule swallows the last, so three rows are read
  // and two arrive.
  EXPECT_NE(r.err.find("ac_operator: the file holds 3 row(s), 3 were read and the target holds 2"), std::string::npos)
      << r.err;
  ASSERT_EQ(db().connect(target), 0);
  long long rows = -1;
  for (const std::string& table : dbinit::schema_tables()) {
    ASSERT_EQ(target.select_into("SELECT count(*) FROM " + table, {forms::into(rows)}), 0);
    // Rows of tables copied without trouble must be gone as well, while the schema stays because
    // it was there before the copy.
    EXPECT_EQ(rows, 0) << table;
  }
}

// A TEST_P body runs only for the parameters its suite is instantiated with; here these are the
// database engines.
FORMS_DATABASE_TEST_SUITE(dbinit_copy);

struct argument_case {
  QStringList args;
  int exit_code;
  const char* message;
};

// Needs no database. DSN=x is only a placeholder, so the file errors expected here must be
// reported before any connection is tried.
TEST(dbinit_copy_program, refuses_wrong_arguments_and_unsafe_password_files) {
  const fs::path pw = forms::testing::install_dir() / "db.password";
  std::ofstream(pw) << "secret\n";
  // Replaces the mode the file was created with, so the group can read it whatever the umask is.
  fs::permissions(pw, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const QString pw_arg = QString::fromStdString(pw.string());
  // Exit code 2 goes with the usage text, for options that are incomplete or don't belong
  // together. Exit code 1 means that the command was well formed but a file it names was refused.
  const argument_case cases[] = {
      {{"--copy-from", "shop.db"}, 2, "usage: dbinit"},
      {{"--copy-from", "shop.db", "--connect", "DSN=x", "--demo"}, 2, "usage: dbinit"},
      {{"--copy-from", "shop.db", "--sqlite", "x.db"}, 2, "usage: dbinit"},
      {{"--sqlite", "x.db", "--password-file", pw_arg}, 2, "usage: dbinit"},
      {{"--connect", "DSN=x", "--password-file", pw_arg}, 1, "can be read by other users"},
      {{"--connect", "DSN=x", "--password-file", "/nonexistent/db.password"}, 1, "no such file"},
      {{"--copy-from", "/nonexistent/shop.db", "--connect", "DSN=x"}, 1, "no such database file"},
  };
  for (const argument_case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const run_result r = run_dbinit(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The word is the content of the password file, so no message may repeat it.
    EXPECT_EQ(r.err.find("secret"), std::string::npos);
  }
}

}  // namespace
