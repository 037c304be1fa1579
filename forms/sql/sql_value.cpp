/*
 * Turns the text that ODBC delivers into typed values. value_from_sql_text picks a reader for the
 * wanted type, and natural_value_type supplies that type from the ODBC code of a column. Decimals
 * go through parse_sql_number, and whole numbers fall back on it when they are written with a
 * point or an exponent. Text that cannot be read gives nullopt, with a message quoting it where
 * the caller passed an error string.
 */
#include "forms/sql/sql_value.h"

#include <sql.h>
#include <sqlext.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace forms {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<long long> parse_whole(std::string_view s) {
  s = trim(s);
  // from_chars accepts a minus sign but no plus sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Counts only when the whole text was consumed: 12.0 stops at the point and goes on to the
  // decimal path.
  if (ec == std::errc() && p == s.data() + s.size() && !s.empty()) return v;
  // "12.0", "1e3": whole numbers written as decimals.
  auto d = parse_sql_number(s);
  if (!d) return std::nullopt;
  decimal t = d->trunc(0);
  // 12.5 truncates to 12, differs from the original and is refused; 12.0 passes as 12.
  if (!(t == *d)) return std::nullopt;
  // A decimal can be larger than a long long, so an exception from the conversion is reported as
  // unreadable input.
  try {
    return t.to_long_long();
  } catch (...) {
    return std::nullopt;
  }
}

std::string quoted(std::string_view s) {
  std::string r = "\"";
  // Keeps a long text from filling the message; the limit of 60 counts bytes.
  r.append(s.substr(0, 60));
  if (s.size() > 60) r += "...";
  return r + "\"";
}

}  // namespace

std::optional<decimal> parse_sql_number(std::string_view text) {
  std::string_view s = trim(text);
  if (s.empty()) return std::nullopt;
  std::size_t e = s.find_first_of("eE");
  if (e == std::string_view::npos) return decimal::parse(s);
  // Mantissa and exponent, scaled exactly.
  std::string_view mant = s.substr(0, e), ex = s.substr(e + 1);
  if (!ex.empty() && ex.front() == '+') ex.remove_prefix(1);
  int exponent = 0;
  auto [p, ec] = std::from_chars(ex.data(), ex.data() + ex.size(), exponent);
  // The exponent must be a complete number that fits an int, so 1e, 1e5x and 1e99999999999 are
  // refused.
  if (ec != std::errc() || p != ex.data() + ex.size() || ex.empty()) return std::nullopt;
  bool neg = false;
  if (!mant.empty() && (mant.front() == '-' || mant.front() == '+')) {
    neg = mant.front() == '-';
    mant.remove_prefix(1);
  }
  std::string digits;
  int scale = 0;
  bool seen_point = false, any = false;
  for (char c : mant) {
    if (c == '.') {
      if (seen_point) return std::nullopt;
      seen_point = true;
    } else if (c >= '0' && c <= '9') {
      any = true;
      digits += c;
      if (seen_point) ++scale;
    } else {
      return std::nullopt;
    }
  }
  if (!any) return std::nullopt;
  // The value is digits divided by 10 to the power of scale. 1.5e-07 gives digits 15 with scale 1
  // + 7 = 8; 1.0e+20 gives digits 10 with scale 1 - 20 = -19.
  scale -= exponent;
  // Drop leading zeros and, where the scale allows, trailing zeros.
  std::size_t lead = digits.find_first_not_of('0');
  digits = lead == std::string::npos ? std::string("0") : digits.substr(lead);
  // 1.500e1 starts as 1500 with scale 2 and ends as 15 with scale 0. Doing this before the limit
  // check keeps needless zeros from counting against it.
  while (scale > 0 && digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    --scale;
  }
  // Zero leaves before the padding below, whatever its exponent, and loses its sign.
  if (digits == "0") return decimal();
  // A decimal gets no negative scale here, so zeros are written out instead: 10 with scale -19
  // becomes a 21-digit number with scale 0.
  while (scale < 0) {
    digits += '0';
    ++scale;
  }
  // Must come before the accumulation: a __int128 holds any number of 38 digits, so max_digits
  // cannot grow past that without a wider type.
  if (scale > decimal::max_scale || static_cast<int>(digits.size()) > decimal::max_digits) return std::nullopt;
  __int128 m = 0;
  for (char c : digits) m = m * 10 + (c - '0');
  return decimal::from_raw(neg ? -m : m, scale);
}

