/*
 * Keeps a column's cells in typed vectors indexed by row id and converts values on the way in and
 * out. Text from the database enters through put_text, which parses the common forms itself and
 * hands the rest to the SQL reader and then to put. get, to_xv and compare read the cells back and
 * test the null flag first, because a null cell may still hold its old number. Datetimes are
 * packed as microseconds counted from day number zero, and a negative decimal scale says that the
 * value lives in the side table. dw_convert and exceeds_width work on single values and touch no
 * column.
 */
#include "forms/dw/storage_p.h"

#include "forms/sql/sql_value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace forms::detail {

namespace {
constexpr long long us_per_day = 86400LL * 1000000LL;
long long dt_us(const datetime& d) { return d.date().day_number() * us_per_day + d.time().microseconds_of_day(); }
// Expects microseconds within one day: the hours are not wrapped, so a larger count would give an
// hour above 23.
forms::time t_of(long long us) {
  return forms::time(int(us / 3600000000LL), int(us / 60000000LL % 60), int(us / 1000000 % 60), int(us % 1000000));
}
datetime dt_of(long long us) {
  // Rounds the day down, not towards zero, so that the rest handed to t_of is never negative. For
  // us = -1 the day is -1 and the rest 86399999999, which is 23:59:59.999999 of the day before day
  // zero.
  long long day = us >= 0 ? us / us_per_day : -((-us + us_per_day - 1) / us_per_day);
  return datetime(date::from_day_number(static_cast<long>(day)), t_of(us - day * us_per_day));
}
}  // namespace

void dw_column_data::resize(std::size_t n) {
  // Added cells start out null; existing cells keep their flags. Only the vectors this kind uses
  // grow, so indexing another one is out of bounds.
  flags.resize(n, null_bit);
  switch (kind) {
    case dw_coltype::char_: s.resize(n); break;
    case dw_coltype::number: d.resize(n); break;
    case dw_coltype::decimal:
      i.resize(n);
      scale.resize(n);
      break;
    default: i.resize(n);
  }
}

// Must cover the same vectors as resize for each kind; the number of cells does not change.
void dw_column_data::reserve(std::size_t n) {
  flags.reserve(n);
  switch (kind) {
    case dw_coltype::char_: s.reserve(n); break;
    case dw_coltype::number: d.reserve(n); break;
    case dw_coltype::decimal:
      i.reserve(n);
      scale.reserve(n);
      break;
    default: i.reserve(n);
  }
}

std::size_t dw_column_data::bytes() const {
  // An estimate from capacities, not sizes, so reserved but unused room counts too.
  std::size_t b = flags.capacity() + i.capacity() * 8 + scale.capacity() + d.capacity() * 8 +
                  s.capacity() * sizeof(std::string) + big.size() * (sizeof(decimal) + 32);
  // Text of up to 15 bytes is taken to sit inside the string object, already counted by sizeof; a
  // longer one adds its own heap block with the terminator.
  for (const auto& x : s)
    if (x.capacity() > 15) b += x.capacity() + 1;
  return b;
}

void dw_column_data::set_null(std::uint32_t id) {
  flags[id] |= null_bit;
  if (kind == dw_coltype::char_) {
    // Swapping with an empty string gives the heap buffer back, which clear() would not promise.
    std::string().swap(s[id]);
  } else if (kind == dw_coltype::decimal && scale[id] < 0) {
    // The side table entry goes together with its marker: a scale left at -1 would send
    // get_decimal to an entry that no longer exists.
    big.erase(id);
    scale[id] = 0;
  }
}

void dw_column_data::put_string(std::uint32_t id, std::string&& v) {
  s[id] = std::move(v);
  // Clears the null bit only; the modified bit is left to set_modified, here as in the other
  // setters.
  flags[id] &= static_cast<std::uint8_t>(~null_bit);
}

