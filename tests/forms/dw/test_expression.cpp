// The expression language: every expression shape the forms use, as filters, finds, sorts,
// computed fields and property expressions, on an object holding rows of its own.
#include <gtest/gtest.h>

#include <functional>

#include "dw_fixtures.h"
#include "forms/core/format.h"
#include "forms/core/text.h"

using namespace forms;

namespace {

// The store is filled from dwtest::expr_object, whose definition carries its four rows, so no
// database is involved. The codes run from JS001 to JS004 in row order, and the tests name rows by
// that last digit.
class expr_test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    ASSERT_EQ(ds.create(dwtest::expr_object, err), 1) << err;
    // The expected results below are worked out for exactly these four rows.
    ASSERT_EQ(ds.row_count(), 4);
  }
  // The rows a filter keeps, by their yw_code's last digit: "13".
  std::string kept(const std::string& expr) {
    // "error" cannot be mistaken for a list of row digits. Nothing has to be undone on this way
    // out, since a refused filter leaves none set.
    if (ds.set_filter(expr) != 1) return "error";
    // set_filter only stores the expression; the rows change when filter() runs.
    ds.filter();
    std::string r;
    // Rows are counted from 1. The result is dereferenced without a test because yw_code has a
    // value in all four rows.
    for (long i = 1; i <= ds.row_count(); ++i) r += ds.get_item_string(i, "yw_code")->back();
    // Restores the store for the next case: first all rows, then the order by yw_code, on which
    // cases such as getrow() = 2 depend.
    ds.set_filter("");
    ds.filter();
    ds.set_sort("yw_code A");
    ds.sort();
    return r;
  }
  // Compiles against ds and evaluates for one row. A compile error and a null become words, so
  // that a table of cases can compare plain strings.
  std::string eval(const std::string& expr, long row) {
    std::string err;
    auto e = dw_expression::compile(expr, ds, err);
    if (!e) return "error: " + err;
    value v = e->evaluate_value(ds, row);
    return v.is_null() ? "null" : v.as_string();
  }
  dwtest::recording_store ds;
};

// Row 3 holds nulls in n and je and shows the rule for them: a comparison with null is not true,
// and neither is its negation. So n = 3 keeps row 1 and not (n = 3) keeps only 2 and 4. Wildcards
// count characters, so '机_' matches 机油, while len() and left() count such a character as two:
// len(mc) = 4 on the same row.
TEST_F(expr_test, filters_keep_the_rows_the_expression_is_true_for) {
  struct c {
    std::string expr, rows;
  } cases[] = {
      // like on characters, case-sensitive; "%%" is "%"; a null never matches
      {"mc like '%轮胎%'", "1"},
      {"mc like '%" + upper("b") + "%'", "3"},
      {"mc like '%b%'", "4"},
      {"mc like '%%'", "1234"},
      {"mc like '%'", "1234"},
      {"mc like '机_'", "2"},
      {"mc like '_油'", "2"},
      {"mc like '前%换'", "1"},
      {"录入人 like '%'", "124"},
      {"mc not like '%轮胎%'", "234"},
      {"pycode like '%" + upper("ab") + "%'", "4"},
      // comparisons, text literal with an escaped quote
      {"purview_typeno = '" + string_of(1, "00") + "'", "13"},
      {"yw_code = 'JS002'", "2"},
      {"yw_code <> 'JS002'", "134"},
      {"mc = 'O~'Brien 100%_x'", "3"},
      {"n > 2", "12"},
      {"n >= 3 and n < 10", "1"},
      {"n <= 0 or je = 35.5", "24"},
      {"not (n = 3)", "24"},
      {"je > 12.49", "12"},
      {"n + 1 = 4", "1"},
      {"n * 2 - 6 = 14", "2"},
      {"n / 4 = 2.5", "2"},
      {"n in (0, 10)", "24"},
      {"yw_code not in ('JS001', 'JS004')", "23"},
      {"n is null", "3"},
      {"n is not null", "124"},
      {"isnull(je)", "3"},
      {"d > date('2024-01-01')", "1"},
      {"year(d) = 2023", "4"},
      {"dt >= datetime('2024-01-01 08:00:00')", "12"},
      {"len(mc) = 4", "2"},
      {"len(pycode) = 2 and left(mc, 2) = '机'", "2"},
      {"pos(mc, '油') > 0", "2"},
      {"mid(yw_code, 3, 3) = '004'", "4"},
      {"right(yw_code, 1) = '1'", "1"},
      {"upper(mc) = 'ABC'", "4"},
      {"lower(pycode) = 'jy'", "2"},
      {"trim('  x ') = 'x'", "1234"},
      {"string(n, '0000') = '0010'", "2"},
      {"if(n > 5, 'big', 'small') = 'big'", "2"},
      {"getrow() = 2", "2"},
      {"rowcount() = 4 and getrow() = 4", "4"},
      {"je < sum(je for all) / 4", "4"},
      {"sumje = 48", "1234"},
      {"#2 = 'JY'", "2"},
      {"", "1234"},
  };
  for (const auto& k : cases) EXPECT_EQ(kept(k.expr), k.rows) << k.expr;
}

