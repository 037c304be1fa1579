// Lines, rectangles, edges and the disabled look.
#include <gtest/gtest.h>

#include "tests/win32/helpers.h"
#include "win32/win32.h"

namespace win32 {
namespace {

using testing::filled_bitmap;
using testing::memory_dc;
using testing::mono_bitmap;
using testing::picture;

// Differs from the system colours in the legend, so an untouched pixel cannot pass for a painted
// one.
constexpr COLORREF bg = RGB(50, 60, 70);
using rows = std::vector<std::string>;

// Maps each colour to one letter, which works because the five system colours differ from one
// another, as ClassicTable checks. 'k' is plain black, so a stroke of the default black pen would
// show as 'k' too.
std::map<COLORREF, char> sys_legend() {
  return {{bg, '.'},
          {GetSysColor(COLOR_BTNFACE), 'f'},
          {GetSysColor(COLOR_BTNSHADOW), 's'},
          {GetSysColor(COLOR_BTNHIGHLIGHT), 'h'},
          {GetSysColor(COLOR_3DDKSHADOW), 'k'},
          {GetSysColor(COLOR_3DLIGHT), 'l'}};
}

TEST(Win32SysColors, ClassicTable) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), RGB(0, 0, 0));
  EXPECT_EQ(GetSysColor(COLOR_3DLIGHT), RGB(223, 223, 223));
  // An index outside the table gives 0, which is also the value of black; for brushes it is a null
  // handle.
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColor(99), 0u);
  EXPECT_EQ(GetSysColorBrush(99), 0u);
}

TEST(Win32Lines, LineToLeavesOutTheEndPoint) {
  // Covers both directions on each axis, since the pixel left out is the end of the stroke and not
  // its right or lower end. A line from a point to itself therefore paints nothing.
  struct {
    POINT from, to;
    rows expect;
  } cases[] = {
      {{0, 0}, {5, 0}, {"#####.", "......", "......", "......"}},
      {{5, 1}, {0, 1}, {"......", ".#####", "......", "......"}},  // right to left: x 0 is the end
      {{2, 0}, {2, 4}, {"..#...", "..#...", "..#...", "..#..."}},
      {{2, 3}, {2, 0}, {"......", "..#...", "..#...", "..#..."}},
      {{0, 0}, {3, 3}, {"#.....", ".#....", "..#...", "......"}},
      {{1, 1}, {1, 1}, {"......", "......", "......", "......"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from.x) + "," + std::to_string(c.from.y) + " to " + std::to_string(c.to.x) +
                 "," + std::to_string(c.to.y));
    memory_dc dc(filled_bitmap(6, 4, bg));
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    const HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, c.from.x, c.from.y, nullptr);
    ASSERT_TRUE(LineTo(dc, c.to.x, c.to.y));
    EXPECT_EQ(picture(dc, 6, 4, {{bg, '.'}, {RGB(0, 0, 0), '#'}}), c.expect);
    POINT pos;
    GetCurrentPositionEx(dc, &pos);
    // The position moves to the end point although that pixel is unpainted, so a following LineTo
    // starts there and leaves no gap.
    EXPECT_EQ(pos.x, c.to.x);
    EXPECT_EQ(pos.y, c.to.y);
    // The pen is taken out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

TEST(Win32Lines, SlopedLinePaintsOnePixelPerStepOfTheLongAxis) {
  memory_dc dc(filled_bitmap(12, 5, bg));
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 10, 3);
  int painted = 0;
  for (int y = 0; y < 5; ++y) {
    int in_row = 0;
    for (int x = 0; x < 12; ++x) in_row += GetPixel(dc, x, y) == RGB(0, 0, 0);
    painted += in_row;
    // The 10 steps in x are spread over the 3 steps in y, about three pixels to a row. The limit
    // of 4 rules out a long flat run without fixing the exact rounding of the slope.
    EXPECT_LE(in_row, 4) << "row " << y;
  }
  // Columns 0 to 9 get one pixel each, and column 10 is the end point. No pen is selected, so the
  // line uses the DC's default black one.
  EXPECT_EQ(painted, 10);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 10, 3), bg) << "the end point stays";
}

