// The transaction object on the real engines through their ODBC drivers: every case runs on SQLite
// and on PostgreSQL.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "forms/sql/dialect.h"
#include "forms/sql/transaction.h"
#include "forms/sys/settings.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"

using namespace forms;
using forms::testing::database_test;
using forms::testing::temp_database;

namespace {

// Runs each case with the shared sqlca already connected to the test's database. The cases reach
// it through t(), and open a second transaction where they need to see what another connection
// sees.
class sql : public database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so it has to be
    // asked for here; otherwise this would go on to connect to a database that may not be there.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(db().connect(sqlca()), 0) << sqlca().sqlerrtext();
  }
  // A table of the kind the forms read: text keys, money, a count, dates.
  void make_parts_table() {
    // The script commits by itself, so the table survives a later rollback in the test.
    // numeric(14,2) leaves twelve digits before the point, just enough for the 123456789012.34
    // used below.
    ASSERT_EQ(t().execute_script("CREATE TABLE part (code varchar(20) PRIMARY KEY, name varchar(4000), "
                                 "price numeric(14,2), qty integer, sold date, stamp timestamp)"),
              0)
        << t().sqlerrtext();
  }
  // Counts through sqlca unless another transaction is given; through another one, only committed
  // rows of sqlca show up. The start value -1 keeps a failed read from looking like an empty
  // table.
  long long count(std::string_view table, transaction* on = nullptr) {
    long long n = -1;
    transaction& x = on ? *on : t();
    EXPECT_EQ(x.select_into("SELECT count(*) FROM " + std::string(table), {n}), 0) << x.sqlerrtext();
    return n;
  }
  static transaction& t() { return sqlca(); }
};

TEST_P(sql, connects_and_knows_its_engine) {
  EXPECT_TRUE(t().connected());
  EXPECT_EQ(t().db_engine(), db().kind());
  EXPECT_EQ(t().sql_dialect().kind(), db().kind());
  EXPECT_FALSE(t().in_unit_of_work());
  if (!is_postgresql()) {
    std::string mode;
    ASSERT_EQ(t().select_into("PRAGMA journal_mode", {mode}), 0) << t().sqlerrtext();
    EXPECT_EQ(mode, "wal") << "readers and the writer must not block each other";
    long long store = 0;
    ASSERT_EQ(t().select_into("PRAGMA temp_store", {store}), 0) << t().sqlerrtext();
    EXPECT_EQ(store, 2) << "a savepoint's journal stays in memory";
  }
  // Connecting again reconnects; disconnecting twice is harmless.
  EXPECT_EQ(db().connect(t()), 0) << t().sqlerrtext();
  EXPECT_EQ(t().disconnect(), 0);
  EXPECT_EQ(t().disconnect(), 0);
  EXPECT_FALSE(t().connected());
  // After an explicit disconnect a statement does not connect again by itself; it fails with the
  // object's own message, and the missing table never comes into play.
  EXPECT_EQ(t().execute("DELETE FROM nothing"), -1);
  EXPECT_EQ(t().sqlerrtext(), "事务对象未连接数据库");
}

// The three results of select_into are 0 for exactly one row, 100 for none and -1 for several.
// Targets may change only in the first case, so a second row has to be noticed before anything is
// handed to the caller.
TEST_P(sql, select_into_distinguishes_one_none_and_many_rows) {
  make_parts_table();
  // The quantities 1, 2, 2 make the three conditions below match one row, no row and two rows.
  ASSERT_EQ(t().execute("INSERT INTO part (code, name, qty) VALUES ('A', 'first', 1), ('B', 'second', 2), "
                        "('C', 'third', 2)"),
            0)
      << t().sqlerrtext();
  ASSERT_EQ(t().commit(), 0);
  struct case_ {
    const char* where;
    long code;
    const char* name;  // the target afterwards
  };
  const case_ cases[] = {
      {"qty = 1", 0, "first"},
      {"qty = 9", 100, "unchanged"},
      {"qty = 2", -1, "unchanged"},
  };
  for (const auto& c : cases) {
    std::string name = "unchanged";
    // The start values -7 and "unchanged" occur in no row, so a target that was touched on the way
    // to a failure shows.
    long long qty = -7;
    int rc = t().select_into("SELECT name, qty FROM part WHERE " + std::string(c.where), {name, qty});
    EXPECT_EQ(rc, c.code) << c.where << ": " << t().sqlerrtext();
    EXPECT_EQ(t().sqlcode(), c.code) << c.where;
    EXPECT_EQ(name, c.name) << c.where;
    if (c.code != 0) {
      EXPECT_EQ(qty, -7) << c.where;
    }
    // Several matching rows count as 0 here, like none: sqlnrows tells what was delivered, not
    // what matched.
    EXPECT_EQ(t().sqlnrows(), c.code == 0 ? 1 : 0) << c.where;
  }
  std::string name;
  t().select_into("SELECT name FROM part WHERE qty = 2", {name});
  EXPECT_EQ(t().sqlerrtext(), "SELECT INTO 返回了多于一行的数据");
  // A wrong number of targets is an error, not a partial read.
  long long a = 0;
  EXPECT_EQ(t().select_into("SELECT name, qty FROM part WHERE qty = 1", {a}), -1);
  // This holds after the failed reads above as well; none of them leaves a unit of work that
  // somebody would have to end.
  EXPECT_FALSE(t().in_unit_of_work()) << "reads begin no unit of work";
}

TEST_P(sql, host_variables_are_bound_not_spliced) {
  make_parts_table();
  // Pasted into the statement, this text would close the literal and add a condition that is true
  // for every row. Bound, it is only a name that happens to contain quotes.
  const std::string hostile = "x' OR '1'='1";
  ASSERT_EQ(t().execute("INSERT INTO part (code, name) VALUES (:code, :name)", {{"code", "K"}, {"name", hostile}}), 0)
      << t().sqlerrtext();
  long long n = -1;
  // Names of host variables are case-sensitive: :n and :N are two variables with values of their
  // own. The one row meets both conditions and is counted once.
  ASSERT_EQ(t().select_into("SELECT count(*) FROM part WHERE name = :n OR code = :N", {{"n", hostile}, {"N", "K"}}, {n}), 0);
  EXPECT_EQ(n, 1);
  // The part before the first quote alone finds nothing, which shows that the whole text was
  // stored.
  ASSERT_EQ(t().select_into("SELECT count(*) FROM part WHERE name = :n", {{"n", "x"}}, {n}), 0);
  EXPECT_EQ(n, 0);
  // A host variable without a value fails the statement, and the message names it; it is not
  // quietly bound as NULL.
  EXPECT_EQ(t().select_into("SELECT count(*) FROM part WHERE name = :missing", {n}), -1);
  EXPECT_NE(t().sqlerrtext().find(":missing"), std::string::npos);
  t().rollback();
}

