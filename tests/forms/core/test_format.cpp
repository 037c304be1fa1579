/*
 * Checks how string_of() renders dates, times and numbers under a mask, and how date_of() and
 * time_of() read text back. Most tables run each row twice, once with the concrete type and once
 * wrapped in a value, so both routes must give the same text. Null becomes an empty string, and
 * text without a readable date or time gives the default value instead of an error.
 */
#include <gtest/gtest.h>

#include "forms/core/format.h"
#include "tests/forms/core/printers.h"

using forms::date;
using forms::datetime;
using forms::decimal;
using forms::string_of;
using forms::value;

namespace {

// The day is fixed at Tuesday 2024-03-05, so rows differ only in their time of day.
datetime at(int h, int mi, int s, int us) { return datetime(date(2024, 3, 5), forms::time(h, mi, s, us)); }

}  // namespace

TEST(Format, DateTimeMasks) {
  // The letter m means month, but minutes once it follows an hour, as both uses in yyyymmddhhmmss
  // show. An am/pm or a/p part switches the hour to the 12-hour clock: 0 prints as 12 and 21 as 9.
  // Fraction digits are cut from the left, so 78 microseconds, 0.000078 s, print as 0000 under
  // ffff.
  struct row {
    datetime dt;
    const char* mask;
    const char* text;
  } rows[] = {
      {at(21, 7, 5, 123456), "yyyymmddhhmmssffff", "202403052107051234"},
      {at(21, 7, 5, 999999), "yyyymmddhhmmssffff", "202403052107059999"},  // not rounded
      {at(21, 7, 5, 78), "yyyymmddhhmmssffff", "202403052107050000"},
      {at(21, 7, 5, 123456), "yyyymmddhhmmss", "20240305210705"},
      {at(21, 7, 5, 123456), "yyyymmdd", "20240305"},
      {at(21, 7, 5, 123456), "yymmdd", "240305"},
      {at(21, 7, 5, 123456), "yyyy-mm-dd", "2024-03-05"},
      {at(21, 7, 5, 123456), "hh:mm:ss", "21:07:05"},
      {at(21, 7, 5, 123456), "h:mm", "21:07"},
      {at(9, 5, 3, 0), "h:mm", "9:05"},
      {at(21, 7, 5, 123456), "yyyy-mm-dd hh:mm:ss", "2024-03-05 21:07:05"},
      // the frame clock: 12-hour hour and minutes without leading zeros
      {at(21, 7, 5, 123456), "yyyy-mm-dd h:mam/pm", "2024-03-05 9:7pm"},
      {at(9, 5, 0, 0), "yyyy-mm-dd h:mam/pm", "2024-03-05 9:5am"},
      {at(0, 0, 0, 0), "yyyy-mm-dd h:mam/pm", "2024-03-05 12:0am"},
      {at(12, 30, 0, 0), "yyyy-mm-dd h:mam/pm", "2024-03-05 12:30pm"},
      {at(11, 59, 0, 0), "hh:mm AM/PM", "11:59 AM"},
      {at(13, 0, 0, 0), "h a/p", "1 p"},
      // other letters and characters pass through as they stand
      {at(21, 7, 5, 0), "yyyy年mm月dd日", "2024年03月05日"},
      {at(21, 7, 5, 0), "dd/mm/yyyy x", "05/03/2024 x"},
      {at(21, 7, 5, 0), "Tyyyy", "T2024"},
      {at(21, 7, 5, 0), "d-m-yy", "5-3-24"},
      {at(21, 7, 5, 0), "mmm d, dddd", "Mar 5, Tuesday"},
      {at(21, 7, 5, 120000), "s.ff", "5.12"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(string_of(r.dt, r.mask), r.text) << r.mask;
    EXPECT_EQ(string_of(value(r.dt), r.mask), r.text) << r.mask;
  }
  // A date alone formats with midnight as its time.
  EXPECT_EQ(string_of(date(2024, 3, 5), "yyyy-mm-dd hh:mm:ss"), "2024-03-05 00:00:00");
  EXPECT_EQ(string_of(forms::time(8, 30, 0), "hh:mm:ss"), "08:30:00");
  EXPECT_EQ(string_of(value(forms::time(8, 30, 0)), "h:mm"), "8:30");
  // A year below 1000 is padded to four digits.
  EXPECT_EQ(string_of(date(987, 6, 1), "yyyy-mm-dd"), "0987-06-01");
}

TEST(Format, NumberMasks) {
  // A 0 forces a digit and a # shows one only if needed, but neither limits the whole part: 12345
  // under 0000 stays 12345. Rounding comes before grouping and sign, so 999.995 carries into
  // 1,000.00 and -0.004 prints without a minus.
  struct row {
    const char* number;
    const char* mask;
    const char* text;
  } rows[] = {
      {"7", "0000", "0007"},
      {"12345", "0000", "12345"},
      {"0", "0000", "0000"},
      {"-5", "0000", "-0005"},
      {"3", "00", "03"},
      {"10", "00", "10"},
      {"5", "0.00", "5.00"},
      {"0.005", "0.00", "0.01"},
      {"-0.004", "0.00", "0.00"},
      {"1234.5", "#,##0.00", "1,234.50"},
      {"1234567.891", "#,##0.00", "1,234,567.89"},
      {"0", "#,##0.00", "0.00"},
      {"-1234.565", "#,##0.00", "-1,234.57"},
      {"999.995", "#,##0.00", "1,000.00"},
      {"100", "#,##0.00", "100.00"},
      {"12.344", "#0.00", "12.34"},
      {"0.5", "#0.00", "0.50"},
      {"1234567", "#0.00", "1234567.00"},
      {"2.5", "0", "3"},
      {"1.5", "0.##", "1.5"},
      {"2", "0.##", "2"},
      {"12.5", "¥#,##0.00元", "¥12.50元"},
  };
  for (const row& r : rows) {
    const decimal d = decimal::from_string(r.number);
    EXPECT_EQ(string_of(d, r.mask), r.text) << r.number << " with " << r.mask;
    EXPECT_EQ(string_of(value(d), r.mask), r.text) << r.number << " with " << r.mask;
  }
  // The int, long and long long calls must each find an overload without ambiguity.
  EXPECT_EQ(string_of(7, "0000"), "0007");
  EXPECT_EQ(string_of(7L, "0000"), "0007");
  EXPECT_EQ(string_of(10000LL, "0000"), "10000");
  EXPECT_EQ(string_of(value::integer(1), "00"), "01");
  // As a double 2.675 lies just below that number, so rounding its exact binary value would give
  // 2.67.
  EXPECT_EQ(string_of(2.675, "0.00"), "2.68");  // taken at 15 digits, then rounded half-up
  EXPECT_EQ(string_of(value(1234.5), "#,##0.00"), "1,234.50");
}

TEST(Format, PlainTextAndNull) {
  EXPECT_EQ(string_of(value(decimal::from_string("35.50"))), "35.5");
  // Without a mask a datetime is written to whole seconds, and its microseconds are lost.
  EXPECT_EQ(string_of(value(at(21, 7, 5, 123456))), "2024-03-05 21:07:05");
  EXPECT_EQ(string_of(value::null(forms::value_type::datetime), "yyyymmdd"), "");
  EXPECT_EQ(string_of(value()), "");
  // A mask has no effect on text or booleans, and an empty mask acts like none.
  EXPECT_EQ(string_of(value("abc"), "0000"), "abc");
  EXPECT_EQ(string_of(value(true), "0000"), "true");
  EXPECT_EQ(string_of(value(12), ""), "12");
}

TEST(Format, DateAndTimeFromText) {
  // Each half is read independently: text with only a time gives the default date, 1900-01-01, and
  // text with only a date gives midnight.
  struct row {
    const char* text;
    date d;
    forms::time t;
  } rows[] = {
      {"2024-03-05", date(2024, 3, 5), forms::time()},
      {"2024-03-05 21:07:05", date(2024, 3, 5), forms::time(21, 7, 5)},
      {"21:07:05", date(), forms::time(21, 7, 5)},
      {"21:07", date(), forms::time(21, 7, 0)},
      {"21:07:05.1234", date(), forms::time(21, 7, 5, 123400)},
      {"abc", date(), forms::time()},
      {"", date(), forms::time()},
  };
  for (const row& r : rows) {
    EXPECT_EQ(forms::date_of(r.text), r.d) << r.text;
    EXPECT_EQ(forms::time_of(r.text), r.t) << r.text;
  }
  // the line stamp: the time written "hh:mm:ss" and read back has whole seconds
  const datetime now = at(14, 3, 9, 654321);
  // The mask has no fraction part, so the 654321 microseconds disappear on the way through text.
  EXPECT_EQ(forms::time_of(string_of(now.time(), "hh:mm:ss")), forms::time(14, 3, 9));
}