TEST(Win32Lines, NullPenDrawsNothingButMoves) {
  memory_dc dc(filled_bitmap(4, 1, bg));
  SelectObject(dc, GetStockObject(NULL_PEN));
  MoveToEx(dc, 0, 0, nullptr);
  EXPECT_TRUE(LineTo(dc, 4, 0));
  EXPECT_EQ(picture(dc, 4, 1, {{bg, '.'}}), rows({"...."}));
  POINT old;
  // MoveToEx hands back the previous position, which shows that the unpainted line still moved it
  // to x = 4.
  MoveToEx(dc, 1, 1, &old);
  EXPECT_EQ(old.x, 4);
}

// The drop-down arrow of the menu buttons, drawn stroke by stroke as the drawing wrapper does.
TEST(Win32Lines, DropDownArrowPixels) {
  // Each call makes its own pen and puts the previous one back before deleting it, so the DC ends
  // up with the pen it had.
  auto strokes = [](HDC dc, COLORREF c, std::initializer_list<std::pair<POINT, POINT>> list) {
    const HPEN pen = CreatePen(PS_SOLID, 1, c);
    const HGDIOBJ old = SelectObject(dc, pen);
    POINT unused;
    for (const auto& [a, b] : list) {
      MoveToEx(dc, a.x, a.y, &unused);
      LineTo(dc, b.x, b.y);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  };
  const int lx = 2, ly = 1;
  memory_dc dc(filled_bitmap(10, 6, bg));
  // Selecting a pen and then the returned one back is how the current pen's handle is learned for
  // the check at the end.
  const HGDIOBJ before = SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, before);
  // The shadow strokes are 5, 3 and 1 pixels long, each starting one column further in. As LineTo
  // omits the end, lx + 5 paints columns 2 to 6.
  strokes(dc, GetSysColor(COLOR_BTNSHADOW),
          {{{lx, ly}, {lx + 5, ly}}, {{lx + 1, ly + 1}, {lx + 4, ly + 1}}, {{lx + 2, ly + 2}, {lx + 3, ly + 2}}});
  // The highlight follows the right slope one pixel out: columns 6 and 7, then 5 and 6, then 5
  // alone below the tip.
  strokes(dc, GetSysColor(COLOR_BTNHIGHLIGHT),
          {{{lx + 4, ly + 1}, {lx + 6, ly + 1}}, {{lx + 3, ly + 2}, {lx + 5, ly + 2}}, {{lx + 3, ly + 3}, {lx + 4, ly + 3}}});
  EXPECT_EQ(picture(dc, 10, 6, sys_legend()), rows({"..........",
                                                   "..sssss...",
                                                   "...ssshh..",
                                                   "....shh...",
                                                   ".....h....",
                                                   ".........."}));
  POINT pos;
  GetCurrentPositionEx(dc, &pos);
  EXPECT_EQ(pos.x, lx + 4);
  EXPECT_EQ(pos.y, ly + 3);
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), before) << "the old pen is back";
}

TEST(Win32FillRect, FillsTheHalfOpenRectangle) {
  memory_dc dc(filled_bitmap(5, 4, bg));
  // Right and bottom are exclusive: columns 1 to 3 of rows 1 and 2 are filled.
  RECT r{1, 1, 4, 3};
  EXPECT_EQ(FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE)), 1);
  EXPECT_EQ(picture(dc, 5, 4, sys_legend()), rows({".....", ".fff.", ".fff.", "....."}));
  RECT one{0, 3, 1, 4};
  // The offset of 1 keeps index 0 from looking like a null brush.
  EXPECT_EQ(FillRect(dc, &one, HBRUSH(COLOR_BTNSHADOW + 1)), 1) << "a system colour index + 1";
  // With left beyond right there is nothing to fill, yet the call succeeds; the picture below has
  // no highlight pixel.
  RECT inverted{4, 4, 0, 0};
  EXPECT_EQ(FillRect(dc, &inverted, GetSysColorBrush(COLOR_BTNHIGHLIGHT)), 1);
  // Reaches far past both sides but ends at y = 1, so clipping leaves exactly row 0.
  RECT huge{-1000000, -5, 1000000, 1};
  FillRect(dc, &huge, CreateSolidBrush(RGB(0, 0, 0)));
  EXPECT_EQ(picture(dc, 5, 4, {{bg, '.'}, {RGB(0, 0, 0), '#'}, {GetSysColor(COLOR_BTNFACE), 'f'},
                               {GetSysColor(COLOR_BTNSHADOW), 's'}}),
            rows({"#####", ".fff.", ".fff.", "s...."}));
}

