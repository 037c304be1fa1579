// The text processing of dbinit and the dbinit program itself.
#include <gtest/gtest.h>
#include <sodium.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "db/dbinit/dbinit_lib.h"
#include "forms/core/datetime.h"
#include "forms/sql/dialect.h"
#include "forms/sql/transaction.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"

namespace {

namespace fs = std::filesystem;

// Checks the script splitter, the placeholder expansion and the password hashing as plain
// functions, then runs the built dbinit as a child process. The function tests walk through tables
// of input and expected result. The program tests judge a run by exit code, error output and what
// the database holds afterwards: 0 means built, 1 an existing file or a failed connection, 2 wrong
// arguments, 3 a schema already present. The dbinit_connect tests do the same through a connection
// string.
struct split_case {
  const char* what;
  const char* script;
  std::vector<dbinit::statement> expected;
};

TEST(split_statements, splits_at_semicolons_outside_quotes_and_comments) {
  const split_case cases[] = {
      {"one per line", "create table a (x integer);\ninsert into a values (1);\n",
       {{"create table a (x integer)", 1}, {"insert into a values (1)", 2}}},
      {"semicolon inside a text", "insert into t values ('a;b');", {{"insert into t values ('a;b')", 1}}},
      {"doubled quote inside a text", "insert into t values ('it''s; fine');\n",
       {{"insert into t values ('it''s; fine')", 1}}},
      {"dashes inside a text", "insert into t values ('--x');", {{"insert into t values ('--x')", 1}}},
      {"comment lines before a statement", "-- why; because\n\n  select 1;\n", {{"select 1", 3}}},
      {"comment inside a statement", "create table t (\n  a integer, -- the a; really\n  b integer\n);\n",
       {{"create table t (\n  a integer, \n  b integer\n)", 1}}},
      {"comments only", "-- nothing here;\n-- nor here\n", {}},
      {"last statement without semicolon", "select 1;\nselect 2", {{"select 1", 1}, {"select 2", 2}}},
      {"line count through a multi-line text", "insert into t values ('a\nb');\nselect 3;",
       {{"insert into t values ('a\nb')", 1}, {"select 3", 3}}},
  };
  for (const split_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<dbinit::statement> got = dbinit::split_statements(c.script);
    // Stops on a different count, since the loop below indexes both lists.
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.expected[i].text);
      EXPECT_EQ(got[i].line, c.expected[i].line);
    }
  }
}

struct date_case {
  forms::date today;
  const char* text;
  const char* expected;
};

// {birthday+n} takes month and day of today + n and puts them in 1984, a leap year, so 29 February
// stays valid. From 26 February, +3 gives 29 February in 2024 but 1 March in 2023. {today+20} from
// 2024-02-26 uses 3 days to reach the 29th and 17 more, giving 2024-03-17.
TEST(expand_demo, dates_count_from_the_given_day) {
  const date_case cases[] = {
      {forms::date(2024, 2, 26), "'{today}'", "'2024-02-26'"},
      {forms::date(2024, 2, 26), "'{today+20}', '{today-30}'", "'2024-03-17', '2024-01-27'"},
      {forms::date(2024, 2, 26), "'{birthday+3}'", "'1984-02-29'"},
      {forms::date(2023, 2, 26), "'{birthday+3}'", "'1984-03-01'"},
      {forms::date(2024, 12, 30), "'{today+3}', '{birthday+3}'", "'2025-01-02', '1984-01-02'"},
      {forms::date(2024, 3, 1), "'{birthday-1}'", "'1984-02-29'"},
  };
  for (const date_case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(dbinit::expand_demo(c.text, c.today, true), c.expected);
  }
}

TEST(expand_demo, refuses_what_it_does_not_know) {
  for (const char* bad : {"{tomorrow}", "{today+}", "{today+x}", "{today*2}", "{identity}", "'{today'", "{}"}) {
    SCOPED_TRACE(bad);
    std::string text = std::string("select 1;\n") + bad + ";";
    try {
      dbinit::expand_demo(text, forms::date(2024, 1, 1), true);
      // Reached only when nothing was thrown.
      ADD_FAILURE() << "accepted";
    } catch (const dbinit::placeholder_error& e) {
      EXPECT_EQ(e.line(), 2);
    }
  }
}

