/*
 * Covers the value type that carries script data of changing type: how it is built, compared,
 * converted and printed. Three rules run through the tests. A null keeps its type and yields an
 * empty optional, or a plain default from the as_ functions. Text that cannot be read as the
 * wanted type gives a null or a default and raises nothing. Two types that do not belong together
 * raise a runtime error instead, except where a null is involved.
 */
#include <gtest/gtest.h>

#include <any>

#include "forms/core/error.h"
#include "forms/core/value.h"
#include "tests/forms/core/printers.h"

using forms::date;
using forms::datetime;
using forms::decimal;
using forms::value;
using forms::value_type;

namespace {

// Builds decimals from text so that the expected figures are exact and do not pass through a
// binary double.
decimal D(const char* s) { return decimal::from_string(s); }

}  // namespace

TEST(Value, NullIsTypedAndDistinctFromEmpty) {
  const value none;
  EXPECT_TRUE(none.is_null());
  EXPECT_EQ(none.type(), value_type::none);

  const value null_dec = value::null(value_type::decimal);
  EXPECT_TRUE(null_dec.is_null());
  EXPECT_EQ(null_dec.type(), value_type::decimal);
  // The two ways to read a null: get_decimal reports it as an empty optional, as_decimal hides it
  // behind zero.
  EXPECT_FALSE(null_dec.get_decimal().has_value());
  EXPECT_EQ(null_dec.as_decimal(), decimal());

  EXPECT_FALSE(value("").is_null());
  EXPECT_FALSE(value(false).is_null());
  EXPECT_TRUE(value(static_cast<const char*>(nullptr)).is_null());
  EXPECT_EQ(value(static_cast<const char*>(nullptr)).type(), value_type::string);

  EXPECT_EQ(value::null(value_type::string), value::null(value_type::string));
  // The operator == is strict: the type and the null flag have to match as well as the content.
  // forms::equal, tested below, compares across types and never calls two nulls equal.
  EXPECT_FALSE(value::null(value_type::string) == value(""));
  EXPECT_FALSE(value::null(value_type::string) == value::null(value_type::decimal));
  EXPECT_EQ(value(1), value(1));
  EXPECT_FALSE(value(1) == value(1LL));  // same number, another type
  // Trailing zeros are no part of a decimal's identity.
  EXPECT_EQ(value(D("1.50")), value(D("1.5")));
}

TEST(Value, WholeNumberWidths) {
  EXPECT_EQ(value(7).type(), value_type::long_);
  EXPECT_EQ(value(7L).type(), value_type::long_);
  EXPECT_EQ(value(7LL).type(), value_type::longlong);
  EXPECT_EQ(value::integer(-3).type(), value_type::integer);
  EXPECT_EQ(value::integer(-3).as_long(), -3);
  EXPECT_EQ(value(2147483647L).as_long(), 2147483647);
  EXPECT_EQ(value(-2147483648L).as_long(), -2147483648LL);
  // A long value holds 32 bits, from -2147483648 to 2147483647. Where the C++ long is wider, the
  // constructor has to refuse the rest instead of cutting it off; the long long constructor takes
  // 3000000000 as it is.
  EXPECT_THROW(value(2147483648L), forms::runtime_error);
  EXPECT_THROW(value(-2147483649L), forms::runtime_error);
  EXPECT_EQ(value(3000000000LL).as_long(), 3000000000LL);
}

TEST(Value, ComparisonsWithNullAreNotTrue) {
  const value nulls[] = {value(), value::null(value_type::long_), value::null(value_type::string),
                         value::null(value_type::date)};
  for (const value& n : nulls) {
    EXPECT_FALSE(forms::equal(n, value(1)).has_value());
    EXPECT_FALSE(forms::equal(value("a"), n).has_value());
    // Even compared with itself a null gives no answer, so code that sorts or searches has to deal
    // with nulls before it relies on the result.
    EXPECT_FALSE(forms::compare(n, n).has_value());
    // a null never meets a type mismatch: the answer is "not true", not an error
    EXPECT_FALSE(forms::compare(n, value(date(2024, 3, 5))).has_value());
  }
}

