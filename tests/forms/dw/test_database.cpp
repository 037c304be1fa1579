// Retrieval, update, database errors, identity read-back, drop-down children and DataStores made
// from a SELECT, on every engine through the real ODBC drivers.
#include <gtest/gtest.h>

#include "dw_fixtures.h"
#include "forms/sql/dialect.h"
#include "forms/testing/sql_database.h"

using namespace forms;

namespace {

// Gives each test a fresh item table and an open transaction, sqlca(). db() runs scripts for the
// test's own setup, while the stores and db_text work through sqlca(), so they share its unit of
// work and see its uncommitted rows.
class dw_database : public forms::testing::database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so without this
    // check the script and the connect below would still run.
    if (IsSkipped() || HasFatalFailure()) return;
    db().run_script(dwtest::item_table_sql);
    ASSERT_EQ(db().connect(sqlca()), 0) << sqlca().sqlerrtext();
  }
  // Makes a store of the item object with the given where-clause mode.
  void make(dwtest::recording_store& s, const std::string& where = "key") {
    // The store comes in by reference and nothing is returned, because gtest's ASSERT macros need
    // a function that returns void.
    std::string err;
    ASSERT_EQ(s.create(dwtest::item_object_with(where), err), 1) << err;
    s.settransobject(sqlca());
  }
  // Reads one value as text. A select that does not return 0 gives its sqlcode in angle brackets
  // and a null gives "<null>", so neither passes for an expected value and a failed EXPECT shows
  // which it was. It runs on sqlca(), so it replaces the sqlcode of the statement before it.
  std::string db_text(const std::string& sql) {
    std::optional<std::string> v;
    if (sqlca().select_into(sql, {into(v)}) != 0) return "<" + std::to_string(sqlca().sqlcode()) + ">";
    return v.value_or("<null>");
  }
  // The picture table, keyed by an identity column.
  void make_picture_table() {
    // Only the identity clause differs between engines, so it comes from the dialect; the rest of
    // the statement is shared.
    db().run_script("CREATE TABLE VN_qxqp_wtd_repair_pic (yw_code varchar(20) NOT NULL, xh " +
                    dialect_for(db().kind()).identity_primary_key() + ", pic varchar(200), bz varchar(200))");
  }
  // A store of the pictures of order Y1 (none stored) with two new rows, a.jpg and b.jpg.
  void two_new_pictures(dwtest::recording_store& s) {
    ASSERT_EQ(s.set_dataobject("dw_car_recevice_repair_pic"), 1);
    s.settransobject(sqlca());
    // The table must hold no row of Y1 here, so that the two inserts become rows 1 and 2, which
    // expect_keys_find_their_rows relies on.
    ASSERT_EQ(s.retrieve({value("Y1")}), 0);
    for (const char* pic : {"a.jpg", "b.jpg"}) {
      // xh is left unset on purpose: the database assigns it, and update() has to read it back.
      long r = s.insert_row(0);
      s.set_item(r, "yw_code", value("Y1"));
      s.set_item(r, "pic", value(pic));
    }
  }
  // Each row's key, read back, finds that row in the table.
  void expect_keys_find_their_rows(dwtest::recording_store& s) {
    for (long r = 1; r <= 2; ++r) {
      auto xh = s.get_item_number(r, "xh");
      ASSERT_TRUE(xh.has_value());
      // The cast makes the key a whole number in the SQL text. Row 1 must lead to a.jpg and row 2
      // to b.jpg, so keys read back in the wrong order fail here.
      EXPECT_EQ(db_text("SELECT pic FROM VN_qxqp_wtd_repair_pic WHERE xh = " + std::to_string(static_cast<long>(*xh))),
                r == 1 ? "a.jpg" : "b.jpg");
    }
  }
};

// Each case lists the codes it expects, each followed by a space, in the order of the rows. B01
// has no name, yet it must come when the second pattern is "%" or "%%". The quote in "O'Brien%"
// must reach the database as data: no row and no error, where pasting it into the SQL text would
// break the statement.
TEST_P(dw_database, retrieve_binds_arguments_and_patterns) {
  struct c {
    args a;
    std::string codes;
  } cases[] = {
      {{value("%"), value("%")}, "A01 A02 B01 "},
      {{value("%%"), value("%%")}, "A01 A02 B01 "},
      {{}, "A01 A02 B01 "},  // left out: "%"
      {{value("A%")}, "A01 A02 "},
      {{value("%"), value("%更换")}, "A01 "},
      {{value("%"), value("%机%")}, "A02 "},
      {{value("A01"), value("%%")}, "A01 "},
      {{value("C%"), value("%")}, ""},
      {{value("O'Brien%")}, ""},
  };
  for (const auto& k : cases) {
    dwtest::recording_store s;
    make(s);
    long n = s.retrieve(k.a);
    std::string codes;
    for (long r = 1; r <= s.row_count(); ++r) codes += *s.get_item_string(r, "code") + " ";
    EXPECT_EQ(codes, k.codes) << k.a.size();
    EXPECT_EQ(n, s.row_count());
    // retrieveend comes exactly once with the row count, also for 0 rows; focus moves to row 1
    // only when there is a row.
    EXPECT_EQ(s.retrieveend, std::vector<long long>{n});
    EXPECT_EQ(s.focus, n ? std::vector<long long>{1} : std::vector<long long>{});
    EXPECT_TRUE(s.dberrors.empty());
  }
}