TEST(expand_demo, password_placeholder_becomes_a_verifiable_hash) {
  std::string out = dbinit::expand_demo("values ('{pwhash:秘密 pass}')", forms::date(2024, 1, 1), true);
  ASSERT_EQ(out.rfind("values ('$argon2id$", 0), 0u) << out;
  // "values ('" is 9 characters and "')" is 2, so the hash is the output less 11, starting at
  // position 9.
  std::string hash = out.substr(9, out.size() - 11);
  // sodium_init returns 1 when the library is already set up, so only a negative result is a
  // failure.
  ASSERT_GE(sodium_init(), 0);
  EXPECT_EQ(crypto_pwhash_str_verify(hash.c_str(), "秘密 pass", std::string("秘密 pass").size()), 0);
  // A quote in the hash would end the SQL text it is placed in.
  EXPECT_EQ(hash.find('\''), std::string::npos);
}

TEST(hash_password, cost_follows_the_option) {
  ASSERT_GE(sodium_init(), 0);
  std::string demo = dbinit::hash_password("123456", false);
  std::string test = dbinit::hash_password("123456", true);
  // Returns 0 only when the hash was made with exactly these limits, so this checks the cost
  // itself and not just that the password verifies.
  EXPECT_EQ(crypto_pwhash_str_needs_rehash(demo.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                           crypto_pwhash_MEMLIMIT_INTERACTIVE),
            0);
  EXPECT_EQ(crypto_pwhash_str_needs_rehash(test.c_str(), crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
  EXPECT_EQ(crypto_pwhash_str_verify(demo.c_str(), "123456", 6), 0);
  EXPECT_EQ(crypto_pwhash_str_verify(test.c_str(), "123456", 6), 0);
  EXPECT_NE(dbinit::hash_password("123456", true), test);  // salted
}

TEST(expand_schema, identity_follows_the_engine) {
  for (forms::engine e : {forms::engine::sqlite, forms::engine::postgresql}) {
    const forms::dialect& d = forms::dialect_for(e);
    SCOPED_TRACE(d.name());
    EXPECT_EQ(dbinit::expand_schema("create table t (id {identity}, a integer);", d),
              "create table t (id " + d.identity_primary_key() + ", a integer);");
    // The reverse of the demo rule: dates are unknown to schema scripts, so {today} is an error
    // there.
    EXPECT_THROW(dbinit::expand_schema("create table t (d date default '{today}');", d), dbinit::placeholder_error);
  }
}

TEST(embedded_files, every_file_is_there_and_expands) {
  std::vector<dbinit::script> schema = dbinit::schema_scripts(), demo = dbinit::demo_scripts();
  ASSERT_FALSE(schema.empty());
  ASSERT_FALSE(demo.empty());
  EXPECT_EQ(schema.back().name, "schema/views.sql");  // views come after their tables
  for (const dbinit::script& s : schema) {
    SCOPED_TRACE(s.name);
    // Also fails for a script holding nothing but comments, which splits into no statements.
    EXPECT_FALSE(dbinit::split_statements(s.text).empty());
  }
}

// ---- The program ----

struct run_result {
  // Stays -1 when the program did not start, ran out of time or crashed, so it cannot be mistaken
  // for one of dbinit's own codes.
  int exit_code = -1;
  std::string err;
};

run_result run_dbinit(const QStringList& args) {
  QProcess p;
  p.start(QString::fromStdString((forms::testing::binary_dir() / "bin" / "dbinit").string()), args);
  // Waits up to two minutes. Otherwise the default result goes back, and QProcess ends a child
  // still running when p is destroyed.
  if (!p.waitForFinished(120000)) return {};
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError().toStdString()};
}

// Uses a transaction of its own, leaving sqlca alone. -1 means the file could not be opened or the
// table not read, as distinct from 0 for an empty table.
long long operators_in(const fs::path& file) {
  forms::transaction t;
  t.dbms = "odbc";
  t.dbparm = "connectstring='Driver=" + forms::testing::sqlite_driver() + ";Database=" + file.string() + ";'";
  if (t.connect() != 0) return -1;
  long long n = -1;
  if (t.select_into("select count(*) from ac_operator", {forms::into(n)}) != 0) n = -1;
  t.disconnect();
  return n;
}

TEST(dbinit_program, creates_a_sqlite_file_once) {
  fs::path file = forms::testing::install_dir() / "vnkqxmr80demo.db";
  run_result first = run_dbinit({"--sqlite", QString::fromStdString(file.string()), "--demo", "--min-cost"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(operators_in(file), 3);

  // A second run leaves the existing database as it is.
  auto size = fs::file_size(file);
  // The time is compared as well, because a rewritten file could have the same size.
  auto stamp = fs::last_write_time(file);
  run_result second = run_dbinit({"--sqlite", QString::fromStdString(file.string()), "--demo"});
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_NE(second.err.find("already exists"), std::string::npos) << second.err;
  EXPECT_EQ(fs::file_size(file), size);
  EXPECT_EQ(fs::last_write_time(file), stamp);
  EXPECT_EQ(operators_in(file), 3);
}

TEST(dbinit_program, schema_only_without_demo) {
  fs::path file = forms::testing::install_dir() / "empty.db";
  run_result r = run_dbinit({"--sqlite", QString::fromStdString(file.string())});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // 0 and not -1: the table was created and is merely empty.
  EXPECT_EQ(operators_in(file), 0);
}

TEST(dbinit_program, refuses_wrong_arguments) {
  // In order: no arguments, no target, a target without its path, two targets at once, and an
  // unknown option.
  const QStringList cases[] = {{}, {"--demo"}, {"--sqlite"}, {"--sqlite", "a.db", "--connect", "DSN=x"}, {"--bogus"}};
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    run_result r = run_dbinit(args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("usage: dbinit"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(forms::testing::install_dir() / "a.db"));
}

TEST(dbinit_program, reports_a_connection_that_fails) {
  // A driver file that does not exist makes the connection fail without any server. The arguments
  // are well formed, so the code is 1 and not 2.
  run_result r = run_dbinit({"--connect", "Driver=/nonexistent/driver.so;Database=x"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot connect"), std::string::npos) << r.err;
}

// The program against a database of either engine, through its connection string.
class dbinit_connect : public forms::testing::database_test {};

TEST_P(dbinit_connect, builds_in_an_existing_database) {
  run_result r = run_dbinit({"--connect", QString::fromStdString(db().connection_string()), "--demo", "--min-cost"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The test connects only after the child has finished building.
  ASSERT_EQ(db().connect(forms::sqlca()), 0) << forms::sqlca().sqlerrtext();
  long long n = -1;
  ASSERT_EQ(forms::sqlca().select_into("select count(*) from sys_module", {forms::into(n)}), 0);
  EXPECT_EQ(n, 5);
  // Building again is refused before anything is written, and says so.
  run_result again = run_dbinit({"--connect", QString::fromStdString(db().connection_string()), "--demo"});
  EXPECT_EQ(again.exit_code, 3);
  EXPECT_NE(again.err.find("already holds the schema"), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("nothing was changed"), std::string::npos) << again.err;
  ASSERT_EQ(forms::sqlca().select_into("select count(*) from sys_module", {forms::into(n)}), 0);
  // Still 5: the refused second run added no demo rows.
  EXPECT_EQ(n, 5);
}

TEST_P(dbinit_connect, a_database_holding_one_table_of_the_schema_is_left_alone) {
  ASSERT_EQ(db().connect(forms::sqlca()), 0) << forms::sqlca().sqlerrtext();
  // The name is one the schema uses but the columns differ; the name alone must be enough for a
  // refusal.
  ASSERT_EQ(forms::sqlca().execute("create table sys_tips (id integer)"), 0);
  // dbinit looks through a connection of its own and sees the table only once it is committed.
  ASSERT_EQ(forms::sqlca().commit(), 0);
  run_result r = run_dbinit({"--connect", QString::fromStdString(db().connection_string())});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.err.find("sys_tips"), std::string::npos) << r.err;
  std::vector<std::string> tables;
  ASSERT_EQ(dbinit::database_tables(forms::sqlca(), tables), 0);
  // Just sys_tips, so the run stopped before creating anything.
  EXPECT_EQ(tables.size(), 1u);
}

FORMS_DATABASE_TEST_SUITE(dbinit_connect);

}  // namespace
