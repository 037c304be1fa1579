#pragma once
// Values to and from the text that travels through ODBC. Numbers are read from their text exactly
// (never through a double); dates and times are ISO text.
#include <optional>
#include <string>
#include <string_view>

#include "forms/core/value.h"

namespace forms {

// A number as the engines write it: "12", "-0.25", "1.5e-07", "1.0e+20". nullopt when it is not a
// number or does not fit a decimal.
std::optional<decimal> parse_sql_number(std::string_view text);

// Converts a fetched text to a value of type t. Empty text is null for every type but string (the
// SQLite engine lets a number column hold ""). nullopt, with a reason in *error, when the text is
// not of that type. value_type::none gives a string.
std::optional<value> value_from_sql_text(std::string_view text, value_type t, std::string* error = nullptr);

// The value type that a column of this ODBC SQL type is read as. Floating-point columns are read as
// decimals: SQLite reports its NUMERIC(p,s) columns as DOUBLE.
value_type natural_value_type(int sql_type);

}  // namespace forms
