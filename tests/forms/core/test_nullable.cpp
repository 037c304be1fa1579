// Arithmetic and comparisons on numbers that may be null, and storing results into whole numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "forms/core/error.h"
#include "forms/core/nullable.h"

namespace {

using forms::decimal;
using forms::nullable;
using dec = nullable<decimal>;

dec d(const char* text) { return decimal::from_string(text); }
// Null is tested first because dereferencing a null nullable throws.
std::string text(const dec& x) { return x.is_null() ? "null" : (*x).to_string(); }

TEST(nullable, a_null_operand_makes_the_result_null) {
  // One null operand decides the result before the arithmetic is done: null * 0 is null and not 0,
  // and null / 0 does not raise the division error.
  const dec null;
  const dec two = d("2");
  struct case_ {
    const char* name;
    dec result;
    const char* expected;
  };
  const std::optional<decimal> column_null;  // what get_item_decimal gives for an empty cell
  const case_ cases[] = {
      {"2 + 3", two + d("3"), "5"},
      {"null + 3", null + d("3"), "null"},
      {"2 - null", two - null, "null"},
      {"null * 0", null * 0, "null"},
      {"product with an empty column", two * column_null, "null"},
      {"7 / 2 is exact", d("7") / 2, "3.5"},
      {"null / 0 is null, no error", null / 0, "null"},
      {"null + 1 stays null", null + 1, "null"},
      {"-null", -null, "null"},
      {"0.1 + 0.2", d("0.1") + d("0.2"), "0.3"},
      {"money times a quantity", d("35.50") * d("3"), "106.5"},
  };
  for (const case_& c : cases) EXPECT_EQ(text(c.result), c.expected) << c.name;
  EXPECT_THROW(two / 0, forms::runtime_error) << "a division by zero without a null operand is the runtime error";
}

TEST(nullable, whole_numbers_stay_whole_and_their_quotient_is_exact) {
  const nullable<long long> rows = 7;
  // The different widths are deliberate: a sum takes the wider type, while a quotient becomes a
  // decimal so that 7 / 2 keeps its half.
  const nullable<std::int16_t> two = std::int16_t{2};
  static_assert(std::is_same_v<decltype(rows + two), nullable<long long>>);
  static_assert(std::is_same_v<decltype(rows / two), nullable<decimal>>);
  EXPECT_EQ(*(rows * two), 14);
  EXPECT_EQ(text(rows / two), "3.5");
  EXPECT_TRUE((rows - nullable<long long>()).is_null());
  nullable<long long> i = 1;
  i += 1;
  EXPECT_EQ(*i, 2);
  // Adding null in place wipes out the stored 2; the variable does not keep its old number.
  i += nullable<long long>();
  EXPECT_TRUE(i.is_null());
}

TEST(nullable, comparisons_with_null_are_never_true) {
  const dec null;
  const dec one = d("1");
  // Logic has three values. Negating null leaves null, so neither null < 1 nor its negation takes
  // the branch. A known operand can still settle the result: false and null is false, true or null
  // is true.
  struct case_ {
    const char* name;
    nullable<bool> condition;
    bool taken;  // if (condition) takes the then-branch
  };
  const case_ cases[] = {
      {"1 = 1", one == d("1.00"), true},
      {"1 < 2", one < 2, true},
      {"null = null", null == null, false},
      {"null < 1", null < one, false},
      {"not (null < 1)", !(null < one), false},
      {"null <> 1", null != one, false},
      {"false and null", (one > 2) && (null < one), false},
      {"true or null", (one < 2) || (null < one), true},
      {"not (true and null)", !((one < 2) && (null < one)), false},
  };
  for (const case_& c : cases) EXPECT_EQ(static_cast<bool>(c.condition), c.taken) << c.name;
  // The conversion to bool gives false for both null and false, so is_null() is needed to tell
  // them apart.
  EXPECT_TRUE((null == null).is_null());
  EXPECT_FALSE(((one > 2) && (null < one)).is_null()) << "false and null is false";
}

TEST(nullable, storing_into_a_whole_number_truncates_the_whole_expression) {
  // lx + (a − b) / 2 into an integer: trunc(10 + (−3 − 0) / 2) = trunc(8.5) = 8, not 10 + trunc(−1.5) = 9.
  const nullable<long long> lx = 10, a = -3, b = 0;
  // The quotient stays a decimal until the end, and only the final sum is cut.
  EXPECT_EQ(*forms::truncate<std::int16_t>(lx + (a - b) / 2), 8);
  struct case_ {
    // The fraction is cut towards zero first, then the low bits are kept: 40000 - 65536 = -25536
    // in 16 bits, and 4294967297 is 2^32 + 1, which leaves 1 in either width.
    const char* number;
    long long as_int16;
    long long as_int32;
  };
  const case_ cases[] = {
      {"3.99", 3, 3}, {"-3.99", -3, -3}, {"0.5", 0, 0}, {"-0.5", 0, 0},
      {"40000", -25536, 40000},                    // a 16-bit integer keeps the low 16 bits
      {"4294967297.7", 1, 1},                      // and a 32-bit long its low 32 bits
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(forms::truncate<std::int16_t>(decimal::from_string(c.number)), c.as_int16);
    EXPECT_EQ(forms::truncate<std::int32_t>(decimal::from_string(c.number)), c.as_int32);
  }
  EXPECT_TRUE(forms::truncate<std::int16_t>(dec()).is_null()) << "null stays null";
  // A plain whole number wraps the same way: 70000 - 65536 = 4464.
  EXPECT_EQ(forms::truncate<std::int16_t>(70000LL), 4464);
}

TEST(nullable, reads_and_becomes_a_runtime_value) {
  const dec null;
  EXPECT_EQ(null.value_or(decimal(0)), decimal(0));
  EXPECT_THROW(*null, forms::runtime_error);
  EXPECT_TRUE(null.to_value().is_null());
  // A null keeps its type on the way into a value, so the receiver can still tell it was a
  // decimal.
  EXPECT_EQ(null.to_value().type(), forms::value_type::decimal);
  EXPECT_EQ(d("12.5").to_value(), forms::value(decimal::from_string("12.5")));
  EXPECT_EQ(nullable<std::int16_t>(std::int16_t{3}).to_value().type(), forms::value_type::integer);
  const std::optional<decimal> from_grid = decimal(4);
  // The element type is deduced from the optional, so a cell read from a grid can enter null-aware
  // arithmetic without naming it.
  EXPECT_EQ(text(nullable(from_grid) * 2), "8");
}

}  // namespace
