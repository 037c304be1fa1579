#pragma once
// Small text helpers of the DataWindow layer.
#include <string>
#include <string_view>

namespace forms::dwu {

inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
inline std::string lower(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = lower(c);
  return r;
}
inline bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}
inline std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// GBK byte counting (the runtime's text functions): length, cuts that never split a character.
std::size_t gbk_length(std::string_view utf8);
std::string gbk_left(std::string_view utf8, long n);
std::string gbk_right(std::string_view utf8, long n);
std::string gbk_mid(std::string_view utf8, long start, long n);  // start 1-based; n < 0: to the end
long gbk_pos(std::string_view utf8, std::string_view what, long start = 1);  // 0 when absent
// UTF-8 → GBK for files written in GBK; characters GBK lacks become '?'.
std::string to_gbk(std::string_view utf8);

}  // namespace forms::dwu
