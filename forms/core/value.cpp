/*
 * Implements a script value, which is a type tag, a null flag and the data, together with its
 * conversions and comparisons. Constructors and factories set all three, and the integer, long and
 * longlong types share one long long, so only the tag tells them apart. Most getters first return
 * an empty optional for null, then convert by type, and throw a conversion error for types that
 * have no such reading. equal and compare let null through as an empty result, require both sides
 * to be of one family, and then mostly use ordered, which calls the getters to bring both sides to
 * a common type.
 */
#include "forms/core/value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "forms/core/error.h"
#include "forms/core/object.h"
#include "forms/core/text.h"

namespace forms {

namespace {

[[noreturn]] void throw_conversion(value_type from, const char* to) {
  throw runtime_error(error_kind::conversion,
                      std::string("cannot convert a value of type ") + type_name(from) + " to " + to);
}

// These are the types stored as a long long; the getters test this before they read data_ as one.
bool whole_type(value_type t) {
  return t == value_type::integer || t == value_type::long_ || t == value_type::longlong;
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Long()/Integer(): blanks around, a sign, digits and optional decimals (cut off); anything else,
// or a number outside [lo, hi], reads as 0.
long long whole_of(std::string_view text, long long lo, long long hi) {
  std::string_view s = trim_blanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  std::size_t i = 0;
  long long v = 0;
  bool any = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    // Tested before the multiplication, so v stays small for the 16-bit and 32-bit limits passed
    // here. With hi = 2147483647, "99999999999" has reached 9999999999 when the eleventh digit
    // comes, and gives 0.
    if (v > hi) return 0;  // far out of range already; keep it from overflowing
    v = v * 10 + (s[i] - '0');
    any = true;
    ++i;
  }
  // Decimals are checked but not used: "12.9" gives 12 and ".5" gives 0. A lone "." has no digit
  // and is rejected below.
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      any = true;
      ++i;
    }
  }
  if (!any || i != s.size()) return 0;
  // The sign is applied before the range test, so "-2147483648" is accepted although its digits
  // alone exceed hi.
  if (negative) v = -v;
  return v < lo || v > hi ? 0 : v;
}