TEST_F(expr_test, values_of_expressions) {
  // Makes CurrentRow() 2, so the first colour case is true on row 2 and false on row 1. RGB is red
  // + green * 256 + blue * 65536, so RGB(0, 0, 255) gives 16711680.
  ds.set_row(2);
  struct c {
    std::string expr;
    long row;
    std::string value;
  } cases[] = {
      {"IF(getrow() = CurrentRow(), RGB(0, 0, 255), RGB(126, 121, 218))", 2, "16711680"},
      {"IF(getrow() = CurrentRow(), RGB(0, 0, 255), RGB(126, 121, 218))", 1, std::to_string(126 + 121 * 256 + 218 * 65536)},
      {"RGB(255,255,255)", 1, "16777215"},
      {"RGB(255,243,228)", 1, std::to_string(255 + 243 * 256 + 228 * 65536)},
      {"getrow()", 3, "3"},
      {"pos_no", 4, "4"},
      {"sum(je for all)", 1, "48"},
      {"count(je for all)", 1, "3"},
      {"max(n for all)", 1, "10"},
      {"min(mc for all)", 1, "O'Brien 100%_x"},
      {"avg(n for all)", 1, std::to_string(13 / 3) + ".3333333333333333"},
      {"sumje", 2, "48"},
      {"je * 3", 1, "37.5"},
      {"je + n", 3, "null"},
      {"mc + '/' + pycode", 2, "机油/JY"},
      {"mc + pycode", 3, "O'Brien 100%_xOB"},
      {"string(je, '#,##0.00')", 2, "35.50"},
      {"string(dt, 'yyyymmddhhmmssffff')", 1, "202403052107051234"},
      {"string(d, 'yyyy-mm-dd')", 1, "2024-03-05"},
      {"len('汽车A')", 1, "5"},
      {"left('汽车', 3)", 1, "汽"},
      {"mid('汽车', 2)", 1, "车"},
      {"录入人", 1, "张三"},
      {"abs(-2.5)", 1, "2.5"},
      {"round(2.345, 2)", 1, "2.35"},
      {"truncate(2.349, 2)", 1, "2.34"},
      {"mod(10, 3)", 1, "1"},
      {"1 / 0", 1, "null"},
      {"2 ^ 3", 1, "8"},
      // Powers: exact for whole exponents, fractional ones too; no real result is null.
      {"1.5 ^ 2", 1, "2.25"},
      {"2 ^ -2", 1, "0.25"},
      {"9 ^ 0.5", 1, "3"},
      {"round(2 ^ 0.5, 6)", 1, "1.414214"},
      {"8 ^ (1 / 3)", 1, "2"},
      {"-2 ^ 2", 1, "-4"},
      {"(-8) ^ 0.5", 1, "null"},
      {"0 ^ -1", 1, "null"},
      {"2 ^ 100", 1, "null"},
      {"n ^ 2", 2, "100"},
      // Dec(): "" and blanks are 0 as the runtime's Dec(); text that is no number is null.
      {"dec('')", 1, "0"},
      {"dec('  ')", 1, "0"},
      {"dec('12.50')", 1, "12.5"},
      {"dec('abc')", 1, "null"},
      {"dec(mc)", 3, "null"},
      {"number('')", 1, "0"},
      // page() and pagecount() are numbers (one page on a screen without a view).
      {"page() + 1", 1, "2"},
      {"string(page()) + '/' + string(pagecount())", 1, "1/1"},
      {"'a' + null", 1, "null"},
      {"daysafter(date('2024-01-01'), d)", 1, "64"},
      {"relativedate(d, -5)", 1, "2024-02-29"},
      {"'~~~'~\"'", 1, "~'\""},
  };
  // Some results follow from nulls and precedence. avg(n for all) is 13 / 3, as the null row is
  // not counted; the expected text takes its 4 from an integer division and adds the decimals. -2
  // ^ 2 is -4 because the power binds before the sign. left('汽车', 3) ends inside the second
  // character, which is dropped.
  for (const auto& k : cases) EXPECT_EQ(eval(k.expr, k.row), k.value) << k.expr;
}