namespace {

// [+-]digits[.digits], at most 18 digits: the mantissa and the number of decimals.
bool plain_number(std::string_view t, bool allow_point, std::int64_t& mantissa, int& scale) {
  std::size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
  std::int64_t m = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      // Eighteen digits always fit in 64 bits, so m cannot overflow. Leading zeros count towards
      // the limit as well.
      if (++digits > 18) return false;
      m = m * 10 + (c - '0');
      if (point) ++decimals;
    } else if (c == '.' && allow_point && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Refuses empty text, a lone sign and a lone point.
  if (digits == 0) return false;
  mantissa = neg ? -m : m;
  // Zero drops its decimals: "0.00" is stored with scale 0.
  scale = m == 0 ? 0 : decimals;
  return true;
}

// Does not check its input; the caller must have tested both characters with digit.
int two(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

value_type sql_type_of(dw_coltype k) {
  switch (k) {
    case dw_coltype::long_: return value_type::longlong;
    case dw_coltype::number: return value_type::double_;
    case dw_coltype::decimal: return value_type::decimal;
    case dw_coltype::date: return value_type::date;
    case dw_coltype::datetime: return value_type::datetime;
    case dw_coltype::time: return value_type::time;
    default: return value_type::string;
  }
}

}  // namespace

bool dw_column_data::put_text(std::uint32_t id, std::string_view text, bool null, std::string* error) {
  if (null) {
    set_null(id);
    return true;
  }
  // Only the null argument makes a char cell null; empty text is stored as an empty string.
  if (kind == dw_coltype::char_) {
    s[id].assign(text);
    flags[id] &= static_cast<std::uint8_t>(~null_bit);
    return true;
  }
  std::int64_t m = 0;
  int sc = 0;
  switch (kind) {
    case dw_coltype::long_:
      if (plain_number(text, false, m, sc)) {
        i[id] = m;
        flags[id] &= static_cast<std::uint8_t>(~null_bit);
        return true;
      }
      break;
    case dw_coltype::decimal:
      if (plain_number(text, true, m, sc)) {
        // Has to look at the old scale before it is overwritten below, or the side table would
        // keep a stale entry.
        if (scale[id] < 0) big.erase(id);
        i[id] = m;
        scale[id] = static_cast<std::int8_t>(sc);
        flags[id] &= static_cast<std::uint8_t>(~null_bit);
        return true;
      }
      break;
    case dw_coltype::number: {
      double v = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      // The whole text must be consumed. Text with a leading plus or blank, which from_chars does
      // not accept, goes on to the SQL reader.
      if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) {
        d[id] = v;
        flags[id] &= static_cast<std::uint8_t>(~null_bit);
        return true;
      }
      break;
    }
    case dw_coltype::date:
      // The length test comes first, so the fixed positions below are within the text.
      if (text.size() == 10 && text[4] == '-' && text[7] == '-' && digit(text[0]) && digit(text[1]) && digit(text[2]) &&
          digit(text[3]) && digit(text[5]) && digit(text[6]) && digit(text[8]) && digit(text[9])) {
        // d is the day here and hides the column's vector of doubles. For "2024-03-05" the year is
        // 20 * 100 + 24.
        const int y = two(text.data()) * 100 + two(text.data() + 2), mo = two(text.data() + 5), d = two(text.data() + 8);
        // A well-formed but impossible date such as 2024-02-30 is not stored here; the SQL reader
        // decides on it.
        if (date::valid(y, mo, d)) {
          i[id] = date(y, mo, d).day_number();
          flags[id] &= static_cast<std::uint8_t>(~null_bit);
          return true;
        }
      }
      break;
    default: break;
  }
  // Anything else (blanks, exponents, more digits, other date forms, times) as the SQL layer reads it.
  std::string why;
  auto v = value_from_sql_text(text, sql_type_of(kind), &why);
  if (!v) {
    if (error) *error = why;
    return false;
  }
  // put also takes a null result, so text that the reader takes for null ends as a null cell.
  put(id, *v);
  return true;
}

void dw_column_data::put_decimal(std::uint32_t id, const decimal& v) {
  if (scale[id] < 0) big.erase(id);
  __int128 m = v.mantissa();
  // The mantissa is compared in 128 bits before it is narrowed. The scale must fit a signed byte
  // without turning negative, since negative values mark the side table.
  if (m >= std::numeric_limits<std::int64_t>::min() && m <= std::numeric_limits<std::int64_t>::max() && v.scale() <= 127) {
    i[id] = static_cast<std::int64_t>(m);
    scale[id] = static_cast<std::int8_t>(v.scale());
  } else {
    big[id] = v;
    scale[id] = -1;
  }
  flags[id] &= static_cast<std::uint8_t>(~null_bit);
}

