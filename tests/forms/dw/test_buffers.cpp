// Buffers, row and column status, items, the current row and rowfocuschanged, definitions,
// drop-down children and export, without a database.
#include <gtest/gtest.h>

#include <functional>

#include "dw_fixtures.h"
#include "forms/core/error.h"
#include "forms/core/text.h"
#include "forms/testing/testing.h"

using namespace forms;

namespace {

// Rows of its own stand for retrieved rows: they start NotModified.
const char* three_rows = R"js({
  "name": "d_t_rows",
  "columns": [
    {"name": "code", "type": "char(10)"},
    {"name": "qty", "type": "long", "initial": 1},
    {"name": "je", "type": "decimal(2)"},
    {"name": "录入人", "type": "char(10)"}
  ],
  "computed": [{"name": "total", "expression": "sum(je for all)", "type": "decimal(2)"}],
  "rows": [["A", 1, "1.00", "张三"], ["B", 2, "2.00", null], ["C", 3, "3.00", null]]
})js";

// Each test starts with a store holding rows A, B and C, row 1 being current. Tests that walk a
// table of cases build a fresh store for each case instead, so that no case sees what another has
// changed.
class buffers : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    ASSERT_EQ(ds.create(three_rows, err), 1) << err;
    // Loading may already have moved the current row; a test should count only what it causes
    // itself.
    ds.focus.clear();
  }
  // Column 0 stands for the row as a whole.
  std::string status(long row) { return status_name(ds.get_item_status(row, 0)); }
  dwtest::recording_store ds;
};

// A row carries one of four statuses. Writing turns New! into NewModified! and NotModified! into
// DataModified!, even if the value is the same as before. modified_count also covers rows in the
// filter buffer, and deleted_count covers only rows that came from a retrieve, since a row that
// was never saved needs no DELETE.
TEST_F(buffers, row_status_transitions) {
  struct c {
    const char* what;
    std::function<void(datastore&)> op;
    long row;  // the row whose status is read (0: none)
    const char* row_status;
    long modified, deleted;
  } cases[] = {
      {"retrieved", [](datastore&) {}, 1, "NotModified!", 0, 0},
      {"inserted", [](datastore& d) { d.insert_row(0); }, 4, "New!", 0, 0},
      {"inserted, then set", [](datastore& d) { d.set_item(d.insert_row(0), "code", value("D")); }, 4, "NewModified!", 1, 0},
      {"set, then NotModified again",
       [](datastore& d) {
         long r = d.insert_row(0);
         d.set_item(r, "code", value("D"));
         // Goes back to New! and not to NotModified!, because the row still does not exist in the
         // database.
         d.set_item_status(r, 0, dw_buffer::primary, dw_status::not_modified);
       },
       4, "New!", 0, 0},
      {"retrieved, then set", [](datastore& d) { d.set_item(2, "qty", value(5)); }, 2, "DataModified!", 1, 0},
      {"set to the value it has", [](datastore& d) { d.set_item(2, "qty", value(2)); }, 2, "DataModified!", 1, 0},
      {"modified, then NotModified", [](datastore& d) {
         d.set_item(2, "qty", value(5));
         d.set_item_status(2, 0, dw_buffer::primary, dw_status::not_modified);
       }, 2, "NotModified!", 0, 0},
      {"retrieved row deleted", [](datastore& d) { d.delete_row(1); }, 0, "", 0, 1},
      {"modified row deleted", [](datastore& d) {
         d.set_item(1, "qty", value(9));
         d.delete_row(1);
       }, 0, "", 0, 1},
      {"new row deleted", [](datastore& d) { d.delete_row(d.insert_row(0)); }, 0, "", 0, 0},
      {"new modified row deleted", [](datastore& d) {
         long r = d.insert_row(1);
         d.set_item(r, "code", value("X"));
         // The row vanishes from both counts: its changes are gone, and there is nothing to
         // delete.
         d.delete_row(r);
       }, 0, "", 0, 0},
      {"reset_update", [](datastore& d) {
         d.set_item(1, "qty", value(9));
         d.delete_row(2);
         // Clears the changed row and the deleted one alike, as after a successful save.
         d.reset_update();
       }, 1, "NotModified!", 0, 0},
      {"modified row filtered out", [](datastore& d) {
         d.set_item(1, "qty", value(9));
         // Row A leaves the primary buffer but keeps its change, so it still counts as modified.
         d.set_filter("code <> 'A'");
         d.filter();
       }, 0, "", 1, 0},
      {"DataModified! set on a retrieved row", [](datastore& d) {
         // No column was written here; the status set by hand is enough to count the row.
         d.set_item_status(3, 0, dw_buffer::primary, dw_status::data_modified);
       }, 3, "DataModified!", 1, 0},
  };
  for (const auto& k : cases) {
    dwtest::recording_store d;
    std::string err;
    ASSERT_EQ(d.create(three_rows, err), 1);
    k.op(d);
    // Cases with row 0 have no row left to ask for, and reading a status out of range would throw.
    if (k.row) {
      EXPECT_EQ(status_name(d.get_item_status(k.row, 0)), std::string(k.row_status)) << k.what;
    }
    EXPECT_EQ(d.modified_count(), k.modified) << k.what;
    EXPECT_EQ(d.deleted_count(), k.deleted) << k.what;
  }
}

