/*
 * Cuts the text at each bar; what follows the last bar is a field too, so "a||b" gives "a", "" and
 * "b".
 */
#include "baselib/gf_parsestringtoarray.h"

int gf_parsestringtoarray(std::string_view as_text, std::vector<std::string>& as_array) {
  // Cleared before as_text is read, so as_text must not view an element of as_array.
  as_array.clear();
  if (as_text.empty()) return 0;
  std::size_t from = 0;
  for (;;) {
    const std::size_t bar = as_text.find('|', from);
    as_array.emplace_back(as_text.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from));
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  return static_cast<int>(as_array.size());
}
