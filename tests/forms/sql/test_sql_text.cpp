// Reading statement texts: host variables, kinds of statements, trailing "commit", scripts, and
// numbers as the engines write them.
#include <gtest/gtest.h>

#include "forms/sql/sql_text.h"
#include "forms/sql/sql_value.h"

using namespace forms;

// Each row gives a statement, the text expected for ODBC and the names in the order of their
// markers. A name used twice is listed twice, since every ? takes a bound value of its own: "x =
// :v WHERE y = :v" yields {"v", "v"}.
TEST(host_variables, are_replaced_outside_quotes_and_comments) {
  struct case_ {
    const char* sql;
    const char* odbc;
    std::vector<std::string> names;
  };
  // The rows cover colons that start no host variable: inside single or double quotes, after a
  // doubled quote that does not end its literal, in comments, and in the :: cast. A line comment
  // ends at its newline, so :yes on the following line is replaced again.
  const case_ cases[] = {
      {"SELECT a FROM t WHERE b = :code AND c = :pwd", "SELECT a FROM t WHERE b = ? AND c = ?", {"code", "pwd"}},
      {"UPDATE t SET x = :v WHERE y = :v", "UPDATE t SET x = ? WHERE y = ?", {"v", "v"}},
      {"SELECT * FROM t WHERE mc = :is_车牌", "SELECT * FROM t WHERE mc = ?", {"is_车牌"}},
      {"SELECT ':no' , \":no\" FROM t -- :no\n WHERE a=:yes", "SELECT ':no' , \":no\" FROM t -- :no\n WHERE a=?", {"yes"}},
      {"SELECT 'it''s :no' /* :no */ , :a1", "SELECT 'it''s :no' /* :no */ , ?", {"a1"}},
      {"SELECT x::text FROM t WHERE t = '10:11:12'", "SELECT x::text FROM t WHERE t = '10:11:12'", {}},
      {"SELECT a FROM t WHERE b=:x)", "SELECT a FROM t WHERE b=?)", {"x"}},
  };
  for (const auto& c : cases) {
    parsed_statement p = parse_host_variables(c.sql);
    EXPECT_EQ(p.odbc_text, c.odbc) << c.sql;
    EXPECT_EQ(p.names, c.names) << c.sql;
    EXPECT_TRUE(p.error.empty()) << c.sql;
  }
}

// A ? written by hand would be a marker without a name in the list, and the values would no longer
// line up with the markers. Inside a literal it is plain text and passes.
TEST(host_variables, a_bare_marker_is_refused) {
  EXPECT_FALSE(parse_host_variables("SELECT a FROM t WHERE b = ?").error.empty());
  EXPECT_TRUE(parse_host_variables("SELECT a FROM t WHERE b = '?'").error.empty());
}

// The kind is found past leading blanks, comments and an opening parenthesis, whatever the case of
// the keywords. For WITH the statement after the common table expressions decides: the same prefix
// is a read before SELECT and a write before INSERT.
TEST(statements, are_classified) {
  struct case_ {
    const char* sql;
    statement_kind kind;
  };
  const case_ cases[] = {
      {"SELECT 1", statement_kind::read},
      {"  (select a from t)", statement_kind::read},
      {"-- note\nselect a from t", statement_kind::read},
      {"WITH x AS (SELECT 1) SELECT * FROM x", statement_kind::read},
      {"WITH x AS (SELECT 1) INSERT INTO t SELECT * FROM x", statement_kind::write},
      {"PRAGMA journal_mode", statement_kind::read},
      {"INSERT INTO t VALUES (1)", statement_kind::write},
      {"update t set a = 1", statement_kind::write},
      {"DELETE FROM t", statement_kind::write},
      {"CREATE TABLE t (a integer)", statement_kind::write},
      {"COMMIT", statement_kind::commit},
      {"commit work", statement_kind::commit},
      {"ROLLBACK", statement_kind::rollback},
      {"CREATE DATABASE x", statement_kind::outside},
      {"drop database x", statement_kind::outside},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_statement(c.sql), c.kind) << c.sql;
}

