// Bit-block transfers: raster operations, colour and monochrome conversions, clipping, the
// transparency mask the toolbar buttons build, and tiling.
#include <gtest/gtest.h>

#include <functional>

#include "tests/win32/helpers.h"
#include "win32/win32.h"

namespace win32 {
namespace {

using testing::colour_bitmap;
using testing::filled_bitmap;
using testing::memory_dc;
using testing::mono_bitmap;
using testing::picture;

// One raster operation and the bit it should yield from a pattern, source and destination bit.
struct rop_case {
  const char* name;
  DWORD rop;
  std::function<bool(bool p, bool s, bool d)> result;
};

const rop_case rops[] = {
    {"SRCCOPY", SRCCOPY, [](bool, bool s, bool) { return s; }},
    {"SRCPAINT", SRCPAINT, [](bool, bool s, bool d) { return s || d; }},
    {"SRCAND", SRCAND, [](bool, bool s, bool d) { return s && d; }},
    {"SRCINVERT", SRCINVERT, [](bool, bool s, bool d) { return s != d; }},
    {"SRCERASE", SRCERASE, [](bool, bool s, bool d) { return s && !d; }},
    {"NOTSRCCOPY", NOTSRCCOPY, [](bool, bool s, bool) { return !s; }},
    {"NOTSRCERASE", NOTSRCERASE, [](bool, bool s, bool d) { return !(s || d); }},
    {"MERGECOPY", MERGECOPY, [](bool p, bool s, bool) { return p && s; }},
    {"MERGEPAINT", MERGEPAINT, [](bool, bool s, bool d) { return !s || d; }},
    {"PATCOPY", PATCOPY, [](bool p, bool, bool) { return p; }},
    {"PATPAINT", PATPAINT, [](bool p, bool s, bool d) { return p || !s || d; }},
    {"PATINVERT", PATINVERT, [](bool p, bool, bool d) { return p != d; }},
    {"DSTINVERT", DSTINVERT, [](bool, bool, bool d) { return !d; }},
    {"BLACKNESS", BLACKNESS, [](bool, bool, bool) { return false; }},
    {"WHITENESS", WHITENESS, [](bool, bool, bool) { return true; }},
};

// Monochrome to monochrome: every combination of source, destination and pattern bit.
TEST(Win32BitBlt, RasterOperationTruthTables) {
  for (const rop_case& c : rops) {
    for (bool p : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (p ? " pattern 1" : " pattern 0"));
      // Read column by column, the two rows give the source and destination pairs 00, 01, 10 and
      // 11, so one transfer covers all four; the two brushes supply the pattern bit. MERGEPAINT,
      // for example, must give 1101. The bitmaps are made anew each time because the transfer
      // overwrites the destination.
      const HBITMAP src = mono_bitmap({"0011"});
      const HBITMAP dst = mono_bitmap({"0101"});
      memory_dc s(src), d(dst);
      const HGDIOBJ old = SelectObject(d, GetStockObject(p ? WHITE_BRUSH : BLACK_BRUSH));
      ASSERT_TRUE(BitBlt(d, 0, 0, 4, 1, s, 0, 0, c.rop));
      for (int x = 0; x < 4; ++x) {
        // Recomputes the bits of "0011" and "0101" from x, as the destination no longer holds its
        // old ones.
        const bool sb = x >= 2, db = x % 2 == 1;
        EXPECT_EQ(GetPixel(d, x, 0), c.result(p, sb, db) ? RGB(255, 255, 255) : RGB(0, 0, 0)) << "x " << x;
      }
      SelectObject(d, old);
    }
  }
}

TEST(Win32BitBlt, ColourOperationsWorkOnEveryBit) {
  // The values mix set and clear bits within each channel, so an operation that treated a channel
  // as simply on or off would show. SRCAND gives 0x10300A and MERGEPAINT 0x1F3FFA. The masks in
  // the table drop the top byte that ~ would otherwise set.
  const std::uint32_t s = 0xF0F00F, d = 0x12345A;
  struct {
    DWORD rop;
    std::uint32_t expect;
  } cases[] = {
      {SRCCOPY, s}, {SRCAND, s & d}, {SRCPAINT, s | d}, {SRCINVERT, s ^ d},
      {NOTSRCCOPY, ~s & 0xFFFFFF}, {DSTINVERT, ~d & 0xFFFFFF}, {MERGEPAINT, (~s | d) & 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rop);
    memory_dc src(colour_bitmap(1, 1, {s})), dst(colour_bitmap(1, 1, {d}));
    ASSERT_TRUE(BitBlt(dst, 0, 0, 1, 1, src, 0, 0, c.rop));
    const std::uint32_t e = c.expect;
    EXPECT_EQ(GetPixel(dst, 0, 0), RGB((e >> 16) & 0xFF, (e >> 8) & 0xFF, e & 0xFF));
  }
}

TEST(Win32BitBlt, ColourToMonochromeKeysOnTheSourceBackgroundColour) {
  // Exactly the background colour becomes 1 (white); a colour one step away does not.
  memory_dc src(colour_bitmap(4, 1, {0xFF00FF, 0xFE00FF, 0x000000, 0xFF00FF}));
  // Created without initial bits, which is fine because SRCCOPY does not read the destination.
  memory_dc dst(CreateBitmap(4, 1, 1, 1, nullptr));
  // The key is taken from the source DC. The second pixel differs from it by one step of red and
  // must come out 0, so the match is exact and not a nearest-colour choice.
  SetBkColor(src, RGB(255, 0, 255));
  SetTextColor(dst, RGB(10, 20, 30));  // the destination's colours play no part here
  SetBkColor(dst, RGB(40, 50, 60));
  ASSERT_TRUE(BitBlt(dst, 0, 0, 4, 1, src, 0, 0, SRCCOPY));
  EXPECT_EQ(picture(dst, 4, 1, {{RGB(0, 0, 0), '0'}, {RGB(255, 255, 255), '1'}}),
            std::vector<std::string>({"1001"}));
}

TEST(Win32BitBlt, MonochromeToColourTakesTheDestinationColours) {
  memory_dc src(mono_bitmap({"0110"}));
  memory_dc dst(filled_bitmap(4, 1, RGB(1, 1, 1)));
  // A 0 bit takes the text colour and a 1 bit the background colour, so "0110" becomes TBBT. The
  // source DC gets green for both, which the legend would show as '?' if it leaked through.
  SetTextColor(dst, RGB(200, 0, 0));
  SetBkColor(dst, RGB(0, 0, 200));
  SetTextColor(src, RGB(0, 255, 0));  // the source's colours play no part
  SetBkColor(src, RGB(0, 255, 0));
  ASSERT_TRUE(BitBlt(dst, 0, 0, 4, 1, src, 0, 0, SRCCOPY));
  EXPECT_EQ(picture(dst, 4, 1, {{RGB(200, 0, 0), 'T'}, {RGB(0, 0, 200), 'B'}}),
            std::vector<std::string>({"TBBT"}));
}

// The button's transparency mask, made exactly as the toolbar makes it, then the picture drawn with
// it onto a button-face background.
TEST(Win32BitBlt, TransparencyMaskOfAKeyedPicture) {
  constexpr std::uint32_t M = 0xFF00FF, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;
  const HBITMAP bmp = colour_bitmap(3, 2, {M, R, M, G, M, B});
  const int w = 3, h = 2;

  const HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  const HDC maskdc = CreateCompatibleDC(0);
  const HDC memdc = CreateCompatibleDC(maskdc);
  const HGDIOBJ oldmem = SelectObject(memdc, bmp);
  const HGDIOBJ oldmask = SelectObject(maskdc, mask);
  // The top-left pixel names the transparent colour. As the background colour of the source it
  // makes each M pixel convert to 1.
  const COLORREF oldbk = SetBkColor(memdc, GetPixel(memdc, 0, 0));
  // NOTSRCCOPY inverts that conversion, so the mask is first 1 where the picture is opaque: 010
  // over 101.
  BitBlt(maskdc, 0, 0, w, h, memdc, 0, 0, NOTSRCCOPY);
  // This must come before the next transfer, which expands the mask with memdc's own colours. With
  // white restored, a 1 bit keeps the pixel; with magenta still set, the green pixel would be
  // ANDed to black.
  SetBkColor(memdc, oldbk);
  BitBlt(memdc, 0, 0, w, h, maskdc, 0, 0, SRCAND);
  // Flips the mask to its final sense, 1 where transparent, which the AND onto the screen needs.
  BitBlt(maskdc, 0, 0, w, h, maskdc, 0, 0, DSTINVERT);
  EXPECT_EQ(picture(memdc, w, h, {{RGB(0, 0, 0), '.'}, {RGB(255, 0, 0), 'R'}, {RGB(0, 255, 0), 'G'}, {RGB(0, 0, 255), 'B'}}),
            std::vector<std::string>({".R.", "G.B"}))
      << "transparent pixels turn black";
  EXPECT_EQ(picture(maskdc, w, h, {{RGB(0, 0, 0), '0'}, {RGB(255, 255, 255), '1'}}),
            std::vector<std::string>({"101", "010"}))
      << "the mask is white where transparent";
  // Both bitmaps are released here because they are selected into another DC below.
  SelectObject(memdc, oldmem);
  SelectObject(maskdc, oldmask);
  DeleteDC(memdc);
  DeleteDC(maskdc);

  // Drawing: AND with the mask, then OR with the picture.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  memory_dc screen(filled_bitmap(5, 4, face));
  const HDC tmp = CreateCompatibleDC(screen);
  const HGDIOBJ old = SelectObject(tmp, mask);
  // A 1 bit expands to white and keeps the face colour, while a 0 bit expands to black and clears
  // a hole for an opaque pixel.
  BitBlt(screen, 1, 1, w, h, tmp, 0, 0, SRCAND);
  SelectObject(tmp, bmp);
  // The OR fills those holes. It relies on the transparent pixels of bmp having been blackened
  // above: a magenta pixel left there would tint the background.
  BitBlt(screen, 1, 1, w, h, tmp, 0, 0, SRCPAINT);
  SelectObject(tmp, old);
  DeleteDC(tmp);
  EXPECT_EQ(picture(screen, 5, 4, {{face, '.'}, {RGB(255, 0, 0), 'R'}, {RGB(0, 255, 0), 'G'}, {RGB(0, 0, 255), 'B'}}),
            std::vector<std::string>({".....", "..R..", ".G.B.", "....."}));
}

TEST(Win32BitBlt, ClipsToDestinationAndSource) {
  const COLORREF bg = RGB(9, 9, 9);
  // The source pixels are a, b over c, d. The three transfers build on one another in the same
  // destination, so each expected picture also contains what the earlier ones drew.
  memory_dc src(colour_bitmap(2, 2, {0xAA0000, 0xBB0000, 0xCC0000, 0xDD0000}));
  memory_dc dst(filled_bitmap(4, 3, bg));
  const std::map<COLORREF, char> legend = {
      {bg, '.'}, {RGB(0xAA, 0, 0), 'a'}, {RGB(0xBB, 0, 0), 'b'}, {RGB(0xCC, 0, 0), 'c'}, {RGB(0xDD, 0, 0), 'd'}};
  // Past the destination's right edge; the source is only 2x2, so nothing comes from beyond it.
  ASSERT_TRUE(BitBlt(dst, 3, 1, 5, 5, src, 0, 0, SRCCOPY));
  // Of the 5x5 area just column 3 and rows 1 and 2 are inside, so a and c arrive.
  EXPECT_EQ(picture(dst, 4, 3, legend), std::vector<std::string>({"....", "...a", "...c"}));
  // Negative destination and a source offset.
  ASSERT_TRUE(BitBlt(dst, -1, -1, 2, 2, src, 0, 0, SRCCOPY));
  // The source pixel moves with the clipped corner: destination (0, 0) lies one in from (-1, -1),
  // so it gets d at (1, 1) and not a.
  EXPECT_EQ(picture(dst, 4, 3, legend), std::vector<std::string>({"d...", "...a", "...c"}));
  ASSERT_TRUE(BitBlt(dst, 1, 0, 2, 2, src, 1, 1, SRCCOPY));
  // Starting at (1, 1), the source has a single pixel left. It lands at (1, 0), and the rest of
  // the 2x2 area stays as it was.
  EXPECT_EQ(picture(dst, 4, 3, legend), std::vector<std::string>({"dd..", "...a", "...c"}));
}

TEST(Win32BitBlt, FarAwayAndEmptyTransfersDrawNothing) {
  const COLORREF bg = RGB(9, 9, 9);
  memory_dc src(filled_bitmap(4, 4, RGB(1, 2, 3)));
  memory_dc dst(filled_bitmap(4, 4, bg));
  // Items parked off the bar are still painted: coordinates near the ends of the 32-bit range.
  EXPECT_TRUE(BitBlt(dst, -1000000, 0, 40, 40, src, 0, 0, SRCCOPY));
  // Here x + width is 2147483700, past the largest 32-bit int, so clipping must not form that sum
  // in 32 bits.
  EXPECT_TRUE(BitBlt(dst, 2147483600, 2147483600, 100, 100, src, 0, 0, SRCCOPY));
  // The destination is fully visible this time, but the area read lies far left of the source.
  EXPECT_TRUE(BitBlt(dst, 0, 0, 4, 4, src, -2147483647, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dst, 0, 0, 0, 4, src, 0, 0, SRCCOPY));
  // Zero and negative widths count as success too, with nothing drawn.
  EXPECT_TRUE(BitBlt(dst, 0, 0, -4, 4, src, 0, 0, SRCCOPY));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dst, x, y), bg);
}

