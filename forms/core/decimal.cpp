/*
 * Does decimal arithmetic on a sign and an unsigned magnitude. Sums and products are worked out
 * exactly in a 256-bit u256, after align has brought both operands of a sum to one scale; fit then
 * cuts the result to the allowed digits and decimals, and from_raw stores it. Division instead
 * builds its quotient digit by digit in 128 bits. Stored mantissas stay below 10^28, and the
 * widths of the intermediate results rely on that, so new results should be built through fit or
 * from_raw.
 */
#include "forms/core/decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "forms/core/error.h"

namespace forms {

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

constexpr std::array<u128, 39> make_pow10() {
  std::array<u128, 39> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}
constexpr std::array<u128, 39> pow10 = make_pow10();
constexpr u128 limit = pow10[decimal::max_digits];  // 10^28: every mantissa stays below it

[[noreturn]] void throw_overflow() {
  throw runtime_error(error_kind::conversion, "数值溢出：超过 28 位数字");
}

// Unsigned 256-bit magnitude for the exact intermediate results of +, −, × and alignment.
struct u256 {
  std::array<std::uint64_t, 4> w{};  // least significant word first

  static u256 of(u128 v) {
    u256 r;
    r.w[0] = static_cast<std::uint64_t>(v);
    r.w[1] = static_cast<std::uint64_t>(v >> 64);
    return r;
  }
  bool fits128() const { return w[2] == 0 && w[3] == 0; }
  u128 low128() const { return (static_cast<u128>(w[1]) << 64) | w[0]; }
};

int cmp(const u256& a, const u256& b) {
  for (int i = 3; i >= 0; --i) {
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  }
  return 0;
}

u256 add(const u256& a, const u256& b) {
  u256 r;
  u128 carry = 0;
  for (int i = 0; i < 4; ++i) {
    u128 s = static_cast<u128>(a.w[i]) + b.w[i] + carry;
    r.w[i] = static_cast<std::uint64_t>(s);
    carry = s >> 64;
  }
  return r;
}

u256 sub(const u256& a, const u256& b) {  // a >= b
  u256 r;
  std::uint64_t borrow = 0;
  for (int i = 0; i < 4; ++i) {
    // Widened to 128 bits because a full word plus the borrow is 2^64, which a 64-bit sum would
    // wrap to 0.
    u128 bi = static_cast<u128>(b.w[i]) + borrow;
    u128 ai = a.w[i];
    if (ai >= bi) {
      r.w[i] = static_cast<std::uint64_t>(ai - bi);
      borrow = 0;
    } else {
      r.w[i] = static_cast<std::uint64_t>((ai + (static_cast<u128>(1) << 64)) - bi);
      borrow = 1;
    }
  }
  return r;
}

u256 mul_u64(const u256& a, std::uint64_t m) {  // callers keep the product below 2^256
  u256 r;
  u128 carry = 0;
  for (int i = 0; i < 4; ++i) {
    // The largest word product plus the largest carry still fits 128 bits: (2^64−1)^2 + (2^64−1)
    // is below 2^128.
    u128 p = static_cast<u128>(a.w[i]) * m + carry;
    r.w[i] = static_cast<std::uint64_t>(p);
    carry = p >> 64;
  }
  return r;
}

// Multiplies b by the low and the high half of a and adds the second product one word higher. That
// product is below 2^192, so its top word is zero and the shift loses nothing.
u256 mul128(u128 a, u128 b) {
  const std::uint64_t al = static_cast<std::uint64_t>(a), ah = static_cast<std::uint64_t>(a >> 64);
  u256 r = mul_u64(u256::of(b), al);
  if (ah != 0) {
    u256 hi = mul_u64(u256::of(b), ah);
    // shift left by one word
    u256 sh;
    sh.w[1] = hi.w[0];
    sh.w[2] = hi.w[1];
    sh.w[3] = hi.w[2];
    r = add(r, sh);
  }
  return r;
}

std::uint64_t divmod_u64(u256& a, std::uint64_t d) {  // a /= d, returns the remainder
  u128 rem = 0;
  for (int i = 3; i >= 0; --i) {
    // rem is below d, so the shifted value fits 128 bits and the quotient fits one word. d must
    // not be zero.
    u128 cur = (rem << 64) | a.w[i];
    a.w[i] = static_cast<std::uint64_t>(cur / d);
    rem = cur % d;
  }
  return static_cast<std::uint64_t>(rem);
}

u256 mul_pow10(u256 a, int k) {
  while (k > 0) {
    // 10^19 is the largest power of ten below 2^64, the limit of a mul_u64 factor; k = 28 goes as
    // 10^19 and then 10^9.
    int step = k > 19 ? 19 : k;
    a = mul_u64(a, static_cast<std::uint64_t>(pow10[step]));
    k -= step;
  }
  return a;
}

u256 div_pow10(u256 a, int k) {  // truncating
  while (k > 0) {
    int step = k > 19 ? 19 : k;
    divmod_u64(a, static_cast<std::uint64_t>(pow10[step]));
    k -= step;
  }
  return a;
}

// Counts decimal digits, 0 for zero. A value of 2^128 or more has at least 39 digits, so cutting
// 19 at a time leaves a nonzero rest and the count stays exact.
int digits(u256 a) {
  int n = 0;
  while (!a.fits128()) {
    divmod_u64(a, static_cast<std::uint64_t>(pow10[19]));
    n += 19;
  }
  u128 v = a.low128();
  while (v != 0) {
    v /= 10;
    ++n;
  }
  return n;
}

// Drops k ≥ 1 trailing digits, rounding half-up: only the first dropped digit decides.
u256 drop_half_up(u256 a, int k) {
  // 12350 with k = 2 becomes 1235, then 123 with first = 5, and so 124; 12349 gives 123.
  a = div_pow10(a, k - 1);
  std::uint64_t first = divmod_u64(a, 10);
  if (first >= 5) a = add(a, u256::of(1));
  return a;
}

u128 magnitude(i128 m) { return m < 0 ? static_cast<u128>(-m) : static_cast<u128>(m); }

}  // namespace

