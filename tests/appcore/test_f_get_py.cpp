// Pinyin initials: level-1 ranges, the level-2 table, and what the byte arithmetic does with GBK
// bytes outside GB2312.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "appcore/globals/f_get_py.h"

namespace {

struct text_case {
  const char* text;
  const char* initials;
};

TEST(FGetPy, TextsGiveTheirInitials) {
  const text_case cases[] = {
      {"汽车美容", "qcmr"},
      {"川A12345", "ca12345"},
      {"ABC", "abc"},          // single-byte letters are lowered too
      {"a-b 1.", "a-b 1."},    // other single bytes pass through
      {"亍丌兀", "cjw"},       // the first three level-2 entries
      {"鬲噩禺匕", "geyb"},    // level-2 entries 9, 11, 13, 15
      {"齄", "z"},             // the last level-2 entry
      {"丨", "["},
      {"丿", "["},
      {"啊", "a"},             // 1601, the first level-1 character
      {"澳", "a"},             // 1636, just before the B boundary
      {"芭", "b"},             // 1637
      {"匝", "z"},             // 5249
      {"座", "z"},             // 5589, the last level-1 character
      {"ＡＢ１", ""},          // full-width zones append nothing
      {"丂", ""},              // GBK lead byte 0x81
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f_get_py(std::string(c.text)), c.initials) << c.text;
  }
}

TEST(FGetPy, NullGivesEmptyText) { EXPECT_EQ(f_get_py(std::nullopt), ""); }

struct bytes_case {
  std::string gbk;
  std::string initials;
  const char* why;
};

TEST(FGetPy, ByteLevelRules) {
  const bytes_case cases[] = {
      {"\xB0", "a", "a lone lead byte pairs with itself: 1616"},
      {"x\xB0", "xa", "lone lead byte after text"},
      {"x\xB0" "Ay", "xy", "a lead byte swallows the ASCII byte after it"},
      {"\xB1\x40", "a", "GBK extension lead 0xB1, low trail: code 1604"},
      {"\xC8\x80", "q", "lead 0xC8, trail 0x80: code 3968"},
      {"\xD8\x40", "z", "lead 0xD8, trail 0x40: code 5504"},
      {"\xD8\x95", "z", "lead 0xD8, trail 0x95: code 5589"},
      {"\xD8\x96", "", "lead 0xD8, trail 0x96: code 5590 and a negative offset"},
      {"\xD7\xFA", "", "5590, the unassigned tail of zone 55"},
      {"\xD7\xFE", "", "5594"},
      {"\x81\x40", "", "lead bytes 0x81-0xA0 append nothing"},
      {"\xA0\xFE", "", "lead 0xA0"},
      {"\xA3\xC1", "", "full-width A"},
      {"\xAF\xFE", "", "empty zone 15"},
      {"\xF8\xA0", "z", "lead 0xF8, trail 0xA0: offset 3007"},
      {"\xF8\xA1", "", "zone 88: offset 3008"},
      {"\xF9\x42", "z", "lead 0xF9, trail 0x42: offset 3007"},
      {"\xF9\x43", "", "lead 0xF9, trail 0x43: offset 3008"},
      {"\xFE\xFE", "", "zone 94"},
  };
  for (const auto& c : cases) EXPECT_EQ(f_get_py_bytes(c.gbk), c.initials) << c.why;
}

TEST(FGetPy, LowTrailBytesReachIntoThePreviousZone) {
  // Zone 88 with trail 0x40 lands on index 2911 (zone 86, position 92), and zone 57 with trail
  // 0xA0 on index 93 (zone 56, position 94).
  EXPECT_EQ(f_get_py_bytes("\xF8\x40"), f_get_py_bytes("\xF6\xFC"));
  EXPECT_FALSE(f_get_py_bytes("\xF8\x40").empty());
  EXPECT_EQ(f_get_py_bytes("\xD9\xA0"), f_get_py_bytes("\xD8\xFE"));
  EXPECT_EQ(f_get_py_bytes("\xD8\xFE"), f_get_py(std::string("佝")));
  EXPECT_EQ(f_get_py_bytes("\xD9\x40"), "");  // offset -3
}

}  // namespace