TEST_F(buffers, column_status_follows_the_written_column) {
  ds.set_item(1, "je", value(decimal::from_string("5")));
  EXPECT_EQ(ds.get_item_status(1, "je"), dw_status::data_modified);
  EXPECT_EQ(ds.get_item_status(1, "code"), dw_status::not_modified);
  // The same column by number: je is the third, counted from 1.
  EXPECT_EQ(ds.get_item_status(1, 3), dw_status::data_modified);
  // The value as retrieved stays readable until the flags are reset.
  EXPECT_EQ(ds.get_item_decimal(1, "je", dw_buffer::primary, true)->to_string(), "1");
  EXPECT_EQ(ds.get_item_decimal(1, "je")->to_string(), "5");
  // je was the only changed column, so clearing it takes the whole row back to NotModified!.
  ds.set_item_status(1, "je", dw_buffer::primary, dw_status::not_modified);
  EXPECT_EQ(ds.get_item_status(1, 0), dw_status::not_modified);
  ds.reset_update();
  // The reset makes the present value the original one, so asking for the original now gives 5 and
  // no longer 1.
  EXPECT_EQ(ds.get_item_decimal(1, "je", dw_buffer::primary, true)->to_string(), "5");
}

TEST_F(buffers, items_by_name_number_and_chinese_name) {
  EXPECT_EQ(*ds.get_item_string(1, "code"), "A");
  EXPECT_EQ(*ds.get_item_string(1, 1), "A");
  EXPECT_EQ(*ds.get_item_string(1, "CODE"), "A");
  EXPECT_EQ(*ds.get_item_string(1, "录入人"), "张三");
  EXPECT_EQ(*ds.get_item_number(2, "qty"), 2.0);
  EXPECT_FALSE(ds.get_item_string(2, "录入人").has_value());
  EXPECT_EQ(ds.set_item(2, 4, value("李四")), 1);
  // Written by number and read by name: 录入人 is column 4.
  EXPECT_EQ(*ds.get_item_string(2, "录入人"), "李四");
  EXPECT_EQ(ds.set_item(2, "录入人", value::null(value_type::string)), 1);
  EXPECT_TRUE(ds.get_item(2, "录入人").is_null());
  // The computed field reads like a column.
  EXPECT_EQ(ds.get_item_decimal(3, "total")->to_string(), "6");
  // The sum runs over all rows, so a change in row 3 shows at row 1 too: 1 + 2 + 10.5 = 13.5.
  ds.set_item(3, "je", value(decimal::from_string("10.5")));
  EXPECT_EQ(ds.get_item_decimal(1, "total")->to_string(), "13.5");
}