TEST_P(sql, null_sets_the_target_to_null) {
  make_parts_table();
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('N') commit"), 0) << t().sqlerrtext();
  // A value keeps its type when it becomes null, so the two types checked below come from these
  // start values and not from the row.
  value name = value("before");  // a string variable
  value price = value(decimal(5));
  std::optional<date> sold = date(2020, 1, 1);
  // A plain std::string has no null state and gets the empty string instead; a caller who must
  // tell NULL from empty text needs a value or an optional. The name column is selected twice to
  // fill both kinds of target.
  std::string plain = "before";
  ASSERT_EQ(t().select_into("SELECT name, price, sold, name FROM part WHERE code = 'N'", {name, price, sold, plain}), 0)
      << t().sqlerrtext();
  EXPECT_TRUE(name.is_null());
  EXPECT_EQ(name.type(), value_type::string);
  EXPECT_TRUE(price.is_null());
  EXPECT_EQ(price.type(), value_type::decimal);
  EXPECT_FALSE(sold.has_value());
  EXPECT_EQ(plain, "");
  // sum() over no rows is NULL, not 0.
  value total = value::null(value_type::decimal);
  // An aggregate without GROUP BY gives one row even when nothing matches, so the result is 0 and
  // not 100, and the NULL arrives in the target.
  ASSERT_EQ(t().select_into("SELECT sum(price) FROM part WHERE code = 'none'", {total}), 0);
  EXPECT_TRUE(total.is_null());
  // A null host variable binds as NULL.
  ASSERT_EQ(t().execute("UPDATE part SET name = :n, price = :p WHERE code = 'N'",
                        {{"n", value::null(value_type::string)}, {"p", value::null(value_type::decimal)}}),
            0)
      << t().sqlerrtext();
  EXPECT_EQ(t().sqlnrows(), 1);
  t().rollback();
}

TEST_P(sql, decimals_round_trip_exactly) {
  make_parts_table();
  // 0.10 and 0.20 have no exact binary form, and the third price uses all fourteen digits of the
  // column. A detour through float or a lost digit would show in these rows.
  const struct {
    const char* code;
    const char* price;
  } rows[] = {{"A", "0.10"}, {"B", "0.20"}, {"C", "123456789012.34"}, {"D", "-0.01"}};
  for (const auto& r : rows) {
    ASSERT_EQ(t().execute("INSERT INTO part (code, price) VALUES (:c, :p)",
                          {{"c", r.code}, {"p", decimal::from_string(r.price)}}),
              0)
        << t().sqlerrtext();
  }
  ASSERT_EQ(t().commit(), 0) << t().sqlerrtext();
  for (const auto& r : rows) {
    decimal d;
    ASSERT_EQ(t().select_into("SELECT price FROM part WHERE code = :c", {{"c", r.code}}, {d}), 0) << t().sqlerrtext();
    // Equality compares the number; the text with two places is compared as well because an engine
    // may hand back 0.1 for 0.10, and the forms need the written form to come out the same.
    EXPECT_EQ(d, decimal::from_string(r.price)) << r.code;
    EXPECT_EQ(d.to_fixed(2), r.price) << r.code;
  }
  decimal sum;
  ASSERT_EQ(t().select_into("SELECT sum(price) FROM part WHERE code IN ('A', 'B')", {sum}), 0) << t().sqlerrtext();
  // The sum is where binary arithmetic would give itself away: 0.1 + 0.2 in doubles is
  // 0.30000000000000004.
  EXPECT_EQ(sum, decimal::from_string("0.30"));
  EXPECT_EQ(sum.to_fixed(2), "0.30");
  // A decimal host variable compares with the stored value.
  long long n = 0;
  // 0.2 has to find the row stored as 0.20, so the comparison goes by value and not by text.
  ASSERT_EQ(t().select_into("SELECT count(*) FROM part WHERE price = :p", {{"p", decimal::from_string("0.2")}}, {n}), 0)
      << t().sqlerrtext();
  EXPECT_EQ(n, 1);
  // A general query reads the money column as decimals too.
  query_result res;
  ASSERT_EQ(t().query("SELECT price FROM part WHERE code = 'C'", {}, res), 0) << t().sqlerrtext();
  ASSERT_EQ(res.rows.size(), 1u);
  // Without targets to say what is wanted, the type comes from the column, here the numeric(14,2)
  // of price.
  EXPECT_EQ(res.rows[0][0].type(), value_type::decimal);
  EXPECT_EQ(res.rows[0][0].as_decimal().to_fixed(2), "123456789012.34");
}

// Non-ASCII text passes through each place where it can occur: column names, host variable names,
// bound values and the column names a query reports.
TEST_P(sql, chinese_text_and_column_names_round_trip) {
  ASSERT_EQ(t().execute_script("CREATE TABLE ba_car_partinfo_list (配件编码 varchar(20), 配件名称 varchar(40), "
                               "录入人 varchar(20))"),
            0)
      << t().sqlerrtext();
  // Values are matched to the markers by name, so the names here need not resemble the columns
  // they fill.
  ASSERT_EQ(t().execute("INSERT INTO ba_car_partinfo_list (配件编码, 配件名称, 录入人) VALUES (:编码, :名称, :人)",
                        {{"编码", "PJ-机油"}, {"名称", "机油滤清器（大）"}, {"人", "张三"}}),
            0)
      << t().sqlerrtext();
  ASSERT_EQ(t().commit(), 0);
  std::string name, who;
  ASSERT_EQ(t().select_into("SELECT 配件名称, 录入人 FROM ba_car_partinfo_list WHERE 配件编码 = :c", {{"c", "PJ-机油"}},
                            {name, who}),
            0)
      << t().sqlerrtext();
  EXPECT_EQ(name, "机油滤清器（大）");
  EXPECT_EQ(who, "张三");
  query_result res;
  ASSERT_EQ(t().query("SELECT 配件编码, 录入人 FROM ba_car_partinfo_list", {}, res), 0) << t().sqlerrtext();
  ASSERT_EQ(res.columns.size(), 2u);
  EXPECT_EQ(res.columns[0].name, "配件编码");
  EXPECT_EQ(res.columns[1].name, "录入人");
  EXPECT_EQ(res.rows.at(0).at(0).as_string(), "PJ-机油");
}