TEST(Win32DrawEdge, EdgeColours) {
  // The double edges draw an outer ring and then an inner one a pixel further in. In each ring the
  // right and bottom colours own the shared corners: the top row of BDR_SUNKENOUTER ends in h, and
  // its bottom row is h throughout.
  struct {
    UINT edge;
    rows expect;
  } cases[] = {
      // Rows of the 7x5 rectangle (0, 0, 7, 5): s shadow, h highlight, l light, k dark shadow.
      {BDR_SUNKENOUTER, {"ssssssh", "s.....h", "s.....h", "s.....h", "hhhhhhh"}},
      {BDR_RAISEDINNER, {"hhhhhhs", "h.....s", "h.....s", "h.....s", "sssssss"}},
      {EDGE_RAISED, {"llllllk", "lhhhhsk", "lh...sk", "lsssssk", "kkkkkkk"}},
      {EDGE_ETCHED, {"ssssssh", "shhhhsh", "sh...sh", "ssssssh", "hhhhhhh"}},
      {EDGE_SUNKEN, {"ssssssh", "skkkklh", "sk...lh", "slllllh", "hhhhhhh"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    memory_dc dc(filled_bitmap(7, 5, bg));
    RECT r{0, 0, 7, 5};
    ASSERT_TRUE(DrawEdge(dc, &r, c.edge, BF_RECT));
    EXPECT_EQ(picture(dc, 7, 5, sys_legend()), c.expect);
    EXPECT_EQ(r.left, 0);
    // Moving the sides inwards takes BF_ADJUST, which is not passed here.
    EXPECT_EQ(r.right, 7) << "the rectangle is not changed";
  }
}

// The separator: a sunken edge on a strip two pixels wide.
TEST(Win32DrawEdge, SeparatorLine) {
  memory_dc dc(filled_bitmap(4, 6, bg));
  // At this width the left side is the shadow line and the right side the highlight line, with no
  // middle. The bottom side covers both columns, hence ".hh." in the last row.
  RECT r{1, 1, 3, 5};
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  EXPECT_EQ(picture(dc, 4, 6, sys_legend()), rows({"....", ".sh.", ".sh.", ".sh.", ".hh.", "...."}));
}

TEST(Win32DrawEdge, SidesAdjustAndMiddle) {
  memory_dc dc(filled_bitmap(6, 5, bg));
  RECT r{0, 0, 6, 5};
  // With no right or bottom side asked for, the top lines run to the right edge and the fill
  // reaches the lower right corner.
  ASSERT_TRUE(DrawEdge(dc, &r, EDGE_SUNKEN, BF_LEFT | BF_TOP | BF_MIDDLE | BF_ADJUST));
  EXPECT_EQ(picture(dc, 6, 5, sys_legend()), rows({"ssssss", "skkkkk", "skffff", "skffff", "skffff"}));
  // Only the sides that were drawn move, by 2 for the two rings; right and bottom keep their
  // values.
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 6);
  EXPECT_EQ(r.bottom, 5);
  RECT d{0, 0, 6, 5};
  EXPECT_FALSE(DrawEdge(dc, &d, EDGE_SUNKEN, BF_RECT | BF_DIAGONAL));
  EXPECT_FALSE(DrawEdge(dc, &d, EDGE_SUNKEN, BF_RECT | BF_FLAT));
}

TEST(Win32DrawEdge, FarAwayRectangleDrawsNothing) {
  memory_dc dc(filled_bitmap(3, 3, bg));
  // An empty rectangle, while the next one is 10 by 40 pixels and wholly left of the bitmap. Both
  // calls must succeed without touching a pixel.
  RECT parked{-1000000, 0, -1000000, 0};
  EXPECT_TRUE(DrawEdge(dc, &parked, BDR_RAISEDINNER, BF_RECT));
  RECT wide{-1000000, 0, -999990, 40};
  EXPECT_TRUE(DrawEdge(dc, &wide, EDGE_SUNKEN, BF_RECT));
  EXPECT_EQ(picture(dc, 3, 3, {{bg, '.'}}), rows({"...", "...", "..."}));
}

// A disabled picture: the mask's black (opaque) pixels embossed, highlight one pixel right and down,
// then shadow in place.
TEST(Win32DrawState, DisabledBitmapIsEmbossed) {
  const HBITMAP mask = mono_bitmap({"1011", "0001", "1111"});
  memory_dc dc(filled_bitmap(6, 5, GetSysColor(COLOR_BTNFACE)));
  ASSERT_TRUE(DrawStateA(dc, 0, nullptr, LPARAM(mask), 0, 1, 1, 4, 3, DST_BITMAP | DSS_DISABLED));
  // The 0 bit at (1, 0) puts shadow at (2, 1) and highlight at (3, 2). The latter is also the
  // shadow position of the bit at (2, 1) and shows 's', which proves that the shadow is drawn
  // second.
  EXPECT_EQ(picture(dc, 6, 5, sys_legend()), rows({"ffffff", "ffsfff", "fsssff", "ffhhhf", "ffffff"}));
  // A size of 0 takes the bitmap's own.
  memory_dc dc2(filled_bitmap(6, 5, GetSysColor(COLOR_BTNFACE)));
  ASSERT_TRUE(DrawStateA(dc2, 0, nullptr, LPARAM(mask), 0, 1, 1, 0, 0, DST_BITMAP | DSS_DISABLED));
  EXPECT_EQ(picture(dc2, 6, 5, sys_legend()), picture(dc, 6, 5, sys_legend()));
}

TEST(Win32DrawState, DisabledColourBitmapTreatsWhiteAsBackground) {
  const HBITMAP bm = testing::colour_bitmap(2, 1, {0xFFFFFF, 0x3366CC});
  memory_dc dc(filled_bitmap(4, 3, GetSysColor(COLOR_BTNFACE)));
  ASSERT_TRUE(DrawStateA(dc, 0, nullptr, LPARAM(bm), 0, 0, 0, 0, 0, DST_BITMAP | DSS_DISABLED));
  // The blue pixel at (1, 0) leaves shadow in place and highlight at (2, 1). That is below and
  // right of the 2x1 bitmap, so the highlight is not cut to the picture's size.
  EXPECT_EQ(picture(dc, 4, 3, sys_legend()), rows({"fsff", "ffhf", "ffff"}));
}

TEST(Win32DrawState, NormalBitmapIsCopiedAndOtherKindsFail) {
  const HBITMAP bm = testing::colour_bitmap(2, 1, {0x112233, 0x445566});
  memory_dc dc(filled_bitmap(3, 1, bg));
  ASSERT_TRUE(DrawStateA(dc, 0, nullptr, LPARAM(bm), 0, 1, 0, 0, 0, DST_BITMAP));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0x44, 0x55, 0x66));
  // Neither an icon nor the monochrome look is supported, and the call reports it instead of
  // drawing something else.
  EXPECT_FALSE(DrawStateA(dc, 0, nullptr, LPARAM(bm), 0, 0, 0, 0, 0, DST_ICON | DSS_DISABLED));
  EXPECT_FALSE(DrawStateA(dc, 0, nullptr, LPARAM(bm), 0, 0, 0, 0, 0, DST_BITMAP | DSS_MONO));
  EXPECT_TRUE(DeleteObject(bm)) << "DrawState leaves the bitmap free";
}

}  // namespace
}  // namespace win32