// A decimal(2) column rounds halves away from zero, 1.005 to 1.01 and -1.005 to -1.01, while a
// long column simply cuts 3.9 to 3. Text that is no number is refused with -1, and the old value 1
// stays.
TEST_F(buffers, set_item_converts_and_rounds_to_the_declared_scale) {
  struct c {
    value in;
    const char* col;
    int result;
    const char* stored;
  } cases[] = {
      {value(decimal::from_string("1.005")), "je", 1, "1.01"},
      {value(decimal::from_string("1.004")), "je", 1, "1"},
      {value(decimal::from_string("-1.005")), "je", 1, "-1.01"},
      {value("2.675"), "je", 1, "2.68"},
      {value(7), "je", 1, "7"},
      {value("abc"), "je", -1, "1"},
      {value("12"), "qty", 1, "12"},
      {value(decimal::from_string("3.9")), "qty", 1, "3"},
      {value("x1"), "qty", -1, "1"},
      {value(42), "code", 1, "42"},
      {value("A"), "nosuch", -1, nullptr},
      {value("A"), "", -1, nullptr},
  };
  for (const auto& k : cases) {
    dwtest::recording_store d;
    std::string err;
    d.create(three_rows, err);
    EXPECT_EQ(d.set_item(1, k.col, k.in), k.result) << k.col << " " << k.in.as_string();
    // A null expectation marks a column that does not exist; reading it back would throw.
    if (k.stored) {
      EXPECT_EQ(d.get_item(1, k.col).as_string(), k.stored) << k.col << " " << k.in.as_string();
    }
  }
  // A failed write does not mark the row.
  dwtest::recording_store d;
  std::string err;
  d.create(three_rows, err);
  d.set_item(1, "je", value("abc"));
  EXPECT_EQ(d.modified_count(), 0);
}

// Reading a row or column that does not exist is an error in the script and throws, whereas
// insert_row and delete_row answer -1 and leave it to the caller to check.
TEST_F(buffers, out_of_range_rows_are_runtime_errors_for_reads) {
  EXPECT_THROW(ds.get_item_string(0, "code"), forms::runtime_error);
  EXPECT_THROW(ds.get_item_string(4, "code"), forms::runtime_error);
  EXPECT_THROW(ds.get_item_string(4, "code", ""), forms::runtime_error);
  EXPECT_THROW(ds.get_item_status(9, 0), forms::runtime_error);
  EXPECT_THROW(ds.get_item_string(1, "nosuch"), forms::runtime_error);
  EXPECT_THROW(ds.get_item_string(1, 1, dw_buffer::delete_), forms::runtime_error);
  ds.delete_row(1);
  // A deleted row is moved, not lost: A is now row 1 of the delete buffer, where the same read
  // threw a moment ago.
  EXPECT_EQ(*ds.get_item_string(1, 1, dw_buffer::delete_), "A");
  EXPECT_EQ(ds.delete_row(7), -1);
  EXPECT_EQ(ds.insert_row(9), -1);
}

