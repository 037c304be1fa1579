/*
 * Renders values as text under a mask and reads dates and times back from text. A date or time
 * mask is cut by tokenize into tokens, which render prints one after another; a number mask is
 * split by render_number into a prefix, a digit pattern and a suffix, with the digits taken from
 * decimal. The string_of overloads pick the renderer by type and fill in a default date or time
 * where the value lacks one. date_of and time_of fall back to default values when the text can't
 * be read.
 */
#include "forms/core/format.h"

#include <cmath>
#include <vector>

namespace forms {

namespace {

// ---- date masks -----------------------------------------------------------------------------------

enum class tok {
  literal,
  year4,
  year2,
  // Tokens for two or one m start as months; tokenize turns them into minutes once their
  // neighbours are known.
  month2,
  month1,
  month_abbr,
  month_name,
  day2,
  day1,
  weekday_abbr,
  weekday_name,
  hour2,
  hour1,
  minute2,
  minute1,
  second2,
  second1,
  fraction,
  ampm_lower,
  ampm_upper,
  ap_lower,
  ap_upper,
};

struct token {
  tok kind;
  std::string text;  // the literal, or the run of f for a fraction
};

std::size_t run_of(std::string_view m, std::size_t i) {
  std::size_t n = 0;
  while (i + n < m.size() && m[i + n] == m[i]) ++n;
  return n;
}

// Letters are matched case-sensitively and long runs are cut up: yyyyy gives year4 and a literal
// y. Characters without a meaning are copied as literals.
std::vector<token> tokenize(std::string_view m) {
  std::vector<token> out;
  auto literal = [&](std::string_view s) {
    if (!out.empty() && out.back().kind == tok::literal) {
      out.back().text += s;
    } else {
      out.push_back({tok::literal, std::string(s)});
    }
  };
  for (std::size_t i = 0; i < m.size();) {
    const std::string_view rest = m.substr(i);
    // The markers are tested before single letters; otherwise the m in am/pm would be read as a
    // month.
    if (rest.starts_with("am/pm")) { out.push_back({tok::ampm_lower, {}}); i += 5; continue; }
    if (rest.starts_with("AM/PM")) { out.push_back({tok::ampm_upper, {}}); i += 5; continue; }
    if (rest.starts_with("a/p")) { out.push_back({tok::ap_lower, {}}); i += 3; continue; }
    if (rest.starts_with("A/P")) { out.push_back({tok::ap_upper, {}}); i += 3; continue; }
    const char c = m[i];
    const std::size_t n = run_of(m, i);
    switch (c) {
      case 'y':
        if (n >= 4) { out.push_back({tok::year4, {}}); i += 4; }
        else if (n >= 2) { out.push_back({tok::year2, {}}); i += 2; }
        else { literal("y"); i += 1; }
        continue;
      case 'm': {
        static const tok kinds[] = {tok::month1, tok::month2, tok::month_abbr, tok::month_name};
        const std::size_t k = n > 4 ? 4 : n;
        out.push_back({kinds[k - 1], {}});
        i += k;
        continue;
      }
      case 'd': {
        static const tok kinds[] = {tok::day1, tok::day2, tok::weekday_abbr, tok::weekday_name};
        const std::size_t k = n > 4 ? 4 : n;
        out.push_back({kinds[k - 1], {}});
        i += k;
        continue;
      }
      case 'h':
        out.push_back({n >= 2 ? tok::hour2 : tok::hour1, {}});
        i += n >= 2 ? 2 : 1;
        continue;
      case 's':
        out.push_back({n >= 2 ? tok::second2 : tok::second1, {}});
        i += n >= 2 ? 2 : 1;
        continue;
      case 'f': {
        const std::size_t k = n > 6 ? 6 : n;
        out.push_back({tok::fraction, std::string(k, 'f')});
        i += k;
        continue;
      }
      default:
        literal(m.substr(i, 1));
        i += 1;
        continue;
    }
  }
  // "mm" and "m" are minutes after an hour or before seconds.
  for (std::size_t k = 0; k < out.size(); ++k) {
    // Three or four m stay month names even beside an hour.
    if (out[k].kind != tok::month2 && out[k].kind != tok::month1) continue;
    auto is = [](tok t, tok a, tok b) { return t == a || t == b; };
    bool minute = false;
    // Only the nearest non-literal neighbour counts. In "yyyy-mm-dd hh:mm" the first mm stands
    // between year and day and stays a month, the second follows the hour and becomes minutes.
    for (std::size_t j = k; j-- > 0;) {
      if (out[j].kind == tok::literal) continue;
      minute = is(out[j].kind, tok::hour1, tok::hour2);
      break;
    }
    for (std::size_t j = k + 1; !minute && j < out.size(); ++j) {
      if (out[j].kind == tok::literal) continue;
      minute = is(out[j].kind, tok::second1, tok::second2);
      break;
    }
    if (minute) out[k].kind = out[k].kind == tok::month2 ? tok::minute2 : tok::minute1;
  }
  return out;
}

void put2(std::string& s, int v) {
  s += static_cast<char>('0' + v / 10 % 10);
  s += static_cast<char>('0' + v % 10);
}

std::string render(const date& d, const time& t, std::string_view mask) {
  static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  static const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  const std::vector<token> toks = tokenize(mask);
  // A marker may follow the hour in the mask, so the tokens are scanned for one before any hour is
  // printed.
  bool twelve = false;
  for (const token& k : toks) {
    if (k.kind == tok::ampm_lower || k.kind == tok::ampm_upper || k.kind == tok::ap_lower || k.kind == tok::ap_upper)
      twelve = true;
  }
  int hour = t.hour();
  if (twelve) {
    // 0 and 12 both show as 12, and 13 as 1; the pm test below uses the 24-hour value.
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  const bool pm = t.hour() >= 12;
  std::string out;
  for (const token& k : toks) {
    switch (k.kind) {
      case tok::literal: out += k.text; break;
      case tok::year4:
        // Two halves keep the leading zeros: year 987 prints as 0987.
        put2(out, d.year() / 100);
        put2(out, d.year() % 100);
        break;
      case tok::year2: put2(out, d.year() % 100); break;
      case tok::month2: put2(out, d.month()); break;
      case tok::month1: out += std::to_string(d.month()); break;
      case tok::month_abbr: out += std::string(months[d.month() - 1]).substr(0, 3); break;
      case tok::month_name: out += months[d.month() - 1]; break;
      case tok::day2: put2(out, d.day()); break;
      case tok::day1: out += std::to_string(d.day()); break;
      case tok::weekday_abbr: out += std::string(days[d.day_of_week() - 1]).substr(0, 3); break;
      case tok::weekday_name: out += days[d.day_of_week() - 1]; break;
      case tok::hour2: put2(out, hour); break;
      case tok::hour1: out += std::to_string(hour); break;
      case tok::minute2: put2(out, t.minute()); break;
      case tok::minute1: out += std::to_string(t.minute()); break;
      case tok::second2: put2(out, t.second()); break;
      case tok::second1: out += std::to_string(t.second()); break;
      case tok::fraction: {
        // Padding to six digits keeps the places right: 1234 microseconds is 001234, so fff prints
        // 001. Further digits are cut, not rounded.
        std::string f = std::to_string(t.microsecond());
        f.insert(0, 6 - f.size(), '0');
        out += f.substr(0, k.text.size());
        break;
      }
      case tok::ampm_lower: out += pm ? "pm" : "am"; break;
      case tok::ampm_upper: out += pm ? "PM" : "AM"; break;
      case tok::ap_lower: out += pm ? "p" : "a"; break;
      case tok::ap_upper: out += pm ? "P" : "A"; break;
    }
  }
  return out;
}

// ---- number masks ---------------------------------------------------------------------------------

std::string render_number(const decimal& v, std::string_view mask) {
  auto pattern_char = [](char c) { return c == '0' || c == '#' || c == ',' || c == '.'; };
  // The number pattern starts at the first 0 or # (or a point right before one).
  std::size_t b = mask.find_first_of("0#");
  // Without a digit place the mask is returned as it stands and the number is not shown.
  if (b == std::string_view::npos) return std::string(mask);
  while (b > 0 && (mask[b - 1] == '.' || mask[b - 1] == ',')) --b;
  std::size_t e = b;
  while (e < mask.size() && pattern_char(mask[e])) ++e;
  // The pattern is one unbroken run; a 0 or # after it belongs to the suffix and is copied
  // literally. "USD #,##0.00" has the prefix "USD ".
  const std::string_view prefix = mask.substr(0, b), pattern = mask.substr(b, e - b), suffix = mask.substr(e);

  const std::size_t point = pattern.find('.');
  const std::string_view whole_pat = pattern.substr(0, point);
  const std::string_view frac_pat = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
  int min_whole = 0;
  bool group = false;
  // Each 0 asks for at least one digit, while # asks for none. A comma anywhere in the whole part
  // turns on grouping by three, whatever its place.
  for (char c : whole_pat) {
    if (c == '0') ++min_whole;
    if (c == ',') group = true;
  }
  // total is the most decimals shown, required the fewest: it reaches to the last 0, so "0.0#"
  // shows one or two decimals.
  int total = 0, required = 0;
  for (char c : frac_pat) {
    if (c == '0' || c == '#') ++total;
    if (c == '0') required = total;
  }

  const decimal r = v.round(total);
  // to_fixed gives exactly total decimals, and a value that rounds to zero has no minus: -0.001
  // under "0.00" prints 0.00.
  std::string digits = r.to_fixed(total);
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  std::string whole = digits.substr(0, digits.find('.'));
  std::string frac = total > 0 ? digits.substr(digits.find('.') + 1) : std::string();
  while (static_cast<int>(frac.size()) > required && frac.back() == '0') frac.pop_back();
  // Under "#.00" a half prints as .50; zero under "#" leaves no digits at all.
  if (whole == "0" && min_whole == 0) whole.clear();
  if (static_cast<int>(whole.size()) < min_whole) whole.insert(0, static_cast<std::size_t>(min_whole) - whole.size(), '0');
  if (group) {
    // Working from the right keeps the remaining positions valid: 1234567 gets a comma at 4, then
    // at 1. Padding zeros are grouped too, so 5 under "0,000" is 0,005.
    for (int k = static_cast<int>(whole.size()) - 3; k > 0; k -= 3) whole.insert(static_cast<std::size_t>(k), 1, ',');
  }
  std::string out;
  // The minus goes before the prefix: -5 under "USD 0" is -USD 5.
  if (negative) out += '-';
  out += prefix;
  out += whole;
  if (!frac.empty()) {
    out += '.';
    out += frac;
  }
  out += suffix;
  return out;
}

}  // namespace

std::string string_of(const value& v) { return v.get_string().value_or(std::string()); }

std::string string_of(const value& v, std::string_view mask) {
  // Comes before the switch because its cases dereference what the getters return.
  if (v.is_null()) return {};
  if (mask.empty()) return string_of(v);
  switch (v.type()) {
    case value_type::date: return string_of(*v.get_date(), mask);
    case value_type::time: return string_of(*v.get_time(), mask);
    case value_type::datetime: return string_of(*v.get_datetime(), mask);
    case value_type::integer:
    case value_type::long_:
    case value_type::longlong: return string_of(*v.get_long(), mask);
    case value_type::decimal: return string_of(*v.get_decimal(), mask);
    case value_type::double_: return string_of(*v.get_double(), mask);
    // The remaining types ignore the mask and print plainly.
    default: return string_of(v);
  }
}

// A bare date is rendered as midnight and a bare time as 1900-01-01, so mask letters for the
// absent part still print something.
std::string string_of(const date& d, std::string_view mask) { return render(d, time(), mask); }
std::string string_of(const time& t, std::string_view mask) { return render(date(), t, mask); }
std::string string_of(const datetime& dt, std::string_view mask) { return render(dt.date(), dt.time(), mask); }
std::string string_of(const decimal& d, std::string_view mask) { return render_number(d, mask); }
std::string string_of(long long n, std::string_view mask) { return render_number(decimal(n), mask); }
std::string string_of(long n, std::string_view mask) { return render_number(decimal(n), mask); }
std::string string_of(int n, std::string_view mask) { return render_number(decimal(n), mask); }

std::string string_of(double d, std::string_view mask) {
  // from_double throws for non-finite values and from 10^28 on; this test keeps both out of it.
  if (std::isfinite(d) && std::fabs(d) < 1e27) return render_number(decimal::from_double(d), mask);
  return string_of(value(d));  // beyond the decimals: the plain text form
}

// Takes the date part of a date-time too. Text that is neither gives 1900-01-01, which a caller
// can't tell from that date itself.
date date_of(std::string_view text) {
  if (auto d = date::parse(text)) return *d;
  if (auto dt = datetime::parse(text)) return dt->date();
  return date();
}

// Likewise midnight stands both for unreadable text and for a real 00:00:00.
time time_of(std::string_view text) {
  if (auto t = time::parse(text)) return *t;
  if (auto dt = datetime::parse(text)) return dt->time();
  return time();
}

}  // namespace forms
