// Fonts from LOGFONTA records and GBK text output.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/win32/helpers.h"
#include "win32/win32.h"

namespace win32 {
namespace {

using testing::filled_bitmap;
using testing::memory_dc;

// "宋体", "保存" and "审核" in GBK.
const char songti[] = "\xCB\xCE\xCC\xE5";
// Two characters in four bytes. The tests pass the byte count 4, which leaves out the closing NUL.
const char baocun[] = "\xB1\xA3\xB4\xE6";

// Makes a font of the Chinese face. A negative height is the em size in pixels, so the default
// gives 12-pixel characters; a positive one is the height of the whole cell. The copy of the face
// name takes its NUL along, because sizeof counts it.
HFONT caption_font(int height = -12) {
  LOGFONTA lf;
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = GB2312_CHARSET;
  std::memcpy(lf.lfFaceName, songti, sizeof songti);
  return CreateFontIndirectA(&lf);
}

// The bounds of the matching pixels, edges included. The start values are reversed on purpose: the
// first match replaces all four through min and max. With count 0 they keep those values and mean
// nothing.
struct ink_box {
  int count = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// Scans a w by h area from the origin for pixels of exactly this colour. That finds all the text
// only because glyphs are drawn without blended edges, which a later test confirms.
ink_box ink(HDC dc, int w, int h, COLORREF color) {
  ink_box b;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (GetPixel(dc, x, y) == color) {
        ++b.count;
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// Half-width ASCII and full-width Chinese characters: the toolbar lays out captions at 6 pixels a
// byte, so the caption font must measure the same.
TEST(Win32Text, ChineseFaceMeasuresSixPixelsAByte) {
  const HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, caption_font());
  // bytes counts bytes, not characters: two Chinese characters and one letter are 5 bytes and must
  // measure 12 + 12 + 6 = 30 pixels.
  struct {
    const char* text;
    int bytes;
  } cases[] = {{baocun, 4}, {"ab12", 4}, {"\xC9\xF3\xBA\xCB" "A", 5}, {"", 0}};
  for (const auto& c : cases) {
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32A(dc, c.text, c.bytes, &size));
    EXPECT_EQ(size.cx, 6 * c.bytes) << c.bytes << " bytes";
    // The height is the font's cell, so it must lie in this range even for the empty text, whose
    // width is 0.
    EXPECT_GE(size.cy, 12);
    EXPECT_LE(size.cy, 16);
  }
  DeleteDC(dc);
}

// Measures the same two characters with three fonts. At -18 each is 18 pixels wide, 36 together.
// With +20 the cell may not exceed 20 pixels but must be taller than that of the 12-pixel font.
TEST(Win32Text, FontHeightFollowsTheRecord) {
  const HDC dc = CreateCompatibleDC(0);
  SIZE s12, s18, cell;
  SelectObject(dc, caption_font(-12));
  GetTextExtentPoint32A(dc, baocun, 4, &s12);
  SelectObject(dc, caption_font(-18));
  GetTextExtentPoint32A(dc, baocun, 4, &s18);
  EXPECT_EQ(s18.cx, 36) << "an em of 18 pixels";
  SelectObject(dc, caption_font(20));
  GetTextExtentPoint32A(dc, baocun, 4, &cell);
  EXPECT_LE(cell.cy, 20) << "a positive height is the whole cell";
  EXPECT_GT(cell.cy, s12.cy);
  DeleteDC(dc);
}

TEST(Win32Text, TextOutDrawsGbkTextInsideItsCell) {
  memory_dc dc(filled_bitmap(60, 30, RGB(255, 255, 255)));
  SelectObject(dc, caption_font());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  SIZE cell;
  GetTextExtentPoint32A(dc, baocun, 4, &cell);
  // Drawn away from the corner, so that a position ignored or swapped between x and y shows up in
  // the bounds below.
  ASSERT_TRUE(TextOutA(dc, 13, 7, baocun, 4));
  const ink_box b = ink(dc, 60, 30, RGB(0, 0, 0));
  EXPECT_GT(b.count, 20) << "two Chinese characters leave plenty of ink";
  EXPECT_GE(b.left, 13);
  // right is the last pixel with ink and the cell ends before 13 + cx, so the comparison is
  // strict. With a width of 24, the ink stays within columns 13 to 36.
  EXPECT_LT(b.right, 13 + cell.cx);
  EXPECT_GE(b.top, 7) << "y is the top of the cell, not the baseline";
  EXPECT_LT(b.bottom, 7 + cell.cy);
  EXPECT_LT(b.left, 13 + 3) << "the first glyph starts at the left";
  EXPECT_GT(b.right, 13 + cell.cx - 4) << "and the second reaches the right";
  // Glyphs are whole pixels of the text colour: nothing but black and white.
  int other = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      // Adds 1 for each pixel of a third colour, which smoothed glyph edges would produce.
      other += c != RGB(0, 0, 0) && c != RGB(255, 255, 255);
    }
  EXPECT_EQ(other, 0);
}

// The count is in bytes, so 2 draws just the first character. At 12 pixels a character, its ink
// ends before column 12, and the second one starts there.
TEST(Win32Text, CountLimitsTheBytesDrawn) {
  memory_dc one(filled_bitmap(40, 20, RGB(255, 255, 255)));
  memory_dc two(filled_bitmap(40, 20, RGB(255, 255, 255)));
  for (HDC dc : {HDC(one), HDC(two)}) {
    SelectObject(dc, caption_font());
    SetBkMode(dc, TRANSPARENT);
  }
  TextOutA(one, 0, 0, baocun, 2);
  TextOutA(two, 0, 0, baocun, 4);
  const ink_box a = ink(one, 40, 20, RGB(0, 0, 0)), b = ink(two, 40, 20, RGB(0, 0, 0));
  EXPECT_LT(a.right, 12);
  EXPECT_GE(b.right, 12);
  // An empty text is a success, while a missing text or a negative count is a failure.
  EXPECT_TRUE(TextOutA(one, 0, 0, baocun, 0));
  EXPECT_FALSE(TextOutA(one, 0, 0, nullptr, 2));
  EXPECT_FALSE(TextOutA(one, 0, 0, baocun, -1));
}

TEST(Win32Text, BackgroundModeDecidesWhetherTheCellIsFilled) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    SCOPED_TRACE(mode);
    // The bitmap is white while the text is red and its background blue, so each pixel tells which
    // step painted it.
    memory_dc dc(filled_bitmap(40, 20, RGB(255, 255, 255)));
    SelectObject(dc, caption_font());
    SetBkMode(dc, mode);
    SetBkColor(dc, RGB(0, 0, 255));
    SetTextColor(dc, RGB(255, 0, 0));
    TextOutA(dc, 2, 3, "ab", 2);
    SIZE cell;
    GetTextExtentPoint32A(dc, "ab", 2, &cell);
    const ink_box blue = ink(dc, 40, 20, RGB(0, 0, 255));
    const ink_box red = ink(dc, 40, 20, RGB(255, 0, 0));
    EXPECT_GT(red.count, 0);
    if (mode == OPAQUE) {
      // Inside an opaque cell a pixel is either background or glyph, so the two counts add up to
      // its area. The scan covers the whole bitmap, so paint outside the cell would make the sum
      // too large.
      EXPECT_EQ(blue.count + red.count, cell.cx * cell.cy) << "the whole cell, nothing more";
      EXPECT_EQ(blue.left, 2);
      EXPECT_EQ(blue.top, 3);
    } else {
      EXPECT_EQ(blue.count, 0);
    }
  }
}

