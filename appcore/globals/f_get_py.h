#pragma once
// Pinyin initials of a text: each GB2312 Chinese character becomes the first letter of its
// reading, single-byte characters pass through, and the result is lower case ("汽车美容" → "qcmr",
// "川A12345" → "ca12345"). The 41 radical forms of the level-2 block give "[".
//
// The work is done on GBK bytes exactly as the system always did it, including what it makes of
// GBK characters outside GB2312 and of a lone lead byte at the end.
#include <optional>
#include <string>
#include <string_view>

// A null text gives "", never null.
std::string f_get_py(const std::optional<std::string>& as_inputstring);
// The same on GBK bytes as they are.
std::string f_get_py_bytes(std::string_view gbk);

namespace appcore_pinyin {

inline constexpr int level2_size = 3008;  // zones 56-87, 94 positions each
// One upper-case letter or "[" per level-2 character, in code order (generated).
extern const char level2_initials[level2_size + 1];

}  // namespace appcore_pinyin