// The limits are inclusive and compared as numbers and dates: 12.5 finds the prices 12.5 and 35.5,
// while 12.51 finds only 35.5. The third row costs 0.1 but has no date, so a price limit of 0 does
// not bring it in. A null price limit compares as unknown and gives 0 rows, not an error.
TEST_P(dw_database, arguments_keep_their_runtime_types) {
  dwtest::recording_store s;
  std::string err;
  ASSERT_EQ(s.create(R"js({"name": "d_t_typed", "select": "SELECT code FROM dw_t_item WHERE price >= :p AND made >= :d ORDER BY code",
    "arguments": [{"name": "p", "type": "decimal"}, {"name": "d", "type": "date"}],
    "columns": [{"name": "code", "type": "char(10)"}]})js", err), 1) << err;
  s.settransobject(sqlca());
  struct c {
    value p, d;
    long rows;
  } cases[] = {
      {value(decimal::from_string("12.5")), value(date(2024, 1, 1)), 2},
      {value(decimal::from_string("12.51")), value(date(2024, 1, 1)), 1},
      {value(decimal::from_string("0")), value(date(2024, 3, 5)), 1},
      {value::null(value_type::decimal), value(date(2024, 1, 1)), 0},
  };
  for (const auto& k : cases) EXPECT_EQ(s.retrieve({k.p, k.d}), k.rows) << k.p.as_string() << " " << k.d.as_string();
  EXPECT_TRUE(s.dberrors.empty()) << (s.dberrors.empty() ? "" : s.dberrors[0].text);
}

// A string argument takes a number as its text, so one argument can carry a threshold or the
// pattern "%"; an argument left out of the call is "%" only when it is a string, a null otherwise.
TEST_P(dw_database, a_string_argument_takes_a_number_or_a_pattern) {
  dwtest::recording_store s;
  std::string err;
  // Each argument is named twice in the SELECT but passed once, so every place must get the same
  // value. NULLIF turns "%" into a null before the CAST, because SQL does not promise to skip the
  // right side of an OR when the left is true, and casting "%" to a number would fail.
  ASSERT_EQ(s.create(R"js({"name": "d_t_either", "select": "SELECT code FROM dw_t_item WHERE (:v = '%' OR price >= CAST(NULLIF(:v, '%') AS NUMERIC)) AND (made >= :d OR :d IS NULL) ORDER BY code",
    "arguments": [{"name": "v", "type": "string"}, {"name": "d", "type": "date"}],
    "columns": [{"name": "code", "type": "char(10)"}]})js", err), 1) << err;
  s.settransobject(sqlca());
  struct c {
    args a;
    long rows;
  } cases[] = {
      {{value(decimal::from_string("12.5")), value(date(2024, 1, 1))}, 2},
      {{value(13LL), value(date(2024, 1, 1))}, 1},
      {{value(0.05), value(date(2000, 1, 1))}, 2},  // the third row has no date
      {{value("%"), value(date(2000, 1, 1))}, 2},
      {{value::null(value_type::decimal), value(date(2000, 1, 1))}, 0},
      {{value("%")}, 3},  // the date left out: null
      {{}, 3},
  };
  for (const auto& k : cases) EXPECT_EQ(s.retrieve(k.a), k.rows) << k.a.size() << " " << (k.a.empty() ? "" : k.a[0].as_string());
  EXPECT_TRUE(s.dberrors.empty()) << (s.dberrors.empty() ? "" : s.dberrors[0].text);
}

TEST_P(dw_database, retrieved_values_keep_their_types_and_statuses) {
  dwtest::recording_store s;
  make(s);
  ASSERT_EQ(s.retrieve(), 3);
  // Decimals keep their exact value: 0.1 comes back as "0.1", not as a nearby binary fraction.
  // Nulls in the table come back as empty optionals, as with the third row's date and name.
  EXPECT_EQ(s.get_item_decimal(1, "price")->to_string(), "12.5");
  EXPECT_EQ(s.get_item_decimal(3, "price")->to_string(), "0.1");
  EXPECT_EQ(s.get_item_date(1, "made")->iso(), "2024-03-05");
  EXPECT_FALSE(s.get_item_date(3, "made").has_value());
  EXPECT_EQ(*s.get_item_string(2, "录入人"), "李四");
  EXPECT_EQ(*s.get_item_number(2, "qty"), 10.0);
  EXPECT_FALSE(s.get_item_string(3, "name").has_value());
  // Column 0 asks for the status of the row as a whole. Filling the store from the database must
  // not count as an edit, or the next update would send every row.
  EXPECT_EQ(s.get_item_status(1, 0), dw_status::not_modified);
  EXPECT_EQ(s.modified_count(), 0);
}

