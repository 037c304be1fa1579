// A grid's update is all or nothing inside the caller's unit of work, and each UPDATE or DELETE
// changes exactly the rows it stands for, on both engines through the real drivers.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "dw_fixtures.h"
#include "forms/testing/sql_database.h"

using namespace forms;

namespace {

// Rows whose key is not unique (a table without a primary key) and a row without a key.
const char* dup_table_sql =
    "CREATE TABLE dw_t_dup (id integer, name varchar(10));"
    "INSERT INTO dw_t_dup VALUES (1, 'a');"
    "INSERT INTO dw_t_dup VALUES (1, 'b');"
    "INSERT INTO dw_t_dup VALUES (2, 'c');"
    "INSERT INTO dw_t_dup VALUES (NULL, 'd');";

const char* dup_object = R"js({
  "name": "d_t_dup",
  "select": "SELECT id, name FROM dw_t_dup ORDER BY name",
  "columns": [{"name": "id", "type": "long", "key": true, "updatable": true},
              {"name": "name", "type": "char(10)", "updatable": true}],
  "update": {"table": "dw_t_dup", "where": "key"}
})js";

class dw_update : public forms::testing::database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db().run_script(dwtest::item_table_sql);
    db().run_script(dup_table_sql);
    ASSERT_EQ(db().connect(sqlca()), 0) << sqlca().sqlerrtext();
  }
  void make(dwtest::recording_store& s, const std::string& json) {
    std::string err;
    ASSERT_EQ(s.create(json, err), 1) << err;
    s.settransobject(sqlca());
    ASSERT_GT(s.retrieve(), 0);
  }
  // What this connection sees (its own pending statements included), one row a line.
  std::string rows(const std::string& sql) {
    query_result q;
    if (sqlca().query(sql, {}, q) != 0) return "<" + sqlca().sqlerrtext() + ">";
    std::string out;
    for (const auto& r : q.rows) {
      for (std::size_t i = 0; i < r.size(); ++i) out += (i ? " " : "") + (r[i].is_null() ? "-" : r[i].as_string());
      out += ";";
    }
    return out;
  }
};

TEST_P(dw_update, a_statement_that_would_change_other_than_one_row_fails_and_changes_nothing) {
  struct c {
    const char* what;
    std::string elsewhere;  // what another workstation does after the retrieve
    std::function<void(dwtest::recording_store&)> edit;
    std::string error;
    long row;
    dw_buffer buffer;
  } cases[] = {
      {"an update of a key two rows share", "", [](auto& s) { s.set_item(1, "name", value("x")); },
       "第 1 行的关键字不唯一：该语句将修改 2 行。", 1, dw_buffer::primary},
      {"a delete of a key two rows share", "", [](auto& s) { s.delete_row(2); },
       "第 1 行的关键字不唯一：该语句将修改 2 行。", 1, dw_buffer::delete_},
      {"an update of a row without a key", "", [](auto& s) { s.set_item(4, "name", value("x")); },
       "第 4 行的关键列 id 为空。", 4, dw_buffer::primary},
      {"a delete of a row without a key", "", [](auto& s) { s.delete_row(4); }, "第 1 行的关键列 id 为空。", 1,
       dw_buffer::delete_},
      {"an update of a row someone deleted", "DELETE FROM dw_t_dup WHERE id = 2",
       [](auto& s) { s.set_item(3, "name", value("x")); },
       forms::dw_row_changed_text, 3, dw_buffer::primary},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    db().run_script("DELETE FROM dw_t_dup; INSERT INTO dw_t_dup VALUES (1, 'a'); INSERT INTO dw_t_dup VALUES (1, 'b');"
                    "INSERT INTO dw_t_dup VALUES (2, 'c'); INSERT INTO dw_t_dup VALUES (NULL, 'd')");
    dwtest::recording_store s;
    make(s, dup_object);
    if (!k.elsewhere.empty()) db().run_script(k.elsewhere);
    // A statement of the caller's own before: it stays pending whatever the grid does.
    ASSERT_EQ(sqlca().execute("INSERT INTO dw_t_dup VALUES (9, 'caller')"), 0);
    k.edit(s);
    const std::string before = rows("SELECT id, name FROM dw_t_dup ORDER BY name");
    EXPECT_EQ(s.update(), -1);
    ASSERT_EQ(s.dberrors.size(), 1u);
    EXPECT_EQ(s.dberrors[0].text, k.error);
    EXPECT_EQ(s.dberrors[0].row, k.row);
    EXPECT_EQ(s.dberrors[0].buffer, static_cast<long long>(k.buffer));
    EXPECT_EQ(sqlca().sqlcode(), -1);
    EXPECT_EQ(sqlca().sqlerrtext(), k.error);
    EXPECT_EQ(rows("SELECT id, name FROM dw_t_dup ORDER BY name"), before) << "the grid's statement is undone";
    EXPECT_EQ(s.modified_count() + s.deleted_count(), 1) << "the change stays pending in the grid";
    ASSERT_TRUE(sqlca().in_unit_of_work());
    ASSERT_EQ(sqlca().commit(), 0);
    EXPECT_NE(rows("SELECT name FROM dw_t_dup WHERE id = 9").find("caller"), std::string::npos);
  }
}