// Builds a decimal from an exact magnitude and scale: keeps at most 28 digits and 28 decimals,
// rounding half-up in the last kept decimal; a whole part of more than 28 digits overflows.
static decimal fit(bool negative, u256 mag, int scale) {
  if (scale < 0) {
    mag = mul_pow10(mag, -scale);  // only whole numbers of at most 28 digits get here
    scale = 0;
  }
  // Decimals beyond max_scale go in any case, and more if the digits still exceed 28: 40 digits at
  // scale 20 drop 12 and end at scale 8.
  int drop = scale > decimal::max_scale ? scale - decimal::max_scale : 0;
  int n = digits(mag);
  if (n - drop > decimal::max_digits) drop = n - decimal::max_digits;
  if (drop > scale) throw_overflow();
  if (drop > 0) {
    mag = drop_half_up(mag, drop);
    scale -= drop;
  }
  // The carried value is exactly 10^28, so dividing by 10 loses nothing but costs one decimal; at
  // scale 0 there is none to give up.
  if (cmp(mag, u256::of(limit)) >= 0) {  // a carry made 10^28
    if (scale == 0) throw_overflow();
    divmod_u64(mag, 10);
    --scale;
  }
  i128 m = static_cast<i128>(mag.low128());
  return decimal::from_raw(negative ? -m : m, scale);
}

decimal::decimal(int v) : mant_(v) {}
decimal::decimal(long v) : mant_(v) {}
decimal::decimal(long long v) : mant_(v) {}

decimal decimal::from_raw(__int128 mantissa, int scale) {
  u128 mag = magnitude(mantissa);
  // fit ends by calling from_raw with values that pass this test, so the two don't call each other
  // endlessly.
  if (scale >= 0 && scale <= max_scale && mag < limit) {
    decimal d;
    d.mant_ = mantissa;
    d.scale_ = mantissa == 0 ? 0 : scale;
    return d;
  }
  // A negative scale appends zeros: 12 at scale -3 is 12000, five digits. This is checked before
  // fit multiplies, since a large count could exceed 256 bits.
  if (scale < 0 && digits(u256::of(mag)) - scale > max_digits) throw_overflow();
  return fit(mantissa < 0, u256::of(mag), scale);
}