TEST_P(dw_database, filter_and_sort_persist_across_retrieves) {
  dwtest::recording_store s;
  make(s);
  // Neither filter() nor sort() is called: retrieve itself applies the stored expressions. Of the
  // quantities, A02 has 10 and A01 has 3, so descending order puts A02 first, and the row left out
  // is counted as filtered.
  ASSERT_EQ(s.set_filter("qty > 1"), 1);
  ASSERT_EQ(s.set_sort("qty D"), 1);
  ASSERT_EQ(s.retrieve(), 2);
  EXPECT_EQ(*s.get_item_string(1, "code"), "A02");
  EXPECT_EQ(*s.get_item_string(2, "code"), "A01");
  EXPECT_EQ(s.filtered_count(), 1);
  db().run_script("INSERT INTO dw_t_item VALUES (4, 'C01', 'x', 50, 1, NULL, NULL)");
  // The new row has qty 50, so it passes the filter and must sort ahead of A02 without either
  // expression being set again.
  ASSERT_EQ(s.retrieve(), 3);
  EXPECT_EQ(*s.get_item_string(1, "code"), "C01");
}

// A retrieve's SELECT stays prepared between retrieves: what it reads is still what is stored now,
// also inside a unit of work (its own rows seen, gone after the rollback), after the connection
// was closed and opened again, and when the failure of its statement is injected.
TEST_P(dw_database, a_select_kept_prepared_reads_what_is_stored_at_each_retrieve) {
  dwtest::recording_store s;
  make(s);
  ASSERT_EQ(s.retrieve(), 3);
  // Runs on sqlca() itself and so opens a unit of work that the store's next retrieve shares; the
  // rollback then ends it.
  ASSERT_EQ(sqlca().execute("INSERT INTO dw_t_item VALUES (4, 'C01', 'x', 50, 1, NULL, NULL)"), 0) << sqlca().sqlerrtext();
  EXPECT_EQ(s.retrieve(), 4) << "the unit's own row";
  ASSERT_EQ(sqlca().rollback(), 0) << sqlca().sqlerrtext();
  EXPECT_EQ(s.retrieve(), 3) << "the rolled back row";
  // A prepared statement belongs to its connection, so the one kept from before the disconnect
  // cannot be used again. The retrieve after the reconnect has to prepare anew, and it must still
  // bind its argument: "A%" gives 2 rows.
  ASSERT_EQ(sqlca().disconnect(), 0);
  ASSERT_EQ(db().connect(sqlca()), 0) << sqlca().sqlerrtext();
  EXPECT_EQ(s.retrieve({value("A%")}), 2) << sqlca().sqlerrtext();
  // The injected failure hits one statement only. The last retrieve shows that a failed run does
  // not leave the kept statement unusable.
  sqlca().fail_next_statement("injected");
  EXPECT_EQ(s.retrieve(), -1);
  ASSERT_EQ(s.dberrors.size(), 1u);
  EXPECT_NE(s.dberrors[0].text.find("injected"), std::string::npos) << s.dberrors[0].text;
  EXPECT_EQ(s.retrieve(), 3);
}

TEST_P(dw_database, a_replaced_select_takes_effect_at_the_next_retrieve) {
  dwtest::recording_store s;
  make(s);
  ASSERT_EQ(s.retrieve(), 3);
  std::string select = s.describe("datawindow.table.select");
  // The condition goes in before ORDER BY so that it extends the WHERE clause; appended at the end
  // it would be a syntax error.
  select.insert(select.find(" ORDER BY"), " AND qty > 1");
  ASSERT_EQ(s.modify("datawindow.table.select=\"" + select + "\""), "");
  // Modifying the SELECT leaves the rows already read alone; only the next retrieve drops the row
  // whose qty is not above 1.
  EXPECT_EQ(s.row_count(), 3);
  EXPECT_EQ(s.retrieve(), 2);
}