TEST(Win32BitBlt, OverlappingCopyWithinOneBitmap) {
  memory_dc dc(colour_bitmap(4, 1, {0x000001, 0x000002, 0x000003, 0x000004}));
  // Source columns 0 to 2 overlap destination columns 1 to 3. Copying left to right in place would
  // reread pixels already written and give 1111, so the source has to be read as it was before the
  // transfer.
  ASSERT_TRUE(BitBlt(dc, 1, 0, 3, 1, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(picture(dc, 4, 1, {{RGB(0, 0, 1), '1'}, {RGB(0, 0, 2), '2'}, {RGB(0, 0, 3), '3'}}),
            std::vector<std::string>({"1123"}));
}

TEST(Win32BitBlt, OperationsWithoutSourceNeedNoSourceDc) {
  memory_dc dc(colour_bitmap(2, 1, {0x102030, 0x405060}));
  EXPECT_TRUE(BitBlt(dc, 0, 0, 1, 1, 0, 0, 0, DSTINVERT));
  // Each channel is 255 minus its old value: 0x10 becomes 0xEF.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0xEF, 0xDF, 0xCF));
  EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, 0, 0, 0, SRCCOPY)) << "a source operation needs a source";
  SelectObject(dc, GetSysColorBrush(COLOR_BTNSHADOW));
  EXPECT_TRUE(PatBlt(dc, 1, 0, 1, 1, PATCOPY));
  EXPECT_EQ(GetPixel(dc, 1, 0), GetSysColor(COLOR_BTNSHADOW));
  // PatBlt has no source to offer, so an operation that needs one fails.
  EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, SRCCOPY));
}