// set_item reports a bad row, column or value by its result and does not throw, unlike the reads
// above. The length of a char column is counted in characters, not in GBK or UTF-8 bytes.
TEST_F(buffers, set_item_refuses_what_it_cannot_store_with_minus_one_and_changes_nothing) {
  // code is char(10): ten characters fit, Chinese ones too; an eleventh does not.
  struct c {
    const char* what;
    long row;
    dw_col col;
    value v;
    int result;
  } cases[] = {
      {"row 0 (the totals of an empty grid)", 0, "qty", value(1), -1},
      {"a row after the last", 4, "qty", value(1), -1},
      {"a negative row", -1, "qty", value(1), -1},
      {"no such column", 1, "nosuch", value(1), -1},
      {"column 0", 1, 0, value(1), -1},
      {"text in a number column", 1, "qty", value("many"), -1},
      {"eleven characters in char(10)", 1, "code", value("ABCDEFGHIJK"), -1},
      {"eleven Chinese characters in char(10)", 1, "code", value("前轮胎更换与四轮定位"
                                                                   "查"), -1},
      {"ten Chinese characters (30 bytes) in char(10)", 1, "code", value("前轮胎更换与四轮定位"), 1},
      {"ten characters in char(10)", 2, "code", value("ABCDEFGHIJ"), 1},
      {"a number written into a text column", 3, "code", value(12345), 1},
      {"null", 3, "qty", value::null(value_type::long_), 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    dwtest::recording_store s;
    std::string err;
    ASSERT_EQ(s.create(three_rows, err), 1);
    EXPECT_EQ(s.set_item(k.row, k.col, k.v), k.result);
    // Every store here starts unmodified, so the count shows both that an accepted write marks its
    // row and that a refused one does not.
    EXPECT_EQ(s.modified_count(), k.result == 1 ? 1 : 0);
    if (k.result == 1) { EXPECT_EQ(s.get_item(k.row, k.col).as_string(), k.v.as_string()); }
  }
  EXPECT_EQ(*ds.get_item_string(1, "code"), "A") << "a refused write leaves the value";
}

// With a third argument the read returns the plain value and not an optional; the argument is used
// only when the item is null, so row 1 still gives its own text.
TEST_F(buffers, typed_reads_take_a_value_for_null) {
  ds.set_item(2, "qty", value::null(value_type::long_));
  EXPECT_EQ(ds.get_item_string(2, "录入人", ""), "");
  EXPECT_EQ(ds.get_item_string(2, "录入人", "无"), "无");
  EXPECT_EQ(ds.get_item_string(1, "录入人", ""), "张三");
  EXPECT_EQ(ds.get_item_number(2, "qty", 0), 0.0);
  EXPECT_EQ(ds.get_item_number(3, "qty", 0), 3.0);
  // qty is a long column, yet it can be read as a decimal; the type asked for need not be the
  // declared one.
  EXPECT_EQ(ds.get_item_decimal(2, "qty", 0), decimal(0));
  EXPECT_EQ(ds.get_item_decimal(3, "je", 0).to_string(), "3");
  EXPECT_EQ(ds.get_item_date(1, "code", date(1900, 1, 1)), date(1900, 1, 1)) << "text that is no date reads as null";
}

TEST_F(buffers, insert_row_positions_and_initial_values) {
  // insert_row returns the number of the new row. 0 appends, another number inserts before that
  // row, so the second call pushes A down to row 2.
  EXPECT_EQ(ds.insert_row(0), 4);
  EXPECT_EQ(ds.insert_row(1), 1);
  EXPECT_EQ(ds.row_count(), 5);
  EXPECT_TRUE(ds.get_item(1, "code").is_null());
  EXPECT_EQ(*ds.get_item_number(1, "qty"), 1.0);
  EXPECT_EQ(*ds.get_item_string(2, "code"), "A");
  // The initial value 1 of qty was filled in without counting as a change; the row is New! and not
  // NewModified!.
  EXPECT_EQ(ds.get_item_status(1, 0), dw_status::new_);
}

// Each case lists the row numbers that rowfocuschanged reported and the current row at the end.
// The event follows the row and not its number: it fires when another row becomes current, even
// under the same number, and stays silent when the current row merely gets a new number.
TEST_F(buffers, rowfocuschanged_counts) {
  struct c {
    const char* what;
    std::function<void(dwtest::recording_store&)> op;
    std::vector<long long> events;
    long current;
  } cases[] = {
      {"reset", [](auto& d) { d.reset(); }, {}, 0},
      {"insert into an empty store", [](auto& d) {
         d.reset();
         // A store with rows has a current row, so the first row inserted after a reset becomes
         // current and raises the event; the next one does not.
         d.insert_row(0);
       }, {1}, 1},
      {"reset then append twice", [](auto& d) {
         d.reset();
         d.insert_row(0);
         d.insert_row(0);
       }, {1}, 1},
      {"append with a current row", [](auto& d) {
         d.set_row(2);
         d.insert_row(0);
       }, {2}, 2},
      // The current row is a row: rows inserted, deleted, sorted or filtered around it move its
      // number, not the row, and raise nothing.
      {"insert before the current row", [](auto& d) {
         d.set_row(2);
         d.insert_row(1);
       }, {2}, 3},
      {"insert at the current row's place", [](auto& d) {
         d.set_row(2);
         d.insert_row(2);
       }, {2}, 3},
      {"delete a row before the current one", [](auto& d) {
         d.set_row(3);
         d.delete_row(1);
       }, {3}, 2},
      {"sort the current row elsewhere", [](auto& d) {
         d.set_row(1);
         // Descending order puts A, the current row, at place 3. get_row follows it and nothing is
         // raised.
         d.set_sort("code D");
         d.sort();
       }, {}, 3},
      {"filter away a row before the current one", [](auto& d) {
         d.set_row(3);
         d.set_filter("code <> 'A'");
         d.filter();
       }, {3}, 2},
      {"filter back a row before the current one", [](auto& d) {
         // Filtering out A makes B row 1 and raises 1; set_row then moves to C and raises 2. When
         // A returns, C becomes row 3 without an event.
         d.set_filter("code <> 'A'");
         d.filter();
         d.set_row(2);
         d.set_filter("");
         d.filter();
       }, {1, 2}, 3},
      {"set_row to the current row", [](auto& d) {
         d.set_row(2);
         d.set_row(2);
       }, {2}, 2},
      {"set_row out of range", [](auto& d) { d.set_row(9); }, {}, 1},
      {"scroll_to_row past the end", [](auto& d) { d.scroll_to_row(99); }, {3}, 3},
      {"delete the current row", [](auto& d) {
         d.set_row(2);
         // 0 means the current row. C slides into place 2 and becomes current, so 2 is reported a
         // second time.
         d.delete_row(0);
       }, {2, 2}, 2},
      {"delete the current last row", [](auto& d) {
         d.set_row(3);
         // No row follows the deleted one, so the row before it becomes current.
         d.delete_row(3);
       }, {3, 2}, 2},
      {"delete another row", [](auto& d) {
         d.set_row(1);
         d.delete_row(3);
       }, {}, 1},
      {"delete every row", [](auto& d) {
         d.set_row(1);
         // B and then C move up into place 1, each a new current row; once the store is empty the
         // event reports 0.
         d.delete_row(1);
         d.delete_row(1);
         d.delete_row(1);
       }, {1, 1, 0}, 0},
      {"retrieve of rows of its own", [](auto& d) { d.retrieve(); }, {1}, 1},
      {"retrieve again", [](auto& d) {
         d.retrieve();
         d.retrieve();
       }, {1, 1}, 1},
      {"filter away the current row", [](auto& d) {
         d.set_row(3);
         // The current row C is hidden, so the first remaining row takes over. With no row left,
         // as in the last case, the number is 0.
         d.set_filter("code = 'A'");
         d.filter();
       }, {3, 1}, 1},
      {"filter away the current first row: another row 1", [](auto& d) {
         // Row 1 is now B instead of A: the number is the same but the row is another, so the
         // event fires.
         d.set_filter("code <> 'A'");
         d.filter();
       }, {1}, 1},
      {"filter away every row", [](auto& d) {
         d.set_row(3);
         d.set_filter("code = 'Z'");
         d.filter();
       }, {3, 0}, 0},
  };
  for (const auto& k : cases) {
    dwtest::recording_store d;
    std::string err;
    d.create(three_rows, err);
    // create leaves row 1 current, and what it raised on the way must not be counted with the
    // case.
    d.focus.clear();
    k.op(d);
    EXPECT_EQ(d.focus, k.events) << k.what;
    EXPECT_EQ(d.get_row(), k.current) << k.what;
  }
}

// Filtering moves rows out of the primary buffer and back, so the engine has to remember where
// each one stood, including rows inserted later and never retrieved.
TEST_F(buffers, rows_back_from_the_filter_keep_their_order_when_no_sort_is_set) {
  // A, B, C of their own, D appended, X inserted before B; filtered, unfiltered, filtered again.
  ds.insert_row(0);
  ds.set_item(4, "code", value("D"));
  ds.insert_row(2);
  ds.set_item(2, "code", value("X"));
  auto codes = [&] {
    std::string r;
    for (long i = 1; i <= ds.row_count(); ++i) r += ds.get_item_string(i, "code", "-");
    return r;
  };
  ASSERT_EQ(codes(), "AXBCD");
  // The steps build on each other: each new filter looks at all five rows again and not only at
  // those the last one left. After "AC" the filter code <> 'X' gives ABCD.
  struct c {
    std::string filter, rows;
  } steps[] = {{"code in ('A', 'C')", "AC"}, {"", "AXBCD"}, {"code <> 'X'", "ABCD"}, {"code > 'B'", "XCD"}, {"", "AXBCD"}};
  for (const auto& k : steps) {
    ASSERT_EQ(ds.set_filter(k.filter), 1);
    ds.filter();
    EXPECT_EQ(codes(), k.rows) << k.filter;
  }
  // Inserted while others are filtered out: before the row it was inserted before.
  ds.set_filter("code <> 'B'");
  ds.filter();
  ASSERT_EQ(codes(), "AXCD");
  // B is hidden between X and C at this point. Y is tied to C, the row it was put before, and so
  // comes out behind B: AXBYCD.
  ds.insert_row(3);  // before C
  ds.set_item(3, "code", value("Y"));
  ds.set_filter("");
  ds.filter();
  EXPECT_EQ(codes(), "AXBYCD");
  // With a sort set, the sort decides.
  ds.set_sort("code D");
  ds.set_filter("code <> 'A'");
  ds.filter();
  EXPECT_EQ(codes(), "YXDCB");
}

TEST_F(buffers, current_column_by_name_or_number) {
  EXPECT_EQ(ds.set_column("je"), 1);
  EXPECT_EQ(ds.get_column(), 3);
  EXPECT_EQ(ds.get_column_name(), "je");
  EXPECT_EQ(ds.set_column(4), 1);
  EXPECT_EQ(ds.get_column_name(), "录入人");
  // A refused column leaves the current one alone, which the last line checks: it is still 4. The
  // definition has four columns, so 5 is refused as well.
  EXPECT_EQ(ds.set_column("nosuch"), -1);
  EXPECT_EQ(ds.set_column(5), -1);
  EXPECT_EQ(ds.get_column(), 4);
}

TEST_F(buffers, listeners_hear_every_change) {
  // Writes one short line for each call, so the test can compare order and arguments at once.
  struct log : dw_listener {
    std::vector<std::string> lines;
    void dw_reset() override { lines.push_back("reset"); }
    void dw_rows_inserted(long r, long n) override { lines.push_back("ins " + std::to_string(r) + " " + std::to_string(n)); }
    void dw_rows_removed(long r, long n) override { lines.push_back("del " + std::to_string(r) + " " + std::to_string(n)); }
    void dw_item_changed(long r, int c) override { lines.push_back("item " + std::to_string(r) + " " + std::to_string(c)); }
    void dw_current_row_changed(long o, long n) override { lines.push_back("row " + std::to_string(o) + ">" + std::to_string(n)); }
    void dw_rows_reordered() override { lines.push_back("order"); }
    void dw_retrieve_start() override { lines.push_back("start"); }
    void dw_retrieve_end(long n) override { lines.push_back("end " + std::to_string(n)); }
  } l;
  // The store keeps a pointer to the listener. ds belongs to the fixture and outlives the local l,
  // so l has to be removed before the test ends.
  ds.add_listener(&l);
  ds.insert_row(0);
  ds.set_item(4, "code", value("D"));
  ds.delete_row(2);
  // Setting the sort tells the listeners nothing; only sort reorders the rows and reports it.
  ds.set_sort("code D");
  ds.sort();
  // A retrieve first empties the store, then inserts the three rows in one report and makes row 1
  // current, all between "start" and "end 3". The current row goes from 0 to 1 because the reset
  // had cleared it.
  ds.retrieve();
  ds.reset();
  ds.remove_listener(&l);
  // Nothing is logged for this row, which shows that the listener is really gone.
  ds.insert_row(0);
  // The sort takes the current row A from 1 to 3 (D, C, A): its number, not the row, changes.
  std::vector<std::string> want = {"ins 4 1", "item 4 1", "del 2 1", "order", "row 1>3", "start", "reset",
                                   "ins 1 3", "row 0>1", "end 3", "reset"};
  EXPECT_EQ(l.lines, want);
}

TEST_F(buffers, definitions_are_found_by_name_without_regard_to_case) {
  datastore d;
  EXPECT_EQ(d.set_dataobject("D_KCCX"), 1);
  EXPECT_EQ(d.column_count(), 7);
  EXPECT_EQ(d.definition().arguments.size(), 3u);
  EXPECT_EQ(d.describe("c_ck_sp_num.coltype"), "decimal(2)");
  EXPECT_EQ(d.set_dataobject("dw_car_recevice_repair_pic"), 1);
  EXPECT_EQ(d.column_count(), 4);
  EXPECT_EQ(d.describe("b_select.type"), "button");
  // An extra folder is searched first, also without regard to case.
  forms::testing::write_file("defs/D_Folder_Obj.json", R"js({"name": "d_folder_obj", "columns": [{"name": "a"}]})js");
  add_dw_folder((forms::testing::install_dir() / "defs").string());
  EXPECT_EQ(d.set_dataobject("d_folder_obj"), 1);
  EXPECT_EQ(d.column_count(), 1);
  // Switching the object discards the rows; an unknown name leaves an empty object.
  std::string err;
  // Gives d three rows, so that the failed switch below has something to discard.
  d.create(three_rows, err);
  EXPECT_EQ(d.row_count(), 3);
  EXPECT_EQ(d.set_dataobject("d_no_such_object"), -1);
  EXPECT_EQ(d.row_count(), 0);
  EXPECT_EQ(d.column_count(), 0);
  // Without columns there is nothing to insert a row into, so the store refuses.
  EXPECT_EQ(d.insert_row(0), -1);
}

TEST_F(buffers, a_definition_survives_its_own_text_form) {
  datastore a;
  ASSERT_EQ(a.set_dataobject("dw_car_recevice_repair_pic"), 1);
  std::string err;
  // Writes the definition, reads it back and writes it again; both texts must be equal.
  auto again = dw_definition::from_json(a.definition().to_json(), err);
  ASSERT_TRUE(again) << err;
  EXPECT_EQ(again->to_json(), a.definition().to_json());
  // The texts would also match if a property were left out both times, so two fields are checked
  // directly. The vector counts from 0: columns[3] is column 4.
  EXPECT_EQ(again->columns[3].identity, true);
  EXPECT_EQ(again->columns[1].geo.background.expr, a.definition().columns[1].geo.background.expr);
}

// The parent's edit style names this definition as dddw_t_plate, so it has to be registered under
// that name before the parent can find its child. mc serves as both the display and the data
// column there.
const char* plate_child = R"js({"name": "dddw_t_plate", "columns": [{"name": "mc", "type": "char(20)"}, {"name": "pycode", "type": "char(10)"}],
  "rows": [["京A12345", "JA"], ["沪B00001", "HB"], ["京C7", "JC"]]})js";