TEST_P(dw_update, a_failure_after_some_statements_leaves_none_of_them_and_the_next_update_writes_each_once) {
  dwtest::recording_store s;
  make(s, dwtest::item_object_with("key"));
  const std::string before = rows("SELECT id, code, qty FROM dw_t_item ORDER BY id");
  s.delete_row(3);                       // DELETE id 3
  s.set_item(1, "qty", value(5));        // UPDATE id 1
  long a = s.insert_row(0);              // INSERT id 7
  s.set_item(a, "id", value(7));
  s.set_item(a, "code", value("N07"));
  long b = s.insert_row(0);              // INSERT id 8 with a code taken: the fourth statement fails
  s.set_item(b, "id", value(8));
  s.set_item(b, "code", value("A02"));
  ASSERT_EQ(s.pending_statements().size(), 4u);
  EXPECT_EQ(s.update(), -1);
  ASSERT_EQ(s.dberrors.size(), 1u);
  EXPECT_EQ(s.dberrors[0].row, b);
  EXPECT_EQ(rows("SELECT id, code, qty FROM dw_t_item ORDER BY id"), before) << "none of the three before stays";
  EXPECT_EQ(s.deleted_count(), 1);
  EXPECT_EQ(s.modified_count(), 3);
  // Corrected and sent again inside the same unit of work: every row once.
  s.set_item(b, "code", value("N08"));
  ASSERT_EQ(s.update(), 1) << s.dberrors.back().text;
  ASSERT_EQ(sqlca().commit(), 0);
  EXPECT_EQ(rows("SELECT id, code, qty FROM dw_t_item ORDER BY id"), "1 A01 5;2 A02 10;7 N07 1;8 N08 1;");
}

TEST_P(dw_update, an_injected_failure_of_the_first_statement_or_of_a_later_one_undoes_the_grid) {
  for (int fail_at : {1, 2}) {
    SCOPED_TRACE(fail_at);
    dwtest::recording_store s;
    make(s, dwtest::item_object_with("key"));
    s.set_item(1, "qty", value(41));
    s.set_item(2, "qty", value(42));
    if (fail_at == 1) {
      sqlca().fail_next_statement("injected failure");
    } else {
      // The first statement goes through; the second finds its row changed.
      db().run_script("UPDATE dw_t_item SET id = 20 WHERE id = 2");
    }
    EXPECT_EQ(s.update(), -1);
    EXPECT_EQ(rows("SELECT qty FROM dw_t_item WHERE id = 1"), "3;");
    EXPECT_EQ(s.modified_count(), 2);
    ASSERT_EQ(sqlca().rollback(), 0);
    db().run_script("UPDATE dw_t_item SET id = 2 WHERE id = 20");
  }
}