decimal dw_column_data::get_decimal(std::uint32_t id) const {
  // at() throws when the entry is missing, so every change of scale or big has to keep the two in
  // step.
  if (scale[id] < 0) return big.at(id);
  return decimal::from_raw(i[id], scale[id]);
}

void dw_column_data::put(std::uint32_t id, const value& v) {
  if (v.is_null()) {
    set_null(id);
    return;
  }
  // The char and decimal setters clear the null bit themselves and return; the other kinds break
  // to the shared line below. The date and time cases dereference the getter's result unchecked,
  // so the value must already be of the column's kind.
  switch (kind) {
    case dw_coltype::char_: put_string(id, v.as_string()); return;
    case dw_coltype::long_: i[id] = v.as_long(); break;
    case dw_coltype::number: d[id] = v.get_double().value_or(0); break;
    case dw_coltype::decimal: put_decimal(id, v.as_decimal()); return;
    case dw_coltype::date: i[id] = v.get_date()->day_number(); break;
    case dw_coltype::datetime: i[id] = dt_us(*v.get_datetime()); break;
    case dw_coltype::time: i[id] = v.get_time()->microseconds_of_day(); break;
  }
  flags[id] &= static_cast<std::uint8_t>(~null_bit);
}

value dw_column_data::get(std::uint32_t id) const {
  if (is_null(id)) {
    switch (kind) {
      case dw_coltype::char_: return value::null(value_type::string);
      case dw_coltype::long_: return value::null(value_type::long_);
      case dw_coltype::number: return value::null(value_type::double_);
      case dw_coltype::decimal: return value::null(value_type::decimal);
      case dw_coltype::date: return value::null(value_type::date);
      case dw_coltype::datetime: return value::null(value_type::datetime);
      case dw_coltype::time: return value::null(value_type::time);
    }
  }
  switch (kind) {
    case dw_coltype::char_: return value(s[id]);
    case dw_coltype::long_: return value(static_cast<long long>(i[id]));
    case dw_coltype::number: return value(d[id]);
    case dw_coltype::decimal: return value(get_decimal(id));
    case dw_coltype::date: return value(date::from_day_number(static_cast<long>(i[id])));
    case dw_coltype::datetime: return value(dt_of(i[id]));
    case dw_coltype::time: return value(t_of(i[id]));
  }
  return value();
}

// Sets the kind and the one field belonging to it. A reused out keeps old contents in its other
// fields, so readers must go by k.
void dw_column_data::to_xv(std::uint32_t id, dw_xv& out) const {
  if (is_null(id)) {
    out.k = dw_xv::kind::null;
    return;
  }
  switch (kind) {
    case dw_coltype::char_:
      out.k = dw_xv::kind::string;
      out.s = s[id];
      return;
    case dw_coltype::long_:
      out.k = dw_xv::kind::number;
      out.n = decimal(static_cast<long long>(i[id]));
      return;
    case dw_coltype::number:
      out.k = dw_xv::kind::number;
      out.n = decimal::from_double(d[id]);
      return;
    case dw_coltype::decimal:
      out.k = dw_xv::kind::number;
      out.n = get_decimal(id);
      return;
    case dw_coltype::date: out.k = dw_xv::kind::date; break;
    case dw_coltype::datetime: out.k = dw_xv::kind::datetime; break;
    case dw_coltype::time: out.k = dw_xv::kind::time; break;
  }
  // The three kinds share t but not its unit: a day number for date, microseconds for datetime and
  // time.
  out.t = i[id];
}

