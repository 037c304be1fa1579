#pragma once
// Exact decimal numbers: a 128-bit integer mantissa scaled by 10^-scale, at most 28 significant
// digits and 28 decimals. Never a binary floating-point value.
//
// +, − and × are exact (a sum keeps the larger scale of its operands, a product the sum of both).
// A result that would need more than 28 digits keeps its 28 leading ones, rounded half-up in the
// last decimal kept; when its whole part alone needs more than 28 digits it is an overflow, which
// throws forms::runtime_error(error_kind::conversion). Division by zero throws the runtime's
// division-by-zero error.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace forms {

class decimal {
 public:
  static constexpr int max_digits = 28;
  static constexpr int max_scale = 28;
  // Scale of a quotient when neither operand forces more: a / b keeps
  // max(scale(a), scale(b), division_scale) decimals, rounded half-up, trailing zeros removed.
  static constexpr int division_scale = 16;

  constexpr decimal() = default;
  decimal(int v);
  decimal(long v);
  decimal(long long v);

  // "12", "-3.50", "+0.1", ".5", " 7 " (blanks and tabs around are allowed); nothing else: no
  // exponent, no thousands separators. More than 28 decimals are rounded half-up; nullopt when not
  // a number or when the whole part has more than 28 digits.
  static std::optional<decimal> parse(std::string_view text);
  // Parse that throws forms::runtime_error(conversion) on bad text.
  static decimal from_string(std::string_view text);
  // The nearest decimal with at most 15 significant digits (for values that arrive as doubles).
  static decimal from_double(double v);
  // mantissa · 10^-scale; a mantissa of more than 28 digits is rounded (or overflows) as above.
  static decimal from_raw(__int128 mantissa, int scale);

  // Shortest exact text: "120", "35.5", "-0.25", "0". Never an exponent.
  std::string to_string() const;
  // Fixed number of decimals, rounded half-up: to_fixed(2) of 35.5 is "35.50".
  std::string to_fixed(int decimals) const;

  // To `decimals` decimals (a negative count rounds to tens, hundreds …); nothing changes when the
  // number has no more decimals than that.
  decimal round(int decimals) const;  // half-up (away from zero on .5)
  decimal trunc(int decimals = 0) const;  // toward zero
  long long to_long_long() const;         // truncated toward zero; throws when out of range
  double to_double() const;
  int scale() const { return scale_; }
  __int128 mantissa() const { return mant_; }
  bool is_zero() const { return mant_ == 0; }
  int sign() const { return mant_ < 0 ? -1 : (mant_ > 0 ? 1 : 0); }

  decimal operator-() const;
  friend decimal operator+(const decimal& a, const decimal& b);
  friend decimal operator-(const decimal& a, const decimal& b);
  friend decimal operator*(const decimal& a, const decimal& b);
  friend decimal operator/(const decimal& a, const decimal& b);  // throws on division by zero
  decimal& operator+=(const decimal& b) { return *this = *this + b; }
  decimal& operator-=(const decimal& b) { return *this = *this - b; }
  decimal& operator*=(const decimal& b) { return *this = *this * b; }
  decimal& operator/=(const decimal& b) { return *this = *this / b; }

  friend bool operator==(const decimal& a, const decimal& b);
  friend std::strong_ordering operator<=>(const decimal& a, const decimal& b);

 private:
  __int128 mant_ = 0;
  int scale_ = 0;
};

}  // namespace forms