// Numbers compare by amount whatever their type, so the decimal 0.1 equals the double 0.1, while 3
// is still found smaller than a decimal that differs from it in the 25th place. A date counts as
// midnight of its day: it equals the datetime at 0:00 and comes before one the least bit later.
TEST(Value, ComparisonsAcrossTypes) {
  struct row {
    value a, b;
    int order;
  } rows[] = {
      {value(1), value(D("1.0")), 0},
      {value::integer(2), value(1.5), 1},
      {value(3LL), value(D("3.0000000000000000000000001")), -1},
      {value(D("0.1")), value(0.1), 0},
      {value(D("-2")), value(-1), -1},
      {value(5), value(5LL), 0},
      {value("a"), value("b"), -1},
      {value("汽"), value(" "), -1},  // a double-byte first character sorts before the blank
      {value(""), value("a"), -1},
      {value("B"), value("a"), -1},
      {value(date(2024, 3, 5)), value(datetime(date(2024, 3, 5), forms::time())), 0},
      {value(date(2024, 3, 5)), value(datetime(date(2024, 3, 5), forms::time(0, 0, 0, 1))), -1},
      {value(forms::time(10, 0, 0)), value(forms::time(9, 59, 59)), 1},
      {value(false), value(true), -1},
  };
  for (const row& r : rows) {
    EXPECT_EQ(forms::compare(r.a, r.b), r.order) << r.a.as_string() << " vs " << r.b.as_string();
    // equal must agree with compare on each row: true exactly where the order is 0.
    EXPECT_EQ(forms::equal(r.a, r.b), r.order == 0) << r.a.as_string() << " vs " << r.b.as_string();
  }
  // Text is not converted for a comparison, even if it reads as a number, and a date has no order
  // against a time.
  EXPECT_THROW(forms::equal(value("1"), value(1)), forms::runtime_error);
  EXPECT_THROW(forms::compare(value(date(2024, 3, 5)), value(forms::time(1, 0, 0))), forms::runtime_error);
  EXPECT_EQ(forms::equal(value("ab"), value("ab ")), false);  // exact, no padding
}

TEST(Value, ConversionsOfText) {
  struct row {
    const char* text;
    long long as_long;
    int as_integer;
    const char* as_dec;  // nullptr: null
    bool number;
  } rows[] = {
      {"0000", 0, 0, "0", true},
      {"0012", 12, 12, "12", true},
      {"12ab", 0, 0, nullptr, false},
      {"ab12", 0, 0, nullptr, false},
      {"", 0, 0, "0", false},
      {"  ", 0, 0, "0", false},
      {" 7 ", 7, 7, "7", true},
      {"-3", -3, -3, "-3", true},
      {"+4", 4, 4, "4", true},
      {"12.9", 12, 12, "12.9", true},
      {"-12.9", -12, -12, "-12.9", true},
      {"40000", 40000, 0, "40000", true},
      {"3000000000", 0, 0, "3000000000", true},
      {"1e5", 0, 0, nullptr, false},
      {"1,000", 0, 0, nullptr, false},
      {"!", 0, 0, nullptr, false},
  };
  // Whole numbers are cut toward zero, so "-12.9" gives -12. One that does not fit gives 0: 40000
  // is too big for the 16-bit integer but fits a long, and 3000000000 is too big for both while
  // the decimal keeps it. Blank text gives decimal zero although is_number denies that it is a
  // number.
  for (const row& r : rows) {
    EXPECT_EQ(forms::to_long(r.text), r.as_long) << '"' << r.text << '"';
    EXPECT_EQ(forms::to_integer(r.text), r.as_integer) << '"' << r.text << '"';
    auto d = forms::to_dec(r.text);
    ASSERT_EQ(d.has_value(), r.as_dec != nullptr) << '"' << r.text << '"';
    if (d) {
      EXPECT_EQ(d->to_string(), r.as_dec) << '"' << r.text << '"';
    }
    EXPECT_EQ(forms::is_number(r.text), r.number) << '"' << r.text << '"';
    // a text value converts the same way
    EXPECT_EQ(value(r.text).get_long(), r.as_long);
    EXPECT_EQ(value(r.text).get_decimal().has_value(), r.as_dec != nullptr);
  }
}