TEST_P(dw_update, many_deleted_rows_go_in_few_statements_each_matching_exactly_its_rows) {
  // 253 rows deleted from the grid: three DELETEs of 100, 100 and 53 keys. One row gone elsewhere
  // (in the second block) or a failure at the third statement: nothing of the grid stays, every
  // deletion stays pending; otherwise every row goes.
  const struct {
    const char* what;
    std::string elsewhere;
    int fail_at;  // 0 none, else the statement that fails
    bool stored;
  } cases[] = {
      {"every row goes", "", 0, true},
      {"a row of the second block gone elsewhere", "DELETE FROM dw_t_item WHERE id = 250", 0, false},
      {"the third statement fails", "", 3, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    db().run_script("DELETE FROM dw_t_item;"
                    "INSERT INTO dw_t_item (id, code, qty) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                    "FROM n WHERE i < 253) SELECT 100 + i, 'C' || i, i FROM n");
    dwtest::recording_store s;
    make(s, dwtest::item_object_with("key"));
    ASSERT_EQ(s.row_count(), 253);
    while (s.row_count() > 0) s.delete_row(s.row_count());
    if (!k.elsewhere.empty()) db().run_script(k.elsewhere);
    const std::string before = rows("SELECT count(*) FROM dw_t_item");
    if (k.fail_at > 0)
      sqlca().fail_next_statement("injected failure", k.fail_at - 1);
    else
      sqlca().fail_next_statement("a fourth statement", 3);
    const int rc = s.update();
    const bool fourth = k.fail_at == 0 && !sqlca().statement_failure_pending();
    sqlca().fail_next_statement("never", INT_MAX);
    EXPECT_FALSE(fourth) << "more than three statements";
    if (k.stored) {
      ASSERT_EQ(rc, 1) << (s.dberrors.empty() ? "" : s.dberrors.back().text);
      EXPECT_EQ(s.deleted_count(), 0);
      ASSERT_EQ(sqlca().commit(), 0);
      EXPECT_EQ(rows("SELECT count(*) FROM dw_t_item"), "0;");
      continue;
    }
    EXPECT_EQ(rc, -1);
    ASSERT_EQ(s.dberrors.size(), 1u);
    if (k.fail_at == 0) {
      EXPECT_EQ(s.dberrors[0].text, forms::dw_row_changed_text);
    }
    EXPECT_EQ(rows("SELECT count(*) FROM dw_t_item"), before) << "the grid's statements are undone";
    EXPECT_EQ(s.deleted_count(), 253) << "the deletions stay pending";
    ASSERT_EQ(sqlca().rollback(), 0);
  }
}

TEST_P(dw_update, a_successful_update_stays_pending_in_the_callers_unit_of_work) {
  dwtest::recording_store s;
  make(s, dwtest::item_object_with("key"));
  s.set_item(1, "qty", value(9));
  ASSERT_EQ(s.update(), 1);
  EXPECT_TRUE(sqlca().in_unit_of_work());
  EXPECT_EQ(sqlca().sqlcode(), 0);
  // The caller decides: a failing commit leaves nothing.
  sqlca().fail_next_commit("injected commit failure");
  EXPECT_EQ(sqlca().commit(), -1);
  EXPECT_EQ(rows("SELECT qty FROM dw_t_item WHERE id = 1"), "3;");
}

TEST_P(dw_update, a_text_the_table_could_not_hold_never_reaches_the_save) {
  // name is char(40) in the object and varchar(40) in the table: PostgreSQL refuses a 41st
  // character, SQLite would keep it. set_item refuses it on both, and forty Chinese characters
  // (120 bytes) are stored whole on both.
  dwtest::recording_store s;
  make(s, dwtest::item_object_with("key"));
  std::string forty;
  for (int i = 0; i < 8; ++i) forty += "前轮胎更换";
  EXPECT_EQ(s.set_item(1, "name", value(forty + "查")), -1);
  EXPECT_EQ(s.modified_count(), 0);
  EXPECT_EQ(s.set_item(1, "name", value(forty)), 1);
  ASSERT_EQ(s.update(), 1) << (s.dberrors.empty() ? "" : s.dberrors[0].text);
  ASSERT_EQ(sqlca().commit(), 0);
  EXPECT_EQ(rows("SELECT name FROM dw_t_item WHERE id = 1"), forty + ";");
}

// The server ends the session in the middle of the grid's statements: the savepoint is gone with
// it, so the whole unit of work is. The caller who commits without looking at the update's result
// is told it failed, and nothing of the unit is stored; the next unit runs on a new connection.
TEST_P(dw_update, a_grid_whose_connection_ends_leaves_the_callers_unit_failed_until_it_ends) {
  if (!is_postgresql()) GTEST_SKIP() << "a trigger ends its own server session";
  ASSERT_EQ(sqlca().execute("CREATE FUNCTION dw_t_end_session() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "IF NEW.qty = 666 THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
                            "PERFORM pg_sleep(5); END IF; RETURN NEW; END $$"),
            0)
      << sqlca().sqlerrtext();
  ASSERT_EQ(sqlca().execute("CREATE TRIGGER dw_t_end_session BEFORE UPDATE ON dw_t_item FOR EACH ROW "
                            "EXECUTE FUNCTION dw_t_end_session() commit"),
            0)
      << sqlca().sqlerrtext();
  for (const bool caller_commits : {true, false}) {
    SCOPED_TRACE(caller_commits ? "the caller commits" : "the caller rolls back");
    dwtest::recording_store s;
    make(s, dwtest::item_object_with("key"));
    ASSERT_EQ(sqlca().execute("INSERT INTO dw_t_dup VALUES (9, 'header')"), 0) << sqlca().sqlerrtext();
    s.set_item(1, "qty", value(5));
    s.set_item(2, "qty", value(666));
    EXPECT_EQ(s.update(), -1);
    ASSERT_EQ(s.dberrors.size(), 1u);
    EXPECT_NE(s.dberrors[0].text.find("terminating connection"), std::string::npos) << s.dberrors[0].text;
    EXPECT_TRUE(sqlca().connection_lost());
    EXPECT_TRUE(sqlca().in_unit_of_work()) << "the unit stays failed until the caller ends it";
    EXPECT_EQ(sqlca().execute("INSERT INTO dw_t_dup VALUES (10, 'more')"), -1) << "nothing runs in it meanwhile";
    if (caller_commits) {
      EXPECT_EQ(sqlca().commit(), -1);
      EXPECT_NE(sqlca().sqlerrtext().find("不能提交"), std::string::npos) << sqlca().sqlerrtext();
      EXPECT_NE(sqlca().sqlerrtext().find("terminating connection"), std::string::npos) << sqlca().sqlerrtext();
    } else {
      EXPECT_EQ(sqlca().rollback(), 0) << sqlca().sqlerrtext();
    }
    EXPECT_FALSE(sqlca().in_unit_of_work());
    // A new connection, first: it sees nothing of the unit.
    EXPECT_EQ(rows("SELECT count(*) FROM dw_t_dup WHERE id IN (9, 10)"), "0;");
    EXPECT_FALSE(sqlca().connection_lost());
    EXPECT_EQ(rows("SELECT id, qty FROM dw_t_item WHERE id IN (1, 2) ORDER BY id"), "1 3;2 10;");
    EXPECT_EQ(s.modified_count(), 2) << "the grid keeps its edits";
  }
  // The edits stored once the cause is gone.
  dwtest::recording_store s;
  make(s, dwtest::item_object_with("key"));
  s.set_item(1, "qty", value(5));
  ASSERT_EQ(s.update(), 1);
  ASSERT_EQ(sqlca().commit(), 0) << sqlca().sqlerrtext();
  EXPECT_EQ(rows("SELECT qty FROM dw_t_item WHERE id = 1"), "5;");
}

FORMS_DATABASE_TEST_SUITE(dw_update);

}  // namespace
