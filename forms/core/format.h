#pragma once
// String(value, mask) and String(value) of the runtime, and Date(text) / Time(text).
//
// Date and time masks (letters are case-sensitive):
//   yyyy yy        year in four or two digits
//   mm m           month with / without a leading zero; minutes when they follow an hour (h, hh)
//                  or come before seconds (s, ss): "hh:mm:ss", "h:m"
//   mmm mmmm       month name "Mar", "March"
//   dd d           day with / without a leading zero; ddd dddd the weekday "Tue", "Tuesday"
//   hh h           hour with / without a leading zero, 0–23, or 1–12 when the mask has am/pm
//   ss s           seconds with / without a leading zero
//   f … ffffff     the first one to six digits of the fraction of the second, not rounded
//   am/pm AM/PM    "am" or "pm" (upper case for AM/PM); a/p A/P the same in one letter
// Every other character, letters included, is written as it stands: "yyyy年mm月dd日".
//   21:07:05.123456 on 2024-03-05: "yyyymmddhhmmssffff" → "202403052107051234",
//   "yyyy-mm-dd h:mam/pm" → "2024-03-05 9:7pm".
//
// Number masks: an optional text before and after one number pattern of 0 # , and .:
//   "0" a digit that is always written (zero-padded), "#" a digit written only when needed,
//   "," anywhere in the whole part groups the thousands, "." the decimal point.
//   The number is rounded half-up, exactly, to the decimals of the mask: "0000" (at least four
//   digits: 7 → "0007", 12345 → "12345"), "00", "0.00", "#,##0.00" (1234.5 → "1,234.50"), "#0.00".
//   A negative number is written with "-" in front.
#include <string>
#include <string_view>

#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/core/value.h"

namespace forms {

// The plain text form of a value (value::get_string); "" for null.
std::string string_of(const value& v);
// A date, time or date-time with a date mask, a number with a number mask; a text, a boolean or
// an empty mask give the plain text form; null gives "".
std::string string_of(const value& v, std::string_view mask);
std::string string_of(const forms::date& d, std::string_view mask);
std::string string_of(const forms::time& t, std::string_view mask);  // on the date 1900-01-01
std::string string_of(const forms::datetime& dt, std::string_view mask);
std::string string_of(const decimal& d, std::string_view mask);
std::string string_of(long long n, std::string_view mask);
std::string string_of(long n, std::string_view mask);
std::string string_of(int n, std::string_view mask);
// A double is taken to 15 significant digits first, so 2.675 with "0.00" is "2.68".
std::string string_of(double d, std::string_view mask);

// Date(text): a date, or the date of a date-time text; 1900-01-01 when the text is neither.
forms::date date_of(std::string_view text);
// Time(text): a time ("21:07", "21:07:05", "21:07:05.1234"), or the time of a date-time text;
// 00:00:00 when the text is neither.
forms::time time_of(std::string_view text);

}  // namespace forms
