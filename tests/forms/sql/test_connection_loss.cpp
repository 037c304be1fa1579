// A connection that goes away under the program: on PostgreSQL the server ends the session, on
// SQLite the database file disappears. The transaction object then fails the statement that found
// out, never stores half a unit of work, and connects again at its next use outside a unit.
#include <gtest/gtest.h>

#include <filesystem>

#include "forms/sql/transaction.h"
#include "forms/testing/sql_database.h"

using namespace forms;
using forms::testing::database_test;

namespace {

class connection_loss : public database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db().run_script("CREATE TABLE head (id integer PRIMARY KEY, note varchar(20))");
    ASSERT_EQ(db().connect(t()), 0) << t().sqlerrtext();
  }
  static transaction& t() { return sqlca(); }
  // What a connection of its own finds.
  long long stored(const std::string& where = "1 = 1") {
    transaction other;
    EXPECT_EQ(db().connect(other), 0) << other.sqlerrtext();
    long long n = -1;
    EXPECT_EQ(other.select_into("SELECT count(*) FROM head WHERE " + where, {n}), 0) << other.sqlerrtext();
    return n;
  }
  // Ends sqlca's server session from outside, as a server restart or a network cut does.
  void end_session() {
    long long pid = 0;
    ASSERT_EQ(t().select_into("SELECT pg_backend_pid()", {pid}), 0) << t().sqlerrtext();
    forms::testing::postgresql_admin("SELECT pg_terminate_backend(" + std::to_string(pid) + ")");
  }
};

TEST_P(connection_loss, a_session_the_server_ended_fails_once_then_connects_again) {
  if (!is_postgresql()) GTEST_SKIP() << "a server session";
  enum class then { read, write_in_unit_then_commit, write_in_unit_then_rollback, commit_at_once };
  struct case_ {
    const char* what;
    bool pending;  // a write of the unit before the session ends
    then next;
  };
  const case_ cases[] = {
      {"a read outside any unit of work", false, then::read},
      {"a write of an open unit, then its commit", true, then::write_in_unit_then_commit},
      {"a write of an open unit, then its rollback", true, then::write_in_unit_then_rollback},
      {"the commit of an open unit", true, then::commit_at_once},
  };
  int id = 0;
  for (const case_& c : cases) {
    SCOPED_TRACE(c.what);
    const long long before = stored();
    if (c.pending) {
      ASSERT_EQ(t().execute("INSERT INTO head VALUES (:id, 'pending')", {{"id", value(++id)}}), 0);
    }
    end_session();
    switch (c.next) {
      case then::read: {
        long long n = 0;
        EXPECT_EQ(t().select_into("SELECT count(*) FROM head", {n}), -1);
        break;
      }
      case then::write_in_unit_then_commit:
      case then::write_in_unit_then_rollback:
        EXPECT_EQ(t().execute("INSERT INTO head VALUES (:id, 'after')", {{"id", value(++id)}}), -1);
        EXPECT_TRUE(t().connection_lost());
        EXPECT_TRUE(t().in_unit_of_work()) << "the caller ends the unit";
        if (c.next == then::write_in_unit_then_commit) {
          EXPECT_EQ(t().commit(), -1);
        } else {
          EXPECT_EQ(t().rollback(), 0) << "the server has rolled it back: " << t().sqlerrtext();
        }
        break;
      case then::commit_at_once:
        EXPECT_EQ(t().commit(), -1);
        break;
    }
    EXPECT_EQ(t().sqlcode(), c.next == then::write_in_unit_then_rollback ? 0 : -1);
    EXPECT_TRUE(t().connection_lost());
    EXPECT_FALSE(t().in_unit_of_work());
    EXPECT_EQ(stored(), before) << "nothing of the unit is stored";
    // The next use connects again first, with the same settings.
    long long n = -1;
    ASSERT_EQ(t().select_into("SELECT count(*) FROM head", {n}), 0) << t().sqlerrtext();
    EXPECT_EQ(n, before);
    EXPECT_FALSE(t().connection_lost());
    EXPECT_TRUE(t().connected());
    ASSERT_EQ(t().execute("INSERT INTO head VALUES (:id, 'stored') commit", {{"id", value(++id)}}), 0)
        << t().sqlerrtext();
    EXPECT_EQ(stored(), before + 1);
  }
}