TEST_P(dw_database, a_failed_retrieve_raises_dberror_and_empties_the_store) {
  dwtest::recording_store s;
  make(s);
  ASSERT_EQ(s.retrieve(), 3);
  // The first, successful retrieve has recorded its own events. Clearing them makes the checks
  // below speak of the failed one alone.
  s.focus.clear();
  s.retrieveend.clear();
  ASSERT_EQ(s.modify("datawindow.table.select='SELECT id FROM dw_no_such_table'"), "");
  EXPECT_EQ(s.retrieve(), -1);
  EXPECT_EQ(s.row_count(), 0);
  ASSERT_EQ(s.dberrors.size(), 1u);
  EXPECT_FALSE(s.dberrors[0].text.empty());
  EXPECT_NE(s.dberrors[0].syntax.find("dw_no_such_table"), std::string::npos);
  // Losing the rows moves the focus to 0, and retrieveend stays silent, so a handler of that event
  // never runs for a failed retrieve.
  EXPECT_EQ(s.focus, std::vector<long long>{0});
  EXPECT_TRUE(s.retrieveend.empty());
  // Without a transaction the retrieve fails the same way.
  dwtest::recording_store t;
  std::string err;
  // This store gets no settransobject call, which is the one difference from make().
  t.create(dwtest::item_object_with("key"), err);
  EXPECT_EQ(t.retrieve(), -1);
  EXPECT_EQ(t.dberrors.size(), 1u);
}

// The object has 7 columns; the two SELECTs give 6 and 8. Both directions must be refused, since
// values are matched to columns by position and a missing or extra one cannot be placed.
TEST_P(dw_database, a_select_with_another_number_of_columns_fails_the_retrieve) {
  for (const char* select : {"SELECT id, code, name, qty, price, made FROM dw_t_item",
                             "SELECT id, code, name, qty, price, made, lrr, lrr FROM dw_t_item"}) {
    dwtest::recording_store s;
    make(s);
    ASSERT_EQ(s.modify(std::string("datawindow.table.select='") + select + "'"), "");
    EXPECT_EQ(s.retrieve(), -1) << select;
    EXPECT_EQ(s.row_count(), 0);
    ASSERT_EQ(s.dberrors.size(), 1u);
    EXPECT_NE(s.dberrors[0].text.find("列，而对象有 7 列。"), std::string::npos) << s.dberrors[0].text;
  }
}

// Position decides which column a value lands in, so a SELECT with the right number of columns in
// the wrong order must be refused. The case with id = 99 finds no row and still fails, so the
// check rests on the result's column names, not its values. The last case shows what is accepted:
// a table prefix, another letter case, and an alias equal to the object's own column name in place
// of lrr.
TEST_P(dw_database, a_select_whose_columns_come_in_another_order_fails_the_retrieve) {
  struct case_ {
    const char* select;
    const char* refused;  // the column named in the message, or null: it retrieves
  } cases[] = {
      {"SELECT id, name, code, qty, price, made, lrr FROM dw_t_item", "第 2 列是 name"},
      {"SELECT id, code, name, qty, price, made, name FROM dw_t_item", "第 7 列是 name，而对象的第 7 列是 录入人（dw_t_item.lrr）"},
      {"SELECT id, code, name, price, qty, made, lrr FROM dw_t_item WHERE id = 99", "第 4 列是 price"},
      {"SELECT t.id, t.CODE, t.name AS name, qty, price, made, lrr AS \"录入人\" FROM dw_t_item t", nullptr},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.select);
    dwtest::recording_store s;
    make(s);
    ASSERT_EQ(s.modify(std::string("datawindow.table.select='") + c.select + "'"), "");
    if (!c.refused) {
      EXPECT_EQ(s.retrieve(), 3);
      EXPECT_EQ(s.get_item_string(1, "录入人").value_or(""), "张三");
      EXPECT_TRUE(s.dberrors.empty());
      continue;
    }
    EXPECT_EQ(s.retrieve(), -1);
    EXPECT_EQ(s.row_count(), 0) << "no row with its values swapped";
    ASSERT_EQ(s.dberrors.size(), 1u);
    EXPECT_NE(s.dberrors[0].text.find("数据窗口 d_t_item 的查询"), std::string::npos) << s.dberrors[0].text;
    EXPECT_NE(s.dberrors[0].text.find(c.refused), std::string::npos) << s.dberrors[0].text;
  }
}

