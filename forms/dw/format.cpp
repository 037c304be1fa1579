#include "forms/dw/format.h"

#include <cctype>

namespace forms {

namespace {

std::string format_number(const decimal& d, std::string_view mask) {
  // positive;negative sections
  auto semi = mask.find(';');
  bool neg = d.sign() < 0;
  std::string_view m = mask;
  bool neg_section = false;
  if (semi != std::string_view::npos) {
    if (neg) {
      m = mask.substr(semi + 1);
      neg_section = true;
    } else {
      m = mask.substr(0, semi);
    }
  }
  // The digit run: the first and last of 0 # , .
  auto is_digit_mask = [](char c) { return c == '0' || c == '#' || c == ',' || c == '.'; };
  std::size_t b = 0;
  while (b < m.size() && !is_digit_mask(m[b])) ++b;
  std::size_t e = b;
  while (e < m.size() && is_digit_mask(m[e])) ++e;
  std::string prefix(m.substr(0, b)), suffix(m.substr(e));
  std::string_view run = m.substr(b, e - b);
  auto dot = run.find('.');
  std::string_view ipart = run.substr(0, dot);
  std::string_view fpart = dot == std::string_view::npos ? std::string_view() : run.substr(dot + 1);
  int max_dec = 0, min_dec = 0;
  for (char c : fpart) {
    if (c == '0') ++min_dec, ++max_dec;
    else if (c == '#') ++max_dec;
  }
  int min_int = 0;
  bool group = false;
  for (char c : ipart) {
    if (c == '0') ++min_int;
    if (c == ',') group = true;
  }
  decimal a = d.sign() < 0 ? -d : d;
  std::string t = a.round(max_dec).to_fixed(max_dec);
  std::string ip = t, fp;
  if (auto p = t.find('.'); p != std::string::npos) {
    ip = t.substr(0, p);
    fp = t.substr(p + 1);
  }
  while (static_cast<int>(fp.size()) > min_dec && !fp.empty() && fp.back() == '0') fp.pop_back();
  if (ip == "0" && min_int == 0) ip.clear();
  while (static_cast<int>(ip.size()) < min_int) ip.insert(ip.begin(), '0');
  if (group) {
    std::string g;
    int k = 0;
    for (auto it = ip.rbegin(); it != ip.rend(); ++it) {
      if (k && k % 3 == 0) g.insert(g.begin(), ',');
      g.insert(g.begin(), *it);
      ++k;
    }
    ip = g;
  }
  std::string out = ip;
  if (!fp.empty()) out += "." + fp;
  if (out.empty()) out = "0";
  if (neg && !neg_section && !a.round(max_dec).is_zero()) out = "-" + out;
  return prefix + out + suffix;
}

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string format_datetime(const date* d, const forms::time* t, std::string_view m) {
  std::string out;
  bool last_hour = false;
  std::size_t i = 0;
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  while (i < m.size()) {
    char c = lower(m[i]);
    std::size_t j = i;
    while (j < m.size() && lower(m[j]) == c) ++j;
    std::size_t n = j - i;
    if (c == 'a' && m.substr(i, 5) == "am/pm") {
      out += (t && t->hour() >= 12) ? "pm" : "am";
      i += 5;
      continue;
    }
    switch (c) {
      case 'y':
        if (d) out += n >= 4 ? std::to_string(d->year()) : two(d->year() % 100);
        break;
      case 'm': {
        // Minutes after an hour or before seconds, else the month.
        std::size_t k = j;
        while (k < m.size() && !std::isalpha(static_cast<unsigned char>(m[k]))) ++k;
        bool minutes = last_hour || (k < m.size() && lower(m[k]) == 's');
        int v = minutes ? (t ? t->minute() : 0) : (d ? d->month() : 1);
        out += n >= 2 ? two(v) : std::to_string(v);
        if (minutes) last_hour = false;
        break;
      }
      case 'd':
        if (d) out += n >= 2 ? two(d->day()) : std::to_string(d->day());
        break;
      case 'h': {
        int h = t ? t->hour() : 0;
        if (m.find("am/pm") != std::string_view::npos || m.find("AM/PM") != std::string_view::npos) {
          h %= 12;
          if (h == 0) h = 12;
        }
        out += n >= 2 ? two(h) : std::to_string(h);
        last_hour = true;
        break;
      }
      case 's': {
        int s = t ? t->second() : 0;
        out += n >= 2 ? two(s) : std::to_string(s);
        break;
      }
      case 'f': {
        std::string us = std::to_string(t ? t->microsecond() : 0);
        while (us.size() < 6) us.insert(us.begin(), '0');
        out += us.substr(0, std::min<std::size_t>(n, 6));
        break;
      }
      default: out.append(m.substr(i, n));
    }
    i = j;
  }
  return out;
}

}  // namespace

std::string dw_format(const value& v, std::string_view mask) {
  if (v.is_null()) return {};
  if (mask.empty() || mask == "[general]") return v.as_string();
  switch (v.type()) {
    case value_type::integer:
    case value_type::long_:
    case value_type::longlong:
    case value_type::decimal:
      return format_number(v.as_decimal(), mask);
    case value_type::double_:
      return format_number(decimal::from_double(v.get_double().value_or(0)), mask);
    case value_type::date: {
      auto d = *v.get_date();
      return format_datetime(&d, nullptr, mask);
    }
    case value_type::datetime: {
      auto dt = *v.get_datetime();
      return format_datetime(&dt.date(), &dt.time(), mask);
    }
    case value_type::time: {
      auto t = *v.get_time();
      return format_datetime(nullptr, &t, mask);
    }
    case value_type::string: {
      // A number given as text takes a number mask.
      if (auto d = decimal::parse(v.as_string())) {
        bool numeric_mask = mask.find_first_of("0#") != std::string_view::npos;
        if (numeric_mask) return format_number(*d, mask);
      }
      return v.as_string();
    }
    default: return v.as_string();
  }
}

}  // namespace forms