std::optional<decimal> decimal::parse(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  if (b == e) return std::nullopt;
  bool negative = false;
  if (text[b] == '+' || text[b] == '-') {
    negative = text[b] == '-';
    ++b;
  }
  std::string_view whole, frac;
  std::size_t i = b;
  while (i < e && text[i] >= '0' && text[i] <= '9') ++i;
  whole = text.substr(b, i - b);
  if (i < e && text[i] == '.') {
    std::size_t f = ++i;
    while (i < e && text[i] >= '0' && text[i] <= '9') ++i;
    frac = text.substr(f, i - f);
  }
  // Any leftover character rejects the text, as does a point without digits; "5." and ".5" both
  // pass.
  if (i != e || (whole.empty() && frac.empty())) return std::nullopt;
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  if (whole.size() > static_cast<std::size_t>(max_digits)) return std::nullopt;
  // Trailing zeros of the fraction go first when the number would not fit otherwise.
  while (!frac.empty() && frac.back() == '0' &&
         (whole.size() + frac.size() > static_cast<std::size_t>(max_digits) ||
          frac.size() > static_cast<std::size_t>(max_scale)))
    frac.remove_suffix(1);
  // Take at most 28 significant digits and 28 decimals; the first digit left over rounds half-up.
  u256 mag;
  int scale = 0;
  int significant = 0;
  bool stopped = false;
  std::uint64_t rounding_digit = 0;
  auto take = [&](char c, bool fractional) {
    if (stopped) return;
    const int d = c - '0';
    if (significant == max_digits || (fractional && scale == max_scale)) {
      stopped = true;
      rounding_digit = static_cast<std::uint64_t>(d);
      return;
    }
    // Zeros before the first nonzero digit don't use up the 28 significant digits but still count
    // as decimals: 0.005 gives mag 5, significant 1, scale 3.
    if (significant > 0 || d != 0) {
      mag = add(mul_u64(mag, 10), u256::of(static_cast<u128>(d)));
      ++significant;
    }
    if (fractional) ++scale;
  };
  for (char c : whole) take(c, false);
  for (char c : frac) take(c, true);
  if (rounding_digit >= 5) mag = add(mag, u256::of(1));
  // Rounding can carry a whole part of 28 nines up to 10^28, which fit reports by throwing; parse
  // turns that into nullopt.
  try {
    return fit(negative, mag, scale);
  } catch (const runtime_error&) {
    return std::nullopt;
  }
}

decimal decimal::from_string(std::string_view text) {
  if (auto d = parse(text)) return *d;
  throw runtime_error(error_kind::conversion, "不能把“" + std::string(text) + "”转换为数值");
}

decimal decimal::from_double(double v) {
  if (!std::isfinite(v)) throw runtime_error(error_kind::conversion, "不能把非有限的数转换为数值");
  if (v == 0) return decimal();
  char buf[64];
  // 14 decimals after the leading digit give 15 significant digits, which hides binary noise such
  // as that of 0.1.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));  // "-1.23456789012345e+02"
  bool negative = false;
  if (s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  std::size_t epos = s.find('e');
  std::uint64_t mant = 0;
  for (char c : s.substr(0, epos)) {
    if (c != '.') mant = mant * 10 + static_cast<std::uint64_t>(c - '0');
  }
  int exponent = 0;
  std::string_view es = s.substr(epos + 1);
  if (es.front() == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), exponent);
  int scale = 14 - exponent;
  // The 15 digits plus -scale zeros must fit in 28, so magnitudes from 10^28 on overflow.
  if (scale < 0 && 15 - scale > max_digits) throw_overflow();
  if (scale > 60) return decimal();  // far below the smallest decimal
  decimal d = fit(negative, u256::of(mant), scale);
  // Shortest form: drop the trailing zeros the fixed 15 digits brought.
  i128 m = d.mant_;
  int sc = d.scale_;
  // 0.1 arrives as 100000000000000 at scale 15 and ends as 1 at scale 1.
  while (sc > 0 && m % 10 == 0) {
    m /= 10;
    --sc;
  }
  return from_raw(m, sc);
}

std::string decimal::to_string() const {
  i128 m = mant_;
  int sc = scale_;
  while (sc > 0 && m % 10 == 0) {
    m /= 10;
    --sc;
  }
  return from_raw(m, sc).to_fixed(sc);
}

std::string decimal::to_fixed(int decimals) const {
  if (decimals < 0) decimals = 0;
  decimal r = round(decimals);
  std::string digits_text;
  u128 mag = magnitude(r.mant_);
  if (mag == 0) digits_text = "0";
  while (mag != 0) {
    digits_text.insert(digits_text.begin(), static_cast<char>('0' + static_cast<int>(mag % 10)));
    mag /= 10;
  }
  // Pad to the requested decimals, then put the point.
  digits_text.append(static_cast<std::size_t>(decimals - r.scale_), '0');
  // The point needs a digit before it: 0.05 with 3 decimals is "50" here, becomes "0050" and then
  // "0.050".
  if (digits_text.size() <= static_cast<std::size_t>(decimals))
    digits_text.insert(0, static_cast<std::size_t>(decimals) + 1 - digits_text.size(), '0');
  if (decimals > 0) digits_text.insert(digits_text.size() - static_cast<std::size_t>(decimals), 1, '.');
  // The sign comes from the rounded value, so -0.004 with 2 decimals prints "0.00".
  if (r.mant_ < 0) digits_text.insert(0, 1, '-');
  return digits_text;
}

decimal decimal::round(int decimals) const {
  if (decimals >= scale_ || mant_ == 0) return *this;
  // With a negative count fit multiplies the zeros back: 1250 rounded to -2 becomes 13 at scale
  // -2, then 1300.
  u256 mag = drop_half_up(u256::of(magnitude(mant_)), scale_ - decimals);
  return fit(mant_ < 0, mag, decimals);
}