// The background repaint of one item copies tile pieces so that they line up with the full repaint.
TEST(Win32BitBlt, TilePiecesMatchTheFullTiling) {
  const int tw = 32, th = 40;
  // x and y sit in separate bytes of the colour, so no two tile pixels are alike and a piece
  // shifted by even one pixel is caught.
  std::vector<std::uint32_t> tile(size_t(tw * th));
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) tile[size_t(y * tw + x)] = std::uint32_t(x << 16 | y << 8 | (x * y) % 251);
  const HBITMAP tbm = colour_bitmap(tw, th, tile);
  memory_dc full(filled_bitmap(100, 90, RGB(0, 0, 0)));
  memory_dc part(filled_bitmap(100, 90, RGB(0, 0, 0)));
  const HDC mem = CreateCompatibleDC(full);
  const HGDIOBJ old = SelectObject(mem, tbm);
  // The loops run past the right and bottom edges and leave the overhang to clipping.
  for (int y = 0; y <= 90; y += th)
    for (int x = 0; x <= 100; x += tw) BitBlt(full, x, y, tw, th, mem, 0, 0, SRCCOPY);
  // The four pieces of the rectangle (20, 30)-(50, 60).
  BitBlt(part, 20, 30, 12, 10, mem, 20, 30, SRCCOPY);
  // Tile borders cross the rectangle at x = 32 and y = 40, splitting it into widths 12 and 18 and
  // heights 10 and 20. A piece that starts on a border reads the tile from 0; the others start at
  // 20 or 30, the offset within the tile.
  BitBlt(part, 32, 30, 18, 10, mem, 0, 30, SRCCOPY);
  BitBlt(part, 20, 40, 12, 20, mem, 20, 0, SRCCOPY);
  BitBlt(part, 32, 40, 18, 20, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 100; ++x) {
      // Outside the rectangle part must still be black, which catches pieces that are too large.
      const bool inside = x >= 20 && x < 50 && y >= 30 && y < 60;
      ASSERT_EQ(GetPixel(part, x, y), inside ? GetPixel(full, x, y) : RGB(0, 0, 0)) << x << "," << y;
    }
}

}  // namespace
}  // namespace win32