value_type natural_value_type(int sql_type) {
  switch (sql_type) {
    case SQL_BIT:
      return value_type::boolean;
    case SQL_TINYINT:
    case SQL_SMALLINT:
      return value_type::integer;
    case SQL_INTEGER:
      return value_type::long_;
    case SQL_BIGINT:
      return value_type::longlong;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return value_type::decimal;
    // SQL_DATE, SQL_TIME and SQL_TIMESTAMP are the ODBC 2 codes, accepted beside their ODBC 3
    // counterparts.
    case SQL_DATE:
    case SQL_TYPE_DATE:
      return value_type::date;
    case SQL_TIME:
    case SQL_TYPE_TIME:
      return value_type::time;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
      return value_type::datetime;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return value_type::blob;
    default:
      // Character types land here, and so does a code not listed above, which is then kept as its
      // text.
      return value_type::string;
  }
}

std::optional<value> value_from_sql_text(std::string_view text, value_type t, std::string* error) {
  auto fail = [&](const char* what) -> std::optional<value> {
    if (error) *error = "cannot read " + quoted(text) + " as " + what;
    return std::nullopt;
  };
  // Stands before the empty test, so an empty string stays a string; surrounding blanks are kept
  // as well.
  if (t == value_type::string || t == value_type::none) return value(std::string(text));
  if (trim(text).empty()) return value::null(t);
  switch (t) {
    case value_type::boolean: {
      std::string_view s = trim(text);
      // Only these exact spellings count, so True is refused, while -1 is read as true.
      if (s == "1" || s == "t" || s == "true" || s == "T" || s == "TRUE" || s == "-1") return value(true);
      if (s == "0" || s == "f" || s == "false" || s == "F" || s == "FALSE") return value(false);
      return fail("a boolean");
    }
    case value_type::integer: {
      auto v = parse_whole(text);
      // parse_whole returns 64 bits, so the range is tested before narrowing: 40000 is refused,
      // where the cast would give -25536.
      if (!v || *v < std::numeric_limits<std::int16_t>::min() || *v > std::numeric_limits<std::int16_t>::max()) {
        return fail("an integer");
      }
      return value::integer(static_cast<std::int16_t>(*v));
    }
    case value_type::long_: {
      auto v = parse_whole(text);
      if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max()) {
        return fail("a long");
      }
      return value::long_(static_cast<std::int32_t>(*v));
    }
    case value_type::longlong: {
      auto v = parse_whole(text);
      if (!v) return fail("a long long");
      return value(*v);
    }
    case value_type::decimal: {
      auto d = parse_sql_number(text);
      if (!d) return fail("a decimal");
      return value(*d);
    }
    case value_type::double_: {
      // strtod needs a terminated string, which a string_view does not promise.
      std::string s(trim(text));
      char* end = nullptr;
      double d = std::strtod(s.c_str(), &end);
      // Characters left over after the number, as in 1.5x, make the text unreadable.
      if (end != s.c_str() + s.size()) return fail("a double");
      return value(d);
    }
    case value_type::date: {
      if (auto d = date::parse(trim(text))) return value(*d);
      // A text that is not a plain date may still be a full timestamp, of which only the date part
      // is kept. The time case below does the same for the time part.
      if (auto dt = datetime::parse(trim(text))) return value(dt->date());
      return fail("a date");
    }
    case value_type::time: {
      if (auto tm = time::parse(trim(text))) return value(*tm);
      if (auto dt = datetime::parse(trim(text))) return value(dt->time());
      return fail("a time");
    }
    case value_type::datetime: {
      if (auto dt = datetime::parse(trim(text))) return value(*dt);
      return fail("a datetime");
    }
    case value_type::blob:
      return value(blob(text.begin(), text.end()));
    default:
      return fail("this type");
  }
}

}  // namespace forms