// The same bad text goes through compile, set_filter and find, which must agree in refusing it.
// Compile gives the reason, the other two only -1.
TEST_F(expr_test, bad_expressions_are_refused_with_a_reason) {
  const char* bad[] = {"mc like", "nosuchcolumn = 1", "mc = 'unterminated", "frobnicate(1)", "(n = 1",
                       "n = 1)", "sum(n for group 1)", "left(mc)", "n ==", "is null"};
  for (const char* b : bad) {
    std::string err;
    EXPECT_EQ(dw_expression::compile(b, ds, err), nullptr) << b;
    EXPECT_FALSE(err.empty()) << b;
    EXPECT_EQ(ds.set_filter(b), -1) << b;
    // -1 means that the expression is bad; a good expression that matches no row gives 0.
    EXPECT_EQ(ds.find(b, 1, 4), -1) << b;
  }
  // A refused filter leaves no filter: the next filter() shows every row, never the last filter.
  ASSERT_EQ(ds.set_filter("n = 3"), 1);
  ds.filter();
  // Shows that the filter works first; otherwise seeing four rows at the end would prove nothing.
  ASSERT_EQ(ds.row_count(), 1);
  // The right side of the comparison is missing, so this is refused while n = 3 is still in force.
  EXPECT_EQ(ds.set_filter("n = "), -1);
  EXPECT_EQ(ds.get_filter(), "");
  ds.filter();
  // Had the old filter stayed, one row would be left here.
  EXPECT_EQ(ds.row_count(), 4);
}

// Mixed types are found from the column types alone, before a row is looked at. Positions count
// from 1: in "mc + n" the plus sign is the fourth character, hence "at position 4".
TEST_F(expr_test, types_are_checked_when_an_expression_is_compiled) {
  struct c {
    std::string expr, error;
  } cases[] = {
      {"mc = 1", "text compared with a number at position 4"},
      {"n = 'x'", "a number compared with text"},
      {"d = 'x'", "a date compared with text"},
      {"n in (1, 'x')", "a number compared with text"},
      {"mc + n", "text plus a number at position 4"},
      {"n + mc", "text plus a number"},
      {"'共' + rowcount()", "text plus a number"},
      {"d + 1", "a date in a sum"},
      {"mc - 1", "text in a subtraction"},
      {"-mc", "a minus sign takes a number, not text"},
      {"mc ^ 2", "text in a power"},
      {"mc like 1", "like takes text, not a number"},
      {"n like '%1%'", "like takes text, not a number"},
      {"not mc", "not takes a boolean, not text"},
      {"mc and n > 1", "and takes a boolean, not text"},
      {"upper(n)", "upper() takes text, not a number"},
      {"len(je)", "len() takes text, not a number"},
      {"left(mc, 'x')", "takes a number, not text"},
      {"sum(mc for all)", "sum() takes a number, not text"},
      {"IF(n > 1, 'a', 2)", "IF() gives text or a number"},
      {"IF(mc, 1, 2)", "the condition of IF() takes a boolean, not text"},
      {"year(n)", "takes a date, not a number"},
      {"RGB('a', 0, 0)", "RGB() takes a number, not text"},
      {"date(1, 2)", "date() takes one or three arguments"},
      {"sumje = 'x'", "a number compared with text"},
  };
  for (const auto& k : cases) {
    std::string err;
    EXPECT_EQ(dw_expression::compile(k.expr, ds, err), nullptr) << k.expr;
    // A part of the message is enough, so most cases leave out the position.
    EXPECT_NE(err.find(k.error), std::string::npos) << k.expr << " → " << err;
  }
  // What is not known before evaluation passes: null, and a computed field of no declared type.
  for (const char* ok : {"mc = null", "null + 1", "pos_no + 1 = 2", "string(n) + mc", "dt > date('2024-01-01')",
                         "IF(isnull(n), null, n)", "max(mc for all) = 'abc'"}) {
    std::string err;
    EXPECT_NE(dw_expression::compile(ok, ds, err), nullptr) << ok << ": " << err;
  }
}

