// MultiByteToWideChar: the count of UTF-16 units of GBK text, and the conversion itself.
#include <gtest/gtest.h>

#include <string>

#include "win32/win32.h"

namespace win32 {
namespace {

TEST(Win32MultiByte, CountsUtf16UnitsOfGbkText) {
  struct {
    const char* name;
    std::string gbk;
    int units;
  } cases[] = {
      {"empty", "", 0},
      {"ASCII", "abc", 3},
      {"Chinese", "\xC6\xFB\xB3\xB5", 2},                         // 汽车
      {"mixed", "A\xC6\xFB" "1", 3},
      {"line break", "a\r\nb", 4},
      {"full-width symbols", "\xA3\xC1\xA3\xC2", 2},             // ＡＢ
      {"GBK extension character", "\x81\x40", 1},
      {"lone lead byte at the end", "a\xB0", 2},
      {"lead byte and a letter", "\xB0" "A", 1},                 // 0x41 is a trail byte: one character
      {"lead byte before a blank", "\xB0 ", 2},                   // not a pair: two characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MultiByteToWideChar(0, 0, c.gbk.data(), int(c.gbk.size()), nullptr, 0), c.units);
  }
}

TEST(Win32MultiByte, WritesTheUnits) {
  const std::string gbk = "\xC6\xFB\xB3\xB5" "ok";
  char16_t out[8] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk.data(), int(gbk.size()), out, 8), 4);
  EXPECT_EQ(std::u16string(out, 4), u"汽车ok");
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk.data(), int(gbk.size()), out, 3), 0) << "too small";
  // −1 takes the text up to and including its NUL.
  EXPECT_EQ(MultiByteToWideChar(936, 0, "ab", -1, nullptr, 0), 3);
  char16_t bad[4] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xB0", 1, bad, 4), 1);
  EXPECT_EQ(bad[0], u'\xFFFD');
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\xB0", 1, bad, 4), 0);
}

TEST(Win32MultiByte, Utf8AndRefusals) {
  const std::string utf8 = "汽车\xF0\x9F\x98\x80";  // two characters and one outside the basic plane
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", 1, nullptr, 0), 0) << "unknown code page";
  EXPECT_EQ(MultiByteToWideChar(0, 0, nullptr, 3, nullptr, 0), 0);
  EXPECT_EQ(MultiByteToWideChar(0, 0, "a", -2, nullptr, 0), 0);
}

}  // namespace
}  // namespace win32
