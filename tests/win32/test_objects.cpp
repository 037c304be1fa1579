// Handles, selection, object lifetimes, bitmaps and device capabilities.
#include <gtest/gtest.h>

#include <functional>

#include "tests/win32/helpers.h"
#include "win32/win32.h"

namespace win32 {
namespace {

using testing::filled_bitmap;
using testing::memory_dc;

// Reads every default before changing anything. The default bitmap can be seen only by selecting
// another one and examining the handle that comes back.
TEST(Win32Objects, NewMemoryDcHasTheDocumentedDefaults) {
  const HDC dc = CreateCompatibleDC(0);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  // Starts away from the expected (0, 0), so a call that succeeds without writing the position is
  // noticed.
  POINT pos{7, 7};
  ASSERT_TRUE(GetCurrentPositionEx(dc, &pos));
  EXPECT_EQ(pos.x, 0);
  EXPECT_EQ(pos.y, 0);
  // The default selection is a 1x1 monochrome bitmap.
  const HBITMAP bm = CreateBitmap(2, 2, 1, 1, nullptr);
  const HGDIOBJ old = SelectObject(dc, bm);
  BITMAP rec;
  ASSERT_EQ(GetObjectA(old, sizeof rec, &rec), 28);
  EXPECT_EQ(rec.bmWidth, 1);
  EXPECT_EQ(rec.bmHeight, 1);
  EXPECT_EQ(rec.bmBitsPixel, 1);
  // The default bitmap goes back first, which frees bm so that it can be deleted below.
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(bm));
}

// Each setter hands back the value it replaces, which lets drawing code save and restore a setting
// with one call. The second SetBkColor must therefore return RGB(1, 2, 3), the colour set by the
// first.
TEST(Win32Objects, SettersReturnTheOldValue) {
  const HDC dc = CreateCompatibleDC(0);
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
  EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
  EXPECT_EQ(SetTextColor(dc, RGB(9, 8, 7)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc), RGB(9, 8, 7));
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
  // 0 is the failure value here, distinct from both real modes, and the refused call leaves the
  // earlier OPAQUE in force.
  EXPECT_EQ(SetBkMode(dc, 7), 0) << "an unknown mode is refused";
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  DeleteDC(dc);
}

// The DC keeps one current object of each kind, and the kind of the new handle decides which of
// them is exchanged. The test fills all the places, swaps the pen, then restores the stock objects
// and expects its own handles back.
TEST(Win32Objects, SelectObjectReturnsThePreviousObjectOfTheSameKind) {
  const HDC dc = CreateCompatibleDC(0);
  const HPEN pen1 = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  const HPEN pen2 = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  LOGFONTA lf;
  lf.lfHeight = -12;
  const HFONT font = CreateFontIndirectA(&lf);
  const HBITMAP bm = filled_bitmap(2, 2, RGB(1, 1, 1));

  const HGDIOBJ stock_pen = SelectObject(dc, pen1);
  EXPECT_EQ(stock_pen, GetStockObject(BLACK_PEN));
  const HGDIOBJ stock_brush = SelectObject(dc, brush);
  EXPECT_EQ(stock_brush, GetStockObject(WHITE_BRUSH));
  const HGDIOBJ stock_font = SelectObject(dc, font);
  EXPECT_EQ(stock_font, GetStockObject(SYSTEM_FONT));
  const HGDIOBJ stock_bm = SelectObject(dc, bm);
  EXPECT_NE(stock_bm, 0u);
  // Selecting another pen hands back the first pen, not the brush or font selected since.
  EXPECT_EQ(SelectObject(dc, pen2), pen1);
  EXPECT_EQ(SelectObject(dc, stock_pen), pen2);
  EXPECT_EQ(SelectObject(dc, stock_brush), brush);
  EXPECT_EQ(SelectObject(dc, stock_font), font);
  EXPECT_EQ(SelectObject(dc, stock_bm), bm);
  DeleteDC(dc);
  // All five were handed back by the restoring calls above, so nothing holds them and each
  // deletion succeeds.
  for (HGDIOBJ o : {HGDIOBJ(pen1), HGDIOBJ(pen2), HGDIOBJ(brush), HGDIOBJ(font), HGDIOBJ(bm)})
    EXPECT_TRUE(DeleteObject(o));
}

// While a holds the bitmap, both selecting it into b and deleting it fail, and its pixels stay
// readable through a. Giving a its old bitmap back ends the hold.
TEST(Win32Objects, BitmapIsSelectedIntoOneDcAtATime) {
  const HBITMAP bm = filled_bitmap(3, 3, RGB(10, 20, 30));
  const HDC a = CreateCompatibleDC(0);
  const HDC b = CreateCompatibleDC(0);
  const HGDIOBJ old_a = SelectObject(a, bm);
  ASSERT_NE(old_a, 0u);
  EXPECT_EQ(SelectObject(b, bm), 0u) << "already selected into a";
  EXPECT_FALSE(DeleteObject(bm)) << "a selected bitmap cannot be deleted";
  EXPECT_EQ(GetPixel(a, 1, 1), RGB(10, 20, 30));
  SelectObject(a, old_a);
  const HGDIOBJ old_b = SelectObject(b, bm);
  EXPECT_NE(old_b, 0u) << "free again once a gave it back";
  DeleteDC(b);  // deleting the DC frees its bitmap too
  EXPECT_TRUE(DeleteObject(bm));
  DeleteDC(a);
}

// GetDC(0) gives the screen's DC. Only memory DCs take a bitmap, so the selection returns 0 and
// the DC can still be released normally.
TEST(Win32Objects, BitmapsCannotBeSelectedIntoWindowOrScreenDcs) {
  const HDC screen = GetDC(0);
  const HBITMAP bm = filled_bitmap(1, 1, RGB(0, 0, 0));
  EXPECT_EQ(SelectObject(screen, bm), 0u);
  EXPECT_EQ(ReleaseDC(0, screen), 1);
  DeleteObject(bm);
}

// Deleting a shared object reports success but does nothing. Callers may therefore delete any
// brush or pen they were given without first finding out whether it is a stock one.
TEST(Win32Objects, DeletingStockAndSystemObjectsLeavesThemUsable) {
  const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_TRUE(DeleteObject(face));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
  const HBITMAP bm = filled_bitmap(2, 1, RGB(0, 0, 0));
  memory_dc dc(bm);
  RECT r{0, 0, 2, 1};
  // Paints with the brush after its "deletion", to show that the handle still works and not merely
  // that it is still returned.
  EXPECT_EQ(FillRect(dc, &r, face), 1);
  EXPECT_EQ(GetPixel(dc, 1, 0), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

// A pen follows the same rule as a bitmap: no deletion while selected. Once deleted, the handle is
// dead, so both selecting it and deleting it again fail.
TEST(Win32Objects, PenObjectsAfterDeletionCannotBeSelectedAgain) {
  const HDC dc = CreateCompatibleDC(0);
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  const HGDIOBJ old = SelectObject(dc, pen);
  EXPECT_FALSE(DeleteObject(pen)) << "still selected";
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dc, pen), 0u);
  EXPECT_FALSE(DeleteObject(pen));
  DeleteDC(dc);
}

// A fresh object must not take over the number of a deleted one. Otherwise a stale handle kept by
// a caller would silently act on somebody else's object.
TEST(Win32Objects, HandlesAreNeverReused) {
  const HBITMAP a = CreateBitmap(1, 1, 1, 1, nullptr);
  DeleteObject(a);
  const HBITMAP b = CreateBitmap(1, 1, 1, 1, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(GetObjectType(a), 0u);
  EXPECT_EQ(GetObjectType(b), OBJ_BITMAP);
  DeleteObject(b);
}

// Every call with handle 0, an unknown handle or a deleted one does nothing and reports failure.
TEST(Win32Objects, MisusedHandlesAreSilentFailures) {
  // The deleted handles are made before live_bm. If numbers were reused, gone_bm could name the
  // live bitmap and the loop would test the wrong thing.
  const HDC gone_dc = CreateCompatibleDC(0);
  DeleteDC(gone_dc);
  const HBITMAP gone_bm = CreateBitmap(2, 2, 1, 1, nullptr);
  DeleteObject(gone_bm);
  const HANDLE unknown = 0x12345;
  const HBITMAP live_bm = filled_bitmap(2, 2, RGB(5, 5, 5));
  memory_dc live(live_bm);
  RECT r{0, 0, 2, 2};
  POINT pt;
  SIZE sz;
  BITMAP rec;

  for (HANDLE bad : {HANDLE(0), unknown, gone_dc, gone_bm}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(SelectObject(bad, GetStockObject(BLACK_PEN)), 0u);
    // The reverse of the line above: here the DC is good and the object is bad.
    EXPECT_EQ(SelectObject(live, bad), 0u);
    EXPECT_FALSE(DeleteDC(bad));
    // Handle 0 is the exception in this loop: as a base for a new DC, and for a compatible bitmap
    // further down, it stands for the screen and succeeds.
    EXPECT_EQ(CreateCompatibleDC(bad) != 0, bad == 0) << "only 0 (the screen) is a valid base";
    EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetBkColor(bad, 0), CLR_INVALID);
    EXPECT_EQ(SetTextColor(bad, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(bad, TRANSPARENT), 0);
    EXPECT_EQ(GetBkMode(bad), 0);
    EXPECT_EQ(GetDeviceCaps(bad, LOGPIXELSY), 0);
    EXPECT_FALSE(BitBlt(bad, 0, 0, 2, 2, live, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(live, 0, 0, 2, 2, bad, 0, 0, SRCCOPY));
    EXPECT_FALSE(MoveToEx(bad, 1, 1, &pt));
    EXPECT_FALSE(LineTo(bad, 1, 1));
    EXPECT_FALSE(TextOutA(bad, 0, 0, "a", 1));
    EXPECT_FALSE(GetTextExtentPoint32A(bad, "a", 1, &sz));
    EXPECT_EQ(FillRect(bad, &r, GetSysColorBrush(COLOR_BTNFACE)), 0);
    EXPECT_EQ(FillRect(live, &r, bad), 0);
    EXPECT_FALSE(DrawEdge(bad, &r, EDGE_SUNKEN, BF_RECT));
    // The picture to draw travels in an LPARAM, so a bad handle can also arrive this way and must
    // be checked there.
    EXPECT_FALSE(DrawStateA(live, 0, nullptr, LPARAM(bad), 0, 0, 0, 2, 2, DST_BITMAP | DSS_DISABLED));
    EXPECT_EQ(GetObjectA(bad, sizeof rec, &rec), 0);
    EXPECT_EQ(CreateCompatibleBitmap(bad, 2, 2) != 0, bad == 0);
    EXPECT_EQ(ReleaseDC(0, bad), 0);
  }
  // A live bitmap's pixels are untouched by all of that.
  EXPECT_EQ(GetPixel(live, 0, 0), RGB(5, 5, 5));
  EXPECT_EQ(GetPixel(live, 5, 5), CLR_INVALID) << "outside the bitmap";
  // Releasing a memory DC, or deleting a screen DC, is the wrong call for it.
  EXPECT_EQ(ReleaseDC(0, live), 0);
  const HDC screen = GetDC(0);
  EXPECT_FALSE(DeleteDC(screen));
  EXPECT_EQ(ReleaseDC(0, screen), 1);
  EXPECT_EQ(ReleaseDC(0, screen), 0) << "released once only";
}

TEST(Win32Objects, GetObjectFillsTheBitmapRecord) {
  const HBITMAP colour = CreateCompatibleBitmap(GetDC(0), 16, 15);
  const HBITMAP mono = CreateBitmap(17, 3, 1, 1, nullptr);
  BITMAP rec;
  ASSERT_EQ(GetObjectA(colour, 28, &rec), 28);
  EXPECT_EQ(rec.bmWidth, 16);
  EXPECT_EQ(rec.bmHeight, 15);
  EXPECT_EQ(rec.bmBitsPixel, 32);
  EXPECT_EQ(rec.bmPlanes, 1);
  // 16 pixels of 4 bytes each.
  EXPECT_EQ(rec.bmWidthBytes, 64);
  ASSERT_EQ(GetObjectA(mono, 28, &rec), 28);
  EXPECT_EQ(rec.bmWidth, 17);
  EXPECT_EQ(rec.bmHeight, 3);
  EXPECT_EQ(rec.bmBitsPixel, 1);
  // 17 pixels of one bit need 3 bytes, and rounding up to whole 16-bit words makes 4.
  EXPECT_EQ(rec.bmWidthBytes, 4) << "rows are WORD-aligned";
  EXPECT_EQ(GetObjectA(mono, 0, nullptr), 28) << "the size of the record";
  BITMAP part;
  // Twelve bytes cover the type, width and height. bmWidthBytes comes next and must keep its 0.
  EXPECT_EQ(GetObjectA(mono, 12, &part), 12) << "only as much as asked for";
  EXPECT_EQ(part.bmHeight, 3);
  EXPECT_EQ(part.bmWidthBytes, 0);
  EXPECT_EQ(GetObjectA(CreatePen(PS_SOLID, 1, 0), 28, &rec), 0) << "bitmaps only";
}

// The format comes from the bitmap selected in the DC, not from the screen the DC was made for.
// This is why code that wants a colour buffer has to ask the screen DC, or first select a colour
// bitmap as the second half does.
TEST(Win32Objects, CompatibleBitmapTakesTheFormatOfTheDc) {
  const HDC screen = GetDC(0);
  const HDC mem = CreateCompatibleDC(screen);
  BITMAP rec;
  // A fresh memory DC holds a monochrome bitmap, so its compatible bitmaps are monochrome.
  GetObjectA(CreateCompatibleBitmap(mem, 4, 4), 28, &rec);
  EXPECT_EQ(rec.bmBitsPixel, 1);
  GetObjectA(CreateCompatibleBitmap(screen, 4, 4), 28, &rec);
  EXPECT_EQ(rec.bmBitsPixel, 32);
  const HBITMAP colour = CreateCompatibleBitmap(screen, 2, 2);
  const HGDIOBJ old = SelectObject(mem, colour);
  GetObjectA(CreateCompatibleBitmap(mem, 4, 4), 28, &rec);
  EXPECT_EQ(rec.bmBitsPixel, 32);
  EXPECT_EQ(GetPixel(mem, 1, 1), RGB(0, 0, 0)) << "new bitmaps are black";
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(0, screen);
}

// Sizes up to 16384 are made, negative ones and 16385 are refused, and a zero in either direction
// gives the shared 1x1 bitmap instead of a failure.
TEST(Win32Objects, BitmapSizeLimits) {
  const HDC screen = GetDC(0);
  struct {
    int w, h;
    bool made;
    int width;  // of what comes back
  } cases[] = {
      {0, 5, true, 1},  // zero size: the stock 1x1 monochrome bitmap
      {5, 0, true, 1},
      {-1, 5, false, 0},
      {5, -3, false, 0},
      {16385, 1, false, 0},
      {16384, 1, true, 16384},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // Both ways of making a bitmap must follow the same limits.
    for (HBITMAP bm : {CreateCompatibleBitmap(screen, c.w, c.h), CreateBitmap(c.w, c.h, 1, 1, nullptr)}) {
      EXPECT_EQ(bm != 0, c.made);
      BITMAP rec;
      if (bm) {
        GetObjectA(bm, 28, &rec);
        EXPECT_EQ(rec.bmWidth, c.width);
        // For a zero size this deletes the stock bitmap, which reports success and leaves it
        // usable, so the next zero-size case still gets it.
        EXPECT_TRUE(DeleteObject(bm));
      }
    }
  }
  ReleaseDC(0, screen);
}

// Each resolution is checked on a DC obtained after the change, in both directions.
TEST(Win32Objects, ScreenResolutionCanBeSetForTests) {
  for (int dpi : {96, 120, 144}) {
    set_screen_dpi(dpi);
    const HDC screen = GetDC(0);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), dpi);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), dpi);
    ReleaseDC(0, screen);
  }
  // 0 brings back the default of 96. The setting outlives the loop, so it has to be reset or later
  // tests would measure at 144.
  set_screen_dpi(0);
  const HDC screen = GetDC(0);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96) << "the default";
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, 9999), 0);
  ReleaseDC(0, screen);
}

// Width 0 is accepted like width 1. Wider or dashed pens give 0, so callers learn at creation that
// such a line is not available.
TEST(Win32Objects, OnlySolidOneWidePensAndNullPensAreMade) {
  EXPECT_NE(CreatePen(PS_SOLID, 0, 0), 0u);
  EXPECT_NE(CreatePen(PS_SOLID, 1, 0), 0u);
  EXPECT_NE(CreatePen(PS_NULL, 1, 0), 0u);
  EXPECT_EQ(CreatePen(PS_SOLID, 2, 0), 0u);
  EXPECT_EQ(CreatePen(1 /* PS_DASH */, 1, 0), 0u);
}

}  // namespace
}  // namespace win32
