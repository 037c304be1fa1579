/*
 * Checks calendar arithmetic, differences between times of day, text parsing and the clock, mostly
 * through tables that pair an input with its expected result. Parsing reports bad text by an empty
 * optional, whereas constructors and day arithmetic that leaves the range throw runtime_error. Day
 * numbers count from 1970-01-01 as 0 and go negative before it. The clock test installs a fixed
 * clock and has to reset it before comparing now() with the system time.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "forms/core/datetime.h"
#include "forms/core/error.h"
#include "tests/forms/core/printers.h"

using forms::date;
using forms::datetime;

TEST(Date, ValidDatesAndLeapYears) {
  // 1900 is divisible by 100 but not by 400 and so has no February 29, while 2000 has one. The
  // remaining rows sit on the edges of month, day and year: year 0 is refused and 9999-12-31 is
  // accepted.
  struct row {
    int y, m, d;
    bool valid;
  } rows[] = {
      {2024, 2, 29, true},  {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
      {2024, 4, 31, false}, {2024, 4, 30, true},  {2024, 13, 1, false}, {2024, 0, 1, false},
      {2024, 1, 0, false},  {0, 1, 1, false},     {9999, 12, 31, true}, {2024, 12, 31, true},
  };
  for (const row& r : rows) {
    EXPECT_EQ(date::valid(r.y, r.m, r.d), r.valid) << r.y << '-' << r.m << '-' << r.d;
    if (!r.valid) {
      EXPECT_THROW(date(r.y, r.m, r.d), forms::runtime_error);
    }
  }
  EXPECT_EQ(date().iso(), "1900-01-01");
}

TEST(Date, RelativeDateAndDaysAfter) {
  struct row {
    date from;
    long days;
    date to;
  } rows[] = {
      {date(2024, 2, 28), 1, date(2024, 2, 29)},    {date(2023, 2, 28), 1, date(2023, 3, 1)},
      {date(2024, 12, 31), 1, date(2025, 1, 1)},    {date(2024, 3, 1), -1, date(2024, 2, 29)},
      {date(2024, 1, 15), 365, date(2025, 1, 14)},  {date(2024, 3, 5), -30, date(2024, 2, 4)},
      {date(2024, 3, 5), 0, date(2024, 3, 5)},      {date(2025, 1, 1), -366, date(2024, 1, 1)},
      {date(1970, 1, 1), -1, date(1969, 12, 31)},   {date(2099, 12, 31), 36525, date(2200, 1, 1)},
  };
  // Every row is checked in both directions: adding days must reach the target, and the signed
  // distance to the target must give days back. The hundred years after 2099-12-31 hold 36500 + 24
  // days, since 2100 is not a leap year, so 36525 lands one day later, on 2200-01-01.
  for (const row& r : rows) {
    EXPECT_EQ(r.from.add_days(r.days), r.to) << r.from.iso() << " + " << r.days;
    EXPECT_EQ(r.from.days_after(r.to), r.days) << r.from.iso() << " → " << r.to.iso();
  }
  EXPECT_THROW(date(9999, 12, 31).add_days(1), forms::runtime_error);
  EXPECT_EQ(date(1970, 1, 1).day_number(), 0);
  EXPECT_EQ(date::from_day_number(date(2024, 3, 5).day_number()), date(2024, 3, 5));
  EXPECT_LT(date(2024, 2, 29), date(2024, 3, 1));
}

TEST(Date, DayOfWeekCountsFromSunday) {
  // Sunday is 1 and Saturday 7. The rows 1970-01-01 (5) and 1969-12-31 (4) check that the cycle
  // continues across day number 0 into negative numbers.
  struct row {
    date d;
    int dow;
  } rows[] = {
      {date(2024, 3, 3), 1}, {date(2024, 3, 5), 3}, {date(1970, 1, 1), 5},
      {date(1900, 1, 1), 2}, {date(2000, 1, 1), 7}, {date(1969, 12, 31), 4},
  };
  for (const row& r : rows) EXPECT_EQ(r.d.day_of_week(), r.dow) << r.d.iso();
}

TEST(Time, SecondsAfterInWholeSecondsWithoutWrapping) {
  using t = forms::time;
  // Both times are cut to whole seconds before subtracting: from 10:00:00.9 to 10:00:01.1 counts
  // as 1 although only 0.2 s pass. Midnight is not crossed, so 23:59:59 to 00:00:01 is 1 - 86399 =
  // -86398.
  struct row {
    t from, to;
    long seconds;
  } rows[] = {
      {t(10, 0, 0), t(10, 0, 30), 30},
      {t(23, 59, 59), t(0, 0, 1), -86398},
      {t(0, 0, 1), t(23, 59, 59), 86398},
      {t(10, 0, 0, 900000), t(10, 0, 1, 100000), 1},
      {t(10, 0, 0, 100000), t(10, 0, 0, 900000), 0},
      {t(12, 0, 0), t(11, 59, 0), -60},
  };
  for (const row& r : rows) EXPECT_EQ(r.from.seconds_after(r.to), r.seconds) << r.from.iso() << " → " << r.to.iso();
  // Hour 24, minute 60 and microsecond 1000000 are each the first value past the permitted range.
  EXPECT_THROW(t(24, 0, 0), forms::runtime_error);
  EXPECT_THROW(t(10, 60, 0), forms::runtime_error);
  EXPECT_THROW(t(10, 0, 0, 1000000), forms::runtime_error);
  EXPECT_EQ(t(21, 7, 5, 123456).whole_seconds(), t(21, 7, 5));
  EXPECT_EQ(t(0, 0, 1, 5).microseconds_of_day(), 1000005);
}

TEST(DateTime, ParseAndIsoForms) {
  struct row {
    const char* text;
    const char* iso;  // nullptr: not accepted
  } dates[] = {
      {"2024-03-05", "2024-03-05"}, {"2024/03/05", "2024-03-05"}, {"20240305", "2024-03-05"},
      {" 2024-3-5 ", "2024-03-05"}, {"2024-02-30", nullptr},      {"2024-03", nullptr},
      {"2024-03/05", nullptr},      {"24-03-05", nullptr},        {"", nullptr},
      {"2024-03-05x", nullptr},
  };
  for (const row& r : dates) {
    auto d = date::parse(r.text);
    // A null iso marks text that must be refused; the assertion compares acceptance first, so the
    // text is looked at only when there is a result.
    ASSERT_EQ(d.has_value(), r.iso != nullptr) << r.text;
    if (d) {
      EXPECT_EQ(d->iso(), r.iso);
    }
  }
  // Fraction digits count from the left, so .1234 is 123400 microseconds, and digits after the
  // sixth are cut, not rounded.
  row times[] = {
      {"21:07", "21:07:00"},          {"21:07:05", "21:07:05"},  {"9:7:5", "09:07:05"},
      {"21:07:05.1234", "21:07:05.123400"}, {"21:07:05.12345678", "21:07:05.123456"},
      {"24:00", nullptr},             {"21:60", nullptr},        {"21", nullptr},
      {"21:07:05.", nullptr},         {"21:07pm", nullptr},
  };
  for (const row& r : times) {
    auto t = forms::time::parse(r.text);
    ASSERT_EQ(t.has_value(), r.iso != nullptr) << r.text;
    if (t) {
      EXPECT_EQ(t->iso(), r.iso);
    }
  }
  // A missing time means midnight, but a time that is present and invalid makes the whole text
  // fail.
  row datetimes[] = {
      {"2024-03-05 21:07:05", "2024-03-05 21:07:05"},
      {"2024-03-05T21:07:05.123456", "2024-03-05 21:07:05.123456"},
      {"2024-03-05", "2024-03-05 00:00:00"},
      {"2024-03-05 21:07:05.000123", "2024-03-05 21:07:05.000123"},
      {"2024-03-05 25:00", nullptr},
      {"2024-03-05 ", "2024-03-05 00:00:00"},
      {"x 21:07", nullptr},
  };
  for (const row& r : datetimes) {
    auto dt = datetime::parse(r.text);
    ASSERT_EQ(dt.has_value(), r.iso != nullptr) << r.text;
    if (dt) {
      EXPECT_EQ(dt->iso(), r.iso);
    }
  }
}

TEST(Clock, ReplaceableAndRealWithMicroseconds) {
  const datetime fixed(date(2024, 3, 5), forms::time(21, 7, 5, 123456));
  // The lambda holds fixed by reference, so the clock must be reset before this test returns.
  forms::set_clock([&] { return fixed; });
  EXPECT_EQ(forms::now(), fixed);
  EXPECT_EQ(forms::today(), date(2024, 3, 5));
  forms::reset_clock();

  // The system time is read before now(), so the difference below cannot be negative unless the
  // system clock is set back.
  const std::time_t before = std::time(nullptr);
  const datetime real = forms::now();
  std::tm tm{};
  localtime_r(&before, &tm);
  const datetime expected(date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                          forms::time(tm.tm_hour, tm.tm_min, tm.tm_sec));
  // seconds_after() gives argument minus receiver, hence real minus expected. The day term covers
  // a midnight between the two readings: 86400 - 86398 = 2.
  const long long diff = (real.date().day_number() - expected.date().day_number()) * 86400LL +
                         expected.time().seconds_after(real.time());
  EXPECT_GE(diff, 0);
  EXPECT_LE(diff, 2);
  // Microseconds are carried: a run of readings does not all fall on whole seconds.
  bool fraction = false;
  // One reading may happen to have zero microseconds, so up to 50 are tried, stopping at the first
  // that has some.
  for (int i = 0; i < 50 && !fraction; ++i) fraction = forms::now().time().microsecond() != 0;
  EXPECT_TRUE(fraction);

  const long long a = forms::uptime_ms();
  EXPECT_GE(a, 0);
  EXPECT_GE(forms::uptime_ms(), a);
}