// A hyphen can be a minus sign or part of a name, and the columns decide: the longest name the
// object has wins, and the rest is arithmetic.
TEST(expression_names, a_hyphen_belongs_to_a_name_only_when_the_object_has_that_name) {
  dwtest::recording_store s;
  std::string err;
  // The row gives qty 3 and the column "n-1" 7. There is no column n, so qty-n-1 can only be read
  // as 3 - 7, which is -4.
  ASSERT_EQ(s.create(R"js({"name": "d_t_hyphen", "columns": [{"name": "qty", "type": "long"}, {"name": "ship-date", "type": "char(10)"},
    {"name": "n-1", "type": "long"}], "rows": [[3, "2024-03-05", 7]]})js", err), 1) << err;
  struct c {
    std::string expr, value;
  } cases[] = {
      {"qty-1", "2"},            // no column "qty-1": qty minus 1
      {"qty-1-1", "1"},
      {"qty - 1", "2"},
      {"n-1", "7"},              // the column "n-1"
      {"n-1-1", "6"},            // the longest name, then minus 1
      {"ship-date", "2024-03-05"},
      {"qty-n-1", "-4"},
  };
  for (const auto& k : cases) {
    auto e = dw_expression::compile(k.expr, s, err);
    // The expression is used in the next line, so the test must stop if it did not compile.
    ASSERT_NE(e, nullptr) << k.expr << ": " << err;
    EXPECT_EQ(e->evaluate_value(s, 1).as_string(), k.value) << k.expr;
  }
  // count is the name of a function, but without brackets it is read as a column, and the object
  // has none of that name.
  EXPECT_EQ(dw_expression::compile("count-1", s, err), nullptr);
  EXPECT_NE(err.find("unknown column 'count'"), std::string::npos) << err;
}

