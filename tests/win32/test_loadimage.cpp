// LoadImageA of BMP files: exact pixels for every depth, the Windows-style names, and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "forms/testing/testing.h"
#include "tests/win32/helpers.h"
#include "win32/win32.h"

namespace win32 {
namespace {

using testing::memory_dc;
using testing::picture;

// Appends the low bytes of v to out, least significant first, as BMP fields are stored: 2835
// (0x0B13) in four bytes becomes 13 0B 00 00. A negative number cast to uint32_t comes out in
// two's complement. The count must stay within 4, because a shift by 32 or more is undefined.
void le(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// The recipe bmp() turns into file bytes. pixels must hold w * h entries with the top row first
// whatever top_down says, since that flag changes only the order of rows in the file. The
// constructor's defaults let a table entry stop after its pixels and still get a bottom-up,
// uncompressed file with a 40-byte header.
struct bmp_layout {
  bmp_layout(int w, int h, int bpp, std::vector<std::uint32_t> palette, std::vector<std::uint32_t> pixels,
           bool top_down = false, std::uint32_t compression = 0, std::vector<std::uint32_t> masks = {},
           int header = 40)
      : w(w), h(h), bpp(bpp), palette(std::move(palette)), pixels(std::move(pixels)), top_down(top_down),
        compression(compression), masks(std::move(masks)), header(header) {}
  int w, h, bpp;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::uint32_t> pixels;   // top row first: palette indexes, 0x00RRGGBB, or raw values
  bool top_down;
  std::uint32_t compression;
  std::vector<std::uint32_t> masks;    // after a 40-byte header, for bit fields
  int header;                          // 12 (core) or 40
};

// Builds the pixel rows first, then the info header, masks and palette, and last the file header,
// because its size and offset fields depend on the lengths of the others.
std::string bmp(const bmp_layout& s) {
  std::string rows;
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits give (72 + 31) / 32 * 4 = 12,
  // which is 9 bytes of colour and 3 of padding.
  const int stride = ((s.w * s.bpp + 31) / 32) * 4;
  for (int r = 0; r < s.h; ++r) {
    // A bottom-up file starts with the last picture row: with h = 2, the first row written (r = 0)
    // takes y = 1.
    const int y = s.top_down ? r : s.h - 1 - r;
    std::string row(size_t(stride), '\0');
    for (int x = 0; x < s.w; ++x) {
      const std::uint32_t v = s.pixels[size_t(y * s.w + x)];
      if (s.bpp <= 8) {
        const int bit = x * s.bpp;
        // The leftmost pixel goes into the highest bits of the byte. With 4 bits a pixel, x = 0 is
        // shifted by 4 and x = 1 by 0. A palette index must fit in bpp bits, or it would spill
        // into its neighbour.
        row[size_t(bit / 8)] = char(static_cast<unsigned char>(row[size_t(bit / 8)]) | (v << (8 - s.bpp - bit % 8)));
      } else if (s.bpp == 16) {
        row[size_t(x * 2)] = char(v & 0xFF), row[size_t(x * 2 + 1)] = char(v >> 8);
      } else if (s.bpp == 24) {
        // 24-bit pixels are stored blue, green, red, so the low byte of 0x00RRGGBB goes first.
        row[size_t(x * 3)] = char(v & 0xFF), row[size_t(x * 3 + 1)] = char((v >> 8) & 0xFF);
        row[size_t(x * 3 + 2)] = char((v >> 16) & 0xFF);
      } else {
        for (int i = 0; i < 4; ++i) row[size_t(x * 4 + i)] = char((v >> (8 * i)) & 0xFF);
      }
    }
    rows += row;
  }
  std::string info;
  le(info, std::uint32_t(s.header), 4);
  if (s.header == 12) {
    // The 12-byte header has 16-bit sizes and no field for compression, masks or colour count, so
    // a layout that uses it should leave top_down, compression and masks at their defaults.
    le(info, std::uint32_t(s.w), 2), le(info, std::uint32_t(s.h), 2), le(info, 1, 2), le(info, std::uint32_t(s.bpp), 2);
  } else {
    // A negative height marks the rows as stored from the top down, matching the order chosen for
    // y above.
    le(info, std::uint32_t(s.w), 4), le(info, std::uint32_t(s.top_down ? -s.h : s.h), 4);
    le(info, 1, 2), le(info, std::uint32_t(s.bpp), 2), le(info, s.compression, 4), le(info, std::uint32_t(rows.size()), 4);
    le(info, 2835, 4), le(info, 2835, 4), le(info, std::uint32_t(s.palette.size()), 4), le(info, 0, 4);
    // The masks lie between the header and any palette. As part of info they are counted in the
    // pixel offset written below.
    for (std::uint32_t m : s.masks) le(info, m, 4);
  }
  // Palette entries are blue, green, red, with a fourth zero byte only after the 40-byte header.
  // The core header uses entries of three bytes.
  for (std::uint32_t c : s.palette) {
    le(info, c & 0xFF, 1), le(info, (c >> 8) & 0xFF, 1), le(info, (c >> 16) & 0xFF, 1);
    if (s.header != 12) le(info, 0, 1);
  }
  std::string file = "BM";
  // 14 is the length of the file header: "BM" and three 4-byte fields. A 2x2 picture of 24 bits
  // gives 14 + 40 + 16 = 70 bytes.
  le(file, std::uint32_t(14 + info.size() + rows.size()), 4);
  le(file, 0, 4);
  // The offset of the pixels from the start of the file, just past the headers, masks and palette.
  le(file, std::uint32_t(14 + info.size()), 4);
  return file + info + rows;
}

// Asks for width and height 0, which keeps the picture's own size. The result is 0 on failure;
// otherwise the caller has a bitmap to delete.
HBITMAP load(const char* name) { return HBITMAP(LoadImageA(0, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)); }

// Each file's pixels as 0x00RRGGBB, read back through GetPixel.
std::vector<std::uint32_t> pixels_of(HBITMAP bm, int w, int h) {
  // The DC lives only as long as this function. The bitmap must be out of it before the caller
  // deletes it, since a selected bitmap refuses deletion.
  memory_dc dc(bm);
  std::vector<std::uint32_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      // A COLORREF has red in its low byte, so the channels are put back in the order of the
      // tables: RGB(1, 2, 3) is 0x030201 and becomes 0x010203.
      out.push_back(std::uint32_t(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)));
    }
  return out;
}

// Each layout is written, loaded and compared pixel by pixel. Only a 1-bit file whose palette is
// black, then white stays monochrome; other palettes and depths become 32 bits. Five- and six-bit
// channels are widened by repeating their high bits: in 0x4210 each channel is 16, and 16 * 8 + 16
// / 4 = 132, or 0x84. In 32-bit pixels the top byte is dropped, so 0x11223344 reads as 0x223344.
TEST(Win32LoadImage, EveryDepthGivesItsExactPixels) {
  // Four entries, fewer than 4 or 8 bits a pixel allow, so the loader has to use the header's
  // colour count to find where the palette ends.
  const std::vector<std::uint32_t> pal = {0x102030, 0xFF00FF, 0x00FF7F, 0xC0C0C0};
  struct {
    const char* name;
    bmp_layout layout;
    std::vector<std::uint32_t> expect;
    int bits;  // of the bitmap made
  } cases[] = {
      {"24 bits", {3, 2, 24, {}, {0x010203, 0xFF0000, 0x00FF00, 0x0000FF, 0xFEFDFC, 0x808080}},
       {0x010203, 0xFF0000, 0x00FF00, 0x0000FF, 0xFEFDFC, 0x808080}, 32},
      {"24 bits, top-down", {2, 2, 24, {}, {1, 2, 3, 4}, true}, {1, 2, 3, 4}, 32},
      {"32 bits", {2, 2, 32, {}, {0x11223344, 0x00ABCDEF, 0xFF000001, 0x00FFFFFF}},
       {0x223344, 0xABCDEF, 0x000001, 0xFFFFFF}, 32},
      {"8 bits", {3, 1, 8, pal, {3, 1, 0}}, {0xC0C0C0, 0xFF00FF, 0x102030}, 32},
      {"4 bits, odd width", {5, 2, 4, pal, {0, 1, 2, 3, 1, 3, 3, 2, 0, 0}},
       {0x102030, 0xFF00FF, 0x00FF7F, 0xC0C0C0, 0xFF00FF, 0xC0C0C0, 0xC0C0C0, 0x00FF7F, 0x102030, 0x102030}, 32},
      {"1 bit, black and white", {3, 2, 1, {0x000000, 0xFFFFFF}, {0, 1, 1, 1, 0, 0}},
       {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000}, 1},
      {"1 bit, two colours", {2, 1, 1, {0xFF0000, 0x0000FF}, {1, 0}}, {0x0000FF, 0xFF0000}, 32},
      {"1 bit, white and black", {2, 1, 1, {0xFFFFFF, 0x000000}, {1, 0}}, {0x000000, 0xFFFFFF}, 32},
      {"16 bits 5-5-5", {4, 1, 16, {}, {0x7FFF, 0x001F, 0x03E0, 0x4210}}, {0xFFFFFF, 0x0000FF, 0x00FF00, 0x848484}, 32},
      {"16 bits 5-6-5 fields", {3, 1, 16, {}, {0xF800, 0x07E0, 0x0841}, false, 3, {0xF800, 0x07E0, 0x001F}},
       {0xFF0000, 0x00FF00, 0x080808}, 32},
      {"32 bits fields", {1, 1, 32, {}, {0x00ABCDEF}, false, 3, {0x00FF0000, 0x0000FF00, 0x000000FF}}, {0xABCDEF}, 32},
      {"core header", {2, 1, 24, {}, {0x123456, 0x654321}, false, 0, {}, 12}, {0x123456, 0x654321}, 32},
      {"core header, 8 bits", {2, 1, 8, {0x0A0B0C, 0xA0B0C0}, {1, 0}, false, 0, {}, 12}, {0xA0B0C0, 0x0A0B0C}, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case overwrites the same file, so a loader that kept pictures by name would fail from
    // the second case on.
    forms::testing::write_file("pics/case.bmp", bmp(c.layout));
    const HBITMAP bm = load("pics\\case.bmp");
    ASSERT_NE(bm, 0u);
    BITMAP rec;
    ASSERT_EQ(GetObjectA(bm, 28, &rec), 28);
    EXPECT_EQ(rec.bmWidth, c.layout.w);
    EXPECT_EQ(rec.bmHeight, c.layout.h);
    EXPECT_EQ(rec.bmBitsPixel, c.bits);
    EXPECT_EQ(pixels_of(bm, c.layout.w, c.layout.h), c.expect);
    EXPECT_TRUE(DeleteObject(bm));
  }
}

// One picture must be found through backslashes, slashes, other letter case and "." or ".." parts.
// The last name is in GBK while the file on disk has a UTF-8 name, so the loader has to convert it
// before looking.
TEST(Win32LoadImage, NamesAreWindowsStyleAndIgnoreLetterCase) {
  const std::string file = bmp({16, 16, 24, {}, std::vector<std::uint32_t>(256, 0xC0C0C0)});
  forms::testing::write_file("pics/wtb_new.bmp", file);
  forms::testing::write_file("bmp/u_close.bmp", file);
  forms::testing::write_file("\xE5\x9B\xBE\xE7\x89\x87/\xE6\x8C\x89\xE9\x92\xAE.bmp", file);  // 图片/按钮.bmp
  for (const char* name : {"pics\\wtb_new.bmp", "PICS\\Wtb_New.BMP", "pics/wtb_new.bmp", ".\\bmp\\u_close.bmp",
                           "bmp\\..\\pics\\wtb_new.bmp", "\xCD\xBC\xC6\xAC\\\xB0\xB4\xC5\xA5.bmp"}) {
    SCOPED_TRACE(name);
    const HBITMAP bm = load(name);
    ASSERT_NE(bm, 0u);
    BITMAP rec;
    GetObjectA(bm, 28, &rec);
    EXPECT_EQ(rec.bmWidth, 16);
    EXPECT_EQ(rec.bmHeight, 16);
    DeleteObject(bm);
  }
  // An absolute path in the host's own form must work as well as the relative Windows names.
  const std::string absolute = (forms::testing::install_dir() / "pics" / "wtb_new.bmp").string();
  EXPECT_NE(load(absolute.c_str()), 0u);
}

// Each name below is refused for a different reason, and the calls after the loop vary one
// argument at a time on a good file.
TEST(Win32LoadImage, FailuresGiveZero) {
  const std::string good = bmp({2, 2, 24, {}, {1, 2, 3, 4}});
  forms::testing::write_file("pics/good.bmp", good);
  // The content decides, not the extension: this file begins with a PNG signature.
  forms::testing::write_file("pics/fake.bmp", "\x89PNG\r\n\x1a\n0000000000000000000000000000");
  // Each row is 6 bytes of colour and 2 of padding, so cutting 3 bytes removes the padding and one
  // byte of real pixel data.
  forms::testing::write_file("pics/short.bmp", good.substr(0, good.size() - 3));
  bmp_layout rle{2, 1, 8, {0, 0xFFFFFF}, {0, 1}};
  // Compression 1 means run-length encoding. Only the header field changes; bmp() still writes
  // plain rows.
  rle.compression = 1;
  forms::testing::write_file("pics/rle.bmp", bmp(rle));
  bmp_layout zero{1, 1, 24, {}, {0}};
  std::string zero_file = bmp(zero);
  // The width field starts at 14 + 4 = 18. The width was 1, so clearing its low byte makes it 0.
  zero_file[18] = 0;  // width 0
  forms::testing::write_file("pics/zero.bmp", zero_file);
  forms::testing::write_file("pics/empty.bmp", "");
  // A folder with a picture's name exists but cannot be read as a file.
  std::filesystem::create_directories(forms::testing::install_dir() / "pics" / "folder.bmp");

  for (const char* name : {"pics\\missing.bmp", "missing\\good.bmp", "pics\\fake.bmp", "pics\\short.bmp",
                           "pics\\rle.bmp", "pics\\zero.bmp", "pics\\empty.bmp", "pics\\folder.bmp", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(load(name), 0u);
  }
  EXPECT_EQ(LoadImageA(0, nullptr, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), 0u);
  EXPECT_EQ(LoadImageA(0, "pics\\good.bmp", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), 0u);
  EXPECT_EQ(LoadImageA(0, "pics\\good.bmp", IMAGE_BITMAP, 0, 0, 0), 0u) << "resources are not available";
  EXPECT_EQ(LoadImageA(0, "pics\\good.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_MONOCHROME), 0u);
  // The picture is 2x2, so a request for 4x4 would need scaling, which is refused rather than
  // ignored.
  EXPECT_EQ(LoadImageA(0, "pics\\good.bmp", IMAGE_BITMAP, 4, 4, LR_LOADFROMFILE), 0u);
  EXPECT_NE(LoadImageA(0, "pics\\good.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION), 0u);
}

// The installation's own toolbar pictures: present, readable, and keyed on their top-left pixel.
TEST(Win32LoadImage, InstalledToolbarPictures) {
  namespace fs = std::filesystem;
  // These pictures come from the source tree, not from the folder the other tests write their
  // files into.
  const fs::path install = forms::testing::source_dir() / "assets" / "install";
  struct {
    const char* name;
    int w, h;
  } files[] = {
      {"pics\\wtb_new.bmp", 16, 16},   {"pics\\wtb_del.bmp", 16, 16},   {"pics\\wtb_save.bmp", 16, 16},
      {"pics\\wtb_print.bmp", 16, 16}, {"pics\\wtb_find.bmp", 16, 16},  {"pics\\wtb_check.bmp", 16, 16},
      {"pics\\check.bmp", 16, 16},     {"pics\\checknot.bmp", 16, 16},  {"pics\\wtb_exit.bmp", 16, 16},
      {"pics\\wtb_other.bmp", 16, 16}, {"pics\\exit.bmp", 16, 16},      {"resvnpic\\toolbar.bmp", 32, 48},
      {".\\bmp\\u_close.bmp", 15, 14}, {".\\bmp\\u_print.bmp", 22, 20},
  };
  const fs::path cwd = fs::current_path();
  // The names are relative, so the current directory must be the installation. It belongs to the
  // whole process, hence the copy kept in cwd and put back after the loop.
  fs::current_path(install);
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const HBITMAP bm = load(f.name);
    ASSERT_NE(bm, 0u);
    BITMAP rec;
    GetObjectA(bm, 28, &rec);
    EXPECT_EQ(rec.bmWidth, f.w);
    EXPECT_EQ(rec.bmHeight, f.h);
    // A prefix test: rfind from position 0 can match only at the start, so the "resvnpic" and
    // ".\\bmp" pictures get just the size check.
    if (std::string(f.name).rfind("pics", 0) == 0) {
      // The button pictures use the button face as their transparent colour, and draw something.
      const std::vector<std::uint32_t> px = pixels_of(bm, f.w, f.h);
      EXPECT_EQ(px.front(), 0xC0C0C0u);
      // More than 20 of the 256 pixels must differ from the background, so a blank picture fails.
      EXPECT_GT(std::count_if(px.begin(), px.end(), [](std::uint32_t p) { return p != 0xC0C0C0u; }), 20);
    }
    DeleteObject(bm);
  }
  fs::current_path(cwd);
}

}  // namespace
}  // namespace win32