const char* plate_parent = R"js({"name": "d_t_parent", "columns": [
  {"name": "cp", "type": "char(20)", "edit": {"style": "dddw", "name": "dddw_t_plate", "display": "mc", "data": "mc"}},
  {"name": "bz", "type": "char(20)"}]})js";

TEST_F(buffers, drop_down_children_filter_and_sort_on_their_own) {
  ASSERT_TRUE(register_dw_definition(plate_child));
  datastore parent;
  std::string err;
  ASSERT_EQ(parent.create(plate_parent, err), 1) << err;
  dw_engine* child = nullptr;
  // bz has no drop-down list. The call answers -1 and leaves the pointer null, so the result must
  // be checked before child is used.
  EXPECT_EQ(parent.get_child("bz", child), -1);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(parent.get_child("nosuch", child), -1);
  ASSERT_EQ(parent.get_child("cp", child), 1);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->row_count(), 3);
  // Two of the three plates contain 京. The filter acts on the child's own rows and leaves the
  // parent out of it.
  child->set_filter(dw_like_contains("mc", "京"));
  child->filter();
  EXPECT_EQ(child->row_count(), 2);
  // Of the two rows left, JC sorts before JA in descending order, which brings 京C7 to the top.
  child->set_sort("pycode D");
  child->sort();
  EXPECT_EQ(*child->get_item_string(1, "mc"), "京C7");
  // The same child again, with its state.
  dw_engine* again = nullptr;
  // The parent keeps one child for the column and hands out the same pointer each time, by name or
  // by number, with filter and sort still in force.
  parent.get_child(1, again);
  EXPECT_EQ(again, child);
  EXPECT_EQ(again->row_count(), 2);
  EXPECT_EQ(parent.insert_row(0), 1);
  EXPECT_EQ(parent.child_for(1), child);
}