TEST_F(expr_test, typed_text_becomes_a_literal) {
  // What the operator types never changes the expression: a quote, a wildcard, the escape character.
  struct c {
    std::string typed, rows;
  } cases[] = {
      {"O'Brien", "3"}, {"%", "3"}, {"_", "3"}, {"100%_", "3"}, {"~", ""}, {"\\", ""}, {"轮胎", "1"}, {"", "1234"},
  };
  for (const auto& k : cases) {
    // dw_like_contains must escape the typed text: an unescaped % would keep all rows instead of
    // only row 3, which contains the sign. Empty text puts no limit on the rows.
    EXPECT_EQ(kept(dw_like_contains("mc", k.typed)), k.rows) << k.typed;
  }
  EXPECT_EQ(kept(dw_equals("mc", "O'Brien 100%_x")), "3");
  // The same through the engine's literal search: contains, equals, find.
  auto kept_by = [&](int r) {
    // r is the result of the set_filter call in the argument, which has run before the lambda
    // starts, so the filter is already stored when filter() follows.
    if (r != 1) return std::string("error");
    ds.filter();
    std::string out;
    for (long i = 1; i <= ds.row_count(); ++i) out += ds.get_item_string(i, "yw_code")->back();
    // Nothing is sorted here, unlike in kept(); the finds further down still expect JS003 in row
    // 3.
    ds.set_filter("");
    ds.filter();
    return out;
  };
  for (const auto& k : cases) EXPECT_EQ(kept_by(ds.set_filter_contains("mc", k.typed)), k.rows) << k.typed;
  struct e {
    // A column can be given by name or by number, as the case with 9 does.
    dw_col col;
    std::string typed, rows;
  } equal[] = {
      {"mc", "O'Brien 100%_x", "3"}, {"mc", "O'Brien", ""}, {"yw_code", "JS002", "2"}, {"pycode", "%", ""},
      {"n", "10", "2"},   {"n", " 0 ", "4"},  {"n", "ten", ""},  {"je", "35.50", "2"},
      {"d", "2024-03-05", "1"}, {"d", "昨天", ""}, {"录入人", "张三", "1"}, {9, "JS004", "4"},
  };
  // The typed text is read as the column's type before comparing: "35.50" finds 35.5 and " 0 "
  // finds 0. Text that does not fit, such as "ten" for a number, keeps no row but is not an error.
  for (const auto& k : equal) EXPECT_EQ(kept_by(ds.set_filter_equal(k.col, k.typed)), k.rows) << k.typed;
  // A search that fails leaves no filter behind: the next filter() keeps every row.
  const std::function<int()> failing[] = {[&] { return ds.set_filter_contains("nosuch", "x"); },
                                          [&] { return ds.set_filter_equal(99, "x"); },
                                          [&] { return ds.set_filter_equal("nosuch", "x"); },
                                          [&] { return ds.set_filter("nosuch = 1"); }};
  for (const auto& fail : failing) {
    // A working filter is set before each failure, so that one left behind would show as a single
    // row below.
    ASSERT_EQ(ds.set_filter_contains("mc", "轮胎"), 1);
    EXPECT_EQ(fail(), -1);
    EXPECT_EQ(ds.get_filter(), "") << "no filter stays set";
    ds.filter();
    EXPECT_EQ(ds.row_count(), 4);
  }
  // The result is a row number, 0 when nothing matches, or -1 when the column does not exist.
  EXPECT_EQ(ds.find_equal("yw_code", "JS003", 1, ds.row_count()), 3);
  EXPECT_EQ(ds.find_equal("mc", "O'Brien 100%_x", 1, ds.row_count()), 3);
  // The sign is compared as it stands and not as a wildcard, so no row is equal to it.
  EXPECT_EQ(ds.find_equal("mc", "%", 1, ds.row_count()), 0);
  EXPECT_EQ(ds.find_equal("n", "10", 1, ds.row_count()), 2);
  EXPECT_EQ(ds.find_equal("nosuch", "10", 1, ds.row_count()), -1);
  EXPECT_EQ(ds.find(dw_equals("yw_code", "JS002"), 1, ds.row_count()), 2);
  // The typed quote is escaped by dw_equals, so this is a valid search without a match, 0, and not
  // a syntax error, -1.
  EXPECT_EQ(ds.find(dw_equals("yw_code", "JS00'"), 1, ds.row_count()), 0);
}

// A start after the end means searching backwards: from 4 to 1 the first match for '01' is row 3,
// from 1 to 4 it is row 1. Both ends are included, and an end past the last row, such as 99, is
// allowed.
TEST_F(expr_test, find_searches_a_range_forwards_or_backwards) {
  struct c {
    std::string expr;
    long start, end, row;
  } cases[] = {
      {"purview_typeno = '01'", 1, 4, 1}, {"purview_typeno = '01'", 2, 4, 3}, {"purview_typeno = '01'", 4, 1, 3},
      {"purview_typeno = '01'", 2, 2, 0}, {"yw_code = 'JS004'", 1, 99, 4},   {"yw_code = 'nope'", 1, 4, 0},
      {"n is null", 1, 4, 3},
  };
  for (const auto& k : cases) EXPECT_EQ(ds.find(k.expr, k.start, k.end), k.row) << k.expr << " " << k.start;
  // find_value compares with a typed value and needs no expression text, so there is nothing to
  // escape.
  EXPECT_EQ(ds.find_value("yw_code", value("JS003"), 1, 4), 3);
  EXPECT_EQ(ds.find_value("n", value(10), 1, 4), 2);
  EXPECT_EQ(ds.find_value("nosuch", value(10), 1, 4), -1);
}

