/*
 * Forwards the text helpers to the core functions, so both layers count and cut text alike.
 */
#include "forms/dw/util.h"

#include "forms/core/text.h"

namespace forms::dwu {

std::size_t gbk_length(std::string_view s) { return static_cast<std::size_t>(forms::len(s)); }
std::string gbk_left(std::string_view s, long n) { return forms::left(s, n); }
std::string gbk_right(std::string_view s, long n) { return forms::right(s, n); }
std::string gbk_mid(std::string_view s, long start, long n) {
  // A negative n selects the form without a length; zero is still passed on as a length.
  return n < 0 ? forms::mid(s, start) : forms::mid(s, start, n);
}
long gbk_pos(std::string_view s, std::string_view what, long start) { return forms::pos(s, what, start); }
std::string to_gbk(std::string_view s) { return forms::to_gbk(s); }

}  // namespace forms::dwu
