/*
 * Pins down text functions that count lengths, positions and cuts in GBK bytes although most of
 * the strings are passed in as UTF-8. A Chinese character therefore counts two and an ASCII letter
 * one, and a cut never leaves half a character behind. Most tests walk a table of rows and print
 * the row's text when it fails. The conversions to and from GBK come with them, since the lengths,
 * the UTF-16 counts and the sort order all rest on those bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "forms/core/text.h"

TEST(Text, LengthCountsGbkBytes) {
  struct row {
    const char* s;
    long bytes;
  } rows[] = {
      {"汽车美容", 8}, {"川A12345", 8}, {"", 0}, {"abc", 3}, {"a\tb\r\n", 5},
      {"€", 1},  // the one high single byte of code page 936
      {"😀", 1},   // not in GBK: written as "?"
      {"\xff", 1},  // not UTF-8: one byte
      {"，。", 4},  // full-width punctuation is double-byte
  };
  for (const row& r : rows) {
    EXPECT_EQ(forms::len(r.s), r.bytes) << r.s;
    // Ties len to the real conversion, so that the two cannot disagree about text GBK has no
    // character for.
    EXPECT_EQ(static_cast<long>(forms::to_gbk(r.s).size()), r.bytes) << r.s;
  }
}

// In 汽车美容 the characters take bytes 1-2, 3-4, 5-6 and 7-8. Left 3 would end inside 车 and gives
// only 汽; right 3 would begin inside 美 and gives only 容; mid 3,3 covers 车 and half of 美 and gives
// 车.
TEST(Text, CutsInBytesNeverSplitACharacter) {
  struct row {
    const char* what;
    std::string got;
    const char* expected;
  } rows[] = {
      {"left 3", forms::left("汽车美容", 3), "汽"},
      {"left 4", forms::left("汽车美容", 4), "汽车"},
      {"left 1", forms::left("汽车美容", 1), ""},
      {"left plate", forms::left("川A12345", 3), "川A"},
      {"left 0", forms::left("abc", 0), ""},
      {"left -1", forms::left("abc", -1), ""},
      {"left long", forms::left("汽车", 100), "汽车"},
      {"right 3", forms::right("汽车美容", 3), "容"},
      {"right 5", forms::right("ab汽车", 5), "b汽车"},
      {"right 4", forms::right("W202403050012", 4), "0012"},
      {"right long", forms::right("ab", 9), "ab"},
      {"mid 3", forms::mid("汽车美容", 3), "车美容"},
      {"mid 2", forms::mid("汽车美容", 2), "车美容"},  // starts inside 汽: 汽 is left out
      {"mid 3,2", forms::mid("汽车美容", 3, 2), "车"},
      {"mid 3,3", forms::mid("汽车美容", 3, 3), "车"},
      {"mid 3,1", forms::mid("汽车美容", 3, 1), ""},
      {"mid 0", forms::mid("汽车美容", 0), ""},
      {"mid past end", forms::mid("汽车美容", 9), ""},
      {"mid 2,1", forms::mid("abc", 2, 1), "b"},
      {"mid n 0", forms::mid("abc", 2, 0), ""},
      {"mid mixed", forms::mid("川A12345", 3, 3), "A12"},
  };
  for (const row& r : rows) EXPECT_EQ(r.got, r.expected) << r.what;
}

// Positions start at 1, and 0 means not found, also for an empty search text or a start past the
// end. 美 follows two double-byte characters and so stands at 5. A start of 0 searches from the
// beginning.
TEST(Text, PositionsInBytes) {
  struct row {
    const char* s;
    const char* sub;
    long start;
    long pos;
  } rows[] = {
      {"汽车美容", "美", 1, 5},   {"a&b", "&", 1, 2},       {"汽车美容汽车", "汽车", 2, 9},
      {"汽车美容汽车", "汽车", 1, 1}, {"abc", "d", 1, 0},    {"abc", "", 1, 0},
      {"abcabc", "c", 4, 6},     {"abc", "a", 0, 1},       {"abc", "c", 4, 0},
      {"退出系统", "退出", 1, 1},   {"川A12345", "12", 1, 4},
  };
  for (const row& r : rows)
    EXPECT_EQ(forms::pos(r.s, r.sub, r.start), r.pos) << r.s << " / " << r.sub << " from " << r.start;
}

TEST(Text, FillSpaceTrimAndCase) {
  // 汽a takes three bytes, which leaves two of the five: just enough for one more 汽.
  EXPECT_EQ(forms::fill("汽a", 5), "汽a汽");
  EXPECT_EQ(forms::fill("汽a", 4), "汽a");  // the second 汽 would need bytes 4 and 5
  EXPECT_EQ(forms::fill("-", 3), "---");
  EXPECT_EQ(forms::fill("汽", 3), "汽");
  EXPECT_EQ(forms::fill("", 3), "");
  EXPECT_EQ(forms::space(3), "   ");
  EXPECT_EQ(forms::space(-1), "");

  struct row {
    const char* s;
    const char* trim;
    const char* ltrim;
    const char* rtrim;
  } rows[] = {
      {"  a b  ", "a b", "a b  ", "  a b"},
      {"\tab\t", "\tab\t", "\tab\t", "\tab\t"},  // only blanks are trimmed
      {" \n汽 ", "\n汽", "\n汽 ", " \n汽"},
      {"   ", "", "", ""},
      {"", "", "", ""},
  };
  for (const row& r : rows) {
    EXPECT_EQ(forms::trim(r.s), r.trim) << '"' << r.s << '"';
    EXPECT_EQ(forms::ltrim(r.s), r.ltrim) << '"' << r.s << '"';
    EXPECT_EQ(forms::rtrim(r.s), r.rtrim) << '"' << r.s << '"';
  }
  // Only ASCII letters change case; Ä stays as it is.
  EXPECT_EQ(forms::upper("abc汽zÄ"), "ABC汽ZÄ");
  EXPECT_EQ(forms::lower("ABC汽Z"), "abc汽z");
}

TEST(Text, CharAndAsc) {
  EXPECT_EQ(forms::char_of(10), "\n");
  EXPECT_EQ(forms::char_of(65), "A");
  EXPECT_EQ(forms::char_of(0), "");
  EXPECT_EQ(forms::char_of(0xC6), "");  // a lead byte alone is no character
  // The first GBK byte of the text: 汽 is C6 FB, so the answer is 0xC6, not a Unicode code point.
  EXPECT_EQ(forms::asc("汽"), 0xC6);
  EXPECT_EQ(forms::asc("A汽"), 65);
  EXPECT_EQ(forms::asc(""), 0);
}

TEST(Text, GbkConversions) {
  EXPECT_EQ(forms::to_gbk("汽车"), "\xC6\xFB\xB3\xB5");
  EXPECT_EQ(forms::from_gbk("\xC6\xFB\xB3\xB5"), "汽车");
  EXPECT_EQ(forms::to_gbk("a😀b"), "a?b");
  // The length 3 is given because a string built from the bare literal would stop at the zero
  // byte.
  EXPECT_EQ(forms::from_gbk(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(forms::to_gbk(std::string("a\0b", 3)), std::string("a\0b", 3));
  // The literal is split because a hex escape would otherwise swallow the following a as one more
  // digit.
  EXPECT_EQ(forms::from_gbk("\xFF" "a"), "\uFFFD" "a");
  EXPECT_EQ(forms::from_gbk("a\xC6"), "a\uFFFD");  // a lead byte at the end
  const std::string all = "川A12345，汽车美容。€";
  EXPECT_EQ(forms::from_gbk(forms::to_gbk(all)), all);
  EXPECT_EQ(forms::utf16_from_gbk(forms::to_gbk("汽A\r\n")), u"汽A\r\n");
}

// Takes GBK bytes and counts UTF-16 units without handing back the text: 川A12345 is eight bytes
// but seven units. A carriage return and a line feed count one each.
TEST(Text, Utf16CountsOfGbkBytes) {
  struct row {
    std::string gbk;
    long units;
  } rows[] = {
      {forms::to_gbk("汽车美容"), 4}, {"abc", 3},  {"a\r\nb", 4}, {"\r\n", 2},
      {"", 0},                       {forms::to_gbk("川A12345"), 7},
      {forms::to_gbk("您好，\r\n谢谢！"), 8},
  };
  for (const row& r : rows) EXPECT_EQ(forms::utf16_count_gbk(r.gbk), r.units) << forms::from_gbk(r.gbk);
}

// Bytes compare as signed numbers: the first byte of 汽, 0xC6, is -58 and sorts before the blank at
// 32, and 啊 with 0xB0, -80, comes earlier still. A text that is the beginning of another sorts
// first.
TEST(Text, OrderingOnSignedGbkBytes) {
  struct row {
    const char* a;
    const char* b;
    bool less;
  } rows[] = {
      {"汽", " ", true},   {" ", "汽", false}, {"a", "b", true},     {"ab", "a", false},
      {"", "a", true},     {"A", "a", true},   {"汽车", "汽车", false}, {"啊", "汽", true},
      {"汽", "a", true},   {"a", "汽", false},
  };
  for (const row& r : rows) EXPECT_EQ(forms::gbk_less(r.a, r.b), r.less) << r.a << " < " << r.b;
  EXPECT_EQ(forms::gbk_compare("汽车", "汽车"), 0);

  std::vector<std::string> v = {"b", " x", "汽车", "A", "啊"};
  std::sort(v.begin(), v.end(), forms::gbk_less);
  EXPECT_EQ(v, (std::vector<std::string>{"啊", "汽车", " x", "A", "b"}));
}