decimal decimal::trunc(int decimals) const {
  if (decimals >= scale_ || mant_ == 0) return *this;
  u256 mag = div_pow10(u256::of(magnitude(mant_)), scale_ - decimals);
  return fit(mant_ < 0, mag, decimals);
}

long long decimal::to_long_long() const {
  decimal t = trunc(0);
  const i128 m = t.mant_;  // scale 0 after trunc
  if (m > std::numeric_limits<long long>::max() || m < std::numeric_limits<long long>::min())
    throw runtime_error(error_kind::conversion, "数 " + to_string() + " 超出整数的范围");
  return static_cast<long long>(m);
}

double decimal::to_double() const {
  std::string s = to_string();
  double v = 0;
  // Parsing the text rounds once, to the nearest double; dividing the mantissa by a power of ten
  // could round more than once.
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

decimal decimal::operator-() const {
  decimal d = *this;
  d.mant_ = -d.mant_;
  return d;
}

namespace {

// Magnitudes of both operands at their common scale.
struct aligned {
  u256 a, b;
  int scale;
};

// Scales up the operand with fewer decimals; both magnitudes stay below 10^56, far inside 256
// bits, so no digit is lost before fit rounds.
aligned align(const decimal& x, const decimal& y) {
  int s = x.scale() > y.scale() ? x.scale() : y.scale();
  return {mul_pow10(u256::of(magnitude(x.mantissa())), s - x.scale()),
          mul_pow10(u256::of(magnitude(y.mantissa())), s - y.scale()), s};
}

}  // namespace

decimal operator+(const decimal& a, const decimal& b) {
  aligned al = align(a, b);
  bool na = a.mant_ < 0, nb = b.mant_ < 0;
  if (na == nb) return fit(na, add(al.a, al.b), al.scale);
  int c = cmp(al.a, al.b);
  if (c == 0) return decimal();
  // sub needs the larger magnitude first, and the result takes that operand's sign: 1.5 + -2.25
  // aligns to 150 and 225 and gives -0.75.
  return c > 0 ? fit(na, sub(al.a, al.b), al.scale) : fit(nb, sub(al.b, al.a), al.scale);
}

decimal operator-(const decimal& a, const decimal& b) { return a + (-b); }

decimal operator*(const decimal& a, const decimal& b) {
  if (a.mant_ == 0 || b.mant_ == 0) return decimal();
  return fit((a.mant_ < 0) != (b.mant_ < 0), mul128(magnitude(a.mant_), magnitude(b.mant_)), a.scale_ + b.scale_);
}

decimal operator/(const decimal& a, const decimal& b) {
  if (b.mant_ == 0) throw_division_by_zero();
  if (a.mant_ == 0) return decimal();
  const u128 A = magnitude(a.mant_), B = magnitude(b.mant_);
  int s = a.scale_;
  if (b.scale_ > s) s = b.scale_;
  if (decimal::division_scale > s) s = decimal::division_scale;
  // a/b = (A/B)·10^(sb−sa); the mantissa at scale s is A·10^e / B with e = s + sb − sa ≥ 0.
  const int e = s + b.scale_ - a.scale_;
  u128 q = A / B, r = A % B;
  int k = 0;
  // Long division, one quotient digit per round. It stops after e digits or once q has 28 digits,
  // so q and r * 10 stay within 128 bits.
  while (k < e && q < pow10[decimal::max_digits - 1]) {
    r *= 10;
    q = q * 10 + r / B;
    r %= B;
    ++k;
  }
  // Each of the e - k digits not produced is a decimal given up; below zero even the whole part
  // has more than 28 digits.
  int scale = s - (e - k);
  if (scale < 0) throw_overflow();
  // The next digit decides the rounding: 2/3 has 6666666666666666 at scale 16 and a next digit 6,
  // so it ends in 7.
  if ((r * 10) / B >= 5) ++q;
  if (q >= limit) {
    if (scale == 0) throw_overflow();
    q /= 10;
    --scale;
  }
  while (scale > 0 && q % 10 == 0) {
    q /= 10;
    --scale;
  }
  i128 m = static_cast<i128>(q);
  return decimal::from_raw((a.mant_ < 0) != (b.mant_ < 0) ? -m : m, scale);
}

// Equality compares values, so 1.5 and 1.50 are equal although their scale() differs.
bool operator==(const decimal& a, const decimal& b) { return (a <=> b) == 0; }

std::strong_ordering operator<=>(const decimal& a, const decimal& b) {
  int sa = a.sign(), sb = b.sign();
  if (sa != sb) return sa <=> sb;
  aligned al = align(a, b);
  int c = cmp(al.a, al.b);
  // Among negatives the larger magnitude is the smaller number.
  if (sa < 0) c = -c;
  return c <=> 0;
}

}  // namespace forms