// The table stores everything as varchar, while the object declares long, decimal and date, so
// each cell has to be converted. Blanks around a number, leading zeros, an exponent, a time after
// the date and unpadded months and days are accepted; an empty text becomes null. The amount
// 123456789012345678901.5 has more digits than a double can hold, so it must not pass through one.
TEST_P(dw_database, cells_read_as_text_take_their_columns_types_in_every_form) {
  db().run_script(
      "CREATE TABLE dw_t_forms (k integer, n varchar(20), je varchar(40), d varchar(30));"
      "INSERT INTO dw_t_forms VALUES (1, '007', '12.50', '2024-03-05');"
      "INSERT INTO dw_t_forms VALUES (2, ' 42 ', '1e3', '2024-03-05 10:00:00');"
      "INSERT INTO dw_t_forms VALUES (3, '-5', '-0.00', '');"
      "INSERT INTO dw_t_forms VALUES (4, '12.0', ' 3.5 ', NULL);"
      "INSERT INTO dw_t_forms VALUES (5, '', '123456789012345678901.5', '2024-3-5');");
  dwtest::recording_store s;
  std::string err;
  ASSERT_EQ(s.create(R"js({"name": "d_t_forms", "select": "SELECT n, je, d FROM dw_t_forms WHERE k < :upto ORDER BY k",
    "arguments": [{"name": "upto", "type": "number"}],
    "columns": [{"name": "n", "type": "long"}, {"name": "je", "type": "decimal(2)"}, {"name": "d", "type": "date"}]})js", err), 1) << err;
  s.settransobject(sqlca());
  // The limit 6 reads rows 1 to 5. The later call with 7 also takes in row 6, whose text "many" is
  // no number.
  ASSERT_EQ(s.retrieve({value(6)}), 5) << (s.dberrors.empty() ? "" : s.dberrors[0].text);
  struct c {
    long row;
    std::string n, je, d;
  } rows[] = {
      {1, "7", "12.5", "2024-03-05"},
      {2, "42", "1000", "2024-03-05"},
      {3, "-5", "0", "null"},
      {4, "12", "3.5", "null"},
      {5, "null", "123456789012345678901.5", "2024-03-05"},
  };
  auto text = [&](long r, const char* col) {
    value v = s.get_item(r, col);
    return v.is_null() ? std::string("null") : v.as_string();
  };
  for (const auto& k : rows) {
    EXPECT_EQ(text(k.row, "n"), k.n) << k.row;
    EXPECT_EQ(text(k.row, "je"), k.je) << k.row;
    EXPECT_EQ(text(k.row, "d"), k.d) << k.row;
  }
  // The stored text is '12.50', so the scale is 2 although the value prints as "12.5".
  EXPECT_EQ(s.get_item_decimal(1, "je")->scale(), 2) << "the decimals the database gave";
  // A text that is none of the column's type fails the retrieve and names the column.
  db().run_script("INSERT INTO dw_t_forms VALUES (6, 'many', '1', NULL)");
  EXPECT_EQ(s.retrieve({value(7)}), -1);
  EXPECT_EQ(s.row_count(), 0);
  ASSERT_EQ(s.dberrors.size(), 1u);
  EXPECT_NE(s.dberrors[0].text.find("column n: cannot read \"many\""), std::string::npos) << s.dberrors[0].text;
}

// All three modes set only the changed column and differ in WHERE. "key" compares the key;
// "key_modified" adds the changed column; "key_updatable" adds the other columns as well. The
// values compared are those retrieved: the name in WHERE is the old one, the name in SET the new
// one.
TEST_P(dw_database, update_statements_for_each_where_mode) {
  struct c {
    std::string where, statement;
  } cases[] = {
      {"key", "UPDATE dw_t_item SET name = '新名' WHERE id = '1'"},
      {"key_modified", "UPDATE dw_t_item SET name = '新名' WHERE id = '1' AND name = '前轮胎更换'"},
      {"key_updatable",
       "UPDATE dw_t_item SET name = '新名' WHERE id = '1' AND code = 'A01' AND name = '前轮胎更换' AND qty = '3' AND "
       "price = '12.5' AND made = '2024-03-05' AND lrr = '张三'"},
  };
  for (const auto& k : cases) {
    dwtest::recording_store s;
    make(s, k.where);
    ASSERT_EQ(s.retrieve(), 3);
    s.set_item(1, "name", value("新名"));
    EXPECT_EQ(s.pending_statements(), std::vector<std::string>{k.statement}) << k.where;
    EXPECT_EQ(s.update(), 1) << k.where << " " << (s.dberrors.empty() ? "" : s.dberrors[0].text);
    EXPECT_EQ(db_text("SELECT name FROM dw_t_item WHERE id = 1"), "新名") << k.where;
    EXPECT_EQ(s.modified_count(), 0);
    // Puts the old name back, since the next mode retrieves the same row and expects that name in
    // its WHERE clause.
    ASSERT_EQ(sqlca().rollback(), 0);
  }
}

// The name changes in the table between retrieve and update. The modes that compare it look for
// the retrieved name, match no row, and that counts as a failure with row 1 still pending. With
// "key" the row is found by id alone and the other change is overwritten.
TEST_P(dw_database, a_row_changed_since_retrieve_fails_unless_only_the_key_is_compared) {
  struct c {
    std::string where;
    int result;
  } cases[] = {{"key", 1}, {"key_modified", -1}, {"key_updatable", -1}};
  for (const auto& k : cases) {
    dwtest::recording_store s;
    make(s, k.where);
    ASSERT_EQ(s.retrieve(), 3);
    db().run_script("UPDATE dw_t_item SET name = '别人改的' WHERE id = 1");
    s.set_item(1, "name", value("我的"));
    EXPECT_EQ(s.update(), k.result) << k.where;
    if (k.result < 0) {
      ASSERT_EQ(s.dberrors.size(), 1u) << k.where;
      EXPECT_EQ(s.dberrors[0].text, forms::dw_row_changed_text);
      EXPECT_EQ(s.dberrors[0].row, 1);
      EXPECT_EQ(s.modified_count(), 1);
    }
    // Ends the unit of work first, which undoes the update of the "key" case, and then restores
    // the name for the next case.
    ASSERT_EQ(sqlca().rollback(), 0);
    db().run_script("UPDATE dw_t_item SET name = '前轮胎更换' WHERE id = 1");
  }
}