// Infinities, NaN and magnitudes from 1e27 up bypass decimal. For them to_chars writes the
// shortest text that reads back as the same double; it adds no terminating zero, so the length
// comes from r.ptr.
std::string text_of_double(double d) {
  if (std::isfinite(d) && std::fabs(d) < 1e27) return decimal::from_double(d).to_string();
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

std::string text_of_datetime(const datetime& dt) { return dt.date().iso() + " " + dt.time().whole_seconds().iso(); }

int sign_of(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// Needs only operator<; two values count as equal when neither is less than the other.
template <class T>
int three_way(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

const char* type_name(value_type t) {
  switch (t) {
    case value_type::none: return "none";
    case value_type::boolean: return "boolean";
    case value_type::integer: return "integer";
    case value_type::long_: return "long";
    case value_type::longlong: return "longlong";
    case value_type::decimal: return "decimal";
    case value_type::double_: return "double";
    case value_type::string: return "string";
    case value_type::date: return "date";
    case value_type::time: return "time";
    case value_type::datetime: return "datetime";
    case value_type::blob: return "blob";
    case value_type::object: return "object";
    case value_type::structure: return "structure";
  }
  return "?";
}

// Sets the tag alone and leaves the null flag as a default value has it, so a null still knows its
// type. integer and long_ below start from the same default and must clear the flag themselves.
value value::null(value_type t) {
  value v;
  v.type_ = t;
  return v;
}

value::value(bool v) : type_(value_type::boolean), null_(false), data_(v) {}
value::value(int v) : type_(value_type::long_), null_(false), data_(static_cast<long long>(v)) {}
// A C++ long can be wider than the 32-bit script long, so larger numbers throw instead of being
// cut. With a 64-bit long, 3000000000L throws, while 3000000000LL takes the long long constructor
// and becomes a longlong.
value::value(long v) : type_(value_type::long_), null_(false), data_(static_cast<long long>(v)) {
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    throw runtime_error(error_kind::conversion, "数 " + std::to_string(v) + " 超出长整数的范围");
}
value::value(long long v) : type_(value_type::longlong), null_(false), data_(v) {}
value::value(const decimal& v) : type_(value_type::decimal), null_(false), data_(v) {}
value::value(double v) : type_(value_type::double_), null_(false), data_(v) {}
// A null pointer makes a null value of type string, not an empty string.
value::value(const char* v) : type_(value_type::string), null_(v == nullptr) {
  if (v) data_ = std::string(v);
}
value::value(std::string v) : type_(value_type::string), null_(false), data_(std::move(v)) {}
value::value(std::string_view v) : type_(value_type::string), null_(false), data_(std::string(v)) {}
value::value(const forms::date& v) : type_(value_type::date), null_(false), data_(v) {}
value::value(const forms::time& v) : type_(value_type::time), null_(false), data_(v) {}
value::value(const forms::datetime& v) : type_(value_type::datetime), null_(false), data_(v) {}
value::value(blob v) : type_(value_type::blob), null_(false), data_(std::move(v)) {}

// A factory is needed for this type, because value(int) tags its number as long.
value value::integer(std::int16_t v) {
  value r;
  r.type_ = value_type::integer;
  r.null_ = false;
  r.data_ = static_cast<long long>(v);
  return r;
}

value value::long_(std::int32_t v) {
  value r;
  r.type_ = value_type::long_;
  r.null_ = false;
  r.data_ = static_cast<long long>(v);
  return r;
}

// Goes by the tag alone: a null decimal is a number here and the string "12" is not. The free
// is_number at the end tests text instead.
bool value::is_number() const {
  return whole_type(type_) || type_ == value_type::decimal || type_ == value_type::double_;
}

// Null is tested before the type, so even a null blob gives an empty result here instead of an
// error. The other getters that return an optional do the same.
std::optional<bool> value::get_bool() const {
  if (null_) return std::nullopt;
  switch (type_) {
    case value_type::boolean: return std::get<bool>(data_);
    case value_type::string: {
      const std::string t = lower(trim_blanks(std::get<std::string>(data_)));
      if (t == "true") return true;
      if (t == "false") return false;
      // Text that is neither word gives the same empty result as null, not false and not an error.
      return std::nullopt;
    }
    case value_type::decimal: return !std::get<decimal>(data_).is_zero();
    case value_type::double_: return std::get<double>(data_) != 0;
    default:
      // The three whole types are handled in the default branch; whatever is left, such as a date
      // or an object, throws.
      if (whole_type(type_)) return std::get<long long>(data_) != 0;
      throw_conversion(type_, "boolean");
  }
}

std::optional<long long> value::get_long() const {
  if (null_) return std::nullopt;
  switch (type_) {
    case value_type::decimal: return std::get<decimal>(data_).to_long_long();
    case value_type::double_: {
      // Cuts toward zero: 2.7 gives 2 and -2.7 gives -2.
      const double d = std::trunc(std::get<double>(data_));
      // The limit lies just inside the long long range (about 9.22e18), since converting a double
      // outside that range is undefined in C++. NaN and infinities are stopped here too.
      if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
        throw runtime_error(error_kind::conversion, "数 " + text_of_double(d) + " 超出整数的范围");
      return static_cast<long long>(d);
    }
    // Text is held to the 32-bit range: "3000000000" and "abc" both give 0, neither null nor an
    // error.
    case value_type::string: return to_long(std::get<std::string>(data_));
    default:
      if (whole_type(type_)) return std::get<long long>(data_);
      throw_conversion(type_, "a whole number");
  }
}

std::optional<decimal> value::get_decimal() const {
  if (null_) return std::nullopt;
  switch (type_) {
    case value_type::decimal: return std::get<decimal>(data_);
    case value_type::double_: return decimal::from_double(std::get<double>(data_));
    // Blank text gives a default decimal, but text that does not parse gives an empty result, so a
    // caller can get nothing from a value that is not null.
    case value_type::string: return to_dec(std::get<std::string>(data_));
    default:
      if (whole_type(type_)) return decimal(std::get<long long>(data_));
      throw_conversion(type_, "decimal");
  }
}

std::optional<double> value::get_double() const {
  if (null_) return std::nullopt;
  switch (type_) {
    case value_type::decimal: return std::get<decimal>(data_).to_double();
    case value_type::double_: return std::get<double>(data_);
    case value_type::string: {
      // Goes through to_dec, so text is accepted or refused exactly as in get_decimal.
      auto d = to_dec(std::get<std::string>(data_));
      if (!d) return std::nullopt;
      return d->to_double();
    }
    default:
      if (whole_type(type_)) return static_cast<double>(std::get<long long>(data_));
      throw_conversion(type_, "double");
  }
}

// A blob, object or structure that is not null has no text form and throws.
std::optional<std::string> value::get_string() const {
  if (null_) return std::nullopt;
  switch (type_) {
    case value_type::string: return std::get<std::string>(data_);
    case value_type::boolean: return std::string(std::get<bool>(data_) ? "true" : "false");
    case value_type::decimal: return std::get<decimal>(data_).to_string();
    case value_type::double_: return text_of_double(std::get<double>(data_));
    case value_type::date: return std::get<forms::date>(data_).iso();
    case value_type::time: return std::get<forms::time>(data_).whole_seconds().iso();
    case value_type::datetime: return text_of_datetime(std::get<forms::datetime>(data_));
    default:
      if (whole_type(type_)) return std::to_string(std::get<long long>(data_));
      throw_conversion(type_, "string");
  }
}

std::optional<forms::date> value::get_date() const {
  if (null_) return std::nullopt;
  switch (type_) {
    case value_type::date: return std::get<forms::date>(data_);
    case value_type::datetime: return std::get<forms::datetime>(data_).date();
    case value_type::string: {
      const auto& s = std::get<std::string>(data_);
      // The date form is tried first, then date with time. Text that is neither gives a default
      // date, so a bad string cannot be told from null by an empty result.
      if (auto d = forms::date::parse(s)) return *d;
      if (auto dt = datetime::parse(s)) return dt->date();
      return forms::date();
    }
    default: throw_conversion(type_, "date");
  }
}

std::optional<forms::time> value::get_time() const {
  if (null_) return std::nullopt;
  switch (type_) {
    case value_type::time: return std::get<forms::time>(data_);
    case value_type::datetime: return std::get<forms::datetime>(data_).time();
    case value_type::string: {
      const auto& s = std::get<std::string>(data_);
      if (auto t = forms::time::parse(s)) return *t;
      if (auto dt = datetime::parse(s)) return dt->time();
      return forms::time();
    }
    default: throw_conversion(type_, "time");
  }
}

std::optional<forms::datetime> value::get_datetime() const {
  if (null_) return std::nullopt;
  switch (type_) {
    case value_type::datetime: return std::get<forms::datetime>(data_);
    // A date is joined with a default time. ordered relies on this to compare a date with a
    // datetime.
    case value_type::date: return forms::datetime(std::get<forms::date>(data_), forms::time());
    case value_type::string: {
      if (auto dt = datetime::parse(std::get<std::string>(data_))) return *dt;
      return forms::datetime();
    }
    default: throw_conversion(type_, "datetime");
  }
}

// Returns nullptr for null and for other types where most getters would throw. The pointer leads
// into this value's own data and must not be used after the value is changed or destroyed.
const blob* value::get_blob() const {
  if (null_ || type_ != value_type::blob) return nullptr;
  return &std::get<blob>(data_);
}

// The type is tested before null, unlike in the other getters: a null object and the type none
// give an invalid reference, but a null string throws.
ref<object> value::get_object() const {
  if (type_ == value_type::object) {
    if (null_) return ref<object>();
    return std::get<ref<object>>(data_);
  }
  if (type_ == value_type::none) return ref<object>();
  throw_conversion(type_, "an object reference");
}

// The pointer does not share ownership; it stays good only while some value still holds the
// structure.
const std::any* value::structure() const {
  if (null_ || type_ != value_type::structure) return nullptr;
  return std::get<std::shared_ptr<std::any>>(data_).get();
}

// Strict equality, unlike equal(): the tags must match, so a long 1 and a longlong 1 differ, and
// two nulls of one type are equal.
bool operator==(const value& a, const value& b) {
  if (a.type_ != b.type_ || a.null_ != b.null_) return false;
  if (a.null_) return true;
  // Two references whose objects are gone both give nullptr here and so count as equal.
  if (a.type_ == value_type::object)
    return std::get<ref<object>>(a.data_).get() == std::get<ref<object>>(b.data_).get();
  // A structure is held by shared_ptr, so this compares identity: two separate structures with the
  // same contents differ.
  return a.data_ == b.data_;
}

namespace {

// Types of one family can be converted to a common type for comparing. A date and a datetime share
// one, while time stands apart from both.
enum class family { number, text, boolean, calendar, clock, bytes, reference, record, none };

family family_of(value_type t) {
  switch (t) {
    case value_type::integer:
    case value_type::long_:
    case value_type::longlong:
    case value_type::decimal:
    case value_type::double_: return family::number;
    case value_type::string: return family::text;
    case value_type::boolean: return family::boolean;
    case value_type::date:
    case value_type::datetime: return family::calendar;
    case value_type::time: return family::clock;
    case value_type::blob: return family::bytes;
    case value_type::object: return family::reference;
    case value_type::structure: return family::record;
    case value_type::none: return family::none;
  }
  return family::none;
}

[[noreturn]] void throw_compare(const value& a, const value& b) {
  throw runtime_error(error_kind::conversion,
                      std::string("cannot compare a ") + type_name(a.type()) + " with a " + type_name(b.type()));
}

// Both sides not null and of the same family (checked by the caller).
int ordered(const value& a, const value& b) {
  switch (family_of(a.type())) {
    case family::number:
      // The order of the tests picks the common type: a double on either side wins, then a
      // decimal, and long long is left for two whole numbers. An integer 3 and a decimal 3.5 are
      // compared as decimals.
      if (a.type() == value_type::double_ || b.type() == value_type::double_)
        return three_way(*a.get_double(), *b.get_double());
      if (a.type() == value_type::decimal || b.type() == value_type::decimal)
        return three_way(*a.get_decimal(), *b.get_decimal());
      return three_way(*a.get_long(), *b.get_long());
    case family::text: return gbk_compare(*a.get_string(), *b.get_string());
    case family::boolean: return three_way(*a.get_bool(), *b.get_bool());
    case family::calendar: return three_way(*a.get_datetime(), *b.get_datetime());
    case family::clock: return three_way(*a.get_time(), *b.get_time());
    case family::bytes: {
      const blob& x = *a.get_blob();
      const blob& y = *b.get_blob();
      return three_way(x, y);
    }
    // References, structures and the type none have no order and end here.
    default: throw_compare(a, b);
  }
}

}  // namespace

std::optional<bool> equal(const value& a, const value& b) {
  if (a.is_null() || b.is_null()) return std::nullopt;
  const family fa = family_of(a.type());
  // Nothing is converted across families: a long 1 against the string "1" throws instead of giving
  // false.
  if (fa != family_of(b.type())) throw_compare(a, b);
  // Must come before ordered, which throws for references; they can be tested for equality but not
  // ranked by compare.
  if (fa == family::reference) return a.get_object().get() == b.get_object().get();
  // Agrees with gbk_compare, which gives 0 only for identical bytes, but needs no conversion to
  // GBK.
  if (fa == family::text) return *a.get_string() == *b.get_string();  // exact, byte for byte
  return ordered(a, b) == 0;
}

std::optional<int> compare(const value& a, const value& b) {
  if (a.is_null() || b.is_null()) return std::nullopt;
  if (family_of(a.type()) != family_of(b.type())) throw_compare(a, b);
  return sign_of(ordered(a, b));
}

long long to_long(std::string_view text) {
  return whole_of(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

std::int16_t to_integer(std::string_view text) {
  // The cast loses nothing, as whole_of has already turned numbers outside 16 bits into 0: "40000"
  // gives 0 here and 40000 in to_long.
  return static_cast<std::int16_t>(
      whole_of(text, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

std::optional<decimal> to_dec(std::string_view text) {
  if (trim_blanks(text).empty()) return decimal();
  return decimal::parse(text);
}

// Calls parse directly, without the rule of to_dec that blank text stands for a default decimal.
bool is_number(std::string_view text) { return decimal::parse(text).has_value(); }

}  // namespace forms
