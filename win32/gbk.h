#pragma once
// Internal: GBK (code page 936) and UTF-8 bytes to UTF-16, as MultiByteToWideChar reads them.
#include <QString>
#include <string>
#include <string_view>

namespace win32::detail {

// A byte that starts no valid character becomes U+FFFD; *invalid (when given) tells whether any did.
std::u16string utf16_from_gbk(std::string_view gbk, bool* invalid = nullptr);
std::u16string utf16_from_utf8(std::string_view utf8, bool* invalid = nullptr);
QString qstring_from_gbk(std::string_view gbk);
// The bytes of the character at byte i (1 or 2), as utf16_from_gbk reads it.
size_t gbk_char_length(std::string_view gbk, size_t i);

}  // namespace win32::detail
