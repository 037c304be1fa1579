#pragma once
// forms::value: a runtime value that may be null. Null is distinct from "" and from false and is
// typed (a null string, a null decimal ...). Comparisons with null are not true.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/core/ref.h"

namespace forms {

enum class value_type {
  none,  // untyped null (an argument nobody passed)
  boolean,
  integer,   // 16-bit
  long_,     // 32-bit
  longlong,  // 64-bit
  decimal,
  double_,
  string,
  date,
  time,
  datetime,
  blob,
  object,     // a reference to a runtime object (window, control, data store ...)
  structure,  // a structure passed by value (str_bw_open, str_select ...)
};

const char* type_name(value_type t);

using blob = std::vector<std::uint8_t>;

class value {
 public:
  value() = default;  // untyped null
  static value null(value_type t);

  value(bool v);
  value(int v);        // long (32-bit)
  value(long v);       // long (32-bit); throws when out of range
  value(long long v);  // long long
  value(const decimal& v);
  value(double v);
  value(const char* v);
  value(std::string v);
  value(std::string_view v);
  value(const forms::date& v);
  value(const forms::time& v);
  value(const forms::datetime& v);
  value(blob v);
  template <class T>
  value(const ref<T>& r) : type_(value_type::object), null_(!r.valid()), data_(ref<object>(r)) {}
  static value integer(std::int16_t v);
  static value long_(std::int32_t v);
  // A structure, held by value and copied out by the receiver (std::any_cast on structure()).
  template <class S>
  static value structure_of(S s) {
    value v;
    v.type_ = value_type::structure;
    v.null_ = false;
    v.data_ = std::make_shared<std::any>(std::move(s));
    return v;
  }

  value_type type() const { return type_; }
  bool is_null() const { return null_; }
  bool is_number() const;  // integer, long, longlong, decimal or double

  // Typed reads. A null value reads as nullopt; a value of another type is converted as the
  // runtime's String(), Long(), Dec() … conversions do (text "0000" → 0, non-digits → 0 for whole
  // numbers, "" → 0 and other non-numbers → null for decimals; a text that is not a date, time or
  // date-time reads as 1900-01-01 / 00:00:00, as Date() and Time() do; "true"/"false" for booleans,
  // and a number is true when it is not 0). A conversion that makes no sense (a date to a number,
  // a blob to text …) throws forms::runtime_error(error_kind::conversion).
  //
  // The plain text form (get_string, and String() without a mask): whole numbers in digits,
  // decimals in their shortest exact form ("120", "35.5"), doubles to 15 significant digits,
  // booleans "true"/"false", dates "2024-03-05", times "21:07:05", date-times
  // "2024-03-05 21:07:05" (fractions of a second are not written).
  std::optional<bool> get_bool() const;
  std::optional<long long> get_long() const;  // whole numbers, truncated toward zero
  std::optional<decimal> get_decimal() const;
  std::optional<double> get_double() const;
  std::optional<std::string> get_string() const;  // plain text form for numbers and dates
  std::optional<forms::date> get_date() const;
  std::optional<forms::time> get_time() const;
  std::optional<forms::datetime> get_datetime() const;
  const blob* get_blob() const;
  ref<object> get_object() const;
  const std::any* structure() const;

  // Convenience reads that give the type's empty value for null ("" / 0 / false).
  std::string as_string() const { return get_string().value_or(std::string()); }
  long long as_long() const { return get_long().value_or(0); }
  decimal as_decimal() const { return get_decimal().value_or(decimal()); }
  bool as_bool() const { return get_bool().value_or(false); }

  // Same type and same content (null equals null of the same type): for tests and change checks.
  friend bool operator==(const value& a, const value& b);

 private:
  using storage = std::variant<std::monostate, bool, long long, decimal, double, std::string, forms::date,
                               forms::time, forms::datetime, blob, ref<object>, std::shared_ptr<std::any>>;
  value_type type_ = value_type::none;
  bool null_ = true;
  storage data_;
};

// Script comparisons: nullopt when either side is null (the condition is then not true). Numbers
// of any type compare by value (exactly, unless one side is a double); texts are equal byte for
// byte and ordered as gbk_compare orders them; a date compares with a date-time as its midnight.
// Values that cannot be compared (a text with a number …) throw forms::runtime_error(conversion).
std::optional<bool> equal(const value& a, const value& b);
std::optional<int> compare(const value& a, const value& b);  // -1, 0, 1

// The conversions of the runtime's functions on text.
// Long("0012") = 12, Long(" 7 ") = 7, Long("-3") = -3, Long("12.9") = 12 (decimals cut off);
// Long("12ab") = 0, Long("") = 0, and a number outside the 32-bit range reads as 0.
long long to_long(std::string_view text);
std::int16_t to_integer(std::string_view text);  // Integer(): the same, in 16 bits
// Dec(""): 0 (also for blanks only); Dec("abc"): nullopt; otherwise decimal::parse.
std::optional<decimal> to_dec(std::string_view text);
bool is_number(std::string_view text);  // IsNumber: decimal::parse accepts it; IsNumber("") is false

using args = std::vector<value>;

}  // namespace forms
