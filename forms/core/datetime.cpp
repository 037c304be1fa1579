/*
 * Turns dates and times into text and back, does calendar arithmetic, and supplies the program's
 * clock. Text goes through the parse functions, which return nullopt for bad input, while the
 * constructors throw a conversion error for the same values. Day arithmetic converts a date to a
 * day number counted from 1970-01-01 and back again. The current time comes from a replaceable
 * clock function shared by the whole process behind a mutex, with the system's local time as the
 * fallback; uptime runs on a separate steady clock.
 */
#include "forms/core/datetime.h"

#include <chrono>
#include <ctime>
#include <mutex>

#include "forms/core/error.h"

namespace forms {

namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must already be 1 to 12, since it indexes the table unchecked.
int days_in_month(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : days[m - 1];
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Reads min..max digits at s[i]; false when there are fewer than min.
bool read_number(std::string_view s, std::size_t& i, int min, int max, int& out) {
  // i is left at the first unread character even on failure, so callers that go on after success
  // can test the separator there.
  int n = 0, v = 0;
  while (i < s.size() && n < max && digit(s[i])) {
    v = v * 10 + (s[i] - '0');
    ++i;
    ++n;
  }
  out = v;
  return n >= min;
}

void put2(std::string& out, int v) {
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
}

// Day number of a civil date, days since 1970-01-01 (proleptic Gregorian calendar).
long days_from_civil(int y, int m, int d) {
  // Counts years from March, so that the leap day is the last day of its year. 2024-02-29 becomes
  // year 2023, day 365 (counted from 0).
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // (153 * month + 2) / 5 is the number of days before a month counted from March = 0: April gives
  // 155 / 5 = 31.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, or 146097 days. 719468 is the distance from 0000-03-01 to 1970-01-01,
  // which makes the latter day 0; 2024-02-29 gives 5 * 146097 + 8765 - 719468 = 19782.
  return era * 146097 + doe - 719468;
}

}  // namespace

// ---- date -----------------------------------------------------------------------------------------

bool date::valid(int year, int month, int day) {
  // The month test has to come before days_in_month, which relies on it. The limit of 9999 keeps
  // the year at four digits in iso().
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

date::date(int year, int month, int day) {
  if (!valid(year, month, day))
    throw runtime_error(error_kind::conversion, "无效的日期 " + std::to_string(year) + "-" + std::to_string(month) +
                                                    "-" + std::to_string(day));
  y_ = year;
  m_ = month;
  d_ = day;
}

std::optional<date> date::parse(std::string_view text) {
  std::string_view s = trim_blanks(text);
  int y = 0, m = 0, d = 0;
  std::size_t i = 0;
  // Compact form, such as 20240229. The length and digit test guarantees that the three reads
  // succeed.
  if (s.size() == 8 && s.find_first_not_of("0123456789") == std::string_view::npos) {
    read_number(s, i, 4, 4, y);
    read_number(s, i, 2, 2, m);
    read_number(s, i, 2, 2, d);
  } else {
    // The year needs four digits, month and day one or two, and both separators must match:
    // 2024-2/9 is refused.
    if (!read_number(s, i, 4, 4, y) || i >= s.size() || (s[i] != '-' && s[i] != '/')) return std::nullopt;
    const char sep = s[i++];
    if (!read_number(s, i, 1, 2, m) || i >= s.size() || s[i] != sep) return std::nullopt;
    ++i;
    if (!read_number(s, i, 1, 2, d) || i != s.size()) return std::nullopt;
  }
  // Checked here because the constructor would throw instead of returning nullopt.
  if (!valid(y, m, d)) return std::nullopt;
  return date(y, m, d);
}

int date::day_of_week() const {
  const long n = day_number();
  // 1 is Sunday and 7 is Saturday. Adding 7 keeps the remainder positive before 1970: day -1 gives
  // (-1 + 7 + 4) % 7 + 1 = 4, a Wednesday.
  return static_cast<int>(((n % 7) + 7 + 4) % 7) + 1;  // 1970-01-01 was a Thursday
}

long date::day_number() const { return days_from_civil(y_, m_, d_); }

// Reverses days_from_civil; throws when the result falls outside years 1 to 9999, so add_days does
// too.
date date::from_day_number(long n) {
  n += 719468;
  // Rounds down for negative n, where plain division would round towards zero.
  const long era = (n >= 0 ? n : n - 146096) / 146097;
  const long doe = n - era * 146097;
  // Takes out the leap days before dividing by 365. The last term matters only on day 146096, the
  // era's final day, which would otherwise land in year 400 instead of 399.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next calendar year, undoing the March-based count.
  const long y = yoe + era * 400 + (m <= 2);
  if (y < 1 || y > 9999) throw runtime_error(error_kind::conversion, "日期超出范围");
  return date(static_cast<int>(y), m, d);
}

date date::add_days(long n) const { return from_day_number(day_number() + n); }

// Negative when the argument is in fact the earlier date.
long date::days_after(const date& later) const { return later.day_number() - day_number(); }

std::string date::iso() const {
  std::string out;
  out.reserve(10);
  put2(out, y_ / 100);
  put2(out, y_ % 100);
  out += '-';
  put2(out, m_);
  out += '-';
  put2(out, d_);
  return out;
}

// ---- time -----------------------------------------------------------------------------------------

time::time(int hour, int minute, int second, int microsecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || microsecond < 0 ||
      microsecond > 999999)
    throw runtime_error(error_kind::conversion, "无效的时间 " + std::to_string(hour) + ":" + std::to_string(minute) +
                                                    ":" + std::to_string(second));
  h_ = hour;
  mi_ = minute;
  s_ = second;
  us_ = microsecond;
}

std::optional<time> time::parse(std::string_view text) {
  std::string_view s = trim_blanks(text);
  std::size_t i = 0;
  int h = 0, m = 0, sec = 0, us = 0;
  if (!read_number(s, i, 1, 2, h) || i >= s.size() || s[i] != ':') return std::nullopt;
  ++i;
  if (!read_number(s, i, 1, 2, m)) return std::nullopt;
  // Seconds are optional, and a fraction is accepted only after them: 9:5 reads as 09:05:00.
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!read_number(s, i, 1, 2, sec)) return std::nullopt;
    if (i < s.size() && s[i] == '.') {
      ++i;
      const std::size_t start = i;
      int scale = 100000;
      while (i < s.size() && digit(s[i])) {
        // The first digit counts 100000 microseconds, so .5 gives 500000 and .05 gives 50000.
        if (scale > 0) us += (s[i] - '0') * scale;  // digits past the sixth are cut off
        scale /= 10;
        ++i;
      }
      if (i == start) return std::nullopt;
    }
  }
  if (i != s.size() || h > 23 || m > 59 || sec > 59) return std::nullopt;
  return time(h, m, sec, us);
}

