/*
 * Pins down the decimal type: a signed number of at most 28 digits with at most 28 decimals.
 * Tables feed text through D(), apply an operation and compare the resulting text, so an expected
 * value is exact to the last digit. Surplus decimals are rounded half-up, while a whole part that
 * needs more than 28 digits is a conversion error. kind_of() turns a thrown error into a value
 * that can be compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "forms/core/decimal.h"
#include "forms/core/error.h"
#include "tests/forms/core/printers.h"

using forms::decimal;

namespace {

// from_string() throws on text that is not a number, so a mistyped operand fails the test instead
// of counting as zero.
decimal D(const char* s) { return decimal::from_string(s); }

// Gives other when nothing is thrown, so a missing error also fails a comparison with a specific
// kind. Exceptions that are not a runtime_error pass through to the test framework.
forms::error_kind kind_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const forms::runtime_error& e) {
    return e.kind();
  }
  return forms::error_kind::other;
}

}  // namespace

TEST(Decimal, ArithmeticIsExact) {
  // Precision is the point of the later rows. 12345678901234567891 / 3 has 19 whole digits, which
  // leaves 28 - 19 = 9 decimals. Half of the smallest step, 1 in the 28th decimal, rounds up to
  // that step again, while a tenth of it rounds to 0.
  struct row {
    const char* a;
    char op;
    const char* b;
    const char* result;
  } rows[] = {
      {"0.10", '+', "0.20", "0.3"},
      {"0.1", '-', "0.3", "-0.2"},
      {"120", '-', "0.00", "120"},
      {"35.5", '*', "2", "71"},
      {"-0.5", '*', "0.5", "-0.25"},
      {"19.99", '*', "3", "59.97"},
      {"0.07", '*', "0.07", "0.0049"},
      {"1234567890123456789012345678", '*', "0.1", "123456789012345678901234567.8"},
      {"10", '/', "4", "2.5"},
      {"-7", '/', "2", "-3.5"},
      {"1.50", '/', "0.5", "3"},
      // quotients keep 16 decimals, rounded half-up, trailing zeros removed
      {"1", '/', "3", "0.3333333333333333"},
      {"2", '/', "3", "0.6666666666666667"},
      {"1", '/', "7", "0.1428571428571429"},
      {"-2", '/', "3", "-0.6666666666666667"},
      {"100", '/', "0.03", "3333.3333333333333333"},
      // an operand with more decimals keeps them
      {"1.23456789012345678", '/', "1", "1.23456789012345678"},
      // a quotient with a long whole part keeps 28 digits in all
      {"12345678901234567890", '/', "3", "4115226300411522630"},
      {"12345678901234567891", '/', "3", "4115226300411522630.333333333"},
      // a sum needing more than 28 digits keeps the leading 28, rounded half-up
      {"1000000000000000000000000000", '+', "0.4", "1000000000000000000000000000"},
      {"1000000000000000000000000000", '+', "0.5", "1000000000000000000000000001"},
      {"0.0000000000000000000000000001", '/', "2", "0.0000000000000000000000000001"},
      {"0.0000000000000000000000000001", '*', "0.1", "0"},
  };
  for (const row& r : rows) {
    decimal a = D(r.a), b = D(r.b), c;
    switch (r.op) {
      case '+': c = a + b; break;
      case '-': c = a - b; break;
      case '*': c = a * b; break;
      // Division is the default branch, so a row with an unlisted operator character would be
      // divided.
      default: c = a / b; break;
    }
    // to_string() drops trailing zeros, which is why 0.10 + 0.20 is expected as 0.3; to_fixed(2)
    // below brings the zero back.
    EXPECT_EQ(c.to_string(), r.result) << r.a << ' ' << r.op << ' ' << r.b;
  }
  EXPECT_EQ(D("0.10") + D("0.20"), D("0.30"));
  EXPECT_EQ((D("0.10") + D("0.20")).to_fixed(2), "0.30");
}

TEST(Decimal, OverflowAndDivisionByZeroAreRuntimeErrors) {
  // The largest value there is: adding 1 gives 29 whole digits, which cannot be shortened by
  // dropping decimals as 1000000000000000000000000000 + 0.5 can.
  const decimal big = D("9999999999999999999999999999");  // 28 digits
  EXPECT_EQ(kind_of([&] { (void)(big + D("1")); }), forms::error_kind::conversion);
  EXPECT_EQ(kind_of([&] { (void)(big * D("10")); }), forms::error_kind::conversion);
  EXPECT_EQ(kind_of([&] { (void)(big * big); }), forms::error_kind::conversion);
  EXPECT_EQ(kind_of([&] { (void)(big / D("0.1")); }), forms::error_kind::conversion);
  EXPECT_EQ(kind_of([&] { (void)(-big - D("1")); }), forms::error_kind::conversion);
  EXPECT_EQ(kind_of([&] { (void)(D("1") / D("0")); }), forms::error_kind::division_by_zero);
  // The divisor is what counts: zero divided by zero is this error too, whatever the number of
  // decimals it was written with.
  EXPECT_EQ(kind_of([&] { (void)(D("0") / D("0.00")); }), forms::error_kind::division_by_zero);
  try {
    (void)(big + big);
    // Reached only if the addition did not throw. The exception is caught here and not through
    // kind_of() because its message, which must name the 28-digit limit, is examined as well.
    FAIL();
  } catch (const forms::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("超过 28 位数字"), std::string::npos) << e.what();
  }
  EXPECT_EQ((big - D("1")).to_string(), "9999999999999999999999999998");
}

TEST(Decimal, ParseAcceptsPlainNumbersOnly) {
  // Blanks and tabs are accepted around the number but not inside it, and exponents, separators
  // and hex are refused. Too many decimals are rounded, so a 29th decimal of 9 turns ...5678 into
  // ...5679, whereas a 29th whole digit makes the text invalid.
  struct row {
    const char* text;
    const char* result;  // nullptr: not a number
  } rows[] = {
      {"12", "12"},
      {" 7 ", "7"},
      {"\t8\t", "8"},
      {"+0.1", "0.1"},
      {"-3.50", "-3.5"},
      {".5", "0.5"},
      {"5.", "5"},
      {"0000", "0"},
      {"-0", "0"},
      {"-0.000", "0"},
      {"9999999999999999999999999999", "9999999999999999999999999999"},
      {"0.12345678901234567890123456789", "0.1234567890123456789012345679"},
      {"0.00000000000000000000000000005", "0.0000000000000000000000000001"},
      {"0.00000000000000000000000000004", "0"},
      {"1.000000000000000000000000000000000", "1"},
      {"", nullptr},
      {" ", nullptr},
      {"abc", nullptr},
      {"12a", nullptr},
      {"1e5", nullptr},
      {"1,000", nullptr},
      {"1.2.3", nullptr},
      {"--1", nullptr},
      {"+", nullptr},
      {".", nullptr},
      {"1 2", nullptr},
      {"0x10", nullptr},
      {"- 1", nullptr},
      {"10000000000000000000000000000", nullptr},  // 29 digits
  };
  for (const row& r : rows) {
    auto d = decimal::parse(r.text);
    if (r.result) {
      ASSERT_TRUE(d.has_value()) << '"' << r.text << '"';
      EXPECT_EQ(d->to_string(), r.result) << '"' << r.text << '"';
    } else {
      EXPECT_FALSE(d.has_value()) << '"' << r.text << '"';
    }
  }
  // The scale stays as written, so -3.50 has 2 decimals although its text form shows only one.
  EXPECT_EQ(D("-3.50").scale(), 2);
  EXPECT_EQ(kind_of([] { (void)decimal::from_string("12ab"); }), forms::error_kind::conversion);
}

TEST(Decimal, RoundHalfUpAndTruncate) {
  // Halves round away from zero, so -2.5 becomes -3, while truncation goes towards zero. Negative
  // decimals work left of the point: 125 to -1 gives 130 rounded and 120 truncated. A result of
  // zero loses its sign, as -0.005 truncated to 2 shows.
  struct row {
    const char* value;
    int decimals;
    const char* rounded;
    const char* truncated;
  } rows[] = {
      {"2.345", 2, "2.35", "2.34"},   {"-2.345", 2, "-2.35", "-2.34"}, {"2.5", 0, "3", "2"},
      {"-2.5", 0, "-3", "-2"},        {"2.4999", 0, "2", "2"},         {"0.004", 2, "0", "0"},
      {"9.995", 2, "10", "9.99"},     {"125", -1, "130", "120"},       {"1.2", 3, "1.2", "1.2"},
      {"-0.005", 2, "-0.01", "0"},    {"99999.99999", 4, "100000", "99999.9999"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(D(r.value).round(r.decimals).to_string(), r.rounded) << r.value << " to " << r.decimals;
    EXPECT_EQ(D(r.value).trunc(r.decimals).to_string(), r.truncated) << r.value << " to " << r.decimals;
  }
}

TEST(Decimal, TextForms) {
  // Rounding comes before the sign is written: -0.005 becomes -0.01, but -0.004 becomes 0.00
  // without a minus.
  struct row {
    const char* value;
    int decimals;
    const char* fixed;
  } rows[] = {
      {"35.5", 2, "35.50"}, {"0", 2, "0.00"},    {"-0.005", 2, "-0.01"}, {"-0.004", 2, "0.00"},
      {"1.005", 2, "1.01"}, {"12.3456", 0, "12"}, {"0.05", 1, "0.1"},     {"-120", 3, "-120.000"},
  };
  for (const row& r : rows) EXPECT_EQ(D(r.value).to_fixed(r.decimals), r.fixed) << r.value;
  EXPECT_EQ(D("120.00").to_string(), "120");
  EXPECT_EQ(D("-0.25").to_string(), "-0.25");
  EXPECT_EQ(decimal().to_string(), "0");
  EXPECT_EQ(decimal(-42).to_string(), "-42");
  // The magnitude of this value does not fit in a long long, so negating it in that type would
  // overflow.
  EXPECT_EQ(decimal(std::numeric_limits<long long>::min()).to_string(), "-9223372036854775808");
  EXPECT_EQ(D("0.0000000000000000000000000001").to_string(), "0.0000000000000000000000000001");
}

TEST(Decimal, ComparesByValue) {
  EXPECT_EQ(D("1.50"), D("1.5"));
  EXPECT_LT(D("-2"), D("-1.5"));
  EXPECT_LT(D("-1"), D("0.5"));
  EXPECT_LT(D("0.1"), D("0.1000000000000000000000000001"));
  // Written with one decimal, the left number takes 29 digits, more than a decimal holds, yet the
  // comparison must still come out right.
  EXPECT_GT(D("9999999999999999999999999999"), D("999999999999999999999999999.9"));
  EXPECT_EQ(D("0"), -D("0"));
  EXPECT_TRUE(D("-0.00").is_zero());
}

TEST(Decimal, DoublesAndWholeNumbers) {
  // The sum 0.1 + 0.2 is slightly above 0.3 as a double and 2.675 is stored slightly below its
  // written value; both must come out as the short number. 1e-30 lies beyond the 28th decimal and
  // becomes 0.
  struct row {
    double d;
    const char* text;
  } rows[] = {
      {0.1, "0.1"}, {0.1 + 0.2, "0.3"}, {123456.789, "123456.789"}, {-2.5, "-2.5"},
      {1e-30, "0"}, {2.675, "2.675"},   {1e20, "100000000000000000000"},
  };
  for (const row& r : rows) EXPECT_EQ(decimal::from_double(r.d).to_string(), r.text) << r.d;
  EXPECT_EQ(kind_of([] { (void)decimal::from_double(std::nan("")); }), forms::error_kind::conversion);
  EXPECT_EQ(kind_of([] { (void)decimal::from_double(1e29); }), forms::error_kind::conversion);
  EXPECT_EQ(D("35.5").to_double(), 35.5);
  // Conversion to a whole number cuts towards zero for both signs and throws when the result
  // exceeds the long long range.
  EXPECT_EQ(D("12.9").to_long_long(), 12);
  EXPECT_EQ(D("-12.9").to_long_long(), -12);
  EXPECT_EQ(kind_of([] { (void)D("99999999999999999999").to_long_long(); }), forms::error_kind::conversion);
  // The second argument is the number of decimals, 12345 with 2 being 123.45; a negative one
  // multiplies, so 5 with -2 is 5 * 100.
  EXPECT_EQ(decimal::from_raw(12345, 2).to_string(), "123.45");
  EXPECT_EQ(decimal::from_raw(5, -2).to_string(), "500");
}
