// forms::unit_of_work on the real engines: how each way of leaving its scope ends the unit of work.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "forms/core/error.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/testing/sql_database.h"

using namespace forms;
using forms::testing::database_test;

namespace {

// Fixture for the tests that need an engine. It connects the shared sqlca and creates the table
// part, whose row count later tells what a unit of work kept. Tests write through sqlca and open
// their unit_of_work on the same object, so sqlca's status and text show the effect of both.
// CREATE TABLE has to succeed, so no table part may exist beforehand.
class uow : public database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so without this
    // check the connect below would still run.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(db().connect(sqlca()), 0) << sqlca().sqlerrtext();
    ASSERT_EQ(sqlca().execute_script("CREATE TABLE part (code varchar(20) PRIMARY KEY, qty integer)"), 0)
        << sqlca().sqlerrtext();
  }
  long long count() {
    // No count can be -1, so if the select fails and leaves n alone, the caller's comparison fails
    // as well.
    long long n = -1;
    EXPECT_EQ(sqlca().select_into("SELECT count(*) FROM part", {n}), 0) << sqlca().sqlerrtext();
    return n;
  }
  // Gives back the status of execute: 0 when the row is written, -1 when the statement fails. The
  // code is the primary key, so the same code cannot be inserted twice while its first row is
  // there.
  static int insert(const char* code) {
    return sqlca().execute("INSERT INTO part (code, qty) VALUES (:c, 1)", {{"c", code}});
  }
};

TEST_P(uow, each_way_of_leaving_the_scope_ends_the_unit_of_work) {
  struct case_ {
    const char* name;
    std::function<void(unit_of_work&)> leave;  // runs inside the scope after one row is written
    long long rows_kept;
  };
  const case_ cases[] = {
      {"commit", [](unit_of_work& u) { EXPECT_EQ(u.commit(), 0) << sqlca().sqlerrtext(); }, 1},
      {"rollback", [](unit_of_work& u) { EXPECT_EQ(u.rollback(), 0) << sqlca().sqlerrtext(); }, 0},
      {"plain return", [](unit_of_work&) {}, 0},
      {"runtime error", [](unit_of_work&) { throw_division_by_zero(); }, 0},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    // The commit case leaves its row in the table. Without emptying it, the rollback case after it
    // would count 1 row instead of 0.
    ASSERT_EQ(sqlca().execute("DELETE FROM part commit"), 0) << sqlca().sqlerrtext();
    try {
      // The object lives inside the try block, so when a case throws, its destructor has already
      // run by the time the handler is entered. The checks after the block then see the same
      // finished state for the four cases.
      unit_of_work u;
      ASSERT_EQ(u.status(), 0);
      EXPECT_TRUE(u.active());
      EXPECT_TRUE(sqlca().in_unit_of_work()) << "it begins at construction, before any write";
      ASSERT_EQ(insert("A"), 0) << sqlca().sqlerrtext();
      c.leave(u);
    } catch (const runtime_error& e) {
      EXPECT_EQ(e.kind(), error_kind::division_by_zero);
    }
    EXPECT_FALSE(sqlca().in_unit_of_work()) << "nothing stays pending past the scope";
    EXPECT_EQ(count(), c.rows_kept);
  }
}

TEST_P(uow, rollback_keeps_the_text_of_the_failure_for_the_box) {
  unit_of_work u;
  ASSERT_EQ(insert("A"), 0);
  sqlca().fail_next_statement("磁盘已满");
  ASSERT_EQ(insert("B"), -1);
  EXPECT_EQ(u.rollback(), 0);
  // The rollback itself succeeded and returned 0, yet sqlca still holds the status of the failed
  // insert. These two checks come before count(), which runs a statement of its own on sqlca.
  EXPECT_EQ(sqlca().sqlcode(), -1);
  EXPECT_EQ(sqlca().sqlerrtext(), "磁盘已满");
  EXPECT_EQ(count(), 0);
  // A rollback with no failure before it leaves a clean status.
  unit_of_work v;
  ASSERT_EQ(insert("C"), 0);
  EXPECT_EQ(v.rollback(), 0);
  EXPECT_EQ(sqlca().sqlcode(), 0);
  EXPECT_EQ(sqlca().sqlerrtext(), "");
}

TEST_P(uow, a_failed_commit_leaves_nothing_pending) {
  {
    unit_of_work u;
    ASSERT_EQ(insert("A"), 0);
    // The failure is set after the insert, so the row is written and pending when the commit is
    // refused.
    sqlca().fail_next_commit("提交被拒绝");
    EXPECT_EQ(u.commit(), -1);
    EXPECT_EQ(sqlca().sqlerrtext(), "提交被拒绝");
    EXPECT_FALSE(u.active());
  }
  EXPECT_FALSE(sqlca().in_unit_of_work());
  EXPECT_EQ(count(), 0);
}

TEST_P(uow, it_ends_only_the_unit_of_work_it_began_or_joined) {
  // Joined: a unit of work already open is the one the scope ends.
  ASSERT_EQ(insert("A"), 0);
  {
    // The insert of A has already opened a unit of work, so this object joins it. Leaving the
    // scope therefore removes A as well as B, and the count is 0.
    unit_of_work u;
    EXPECT_TRUE(u.active());
    ASSERT_EQ(insert("B"), 0);
  }
  EXPECT_FALSE(sqlca().in_unit_of_work());
  EXPECT_EQ(count(), 0) << "leaving without commit rolls back the whole unit of work";
  // Someone commits inside the scope and a new unit of work begins: the scope leaves that one alone.
  {
    unit_of_work u;
    ASSERT_EQ(insert("C"), 0);
    // This commit goes past u and ends the unit of work u had begun. The insert of D then opens
    // another one, which u does not own, so u is no longer active.
    ASSERT_EQ(sqlca().commit(), 0);
    ASSERT_EQ(insert("D"), 0);
    EXPECT_FALSE(u.active());
  }
  // D is still pending after the scope, and the commit below keeps it: C and D make the 2 rows.
  EXPECT_TRUE(sqlca().in_unit_of_work());
  ASSERT_EQ(sqlca().commit(), 0);
  EXPECT_EQ(count(), 2);
}

TEST(unit_of_work_without_database, cannot_begin_without_a_connection) {
  // This transaction is never connected, so beginning fails in the constructor. That shows in
  // status() and in the transaction's own error text, not as an exception.
  transaction t;
  unit_of_work u(t);
  EXPECT_EQ(u.status(), -1);
  EXPECT_FALSE(u.active());
  EXPECT_EQ(t.sqlerrtext(), "事务对象未连接数据库");
  EXPECT_EQ(u.commit(), -1);
}

FORMS_DATABASE_TEST_SUITE(uow);

}  // namespace