TEST_P(dw_database, deletes_first_then_rows_in_order_and_untouched_new_rows_stay_out) {
  dwtest::recording_store s;
  make(s);
  ASSERT_EQ(s.retrieve(), 3);
  s.delete_row(3);
  // This row is never given a value, so it keeps the status new_ and no INSERT is made for it,
  // before or after the update.
  long blank = s.insert_row(0);
  long added = s.insert_row(0);
  s.set_item(added, "id", value(9));
  s.set_item(added, "code", value("N01"));
  s.set_item(1, "qty", value(4));
  EXPECT_EQ(s.get_item_status(blank, 0), dw_status::new_);
  auto st = s.pending_statements();
  ASSERT_EQ(st.size(), 3u);
  EXPECT_EQ(st[0], "DELETE FROM dw_t_item WHERE id = '3'");
  EXPECT_EQ(st[1], "UPDATE dw_t_item SET qty = '4' WHERE id = '1'");
  // qty was never set by the test: the 1 is there from the moment the row was inserted, and it is
  // sent along with the two values that were set. Columns without a value are left out of the
  // statement.
  EXPECT_EQ(st[2], "INSERT INTO dw_t_item (id, code, qty) VALUES ('9', 'N01', '1')");
  ASSERT_EQ(s.update(), 1) << (s.dberrors.empty() ? "" : s.dberrors[0].text);
  // Three rows, less the deleted one, plus the added one; the blank row must not raise the count.
  EXPECT_EQ(db_text("SELECT count(*) FROM dw_t_item"), "3");
  EXPECT_EQ(db_text("SELECT code FROM dw_t_item WHERE id = 9"), "N01");
  EXPECT_EQ(db_text("SELECT qty FROM dw_t_item WHERE id = 1"), "4");
  EXPECT_EQ(db_text("SELECT count(*) FROM dw_t_item WHERE id = 3"), "0");
  EXPECT_EQ(s.deleted_count(), 0);
  EXPECT_EQ(s.modified_count(), 0);
  EXPECT_EQ(s.get_item_status(blank, 0), dw_status::new_);
  EXPECT_EQ(s.get_item_status(added, 0), dw_status::not_modified);
  // Nothing pending: 1, and nothing is sent.
  EXPECT_EQ(s.update(), 1);
}

TEST_P(dw_database, updates_join_the_open_unit_of_work) {
  dwtest::recording_store s;
  make(s);
  ASSERT_EQ(s.retrieve(), 3);
  s.set_item(2, "qty", value(77));
  ASSERT_EQ(s.update(), 1);
  EXPECT_TRUE(sqlca().in_unit_of_work());
  // The rollback undoes the table but not the store: update() has already cleared the flags, so
  // the 77 is no longer pending. Setting 78 marks the row as modified again, and only the commit
  // makes that value last.
  ASSERT_EQ(sqlca().rollback(), 0);
  EXPECT_EQ(db_text("SELECT qty FROM dw_t_item WHERE id = 2"), "10");
  s.set_item(2, "qty", value(78));
  ASSERT_EQ(s.update(), 1);
  ASSERT_EQ(sqlca().commit(), 0);
  EXPECT_EQ(db_text("SELECT qty FROM dw_t_item WHERE id = 2"), "78");
}

TEST_P(dw_database, update_without_resetting_the_flags_sends_the_rows_again) {
  dwtest::recording_store s;
  make(s);
  ASSERT_EQ(s.retrieve(), 3);
  s.set_item(2, "qty", value(11));
  // The second argument, false, keeps the status flags, so the row is still pending after a
  // successful update. The store uses the "key" mode, so the second update finds the row although
  // the first has already changed its qty.
  ASSERT_EQ(s.update(true, false), 1);
  EXPECT_EQ(s.modified_count(), 1);
  EXPECT_EQ(s.get_item_status(2, 0), dw_status::data_modified);
  s.set_item(2, "qty", value(12));
  ASSERT_EQ(s.update(true, false), 1);
  EXPECT_EQ(db_text("SELECT qty FROM dw_t_item WHERE id = 2"), "12");
  // Clears the flags by hand, which the caller has to do after an update that kept them.
  s.reset_update();
  EXPECT_EQ(s.modified_count(), 0);
  EXPECT_TRUE(s.pending_statements().empty());
}

