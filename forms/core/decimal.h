#pragma once
// Exact decimal numbers: a 128-bit integer mantissa scaled by 10^-scale, at most 28 significant
// digits. Never a binary floating-point value.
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

  // "12", "-3.50", "+0.1", " 7 " (blanks around are allowed); nothing else. nullopt when not a number
  // or out of range.
  static std::optional<decimal> parse(std::string_view text);
  // Parse that throws forms::runtime_error(conversion) on bad text.
  static decimal from_string(std::string_view text);
  // The nearest decimal with at most 15 significant digits (for values that arrive as doubles).
  static decimal from_double(double v);
  static decimal from_raw(__int128 mantissa, int scale);

  // Shortest exact text: "120", "35.5", "-0.25". Never an exponent.
  std::string to_string() const;
  // Fixed number of decimals, rounded half-up: to_fixed(2) of 35.5 is "35.50".
  std::string to_fixed(int decimals) const;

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
