#pragma once
// Compact per-column row storage of the engine: one typed vector per column, indexed by row id,
// with one flag byte per cell (null, modified). Decimals keep a 64-bit mantissa and a scale; the
// rare value that does not fit goes to a side table.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "forms/core/value.h"
#include "forms/dw/definition.h"
#include "forms/dw/expression.h"

namespace forms::detail {

struct dw_column_data {
  static constexpr std::uint8_t null_bit = 1, modified_bit = 2;

  dw_coltype kind = dw_coltype::char_;
  std::vector<std::uint8_t> flags;
  std::vector<std::string> s;      // char
  std::vector<std::int64_t> i;     // long, decimal mantissa, date day, datetime/time microseconds
  std::vector<std::int8_t> scale;  // decimal; -1: the value is in big
  std::vector<double> d;           // number
  std::unordered_map<std::uint32_t, decimal> big;

  explicit dw_column_data(dw_coltype k) : kind(k) {}

  void resize(std::size_t n);
  void reserve(std::size_t n);
  std::size_t bytes() const;

  bool is_null(std::uint32_t id) const { return flags[id] & null_bit; }
  bool modified(std::uint32_t id) const { return flags[id] & modified_bit; }
  void set_modified(std::uint32_t id, bool m) {
    flags[id] = static_cast<std::uint8_t>(m ? (flags[id] | modified_bit) : (flags[id] & ~modified_bit));
  }
  void set_null(std::uint32_t id);

  value get(std::uint32_t id) const;
  // Stores a value already converted to this column's kind (or null).
  void put(std::uint32_t id, const value& v);
  void put_string(std::uint32_t id, std::string&& v);
  // Stores a cell as the database gives it, as text (a retrieve): read as the runtime reads a value
  // of this kind from SQL text (blank text is null but for a char column). false, with *error,
  // when the text is none of this kind. The common forms (digits, a decimal point, an ISO date)
  // are read here directly, the rest by the SQL layer's reader.
  bool put_text(std::uint32_t id, std::string_view text, bool null, std::string* error);
  void put_decimal(std::uint32_t id, const decimal& v);
  decimal get_decimal(std::uint32_t id) const;
  void to_xv(std::uint32_t id, dw_xv& out) const;
  // Three-way comparison of two rows for sorting (nulls first).
  int compare(std::uint32_t a, std::uint32_t b) const;
};

// Whether a value is a text longer than a char(n) column's n characters (n 0: no limit). The
// width counts characters, as the databases' varchar(n) does.
bool exceeds_width(const dw_type& t, const value& v);

// The SELECT's result columns bind to the object's columns by position. A result column named
// otherwise than its object column (its dbname's last part, or its name) would fill it with the
// values of another: the message naming both, or empty when every name agrees.
std::string misplaced_column(const dw_definition& def, const std::vector<std::string>& selected);

// dw_convert (definition.h), by its name inside the engine.
inline std::optional<value> convert_to(const dw_type& t, const value& v, bool round_scale) {
  return dw_convert(t, v, round_scale);
}

}  // namespace forms::detail