// A list column shows the display text belonging to the stored data: BX becomes 保险理赔, and the
// child turns 沪B00001 into its pycode HB. Data that is in no list, such as XX or 无, is shown as it
// is, and null is shown as empty text even where a format is set.
TEST_F(buffers, display_text_of_lists_children_and_formats) {
  ASSERT_TRUE(register_dw_definition(plate_child));
  datastore d;
  std::string err;
  ASSERT_EQ(d.create(R"js({"name": "d_t_show", "columns": [
    {"name": "nature", "type": "char(4)", "edit": {"style": "ddlb", "values": [{"display": "保险理赔", "data": "BX"}, "三包"]}},
    {"name": "cp", "type": "char(20)", "edit": {"style": "dddw", "name": "dddw_t_plate", "display": "pycode", "data": "mc"}},
    {"name": "je", "type": "decimal(2)", "format": "#,##0.00"},
    {"name": "t", "type": "datetime", "format": "hh:mm:ss"}],
    "rows": [["BX", "沪B00001", "1234.5", "2024-03-05 21:07:05"], ["三包", "无", null, null], ["XX", null, "0", null]]})js", err), 1) << err;
  struct c {
    long row;
    int col;
    const char* text;
  } cases[] = {{1, 1, "保险理赔"}, {2, 1, "三包"}, {3, 1, "XX"}, {1, 2, "HB"}, {2, 2, "无"}, {3, 2, ""},
               {1, 3, "1,234.50"}, {2, 3, ""}, {3, 3, "0.00"}, {1, 4, "21:07:05"}};
  for (const auto& k : cases) EXPECT_EQ(d.display_text(k.row, k.col), k.text) << k.row << "," << k.col;
}