long long time::microseconds_of_day() const {
  // The LL makes the sum 64-bit; the last microsecond of a day, 86399999999, does not fit in 32
  // bits.
  return ((h_ * 60LL + mi_) * 60 + s_) * 1000000 + us_;
}

// Whole seconds only: microseconds are ignored, so 10:00:00.9 to 10:00:01.0 counts as 1.
long time::seconds_after(const time& later) const {
  return (later.h_ * 3600L + later.mi_ * 60L + later.s_) - (h_ * 3600L + mi_ * 60L + s_);
}

std::string time::iso() const {
  std::string out;
  put2(out, h_);
  out += ':';
  put2(out, mi_);
  out += ':';
  put2(out, s_);
  if (us_ != 0) {
    out += '.';
    std::string f = std::to_string(us_);
    // Pads to six digits: 5000 microseconds is written as .005000.
    out.append(6 - f.size(), '0');
    out += f;
  }
  return out;
}

// ---- datetime -------------------------------------------------------------------------------------

std::optional<datetime> datetime::parse(std::string_view text) {
  std::string_view s = trim_blanks(text);
  std::size_t sep = s.find_first_of(" T");
  // A date without a time is accepted and gets the default time.
  if (sep == std::string_view::npos) {
    auto d = date::parse(s);
    if (!d) return std::nullopt;
    return datetime(*d, forms::time());
  }
  auto d = date::parse(s.substr(0, sep));
  std::string_view rest = s.substr(sep + 1);
  if (s[sep] == ' ') rest = trim_blanks(rest);
  auto t = forms::time::parse(rest);
  if (!d || !t) return std::nullopt;
  return datetime(*d, *t);
}

std::string datetime::iso() const { return d_.iso() + " " + t_.iso(); }

// ---- clock ----------------------------------------------------------------------------------------

namespace {

const std::chrono::steady_clock::time_point program_start = std::chrono::steady_clock::now();

struct clock_state {
  std::mutex lock;
  clock_function fake;
};

// Built on first use, so the clock can be set even during static initialization.
clock_state& clock_holder() {
  static clock_state s;
  return s;
}

datetime system_now() {
  const auto t = std::chrono::system_clock::now();
  const auto us_total = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(us_total / 1000000);
  long us = static_cast<long>(us_total % 1000000);
  // Before 1970 the remainder is negative, so a second is borrowed: -1 microsecond becomes second
  // -1 plus 999999.
  if (us < 0) {
    us += 1000000;
    --secs;
  }
  std::tm tm{};
  localtime_r(&secs, &tm);
  // A leap second reported as 60 is held at 59, because the time constructor would throw.
  return datetime(date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                  forms::time(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(us)));
}

}  // namespace

datetime now() {
  clock_function f;
  {
    // Only the copy is made under the lock; the function runs after its release, so it may itself
    // call now() or set_clock() without deadlock.
    std::lock_guard<std::mutex> g(clock_holder().lock);
    f = clock_holder().fake;
  }
  return f ? f() : system_now();
}

date today() { return now().date(); }

void set_clock(clock_function f) {
  std::lock_guard<std::mutex> g(clock_holder().lock);
  clock_holder().fake = std::move(f);
}

// An empty function makes now() fall back to the system clock.
void reset_clock() { set_clock(nullptr); }

long long uptime_ms() {
  // The steady clock is unaffected by changes to the wall clock or by set_clock.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - program_start)
      .count();
}

}  // namespace forms