// The server is not back yet when the program asks again: each use tries a new connection and
// says why it failed, until the server takes it.
TEST_P(connection_loss, a_server_that_refuses_the_new_connection_is_asked_again_at_each_use) {
  if (!is_postgresql()) GTEST_SKIP() << "a server session";
  forms::testing::postgresql_admin("ALTER DATABASE " + db().name() + " ALLOW_CONNECTIONS false");
  end_session();
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    long long n = 0;
    EXPECT_EQ(t().select_into("SELECT count(*) FROM head", {n}), -1);
    if (attempt > 0) {
      EXPECT_NE(t().sqlerrtext().find("not currently accepting connections"), std::string::npos) << t().sqlerrtext();
    }
    EXPECT_TRUE(t().connection_lost());
    EXPECT_FALSE(t().in_unit_of_work());
  }
  EXPECT_EQ(t().execute("INSERT INTO head VALUES (1, 'x')"), -1) << "a write neither";
  EXPECT_FALSE(t().in_unit_of_work());
  forms::testing::postgresql_admin("ALTER DATABASE " + db().name() + " ALLOW_CONNECTIONS true");
  ASSERT_EQ(t().execute("INSERT INTO head VALUES (1, 'stored') commit"), 0) << t().sqlerrtext();
  EXPECT_FALSE(t().connection_lost());
  EXPECT_EQ(stored(), 1);
}

TEST_P(connection_loss, an_injected_failure_with_a_lost_connection_text_is_no_lost_connection) {
  t().fail_next_statement("server closed the connection unexpectedly");
  EXPECT_EQ(t().execute("INSERT INTO head VALUES (1, 'x')"), -1);
  EXPECT_FALSE(t().connection_lost());
  ASSERT_EQ(t().rollback(), 0);
}

TEST_P(connection_loss, a_database_file_that_disappears_ends_in_a_message_naming_it) {
  if (is_postgresql()) GTEST_SKIP() << "a database file";
  namespace fs = std::filesystem;
  const fs::path file = db().file(), away = file.string() + ".away";
  ASSERT_EQ(t().execute("INSERT INTO head VALUES (1, 'kept') commit"), 0) << t().sqlerrtext();
  struct case_ {
    const char* what;
    bool pending;  // a write of an open unit when the file goes
  };
  for (const case_& c : {case_{"between units of work", false}, case_{"under an open unit of work", true}}) {
    SCOPED_TRACE(c.what);
    if (c.pending) {
      ASSERT_EQ(t().execute("INSERT INTO head VALUES (2, 'pending')"), 0) << t().sqlerrtext();
    }
    fs::rename(file, away);
    if (c.pending) {
      EXPECT_EQ(t().commit(), -1) << "committed into a file without a name, the unit would be lost";
      EXPECT_FALSE(t().in_unit_of_work());
    }
    // Each use says which file is missing, and makes none.
    for (int attempt = 0; attempt < 2; ++attempt) {
      long long n = 0;
      EXPECT_EQ(t().select_into("SELECT count(*) FROM head", {n}), -1);
      EXPECT_NE(t().sqlerrtext().find("数据库文件“" + file.string() + "”已不存在"), std::string::npos)
          << t().sqlerrtext();
      EXPECT_TRUE(t().connection_lost());
      EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(t().execute("INSERT INTO head VALUES (3, 'x')"), -1);
    EXPECT_FALSE(t().in_unit_of_work());
    // The file back in its place: the next use connects to it again.
    fs::rename(away, file);
    long long n = -1;
    ASSERT_EQ(t().select_into("SELECT count(*) FROM head", {n}), 0) << t().sqlerrtext();
    EXPECT_EQ(n, 1) << "only what was committed before";
    EXPECT_FALSE(t().connection_lost());
  }
}

FORMS_DATABASE_TEST_SUITE(connection_loss);

}  // namespace
