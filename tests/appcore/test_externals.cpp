// External functions of the application object that the port builds.
#include <gtest/gtest.h>

#include <string>

#include "appcore/globals/externals.h"
#include "forms/core/text.h"

namespace {

// A buffer size of 0 asks only for the number of units, so `wide` is not filled. The length passed
// is that of the whole text.
std::uint32_t count_as_sms_counter(const std::string& text) {
  std::string wide;
  return multibytetowidechar(0, 0, text, static_cast<std::uint32_t>(forms::len(text)), wide, 0);
}

TEST(MultiByteToWideChar, CountsUtf16UnitsOfTheGbkText) {
  struct row {
    const char* text;
    std::uint32_t units;
  };
  const row rows[] = {
      {"", 0},
      {"abc", 3},
      {"汽车美容", 4},
      {"川A12345", 7},
      {"短信\r\n好", 5},  // a line break counts 2
      {"\r\n", 2},
      {"ＡＢ１", 3},      // full-width characters count 1 each
  };
  for (const auto& r : rows) EXPECT_EQ(count_as_sms_counter(r.text), r.units) << r.text;
}

// The length counts GBK bytes, two for each Chinese character, so 4 bytes of 汽车美容 give 2 units. A
// length past the end, such as 100 for "ab", stops at the end of the text.
TEST(MultiByteToWideChar, LengthArgumentLimitsTheBytes) {
  std::string wide;
  EXPECT_EQ(multibytetowidechar(0, 0, "汽车美容", 4, wide, 0), 2u);
  EXPECT_EQ(multibytetowidechar(0, 0, "汽车", 0, wide, 0), 0u);
  EXPECT_EQ(multibytetowidechar(0, 0, "ab", 100, wide, 0), 2u);
  EXPECT_EQ(multibytetowidechar(0, 0, "ab", 0xFFFFFFFFu, wide, 0), 3u);  // with the terminator
  EXPECT_EQ(multibytetowidechar(936, 0, "汽车", 4, wide, 0), 2u);
  EXPECT_EQ(multibytetowidechar(65001, 0, "汽车", 4, wide, 0), 0u);  // not an ANSI code page
}

// 汽车A is 5 GBK bytes but 3 units. Room for 2 returns 0 and leaves the old content alone, while
// room for exactly 3 is enough.
TEST(MultiByteToWideChar, WritesTheTextWhenTheBufferIsLargeEnough) {
  std::string wide = "old";
  EXPECT_EQ(multibytetowidechar(0, 0, "汽车A", 5, wide, 2), 0u);
  EXPECT_EQ(wide, "old");
  EXPECT_EQ(multibytetowidechar(0, 0, "汽车A", 5, wide, 3), 3u);
  EXPECT_EQ(wide, "汽车A");
}

}  // namespace