TEST_P(dw_database, a_constraint_violation_raises_dberror_and_keeps_the_rows_pending) {
  std::vector<std::string> boxes;
  // The handler holds a reference to the local vector, so it must be taken out again before the
  // test ends, as the last line does.
  set_dw_error_box([&](const std::string& t) { boxes.push_back(t); });
  dwtest::recording_store s;
  make(s);
  ASSERT_EQ(s.retrieve(), 3);
  s.set_item(2, "qty", value(20));
  long r = s.insert_row(0);
  s.set_item(r, "id", value(8));
  s.set_item(r, "code", value("A01"));  // unique
  EXPECT_EQ(s.update(), -1);
  ASSERT_EQ(s.dberrors.size(), 1u);
  EXPECT_EQ(s.dberrors[0].buffer, 0);
  // The change to row 2 is sent before the insert of row 4, and the insert fails because A01 is
  // taken. Both rows stay pending, row 2 included, so that a later update sends the whole set
  // again.
  EXPECT_EQ(s.dberrors[0].row, 4);
  EXPECT_NE(s.dberrors[0].syntax.find("INSERT INTO dw_t_item"), std::string::npos);
  EXPECT_FALSE(s.dberrors[0].text.empty());
  EXPECT_EQ(s.modified_count(), 2);
  EXPECT_TRUE(boxes.empty());  // dberror returned 1
  // Without a handler's 1 the runtime's own box shows the database's text.
  s.dberror_result = 0;
  EXPECT_EQ(s.update(), -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], s.dberrors[1].text);
  ASSERT_EQ(sqlca().rollback(), 0);
  set_dw_error_box({});
}

TEST_P(dw_database, identity_keys_are_read_back_after_insert) {
  make_picture_table();
  dwtest::recording_store s;
  two_new_pictures(s);
  // xh is not in the column list, so the database numbers the row.
  EXPECT_EQ(s.pending_statements()[0], "INSERT INTO VN_qxqp_wtd_repair_pic (yw_code, pic) VALUES ('Y1', 'a.jpg')");
  ASSERT_EQ(s.update(), 1) << (s.dberrors.empty() ? "" : s.dberrors[0].text);
  expect_keys_find_their_rows(s);
  // The read-back key finds the row again.
  s.set_item(2, "bz", value("右前"));
  ASSERT_EQ(s.update(), 1);
  ASSERT_EQ(sqlca().commit(), 0);
  ASSERT_EQ(s.retrieve({value("Y1")}), 2);
  EXPECT_EQ(*s.get_item_string(2, "bz"), "右前");
  EXPECT_EQ(s.get_item(2, "compute_xh").as_long(), 2);
}

// The number of statements let through picks the failing one: after 1 it is the key read of row 1,
// after 3 the key read of row 2, when row 1 already has its key. In both cases the update must
// undo all of its own inserts and nothing else.
TEST_P(dw_database, a_failed_key_read_fails_the_update_and_keeps_its_rows_pending) {
  make_picture_table();
  // The update runs: INSERT a.jpg, its key read, INSERT b.jpg, its key read.
  struct c {
    int pass;
    long row;
  } cases[] = {{1, 1}, {3, 2}};
  for (const auto& k : cases) {
    dwtest::recording_store s;
    two_new_pictures(s);
    // The caller's own write before the update stays pending.
    ASSERT_EQ(sqlca().execute("INSERT INTO VN_qxqp_wtd_repair_pic (yw_code, pic) VALUES ('Y0', 'x.jpg')"), 0);
    sqlca().fail_next_statement("no key", k.pass);
    EXPECT_EQ(s.update(), -1) << k.pass;
    ASSERT_EQ(s.dberrors.size(), 1u) << k.pass;
    EXPECT_EQ(s.dberrors[0].text, "no key");
    EXPECT_EQ(s.dberrors[0].row, k.row);
    EXPECT_NE(s.dberrors[0].syntax.find("INSERT INTO VN_qxqp_wtd_repair_pic"), std::string::npos);
    // Checked before db_text, whose own selects on sqlca() would replace the code.
    EXPECT_EQ(sqlca().sqlcode(), -1);
    EXPECT_TRUE(sqlca().in_unit_of_work());
    // Y1 has no rows while Y0 keeps its one: the failed update is undone by itself, inside a unit
    // of work that stays open for the caller to commit or roll back.
    EXPECT_EQ(db_text("SELECT count(*) FROM VN_qxqp_wtd_repair_pic WHERE yw_code = 'Y1'"), "0") << k.pass;
    EXPECT_EQ(db_text("SELECT count(*) FROM VN_qxqp_wtd_repair_pic WHERE yw_code = 'Y0'"), "1") << k.pass;
    // No row keeps a key that the rollback took back; both are sent again, once.
    EXPECT_FALSE(s.get_item_number(1, "xh").has_value());
    EXPECT_FALSE(s.get_item_number(2, "xh").has_value());
    EXPECT_EQ(s.modified_count(), 2);
    ASSERT_EQ(s.update(), 1) << (s.dberrors.size() > 1 ? s.dberrors[1].text : "");
    ASSERT_EQ(sqlca().commit(), 0);
    expect_keys_find_their_rows(s);
    // The caller's own row and the two pictures. A higher count would mean that an insert of the
    // failed update survived.
    EXPECT_EQ(db_text("SELECT count(*) FROM VN_qxqp_wtd_repair_pic"), "3");
    // The next case needs an empty table: two_new_pictures expects no rows of Y1, and the count
    // above expects 3.
    ASSERT_EQ(sqlca().execute("DELETE FROM VN_qxqp_wtd_repair_pic"), 0);
    ASSERT_EQ(sqlca().commit(), 0);
  }
}

