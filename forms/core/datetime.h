#pragma once
// Dates, times of day (with microseconds) and date-times, and the workstation clock, which tests
// can replace.
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace forms {

class date {
 public:
  constexpr date() = default;  // 1900-01-01, the runtime's empty date
  // Years 1 to 9999 of the Gregorian calendar; throws forms::runtime_error(conversion) when invalid.
  date(int year, int month, int day);
  static bool valid(int year, int month, int day);
  // "2024-03-05" (also "2024/03/05", "2024-3-5", "20240305"), blanks around allowed; nullopt when
  // not a date.
  static std::optional<date> parse(std::string_view text);

  int year() const { return y_; }
  int month() const { return m_; }
  int day() const { return d_; }
  int day_of_week() const;  // 1 = Sunday … 7 = Saturday
  long day_number() const;  // days since 1970-01-01
  static date from_day_number(long n);

  date add_days(long n) const;            // RelativeDate(d, n); throws beyond the years 1 to 9999
  long days_after(const date& later) const;  // DaysAfter(this, later)
  std::string iso() const;                // "2024-03-05"

  friend bool operator==(const date&, const date&) = default;
  friend std::strong_ordering operator<=>(const date&, const date&) = default;

 private:
  int y_ = 1900, m_ = 1, d_ = 1;
};

class time {
 public:
  constexpr time() = default;
  time(int hour, int minute, int second, int microsecond = 0);  // throws when invalid
  // "21:07", "21:07:05", "21:07:05.1234" (digits past the sixth decimal are cut off); nullopt when
  // not a time.
  static std::optional<time> parse(std::string_view text);

  int hour() const { return h_; }
  int minute() const { return mi_; }
  int second() const { return s_; }
  int microsecond() const { return us_; }
  long long microseconds_of_day() const;
  time whole_seconds() const { return time(h_, mi_, s_, 0); }
  // SecondsAfter: whole seconds (fractions of a second dropped first), negative when `later` is
  // earlier in the day; never wraps past midnight.
  long seconds_after(const time& later) const;
  std::string iso() const;  // "21:07:05", with ".ffffff" only when microseconds are set

  friend bool operator==(const time&, const time&) = default;
  friend std::strong_ordering operator<=>(const time&, const time&) = default;

 private:
  int h_ = 0, mi_ = 0, s_ = 0, us_ = 0;
};

class datetime {
 public:
  constexpr datetime() = default;
  datetime(const forms::date& d, const forms::time& t) : d_(d), t_(t) {}
  // "2024-03-05 21:07:05", "2024-03-05T21:07:05.123456", "2024-03-05" (midnight); nullopt otherwise.
  static std::optional<datetime> parse(std::string_view text);

  const forms::date& date() const { return d_; }
  const forms::time& time() const { return t_; }
  std::string iso() const;  // "2024-03-05 21:07:05.123456" (fraction only when set)

  friend bool operator==(const datetime&, const datetime&) = default;
  friend std::strong_ordering operator<=>(const datetime&, const datetime&) = default;

 private:
  forms::date d_;
  forms::time t_;
};

// The workstation clock: local time with microseconds. Tests install a fake one with set_clock;
// reset_clock restores the real one.
using clock_function = std::function<datetime()>;
datetime now();
date today();
void set_clock(clock_function f);
void reset_clock();
// Milliseconds since the program started (monotonic; for logs and waits).
long long uptime_ms();

}  // namespace forms