TEST_F(buffers, save_as_csv_in_utf8_with_bom_or_gbk) {
  // A comma and quotes in one field: the export has to put the field in quotes and double those
  // inside it.
  ds.set_item(2, "code", value("B,\"q\""));
  auto path = (forms::testing::install_dir() / "out.csv").string();
  ASSERT_EQ(ds.save_as_csv(path), 1);
  // A header line with the column names comes first, and lines end with CR LF. Nulls become empty
  // fields, je is written as plain 1 and not 1.00, and the computed field total is left out.
  std::string want = "code,qty,je,录入人\r\nA,1,1,张三\r\n\"B,\"\"q\"\"\",2,2,\r\nC,3,3,\r\n";
  EXPECT_EQ(forms::testing::read_file(path), "\xEF\xBB\xBF" + want);
  ASSERT_EQ(ds.save_as_csv(path, dw_engine::text_encoding::gbk), 1);
  // The GBK file gets no byte order mark; the UTF-8 one starts with EF BB BF.
  EXPECT_EQ(forms::testing::read_file(path), to_gbk(want));
  // A folder that does not exist is not created; the export answers -1.
  EXPECT_EQ(ds.save_as_csv((forms::testing::install_dir() / "no/such/dir/x.csv").string()), -1);
}

}  // namespace