TEST_P(dw_database, a_datastore_from_a_select) {
  std::string err;
  // The name after the colon is declared nowhere else; it becomes an argument of the store built
  // from this syntax, and retrieve fills it with "A02".
  std::string syntax = syntax_from_sql(sqlca(), "SELECT id, code, price FROM dw_t_item WHERE code = :gs_operid", "style(type=grid)", err);
  ASSERT_EQ(err, "");
  ASSERT_FALSE(syntax.empty());
  datastore ds;
  ASSERT_EQ(ds.create(syntax, err), 1) << err;
  EXPECT_EQ(err, "");
  ds.settransobject(sqlca());
  EXPECT_EQ(ds.column_count(), 3);
  EXPECT_EQ(ds.retrieve({value("A02")}), 1);
  EXPECT_EQ(*ds.get_item_string(1, "code"), "A02");
  EXPECT_EQ(ds.get_item_string(1, "price").value_or(""), "35.5");
  EXPECT_EQ(ds.find("code = 'A02'", 1, ds.row_count()), 1);
  // Failures give a text and no syntax.
  struct c {
    std::string sql, style;
  } bad[] = {
      {"SELECT nosuch FROM dw_t_item", "style(type=grid)"},
      {"SELECT id FROM dw_t_item", "style(type=pie)"},
      {"", "style(type=grid)"},
  };
  // An unknown column, an unsupported style type and an empty SELECT each give an empty syntax, so
  // callers can test the result or the error text.
  for (const auto& k : bad) {
    std::string e;
    EXPECT_EQ(syntax_from_sql(sqlca(), k.sql, k.style, e), "") << k.sql;
    EXPECT_FALSE(e.empty()) << k.sql;
  }
  std::string e;
  EXPECT_EQ(ds.create("not a definition", e), -1);
  EXPECT_FALSE(e.empty());
}

TEST_P(dw_database, a_drop_down_child_is_retrieved_once_when_first_needed) {
  ASSERT_TRUE(register_dw_definition(R"js({"name": "dddw_t_items", "select": "SELECT code, name, length(name) AS lenth FROM dw_t_item ORDER BY code",
    "columns": [{"name": "code", "type": "char(10)"}, {"name": "name", "type": "char(40)"}, {"name": "lenth", "type": "long"}]})js"));
  ASSERT_TRUE(register_dw_definition(R"js({"name": "d_t_lines", "columns": [
    {"name": "xlxm", "type": "char(10)", "edit": {"style": "dddw", "name": "dddw_t_items", "display": "name", "data": "code"}}]})js"));
  datastore parent;
  ASSERT_EQ(parent.set_dataobject("d_t_lines"), 1);
  // Only the parent gets a transaction. The child has none set by the test and still reads its
  // rows when get_child first asks for it.
  parent.settransobject(sqlca());
  dw_engine* child = nullptr;
  ASSERT_EQ(parent.get_child("xlxm", child), 1);
  EXPECT_EQ(child->row_count(), 3);
  db().run_script("INSERT INTO dw_t_item VALUES (5, 'D01', '洗车', 1, 1, NULL, NULL)");
  dw_engine* again = nullptr;
  ASSERT_EQ(parent.get_child("xlxm", again), 1);
  EXPECT_EQ(again->row_count(), 3);  // not read again
  // Leaves the one row whose name contains the text; the others are set aside, not lost, as the
  // empty filter below brings them back.
  child->set_filter(dw_like_contains("name", "机"));
  child->filter();
  EXPECT_EQ(child->row_count(), 1);
  // The empty search text: sort by length, then show every row again.
  ASSERT_EQ(child->set_sort("lenth A,name A,code A"), 1);
  child->sort();
  // An empty expression removes the filter. B01 leads the order because it has no name and so a
  // null length, and the rows that were hidden during the sort must still end up in sorted order.
  child->set_filter("");
  child->filter();
  std::string order;
  for (long r = 1; r <= child->row_count(); ++r) order += *child->get_item_string(r, "code") + " ";
  EXPECT_EQ(order, "B01 A02 A01 ");
  // An explicit retrieve reads again.
  EXPECT_EQ(child->retrieve(), 4);
}

// A TEST_P body runs only once its suite is given parameters, so the tests above depend on this
// line, and it must come after the fixture class.
FORMS_DATABASE_TEST_SUITE(dw_database);

}  // namespace