// Decimals lose their trailing zeros, 0.1 + 0.2 shows as 0.3 because the double's rounding noise
// is dropped, and times are cut to whole seconds.
TEST(Value, PlainTextForm) {
  struct row {
    value v;
    const char* text;
  } rows[] = {
      {value(D("120.00")), "120"},
      {value(D("35.50")), "35.5"},
      {value(D("-0.25")), "-0.25"},
      {value(0.1 + 0.2), "0.3"},
      {value(1e30), "1e+30"},
      {value(-5), "-5"},
      {value::integer(12), "12"},
      {value(true), "true"},
      {value(false), "false"},
      {value(date(2024, 3, 5)), "2024-03-05"},
      {value(forms::time(21, 7, 5, 123456)), "21:07:05"},
      {value(datetime(date(2024, 3, 5), forms::time(21, 7, 5, 123456))), "2024-03-05 21:07:05"},
      {value("汽车"), "汽车"},
  };
  for (const row& r : rows) EXPECT_EQ(r.v.get_string(), std::string(r.text));
  EXPECT_FALSE(value::null(value_type::decimal).get_string().has_value());
  EXPECT_EQ(value::null(value_type::decimal).as_string(), "");
}

TEST(Value, ConversionsBetweenTypes) {
  EXPECT_EQ(value(D("-12.9")).get_long(), -12);
  EXPECT_EQ(value(12.9).get_long(), 12);
  EXPECT_EQ(value(7).get_decimal(), decimal(7));
  // The double nearest to 2.675 lies slightly below it; the decimal takes the short written form
  // and not the binary digits, which matters when it is rounded to two places later.
  EXPECT_EQ(value(2.675).get_decimal(), D("2.675"));
  EXPECT_EQ(value(D("35.5")).get_double(), 35.5);
  EXPECT_EQ(value("2024-03-05").get_date(), date(2024, 3, 5));
  EXPECT_EQ(value("2024-03-05 10:00:00").get_date(), date(2024, 3, 5));
  EXPECT_EQ(value("abc").get_date(), date());  // as Date() of a text that is not a date
  EXPECT_EQ(value("21:07:05").get_time(), forms::time(21, 7, 5));
  EXPECT_EQ(value("abc").get_time(), forms::time());
  EXPECT_EQ(value(date(2024, 3, 5)).get_datetime(), datetime(date(2024, 3, 5), forms::time()));
  EXPECT_EQ(value(datetime(date(2024, 3, 5), forms::time(1, 2, 3))).get_time(), forms::time(1, 2, 3));
  EXPECT_EQ(value("TRUE").get_bool(), true);
  EXPECT_EQ(value("false").get_bool(), false);
  // An unknown word is null, not false, so it can still be told from a real "false".
  EXPECT_FALSE(value("yes").get_bool().has_value());
  EXPECT_EQ(value(0).get_bool(), false);
  EXPECT_EQ(value(D("0.5")).get_bool(), true);

  // From here on the pair of types itself makes no sense, whatever the content, and that raises an
  // error where unreadable text above did not.
  EXPECT_THROW(value(date(2024, 3, 5)).get_long(), forms::runtime_error);
  EXPECT_THROW(value(true).get_decimal(), forms::runtime_error);
  EXPECT_THROW(value(5).get_date(), forms::runtime_error);
  EXPECT_THROW(value(forms::blob{1, 2}).get_string(), forms::runtime_error);
  EXPECT_THROW(value("x").get_object(), forms::runtime_error);
  // A null gives an invalid reference without an error, so the caller has to test it before use.
  EXPECT_FALSE(value().get_object().valid());
}

TEST(Value, StructuresAndBlobsAreCarried) {
  struct str_select {
    std::string code;
    int count;
  };
  const value v = value::structure_of(str_select{"K1", 3});
  EXPECT_EQ(v.type(), value_type::structure);
  ASSERT_NE(v.structure(), nullptr);
  // any_cast wants exactly the type that was put in and throws for another one.
  const auto copy = std::any_cast<str_select>(*v.structure());
  EXPECT_EQ(copy.code, "K1");
  EXPECT_EQ(copy.count, 3);
  EXPECT_EQ(value(5).structure(), nullptr);

  const value b(forms::blob{0, 255, 7});
  ASSERT_NE(b.get_blob(), nullptr);
  EXPECT_EQ(b.get_blob()->size(), 3u);
  EXPECT_EQ(forms::equal(b, value(forms::blob{0, 255, 7})), true);
  // Blobs compare byte by byte: 0 is less than 1 at the first byte, and the greater length of b no
  // longer counts.
  EXPECT_EQ(forms::compare(b, value(forms::blob{1})), -1);
}