// The commit counts only as the last word of the statement. Semicolons around it and a comment
// after it go away with it, while the same word in a literal or a comment splits nothing. A lone
// "commit" leaves an empty head.
TEST(statements, trailing_commit_is_split_off) {
  struct case_ {
    const char* sql;
    bool split;
    const char* head;
  };
  const case_ cases[] = {
      {"INSERT INTO t (a) VALUES (:a) commit", true, "INSERT INTO t (a) VALUES (:a)"},
      {"UPDATE t SET a = 1 WHERE b = :b; COMMIT", true, "UPDATE t SET a = 1 WHERE b = :b"},
      {"UPDATE t SET a = 1;\nCommit;\n", true, "UPDATE t SET a = 1"},
      {"INSERT INTO t VALUES ('x') commit -- done", true, "INSERT INTO t VALUES ('x')"},
      {"commit", true, ""},
      {"INSERT INTO t VALUES ('commit')", false, ""},
      {"INSERT INTO t VALUES (1) -- commit", false, ""},
      {"SELECT nocommit FROM t", false, ""},
      {"SELECT a FROM t", false, ""},
  };
  for (const auto& c : cases) {
    std::string head;
    EXPECT_EQ(split_trailing_commit(c.sql, head), c.split) << c.sql;
    // Where no split is expected, nothing is asked of the output argument, and the empty head in
    // those rows is not compared.
    if (c.split) {
      EXPECT_EQ(head, c.head) << c.sql;
    }
  }
}

TEST(scripts, split_at_semicolons_outside_quotes_and_comments) {
  // Two pieces test the edges: the semicolons in ';' , 'p;q' and "two;" end nothing, and the piece
  // holding only a comment is dropped. So three statements remain, each with the comment in front
  // of it and without its closing semicolon.
  const char* script =
      "-- the schema\n"
      "CREATE TABLE a (x varchar(10) DEFAULT ';');\n"
      "\n"
      "/* two; */ INSERT INTO a VALUES ('p;q')\n"
      ";\n"
      "-- only a comment;\n"
      ";\n"
      "INSERT INTO a VALUES ('r')";
  std::vector<std::string> parts = split_script(script);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], "-- the schema\nCREATE TABLE a (x varchar(10) DEFAULT ';')");
  EXPECT_EQ(parts[1], "/* two; */ INSERT INTO a VALUES ('p;q')");
  EXPECT_EQ(parts[2], "INSERT INTO a VALUES ('r')");
}

TEST(sql_numbers, are_read_exactly) {
  struct case_ {
    const char* text;
    const char* exact;  // nullptr: not a number
  };
  const case_ cases[] = {
      {"0.3", "0.3"},          {"-12.50", "-12.5"},     {"1.0e-07", "0.0000001"}, {"1.5E+3", "1500"},
      {"2.5e1", "25"},         {"0e0", "0"},            {" 7 ", "7"},             {"1.0e+300", nullptr},
      {"abc", nullptr},        {"", nullptr},           {"1e", nullptr},          {"1.2.3", nullptr},
  };
  for (const auto& c : cases) {
    auto d = parse_sql_number(c.text);
    if (c.exact) {
      ASSERT_TRUE(d.has_value()) << c.text;
      EXPECT_EQ(d->to_string(), c.exact) << c.text;
    } else {
      EXPECT_FALSE(d.has_value()) << c.text;
    }
  }
}

// Two outcomes must be kept apart: an empty optional means the text does not fit the type, while a
// null value is a successful conversion. Empty text is null for a decimal but stays an empty
// string for a string.
TEST(sql_values, text_converts_by_declared_type) {
  EXPECT_EQ(value_from_sql_text("12", value_type::long_)->as_long(), 12);
  // A fraction of zero is accepted for a whole number, but 12.5 is refused and not rounded.
  EXPECT_EQ(value_from_sql_text("12.0", value_type::long_)->type(), value_type::long_);
  EXPECT_FALSE(value_from_sql_text("12.5", value_type::long_).has_value());
  // The limit is that of 32 bits, 2147483647, so 3000000000 needs longlong.
  EXPECT_FALSE(value_from_sql_text("3000000000", value_type::long_).has_value());
  EXPECT_EQ(value_from_sql_text("3000000000", value_type::longlong)->as_long(), 3000000000LL);
  EXPECT_TRUE(value_from_sql_text("", value_type::decimal)->is_null());
  EXPECT_EQ(value_from_sql_text("", value_type::string)->as_string(), "");
  EXPECT_EQ(value_from_sql_text("2024-03-05 00:00:00", value_type::date)->get_date()->iso(), "2024-03-05");
  // The fraction counts by position: .000123 is 123 microseconds, so its leading zeros must not be
  // lost.
  EXPECT_EQ(value_from_sql_text("2024-03-05 21:07:05.000123", value_type::datetime)->get_datetime()->time().microsecond(),
            123);
  std::string why;
  EXPECT_FALSE(value_from_sql_text("abc", value_type::decimal, &why).has_value());
  // The reason quotes the offending text, so that a message built from it shows which value was
  // bad.
  EXPECT_NE(why.find("abc"), std::string::npos);
}
