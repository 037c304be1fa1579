/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they must live in the
 * namespace of the types they print; a failed expectation then shows readable text instead of raw
 * bytes.
 */
#pragma once
// Readable failure messages for the runtime's value types.
#include <ostream>

#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/core/value.h"

namespace forms {

inline void PrintTo(const date& d, std::ostream* os) { *os << d.iso(); }
inline void PrintTo(const time& t, std::ostream* os) { *os << t.iso(); }
inline void PrintTo(const datetime& dt, std::ostream* os) { *os << dt.iso(); }
inline void PrintTo(const decimal& d, std::ostream* os) { *os << d.to_string(); }
inline void PrintTo(const value& v, std::ostream* os) {
  *os << type_name(v.type()) << ' ';
  // Null and the kinds without text are filtered out first, so only a value with text reaches the
  // dereference of get_string().
  if (v.is_null()) {
    *os << "null";
  } else if (v.type() == value_type::blob || v.type() == value_type::object || v.type() == value_type::structure) {
    *os << "(not printable)";
  } else {
    *os << '"' << *v.get_string() << '"';
  }
}

}  // namespace forms