// A null sorts below each value: n A starts with row 3 and n D ends with it. A later key decides
// only among equals: purview_typeno A, n D puts rows 1 and 3 first, as both have '01', and then
// row 1 before the null of row 3.
TEST_F(expr_test, sort_by_several_keys_with_nulls_first) {
  struct c {
    std::string sort, order;
  } cases[] = {
      {"n A", "3412"},
      {"n D", "2143"},
      {"purview_typeno A, n D", "1324"},
      {"purview_typeno D,yw_code A", "4213"},
      {"len(mc) A, mc A", "4213"},
      {"#2 A", "4231"},
  };
  for (const auto& k : cases) {
    ASSERT_EQ(ds.set_sort(k.sort), 1) << k.sort;
    // set_sort only stores the keys; the rows move here. Each case starts from the order the last
    // one left, so its keys must settle the order alone.
    ds.sort();
    std::string r;
    for (long i = 1; i <= ds.row_count(); ++i) r += ds.get_item_string(i, "yw_code")->back();
    EXPECT_EQ(r, k.order) << k.sort;
  }
  EXPECT_EQ(ds.set_sort("nosuch A"), -1);
  // A refused sort keeps the one set before, here the last of the cases. This differs from a
  // refused filter, which clears the old one.
  EXPECT_EQ(ds.get_sort(), "#2 A");
}

TEST_F(expr_test, filter_and_sort_together_then_the_filter_removed) {
  // The drop-down search: filter while typing, then sort and clear the filter when the text is empty.
  ASSERT_EQ(ds.set_filter("purview_typeno = '01'"), 1);
  ds.filter();
  EXPECT_EQ(ds.row_count(), 2);
  // Rows that a filter takes out are kept aside and counted here, not deleted; two shown and two
  // aside make the four.
  EXPECT_EQ(ds.filtered_count(), 2);
  ASSERT_EQ(ds.set_sort("pycode A, mc A"), 1);
  // Sorts while two rows are still filtered out.
  ds.sort();
  ds.set_filter("");
  // sort() is not called again, so the rows coming back have to be put in their sorted place by
  // filter() itself.
  ds.filter();
  ASSERT_EQ(ds.row_count(), 4);
  EXPECT_EQ(ds.filtered_count(), 0);
  std::string r;
  for (long i = 1; i <= 4; ++i) r += *ds.get_item_string(i, "pycode") + " ";
  // This is the order by pycode over all four rows; returning rows added at the end would give
  // another one.
  EXPECT_EQ(r, "ABC JY OB QLTGH ");
}

// A property can have a fixed value and an expression. With an expression, property_value works it
// out for the row asked for; without one, the fixed value holds for each row.
TEST_F(expr_test, property_expression_per_row) {
  std::string err;
  const char* pic = R"js({"name": "d_t_colour", "columns": [{"name": "pic", "type": "char(20)",
    "background": {"value": "16777215", "expression": "IF(getrow() = CurrentRow(), RGB(102,147,251), RGB(255,255,255))"}}],
    "objects": [{"type": "text", "name": "t_1", "text": "x", "color": "255"}],
    "rows": [["a"], ["b"], ["c"]]})js";
  {
    dwtest::recording_store s;
    ASSERT_EQ(s.create(pic, err), 1) << err;
    s.set_row(2);
    // The number that RGB(102,147,251) gives, 16487270, worked out apart from the expression
    // engine.
    long current = 102 + 147 * 256 + 251 * 65536;
    EXPECT_EQ(s.property_value("pic", "background.color", 1).as_long(), 16777215);
    EXPECT_EQ(s.property_value("pic", "background.color", 2).as_long(), current);
    s.set_row(3);
    // Only the current row has changed, yet row 2 gives another colour: the expression is
    // evaluated at each call, not once at load.
    EXPECT_EQ(s.property_value("pic", "background.color", 2).as_long(), 16777215);
    EXPECT_EQ(s.property_value("pic", "background.color", 3).as_long(), current);
    EXPECT_EQ(s.property_value("t_1", "color", 1).as_long(), 255);
    EXPECT_EQ(s.property_value("t_1", "text", 1).as_string(), "x");
    // An object that does not exist gives null, so a caller has to test for it before using the
    // number.
    EXPECT_TRUE(s.property_value("nosuch", "color", 1).is_null());
  }
}

}  // namespace