TEST_P(sql, dates_and_times_round_trip_with_microseconds) {
  make_parts_table();
  // All six digits of the fraction are in use, so a driver or a format that stops at milliseconds
  // would fail the comparison.
  const datetime stamp(date(2024, 3, 5), forms::time(21, 7, 5, 123456));
  ASSERT_EQ(t().execute("INSERT INTO part (code, sold, stamp) VALUES ('D', :d, :s)",
                        {{"d", date(2024, 2, 29)}, {"s", stamp}}),
            0)
      << t().sqlerrtext();
  date sold;
  datetime back;
  // The stamp is also the search condition. SQLite has no date type of its own and compares what
  // was stored, so the bound value must take the same form in the INSERT and in the WHERE.
  ASSERT_EQ(t().select_into("SELECT sold, stamp FROM part WHERE stamp = :s", {{"s", stamp}}, {sold, back}), 0)
      << t().sqlerrtext();
  EXPECT_EQ(sold, date(2024, 2, 29));
  EXPECT_EQ(back, stamp);
  query_result res;
  ASSERT_EQ(t().query("SELECT sold, stamp FROM part", {}, res), 0);
  EXPECT_EQ(res.rows.at(0).at(0).type(), value_type::date);
  EXPECT_EQ(res.rows.at(0).at(1).type(), value_type::datetime);
  // The general query must give the same instant as the typed read above, microseconds included.
  EXPECT_EQ(*res.rows.at(0).at(1).get_datetime(), stamp);
  t().rollback();
}

// A write that matches no row returns 0 and not the 100 of a read, so callers who need to know
// whether something changed must look at sqlnrows.
TEST_P(sql, zero_rows_affected_is_success) {
  make_parts_table();
  ASSERT_EQ(t().execute("INSERT INTO part (code, qty) VALUES ('A', 1), ('B', 1), ('C', 2)"), 0);
  struct case_ {
    const char* sql;
    long long rows;
  } cases[] = {
      {"DELETE FROM part WHERE code = 'none'", 0},
      {"UPDATE part SET name = 'x' WHERE qty = 1", 2},
      {"DELETE FROM part WHERE qty = 2", 1},
  };
  // The cases run in one unit of work over the rows A and B with qty 1 and C with qty 2: nothing
  // is named 'none', the update meets A and B, and the last delete removes C.
  for (const auto& c : cases) {
    EXPECT_EQ(t().execute(c.sql), 0) << c.sql << ": " << t().sqlerrtext();
    EXPECT_EQ(t().sqlcode(), 0) << c.sql;
    EXPECT_EQ(t().sqlnrows(), c.rows) << c.sql;
  }
  EXPECT_EQ(t().commit(), 0);
}

// No call begins a unit of work. The first write does so implicitly, later writes join it, and
// commit, rollback or disconnect ends it.
TEST_P(sql, a_unit_of_work_begins_at_the_first_write_and_ends_with_commit_or_rollback) {
  make_parts_table();
  EXPECT_FALSE(t().in_unit_of_work());
  EXPECT_EQ(count("part"), 0);
  EXPECT_FALSE(t().in_unit_of_work()) << "a read begins nothing";
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('A')"), 0);
  EXPECT_TRUE(t().in_unit_of_work());
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('B')"), 0);
  EXPECT_EQ(count("part"), 2) << "the unit of work sees its own writes";
  ASSERT_EQ(t().rollback(), 0) << t().sqlerrtext();
  EXPECT_FALSE(t().in_unit_of_work());
  EXPECT_EQ(count("part"), 0) << "a rolled-back unit of work leaves nothing behind";
  // With nothing pending, both succeed.
  EXPECT_EQ(t().commit(), 0);
  EXPECT_EQ(t().rollback(), 0);
  // disconnect rolls back what is pending.
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('C')"), 0);
  // The row C is still pending here, so the count after connecting again shows whether disconnect
  // stored it or dropped it.
  ASSERT_EQ(t().disconnect(), 0);
  ASSERT_EQ(db().connect(t()), 0);
  EXPECT_EQ(count("part"), 0);
}

// Reads must not leave a database transaction open behind them. In SQLite's WAL mode a connection
// still holding an old snapshot cannot go on to write once another connection has committed.
TEST_P(sql, no_connection_keeps_an_old_snapshot_between_events) {
  make_parts_table();
  transaction other;
  ASSERT_EQ(db().connect(other), 0) << other.sqlerrtext();
  // A reads; B commits a new row; A writes and commits; A sees B's row.
  EXPECT_EQ(count("part"), 0);
  ASSERT_EQ(other.execute("INSERT INTO part (code) VALUES ('B')"), 0) << other.sqlerrtext();
  ASSERT_EQ(other.commit(), 0) << other.sqlerrtext();
  // This connection has read before the other one committed, so a snapshot kept from that read
  // would make this write fail.
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('A')"), 0) << t().sqlerrtext();
  ASSERT_EQ(t().commit(), 0) << t().sqlerrtext();
  EXPECT_EQ(count("part"), 2);
  // And the other way round, with a cursor read in between.
  cursor c = other.declare_cursor("SELECT code FROM part ORDER BY code");
  ASSERT_EQ(c.open(), 0) << other.sqlerrtext();
  std::string code;
  // Only the last fetch, the one that finds no row, ends the loop; the 100 checked below tells the
  // end of the rows from an error.
  while (c.fetch({code}) == 0) {
  }
  EXPECT_EQ(other.sqlcode(), 100);
  ASSERT_EQ(c.close(), 0);
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('C') commit"), 0) << t().sqlerrtext();
  ASSERT_EQ(other.execute("UPDATE part SET qty = 1"), 0) << other.sqlerrtext();
  // The three rows are A, B and the C that was committed after this connection had read its
  // cursor; a stale view would have updated two.
  EXPECT_EQ(other.sqlnrows(), 3);
  ASSERT_EQ(other.commit(), 0) << other.sqlerrtext();
  EXPECT_EQ(count("part", &other), 3);
}

// An error undoes its own statement only. PostgreSQL by itself refuses everything after an error
// until a rollback, at least to a savepoint, so the transaction object has to restore the state
// before the failed statement.
TEST_P(sql, a_failing_statement_leaves_the_earlier_ones_pending) {
  make_parts_table();
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('A')"), 0);
  // A real failure from the engine (duplicate key) ...
  EXPECT_EQ(t().execute("INSERT INTO part (code) VALUES ('A')"), -1);
  EXPECT_EQ(t().sqlcode(), -1);
  EXPECT_FALSE(t().sqlerrtext().empty());
  EXPECT_TRUE(t().in_unit_of_work());
  // ... and one made by the hook.
  t().fail_next_statement("disk full");
  // An injected failure behaves like a real one: the text given to the hook becomes sqlerrtext,
  // the row X is not stored, and the unit of work stays open.
  EXPECT_EQ(t().execute("INSERT INTO part (code) VALUES ('X')"), -1);
  EXPECT_EQ(t().sqlerrtext(), "disk full");
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('B')"), 0) << t().sqlerrtext();
  ASSERT_EQ(t().commit(), 0) << t().sqlerrtext();
  query_result res;
  ASSERT_EQ(t().query("SELECT code FROM part ORDER BY code", {}, res), 0);
  ASSERT_EQ(res.rows.size(), 2u);
  EXPECT_EQ(res.rows[0][0].as_string(), "A");
  EXPECT_EQ(res.rows[1][0].as_string(), "B");
}