TEST(Win32Text, TextOnAMonochromeBitmap) {
  memory_dc dc(CreateBitmap(30, 16, 1, 1, nullptr));
  // White has to come first: on a bitmap that was already black, the count below would pass
  // without any text being drawn.
  PatBlt(dc, 0, 0, 30, 16, WHITENESS);
  SelectObject(dc, caption_font());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(10, 10, 10));  // nearer black than white
  TextOutA(dc, 0, 0, baocun, 4);
  EXPECT_GT(ink(dc, 30, 16, RGB(0, 0, 0)).count, 20);
}

// A missing face must be replaced by one with the same widths, so the four bytes still measure 4 *
// 6 = 24 pixels and layouts do not shift.
TEST(Win32Text, FontWithoutFaceOrWithAnUnknownFaceStillDraws) {
  for (const char* face : {"", "NoSuchFace Regular"}) {
    SCOPED_TRACE(face);
    LOGFONTA lf;
    lf.lfHeight = -12;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    const HFONT f = CreateFontIndirectA(&lf);
    ASSERT_NE(f, 0u);
    memory_dc dc(filled_bitmap(40, 20, RGB(255, 255, 255)));
    SelectObject(dc, f);
    SIZE size;
    GetTextExtentPoint32A(dc, baocun, 4, &size);
    EXPECT_EQ(size.cx, 24);
  }
  EXPECT_EQ(CreateFontIndirectA(nullptr), 0u);
}

}  // namespace
}  // namespace win32