int dw_column_data::compare(std::uint32_t a, std::uint32_t b) const {
  bool na = is_null(a), nb = is_null(b);
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  switch (kind) {
    case dw_coltype::char_: {
      // Compares bytes, with no locale or case folding.
      int c = s[a].compare(s[b]);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case dw_coltype::number: return d[a] < d[b] ? -1 : (d[a] > d[b] ? 1 : 0);
    case dw_coltype::decimal: {
      // With equal scales the mantissas order like the values: 1.25 and 1.30 compare as 125 and
      // 130. The test for a non-negative scale keeps out two side table cells, whose scales are
      // both -1 but whose i entries mean nothing.
      if (scale[a] >= 0 && scale[a] == scale[b]) return i[a] < i[b] ? -1 : (i[a] > i[b] ? 1 : 0);
      auto c = get_decimal(a) <=> get_decimal(b);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default: return i[a] < i[b] ? -1 : (i[a] > i[b] ? 1 : 0);
  }
}

bool exceeds_width(const dw_type& t, const value& v) {
  if (t.kind != dw_coltype::char_ || t.width <= 0 || v.is_null()) return false;
  const std::string s = v.as_string();
  // A text never has more characters than bytes, so most short values need no count.
  if (s.size() <= static_cast<std::size_t>(t.width)) return false;
  std::size_t chars = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++chars;
  return chars > static_cast<std::size_t>(t.width);
}

}  // namespace forms::detail

namespace forms {

// An empty optional means that the value cannot become this kind, while null converts to a null of
// the column's type.
std::optional<value> dw_convert(const dw_type& t, const value& v, bool round_scale) {
  if (v.is_null()) return value::null(t.value_kind());
  bool numeric = v.is_number();
  bool text = v.type() == value_type::string;
  switch (t.kind) {
    case dw_coltype::char_:
      if (v.type() == value_type::blob || v.type() == value_type::object || v.type() == value_type::structure)
        return std::nullopt;
      return value(v.as_string());
    case dw_coltype::long_: {
      if (numeric) {
        // Fractions are cut towards zero, not rounded: 2.9 becomes 2 and -2.9 becomes -2. Doubles
        // and text follow the same rule.
        if (v.type() == value_type::decimal) return value(v.as_decimal().trunc(0).to_long_long());
        if (v.type() == value_type::double_) return value(static_cast<long long>(std::trunc(v.get_double().value_or(0))));
        return value(v.as_long());
      }
      if (text) {
        auto d = decimal::parse(v.as_string());
        if (!d) return std::nullopt;
        return value(d->trunc(0).to_long_long());
      }
      if (v.type() == value_type::boolean) return value(static_cast<long long>(v.as_bool()));
      return std::nullopt;
    }
    case dw_coltype::number: {
      if (numeric) return value(v.get_double().value_or(0));
      if (text) {
        auto d = decimal::parse(v.as_string());
        if (!d) return std::nullopt;
        return value(d->to_double());
      }
      return std::nullopt;
    }
    case dw_coltype::decimal: {
      std::optional<decimal> d;
      if (numeric) d = v.type() == value_type::double_ ? decimal::from_double(v.get_double().value_or(0)) : v.as_decimal();
      else if (text) d = decimal::parse(v.as_string());
      if (!d) return std::nullopt;
      // Only surplus decimals are rounded away; a value with fewer than the column's scale is not
      // padded.
      if (round_scale && d->scale() > t.scale) d = d->round(t.scale);
      return value(*d);
    }
    case dw_coltype::date: {
      if (v.type() == value_type::date) return v;
      if (v.type() == value_type::datetime) return value(v.get_datetime()->date());
      if (text) {
        if (auto d = date::parse(v.as_string())) return value(*d);
        // Text that is no plain date may still be a datetime, whose time part is then dropped.
        if (auto dt = datetime::parse(v.as_string())) return value(dt->date());
      }
      return std::nullopt;
    }
    case dw_coltype::datetime: {
      if (v.type() == value_type::datetime) return v;
      if (v.type() == value_type::date) return value(datetime(*v.get_date(), forms::time()));
      if (text)
        if (auto dt = datetime::parse(v.as_string())) return value(*dt);
      return std::nullopt;
    }
    case dw_coltype::time: {
      if (v.type() == value_type::time) return v;
      if (v.type() == value_type::datetime) return value(v.get_datetime()->time());
      if (text)
        if (auto tt = time::parse(v.as_string())) return value(*tt);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace forms