// The unit of work opens even when its first write fails, and it stays open. The caller still has
// to end it, and may go on writing first.
TEST_P(sql, a_failing_first_statement_leaves_the_unit_of_work_usable) {
  make_parts_table();
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('A') commit"), 0);
  EXPECT_EQ(t().execute("INSERT INTO part (code) VALUES ('A')"), -1) << "a duplicate key, first in its unit of work";
  EXPECT_TRUE(t().in_unit_of_work());
  EXPECT_EQ(count("part"), 1) << "the unit of work goes on";
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('B')"), 0) << t().sqlerrtext();
  ASSERT_EQ(t().commit(), 0) << t().sqlerrtext();
  EXPECT_EQ(count("part"), 2);
}

TEST_P(sql, the_statement_hook_can_let_statements_pass_first) {
  make_parts_table();
  // Three statements of the kinds the hook counts (a write, a read, a write); `pass` of them run.
  struct case_ {
    int pass;
    long long counted;  // what the read gives (-1: it failed and left its target)
    long long stored;
  };
  // Traced by pass. 0: A fails, the read gives 0, B is stored, one row. 1: A is stored, the read
  // fails and n stays -1, B is stored, two rows. 2: A is stored, the read gives 1, B fails, one
  // row.
  const case_ cases[] = {{0, 0, 1}, {1, -1, 2}, {2, 1, 1}};
  for (const case_& c : cases) {
    SCOPED_TRACE("pass " + std::to_string(c.pass));
    // The table is emptied before the hook is armed, since this delete would otherwise be counted
    // as one of the statements.
    ASSERT_EQ(t().execute("DELETE FROM part commit"), 0) << t().sqlerrtext();
    t().fail_next_statement("disk full", c.pass);
    long long n = -1;
    // The elements of a braced list are evaluated from left to right, so the three statements run
    // in the order written, which the index in the next check relies on.
    const int rc[] = {t().execute("INSERT INTO part (code) VALUES ('A')"),
                      t().select_into("SELECT count(*) FROM part", {n}),
                      t().execute("INSERT INTO part (code) VALUES ('B')")};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rc[i], i == c.pass ? -1 : 0) << "statement " << i;
    EXPECT_EQ(n, c.counted);
    ASSERT_EQ(t().commit(), 0);
    EXPECT_EQ(count("part"), c.stored);
  }
}

// A failed commit ends the unit of work with a rollback of its own. The caller has nothing left to
// undo, and sqlerrtext still holds the commit's message, not the outcome of the rollback after it.
TEST_P(sql, a_failed_commit_rolls_the_unit_of_work_back) {
  make_parts_table();
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('A')"), 0);
  t().fail_next_commit("commit refused");
  EXPECT_EQ(t().commit(), -1);
  EXPECT_EQ(t().sqlcode(), -1);
  EXPECT_EQ(t().sqlerrtext(), "commit refused");
  EXPECT_FALSE(t().in_unit_of_work());
  EXPECT_EQ(count("part"), 0);
  // The hook fires once.
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('B')"), 0);
  EXPECT_EQ(t().commit(), 0) << t().sqlerrtext();
  EXPECT_EQ(count("part"), 1);
}

TEST_P(sql, a_commit_the_database_refuses_rolls_the_unit_of_work_back) {
  // A deferred foreign key: the engine checks it at COMMIT and refuses.
  if (!is_postgresql()) { ASSERT_EQ(t().execute("PRAGMA foreign_keys = ON"), 0) << t().sqlerrtext(); }
  ASSERT_EQ(t().execute_script("CREATE TABLE head (id integer PRIMARY KEY); "
                               "CREATE TABLE line (id integer PRIMARY KEY, head_id integer "
                               "REFERENCES head (id) DEFERRABLE INITIALLY DEFERRED)"),
            0)
      << t().sqlerrtext();
  ASSERT_EQ(t().execute("INSERT INTO head (id) VALUES (1)"), 0) << t().sqlerrtext();
  // Head 99 does not exist, but INITIALLY DEFERRED puts the check off to the end of the
  // transaction, so the refusal comes from the engine's own COMMIT and not from a hook.
  ASSERT_EQ(t().execute("INSERT INTO line (id, head_id) VALUES (1, 99)"), 0) << "not checked before the COMMIT";
  EXPECT_EQ(t().commit(), -1);
  EXPECT_EQ(t().sqlcode(), -1);
  EXPECT_FALSE(t().sqlerrtext().empty());
  EXPECT_FALSE(t().in_unit_of_work());
  EXPECT_EQ(count("head"), 0) << "nothing of the refused unit of work is stored";
  EXPECT_EQ(count("line"), 0);
  // The connection must be usable for a new unit of work after the refusal, without connecting
  // again.
  ASSERT_EQ(t().execute("INSERT INTO head (id) VALUES (2)"), 0) << t().sqlerrtext();
  EXPECT_EQ(t().commit(), 0) << t().sqlerrtext();
  EXPECT_EQ(count("head"), 1);
}

// While a rollback is owed, the object neither works on nor stores anything. The next commit
// carries out the rollback and reports failure; only then do statements run again.
TEST_P(sql, a_failed_rollback_keeps_the_unit_of_work_open_and_commits_nothing) {
  make_parts_table();
  struct case_ {
    const char* name;
    bool through_commit;  // the rollback that fails is the one of a failed commit
  };
  for (const case_& c : {case_{"rollback", false}, case_{"a failed commit's rollback", true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('A')"), 0);
    t().fail_next_rollback("connection lost");
    if (c.through_commit) {
      // Both hooks are armed, so the commit fails and so does the rollback it falls back on. The
      // caller is told of the commit's failure, the first cause.
      t().fail_next_commit("commit refused");
      EXPECT_EQ(t().commit(), -1);
      EXPECT_EQ(t().sqlerrtext(), "commit refused");
    } else {
      EXPECT_EQ(t().rollback(), -1);
      EXPECT_EQ(t().sqlerrtext(), "connection lost");
    }
    EXPECT_TRUE(t().in_unit_of_work()) << "still open: switching autocommit on would commit it";
    // Nothing runs and nothing is committed meanwhile.
    EXPECT_EQ(t().execute("INSERT INTO part (code) VALUES ('B')"), -1);
    long long n = -1;
    EXPECT_EQ(t().select_into("SELECT count(*) FROM part", {n}), -1);
    EXPECT_NE(t().sqlerrtext().find("ROLLBACK failed"), std::string::npos) << t().sqlerrtext();
    // The return value is -1 although the rollback itself now works, because nothing of what the
    // caller asked to commit was stored.
    EXPECT_EQ(t().commit(), -1) << "a COMMIT rolls back instead";
    EXPECT_FALSE(t().in_unit_of_work());
    EXPECT_EQ(count("part"), 0);
    EXPECT_EQ(t().rollback(), 0);
    ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('C') commit"), 0) << t().sqlerrtext();
    EXPECT_EQ(count("part"), 1);
    // Empties the table again, so that the second case can insert the same keys and expect the
    // same counts.
    ASSERT_EQ(t().execute("DELETE FROM part commit"), 0);
  }
}

TEST_P(sql, a_write_waits_for_another_workstations_lock_once_then_fails_with_the_driver_text) {
  forms::testing::write_file("repairdesk.ini", "[database]\nbusy_timeout_ms = 600\n");
  // The order counts: the file is written, the settings are read again, and only then is the
  // connection opened, with the 600 ms already in force.
  settings().reload();
  ASSERT_EQ(db().connect(t()), 0) << t().sqlerrtext();
  make_parts_table();
  ASSERT_EQ(t().execute("INSERT INTO part (code, qty) VALUES ('B', 0) commit"), 0) << t().sqlerrtext();
  transaction other;
  ASSERT_EQ(db().connect(other), 0) << other.sqlerrtext();
  // Both connections update the same row. SQLite allows one writer for the whole database, but
  // PostgreSQL locks single rows, so another row would not have to wait there.
  ASSERT_EQ(other.execute("UPDATE part SET qty = 1 WHERE code = 'B'"), 0) << "the other workstation holds the lock";
  const auto start = std::chrono::steady_clock::now();
  const int rc = t().execute("UPDATE part SET qty = 2 WHERE code = 'B'");
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(rc, -1);
  EXPECT_NE(t().sqlerrtext().find("lock"), std::string::npos) << t().sqlerrtext();
  // The bounds frame one wait of 600 ms: 550 leaves room for a timer that fires a little early,
  // and 1000 lies below the 1200 that a second wait would take.
  EXPECT_GE(waited.count(), 550) << "the setting's wait";
  EXPECT_LT(waited.count(), 1000) << "once per statement";
  EXPECT_EQ(count("part"), 1) << "reads go on meanwhile";
  // The timed-out statement had opened a unit of work, which has to be ended before the update
  // below can start afresh; that one succeeds once the other side has committed.
  ASSERT_EQ(t().rollback(), 0);
  ASSERT_EQ(other.commit(), 0);
  EXPECT_EQ(t().execute("UPDATE part SET qty = 2 WHERE code = 'B' commit"), 0) << t().sqlerrtext();
  // Takes the short wait back, so that it does not reach later tests through the shared settings.
  forms::testing::write_file("repairdesk.ini", "");
  settings().reload();
}

TEST_P(sql, a_statement_ending_with_commit_is_committed) {
  make_parts_table();
  // A second connection sees only what is committed, so its reads prove that the trailing commit
  // took place.
  transaction other;
  ASSERT_EQ(db().connect(other), 0);
  ASSERT_EQ(t().execute("INSERT INTO part (code, name) VALUES (:c, 'x') commit", {{"c", "A"}}), 0) << t().sqlerrtext();
  EXPECT_EQ(t().sqlnrows(), 1);
  EXPECT_FALSE(t().in_unit_of_work());
  EXPECT_EQ(count("part", &other), 1);
  ASSERT_EQ(t().execute("UPDATE part SET name = 'y' WHERE code = 'A'; COMMIT"), 0) << t().sqlerrtext();
  std::string name;
  ASSERT_EQ(other.select_into("SELECT name FROM part", {name}), 0);
  EXPECT_EQ(name, "y");
  // A failing statement is not followed by a commit of what was pending before it.
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('B')"), 0);
  // The key A is taken, so the INSERT fails and its commit is left out. Otherwise the pending row
  // B would be stored although the caller was told of an error.
  EXPECT_EQ(t().execute("INSERT INTO part (code) VALUES ('A') commit"), -1);
  EXPECT_TRUE(t().in_unit_of_work());
  EXPECT_EQ(count("part", &other), 1);
  // The commit's failure is the statement's result.
  t().fail_next_commit("no space");
  // The INSERT of C succeeds and the commit after it fails. The rollback that follows takes the
  // whole unit of work, the earlier B as well as C, and leaves only A.
  EXPECT_EQ(t().execute("INSERT INTO part (code) VALUES ('C') commit"), -1);
  EXPECT_EQ(t().sqlerrtext(), "no space");
  EXPECT_EQ(count("part"), 1);
}

TEST_P(sql, cursors_fetch_row_by_row) {
  make_parts_table();
  ASSERT_EQ(t().execute("INSERT INTO part (code, qty, price) VALUES ('A', 1, 1.50), ('B', 2, NULL), ('C', 3, 2.25)"), 0);
  ASSERT_EQ(t().commit(), 0);
  cursor c = t().declare_cursor("SELECT code, price FROM part WHERE qty >= :q ORDER BY code");
  EXPECT_EQ(c.fetch({}), -1) << "not open yet";
  ASSERT_EQ(c.open({{"q", 2}}), 0) << t().sqlerrtext();
  // Opening twice is an error, but it does not disturb the open cursor: the loop below still reads
  // its rows from the start.
  EXPECT_EQ(c.open({{"q", 2}}), -1) << "already open";
  std::vector<std::string> codes;
  std::vector<std::optional<decimal>> prices;
  std::string code;
  std::optional<decimal> price;
  // The same two targets are filled again and again. Row B has a NULL price and must leave the
  // optional empty, so that no price carries over from one row to the next.
  while (c.fetch({code, price}) == 0) {
    codes.push_back(code);
    prices.push_back(price);
  }
  // The loop stops at any result but 0, so this check is needed to tell the end of the rows from a
  // failed fetch.
  EXPECT_EQ(t().sqlcode(), 100);
  EXPECT_EQ(codes, (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(prices, (std::vector<std::optional<decimal>>{std::nullopt, decimal::from_string("2.25")}));
  EXPECT_EQ(c.close(), 0);
  EXPECT_EQ(c.close(), -1);
  EXPECT_LT(t().sqlcode(), 0);
  // Reopened with other values.
  ASSERT_EQ(c.open({{"q", 1}}), 0);
  // A closed cursor can be opened again with new values; from quantity 1 on, the first row is A,
  // which the earlier run left out.
  ASSERT_EQ(c.fetch({code, price}), 0);
  EXPECT_EQ(code, "A");
  // Disconnecting closes it.
  t().disconnect();
  // The cursor belongs to the connection, so code that holds one across a disconnect has to open
  // it again.
  EXPECT_FALSE(c.is_open());
}

TEST_P(sql, queries_give_columns_types_and_rows) {
  make_parts_table();
  // The character appended below takes three bytes in UTF-8, so the text is 3003 bytes long and
  // still fits varchar(4000). It must come back whole although it is read in several pieces.
  const std::string long_name(3000, 'x');
  ASSERT_EQ(t().execute("INSERT INTO part (code, name, price, qty) VALUES ('A', :n, 9.99, 4), ('B', '短', 0, NULL)",
                        {{"n", long_name + "尾"}}),
            0)
      << t().sqlerrtext();
  query_result res;
  ASSERT_EQ(t().query("SELECT code, name, price, qty FROM part ORDER BY code", {}, res), 0) << t().sqlerrtext();
  EXPECT_EQ(t().sqlnrows(), 2);
  ASSERT_EQ(res.columns.size(), 4u);
  EXPECT_EQ(res.columns[0].name, "code");
  EXPECT_EQ(res.columns[0].type, value_type::string);
  EXPECT_EQ(res.columns[2].type, value_type::decimal);
  EXPECT_EQ(res.columns[3].type, value_type::long_);
  ASSERT_EQ(res.rows.size(), 2u);
  EXPECT_EQ(res.rows[0][1].as_string(), long_name + "尾") << "a text longer than the fetch buffer";
  EXPECT_EQ(res.rows[0][3].as_long(), 4);
  EXPECT_TRUE(res.rows[1][3].is_null());
  // A NULL in a result keeps the type of its column, just as in a typed target.
  EXPECT_EQ(res.rows[1][3].type(), value_type::long_);
  // The caller may state the types; a count becomes a long long, a code a decimal.
  ASSERT_EQ(t().query("SELECT count(*), max(qty) FROM part", {}, res, {value_type::longlong, value_type::decimal}), 0);
  EXPECT_EQ(res.rows[0][0].type(), value_type::longlong);
  // max(qty) is a whole number in the engine and comes back as a decimal because the caller's list
  // of types goes before the column's own.
  EXPECT_EQ(res.rows[0][1], value(decimal(4)));
  // Text that is not of the stated type is an error.
  EXPECT_EQ(t().query("SELECT code FROM part", {}, res, {value_type::long_}), -1);
  EXPECT_NE(t().sqlerrtext().find("\"A\""), std::string::npos) << t().sqlerrtext();
  // Row by row, stopping early.
  int seen = 0;
  std::vector<std::string> names;
  // The row callback decides whether to go on: false ends the reading after the first of two rows,
  // and this still counts as success. The second callback receives the columns.
  ASSERT_EQ(t().query_each(
                "SELECT code FROM part ORDER BY code", {},
                [&](std::vector<value>& row) {
                  ++seen;
                  return false;
                },
                [&](const std::vector<sql_column>& cols) {
                  for (const auto& c : cols) names.push_back(c.name);
                }),
            0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(names, std::vector<std::string>{"code"});
  // A syntax error carries the driver's text.
  EXPECT_EQ(t().query("SELEC code FROM part", {}, res), -1);
  EXPECT_FALSE(t().sqlerrtext().empty());
  // The two rows were never committed; this ends the unit of work they opened.
  t().rollback();
}

TEST_P(sql, scripts_run_in_one_unit_of_work) {
  // The literals hold a semicolon and a comment mark, so a split that ignored quotes would break
  // these statements.
  const char* good =
      "CREATE TABLE a (x integer PRIMARY KEY, y varchar(20));\n"
      "INSERT INTO a VALUES (1, 'p;q');\n"
      "INSERT INTO a VALUES (2, '-- no comment');\n";
  // execute_script ends its own unit of work, by commit when each statement succeeded and by
  // rollback after a failure; the caller calls neither.
  ASSERT_EQ(t().execute_script(good), 0) << t().sqlerrtext();
  EXPECT_FALSE(t().in_unit_of_work());
  EXPECT_EQ(count("a"), 2);
  std::string failed;
  EXPECT_EQ(t().execute_script("INSERT INTO a VALUES (3, 'r');\nINSERT INTO a VALUES (1, 'dup');\nINSERT INTO a VALUES (4, 's')",
                               &failed),
            -1);
  // The statement that failed is handed back in its exact text, so that a message can show which
  // one of a long script it was.
  EXPECT_EQ(failed, "INSERT INTO a VALUES (1, 'dup')");
  EXPECT_FALSE(t().sqlerrtext().empty());
  EXPECT_FALSE(t().in_unit_of_work());
  // Row 3 had already been inserted when the duplicate key came up, so the count of 2 shows that
  // it was rolled back too.
  EXPECT_EQ(count("a"), 2) << "the failed script left nothing behind";
}

TEST_P(sql, the_dialect_covers_what_is_not_common) {
  const dialect& d = t().sql_dialect();
  // The table is put together from the pieces in which the engines differ: the self-numbering key,
  // the types and the quoting. "window" is a reserved word in PostgreSQL and would not pass
  // unquoted as a column name.
  ASSERT_EQ(t().execute_script("CREATE TABLE pic (xh " + d.identity_primary_key() + ", yw_code varchar(20), " +
                               d.quote_identifier("window") + " varchar(10), taken " + d.type_datetime() +
                               ", amount " + d.type_numeric(14, 2) + ")"),
            0)
      << t().sqlerrtext();
  ASSERT_EQ(t().execute("INSERT INTO pic (yw_code, \"window\") VALUES ('W1', 'w_x')"), 0) << t().sqlerrtext();
  long long first = 0, second = 0;
  // The key has to be asked for straight after its INSERT and on the same connection, because the
  // next INSERT replaces it.
  ASSERT_EQ(t().last_identity(first), 0) << t().sqlerrtext();
  ASSERT_EQ(t().execute("INSERT INTO pic (yw_code) VALUES ('W1')"), 0);
  ASSERT_EQ(t().last_identity(second), 0) << t().sqlerrtext();
  EXPECT_GT(first, 0);
  EXPECT_EQ(second, first + 1);
  ASSERT_EQ(t().commit(), 0);
  std::string w;
  ASSERT_EQ(t().select_into("SELECT \"window\" FROM pic WHERE xh = :x", {{"x", first}}, {w}), 0) << t().sqlerrtext();
  EXPECT_EQ(w, "w_x");
  // LIKE compares exactly on both engines.
  long long n = -1;
  // SQLite's own LIKE ignores the case of ASCII letters and would find w_x with W_%. A count of 0
  // means that the connection makes it compare as PostgreSQL does.
  ASSERT_EQ(t().select_into("SELECT count(*) FROM pic WHERE \"window\" LIKE :p", {{"p", "W_%"}}, {n}), 0);
  EXPECT_EQ(n, 0);
  // The server's time, with microseconds.
  datetime now;
  ASSERT_EQ(t().server_now(now), 0) << t().sqlerrtext();
  EXPECT_GE(now.date().year(), 2024);
}

// The cache takes no savepoint for its caller: it runs on the caller's transaction, and the caller
// sets the savepoint, goes back to it after a failure and commits.
TEST_P(sql, a_statement_cache_runs_prepared_statements_under_the_callers_savepoint) {
  const dialect& d = t().sql_dialect();
  ASSERT_EQ(t().execute_script("CREATE TABLE pic (xh " + d.identity_primary_key() +
                               ", code varchar(20) UNIQUE, note varchar(20))"),
            0)
      << t().sqlerrtext();
  statement_cache c(t());
  ASSERT_EQ(t().savepoint(transaction::savepoint_op::set, "grid"), 0);
  // One text, its marker bound with another type now and then: each run stores its own values.
  const value notes[] = {value(1), value("一"), value::null(value_type::string), value(2)};
  long long keys[4] = {};
  for (int i = 0; i < 4; ++i) {
    // One call inserts the row and returns the key the engine gave to the named column, so no
    // separate last_identity is needed; the check after the loop shows that both agree.
    ASSERT_EQ(c.insert("INSERT INTO pic (code, note) VALUES (:c, :n)", {{"c", value("P" + std::to_string(i))}, {"n", notes[i]}},
                       "xh", keys[i]),
              0)
        << i << " " << t().sqlerrtext();
    EXPECT_EQ(t().sqlnrows(), 1);
    if (i > 0) { EXPECT_EQ(keys[i], keys[i - 1] + 1); }
  }
  long long last = 0;
  ASSERT_EQ(t().last_identity(last), 0);
  EXPECT_EQ(last, keys[3]);
  // The keys rise by one, so the condition meets the third and the fourth row, which makes two.
  ASSERT_EQ(c.execute("UPDATE pic SET note = :n WHERE xh >= :x", {{"n", value("改")}, {"x", value(keys[2])}}), 0);
  EXPECT_EQ(t().sqlnrows(), 2);
  // A failing statement: the driver's text; back to the savepoint, and the cache goes on.
  EXPECT_EQ(c.insert("INSERT INTO pic (code, note) VALUES (:c, :n)", {{"c", value("P0")}, {"n", value(3)}}, "xh", last), -1);
  EXPECT_EQ(t().sqlcode(), -1);
  EXPECT_FALSE(t().sqlerrtext().empty());
  // On PostgreSQL the failed insert has stopped the transaction, and nothing more would run before
  // this step. It also undoes the four rows, since they were all inserted after the savepoint.
  ASSERT_EQ(t().savepoint(transaction::savepoint_op::rollback_to, "grid"), 0);
  EXPECT_EQ(count("pic"), 0);
  // The same INSERT text as before, now run after an error and a rollback: neither may make the
  // prepared statement unusable.
  ASSERT_EQ(c.execute("INSERT INTO pic (code, note) VALUES (:c, :n)", {{"c", value("P9")}, {"n", value(9)}}), 0);
  ASSERT_EQ(t().savepoint(transaction::savepoint_op::release, "grid"), 0);
  ASSERT_EQ(t().commit(), 0);
  query_result res;
  ASSERT_EQ(t().query("SELECT code, note FROM pic", {}, res), 0);
  // Only P9 is left of the whole unit of work, as everything before it went with the return to the
  // savepoint.
  ASSERT_EQ(res.rows.size(), 1u);
  EXPECT_EQ(res.rows[0][1].as_string(), "9");
  // After a reconnect it prepares its statements again on the new connection.
  ASSERT_EQ(db().connect(t()), 0);
  ASSERT_EQ(c.insert("INSERT INTO pic (code, note) VALUES (:c, :n)", {{"c", value("Q")}, {"n", value(1)}}, "xh", last), 0)
      << t().sqlerrtext();
  ASSERT_EQ(t().commit(), 0);
  EXPECT_EQ(count("pic"), 2);
  t().disconnect();
  EXPECT_EQ(c.execute("DELETE FROM pic", {}), -1);
  EXPECT_EQ(t().sqlerrtext(), "事务对象未连接数据库");
}

TEST_P(sql, a_missing_database_file_is_a_connection_failure) {
  if (is_postgresql()) {
    transaction x;
    x.dbms = "odbc";
    std::string cs = db().connection_string();
    // Puts a name that does not exist in place of the database name and leaves the rest of the
    // string alone; 9 is the length of "Database=".
    cs.replace(cs.find("Database=" + db().name()), 9 + db().name().size(), "Database=" + db().name() + "_missing");
    x.dbparm = "connectstring='" + cs + "'";
    EXPECT_EQ(x.connect(), -1);
    EXPECT_NE(x.sqlerrtext().find("_missing"), std::string::npos) << x.sqlerrtext();
    return;
  }
  const auto missing = forms::testing::install_dir() / "vnkqxmr80demo.db";
  transaction x;
  x.dbms = "ODBC";
  x.database = "vnkqxmr80demo";
  x.dbparm = "connectstring='Driver=" + forms::testing::sqlite_driver() + ";databasename=vnkqxmr80demo;databasefile=" +
             missing.string() + ";uid=u;pwd=p'";
  EXPECT_EQ(x.connect(), -1);
  EXPECT_FALSE(x.sqlerrtext().empty());
  EXPECT_FALSE(x.connected());
  // SQLite normally creates a missing file when it opens it. A mistyped path would then give an
  // empty database in place of an error.
  EXPECT_FALSE(std::filesystem::exists(missing)) << "the connection must not create the file";
  // Even when the connection string asks for it.
  x.dbparm = "connectstring='Driver=" + forms::testing::sqlite_driver() + ";Database=" + missing.string() + ";NoCreat=0'";
  EXPECT_EQ(x.connect(), -1);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_P(sql, the_start_up_connect_string_reaches_the_database_file) {
  if (is_postgresql()) GTEST_SKIP() << "the database file names a SQLite database";
  make_parts_table();
  // The row is committed at once, because x is a separate connection and could not see it
  // otherwise.
  ASSERT_EQ(t().execute("INSERT INTO part (code) VALUES ('A') commit"), 0);
  transaction x;
  x.dbms = "odbc";
  std::string windows_path = db().file().string();
  // Turns the path into the form with backslashes. The connect has to accept that form here too,
  // where the file system itself only knows forward slashes.
  std::replace(windows_path.begin(), windows_path.end(), '/', '\\');
  x.dbparm = "connectstring='Driver=" + forms::testing::sqlite_driver() +
             ";databasename=vnkqxmr80demo;databasefile=" + windows_path + ";uid=u;pwd=p'";
  ASSERT_EQ(x.connect(), 0) << x.sqlerrtext();
  EXPECT_EQ(count("part", &x), 1);
}

// Sets up the cases of the fixture above for the engines. The plain TEST cases below do without
// it; those that need a PostgreSQL server ask for it themselves.
FORMS_DATABASE_TEST_SUITE(sql);

TEST(transaction, a_postgresql_database_must_order_text_by_its_bytes) {
  std::string why;
  if (!forms::testing::postgresql_available(&why)) GTEST_SKIP() << why;
  struct case_ {
    const char* options;  // of CREATE DATABASE
    bool connects;
  };
  const case_ cases[] = {
      {"LC_COLLATE 'C'", true},
      {"LC_COLLATE 'POSIX'", true},
      {"LC_COLLATE 'C.UTF-8'", true},  // code point order: the same order for UTF-8 text
      {"LOCALE_PROVIDER icu ICU_LOCALE 'zh-CN'", false},
      {"LOCALE_PROVIDER icu ICU_LOCALE 'en-US'", false},
  };
  int n = 0;
  for (const case_& c : cases) {
    SCOPED_TRACE(c.options);
    // The process id and a counter make the name, so that test programs running side by side on
    // one server do not meet.
    const std::string name = "rdcollate_" + std::to_string(::getpid()) + "_" + std::to_string(++n);
    // PostgreSQL lets a new database differ in locale or encoding from its template only when that
    // is template0.
    forms::testing::postgresql_admin("CREATE DATABASE " + name + " ENCODING 'UTF8' " + c.options + " TEMPLATE template0");
    transaction t;
    t.dbms = "odbc";
    t.dbparm = "connectstring='" + forms::testing::postgresql_connection_string(name) + "'";
    EXPECT_EQ(t.connect(), c.connects ? 0 : -1) << t.sqlerrtext();
    EXPECT_EQ(t.connected(), c.connects);
    if (!c.connects) {
      // The refusal has to help whoever set up the database: it names the database, its present
      // collation and the option that would be right.
      EXPECT_NE(t.sqlerrtext().find("数据库“" + name + "”的文本排序规则是“ICU"), std::string::npos) << t.sqlerrtext();
      EXPECT_NE(t.sqlerrtext().find("LC_COLLATE 'C'"), std::string::npos);
    }
    // PostgreSQL does not drop a database while a session is connected to it, so the connection
    // goes first.
    t.disconnect();
    forms::testing::postgresql_admin("DROP DATABASE " + name);
  }
}

// The first two texts come from the ODBC driver manager and are passed on; the last two are the
// object's own, for an unknown dbms and for a connection string with nothing to build it from.
TEST(transaction, connection_failures_carry_the_driver_text) {
  struct case_ {
    const char* dbms;
    const char* dbparm;
    const char* text;  // part of sqlerrtext
  } cases[] = {
      {"odbc", "connectstring='DSN=no_such_source'", "Data source name not found"},
      {"odbc", "connectstring='Driver=/no/such/driver.so'", "/no/such/driver.so"},
      {"sybase", "connectstring='DSN=x'", "不支持数据库类型“sybase”"},
      {"odbc", "", "连接字符串为空"},
  };
  for (const auto& c : cases) {
    transaction x;
    x.dbms = c.dbms;
    x.dbparm = c.dbparm;
    EXPECT_EQ(x.connect(), -1) << c.dbparm;
    EXPECT_EQ(x.sqlcode(), -1);
    EXPECT_NE(x.sqlerrtext().find(c.text), std::string::npos) << c.dbparm << ": " << x.sqlerrtext();
    EXPECT_FALSE(x.connected());
  }
}

TEST(transaction, builds_the_connection_string_from_its_properties) {
  transaction x;
  // The key is found whatever its case, and the value runs to its closing quote, with a doubled
  // quote standing for one. DisableBind comes after that quote and is left out of the connection
  // string.
  x.dbparm = "ConnectString='dsn=vnkqxmr80demo;databasefile=C:\\x\\it''s.db',DisableBind=1";
  EXPECT_EQ(x.connection_string(), "dsn=vnkqxmr80demo;databasefile=C:\\x\\it's.db");
  // With dbparm empty, the string is built from database, userid and dbpass instead.
  x.dbparm.clear();
  x.database = "demo";
  x.userid = "me";
  x.dbpass = "secret";
  EXPECT_EQ(x.connection_string(), "DSN=demo;UID=me;PWD=secret");
  EXPECT_EQ(&sqlca(), &sqlca());
}

TEST(transaction, a_value_with_separators_or_braces_stays_one_value) {
  struct case_ {
    const char* value;
    const char* written;
  };
  // Braces are put around a value that holds a semicolon or a brace, or has blanks at its ends.
  // Inside them only the closing brace is doubled: a}b becomes {a}}b}, and {x} becomes {{x}}}.
  const case_ cases[] = {
      {"secret", "secret"},
      {"", ""},
      {"a;b", "{a;b}"},
      {"a}b", "{a}}b}"},
      {"}", "{}}}"},
      {"{x}", "{{x}}}"},
      {"a};DSN=other", "{a}};DSN=other}"},
      {" edge ", "{ edge }"},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(connection_string_value(c.value), c.written);
    // Read back from a connect string and written out again, the value is the same and adds nothing.
    transaction x;
    // Two ways must give the same spelling: x reads the written form out of a connect string, y
    // starts from the bare value in dbpass. x keeps the order of its string, while y puts UID
    // before PWD.
    x.dbparm = std::string("ConnectString='DSN=demo;PWD=") + c.written + ";UID=me'";
    transaction y;
    y.database = "demo";
    y.userid = "me";
    y.dbpass = c.value;
    const std::string expected = std::string("DSN=demo;") + (*c.value ? std::string("PWD=") + c.written + ";" : "") + "UID=me";
    if (*c.value) { EXPECT_EQ(x.connection_string(), expected); }
    // An empty password leaves PWD out altogether and does not write an empty entry.
    EXPECT_EQ(y.connection_string(), std::string("DSN=demo;UID=me") + (*c.value ? std::string(";PWD=") + c.written : ""));
  }
}

// The test above compares only texts; here a real driver has to read the braces the way they were
// written, or the sign-in fails.
TEST(transaction, a_server_password_with_braces_and_separators_signs_in) {
  std::string why;
  if (!forms::testing::postgresql_available(&why)) GTEST_SKIP() << why;
  const std::string role = forms::testing::unique_name("rdbrace_");
  const std::string password = "p}w;d{x}}";
  forms::testing::postgresql_admin("CREATE ROLE " + role + " LOGIN PASSWORD 'p}w;d{x}}'");
  transaction t;
  t.dbms = "odbc";
  t.dbparm = "connectstring='" + forms::testing::postgresql_connection_string("postgres", role) + "'";
  // The account goes in through the properties, as the start-up passes it.
  t.dbparm.replace(t.dbparm.find(";UID=" + role), 5 + role.size(), "");
  // The role goes in bare through the property, and its entry was cut from dbparm just before, so
  // the account reaches the connection by one way only; 5 is the length of ";UID=".
  t.userid = role;
  t.dbpass = password;
  EXPECT_EQ(t.connect(), 0) << t.sqlerrtext();
  t.disconnect();
  // One closing brace less than the real password. It has to be refused, which shows that the
  // server checks passwords at all and that the count of braces matters.
  t.dbpass = "p}w;d{x}";
  EXPECT_EQ(t.connect(), -1) << "a wrong password signs in";
  t.disconnect();
  // A role belongs to the whole server and not to one database, so it would stay behind if it were
  // not dropped here.
  forms::testing::postgresql_admin("DROP ROLE " + role);
}

}  // namespace
