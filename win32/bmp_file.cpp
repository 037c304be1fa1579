// user32: LoadImageA of BMP files.
#include "win32/bmp_file.h"

#include <QString>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "forms/sys/paths.h"
#include "win32/gbk.h"
#include "win32/objects.h"
#include "win32/user.h"

namespace win32::detail {

namespace {

// Reads little-endian numbers at any offset, aligned or not. The u8, u16 and u32 calls check no
// bounds, so a has call must cover the bytes first.
struct reader {
  std::string_view b;
  // Subtracting from the size, instead of adding off and n, keeps a huge offset from wrapping
  // round and passing.
  bool has(size_t off, size_t n) const { return off <= b.size() && n <= b.size() - off; }
  std::uint32_t u8(size_t o) const { return static_cast<unsigned char>(b[o]); }
  std::uint32_t u16(size_t o) const { return u8(o) | (u8(o + 1) << 8); }
  std::uint32_t u32(size_t o) const { return u16(o) | (u16(o + 2) << 16); }
};

// The value of a bit-field pixel scaled to 8 bits.
std::uint32_t channel(std::uint32_t px, std::uint32_t mask) {
  // Without this the search for the lowest set bit would not end.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  // For the mask 0x03E0 the shift is 5, m is 0x1F and bits becomes 5.
  const std::uint32_t m = mask >> shift;
  int bits = 0;
  while ((m >> bits) & 1) ++bits;
  const std::uint32_t v = (px & mask) >> shift;
  if (bits >= 8) return v >> (bits - 8);
  // Repeat the high bits into the low ones, so that full scale stays 255 (5 bits: v << 3 | v >> 2).
  std::uint32_t out = v << (8 - bits);
  // A 5-bit value of 16 gives 128, then 128 | 4 = 132. A 1-bit value of 1 needs seven rounds to
  // grow from 0x80 to 0xFF.
  for (int filled = bits; filled < 8; filled += bits) out |= out >> bits;
  return out & 0xFF;
}

}  // namespace

// Reads the headers, then the palette or masks, then the rows, and returns nothing as soon as a
// check fails. Bounds are tested ahead of each group of reads, so keep that order when adding a
// field.
std::optional<bmp_pixels> parse_bmp(std::string_view bytes) {
  const reader r{bytes};
  if (!r.has(0, 18) || bytes[0] != 'B' || bytes[1] != 'M') return {};
  const std::uint32_t off_bits = r.u32(10);
  const std::uint32_t hs = r.u32(14);
  // With the whole header known to be present, the fixed offsets below need no checks of their
  // own: 12 bytes reach offset 26 and 40 bytes reach 54.
  if (!r.has(14, hs)) return {};

  std::int64_t width = 0, height = 0;
  std::uint32_t bpp = 0, compression = 0, colors_used = 0;
  size_t palette_at = 14 + size_t(hs);
  size_t entry = 4;
  std::uint32_t masks[3] = {0, 0, 0};
  if (hs == 12) {  // OS/2 core header
    width = r.u16(18);
    height = r.u16(20);
    bpp = r.u16(24);
    entry = 3;
  } else if (hs >= 40) {
    width = std::int32_t(r.u32(18));
    height = std::int32_t(r.u32(22));
    bpp = r.u16(28);
    compression = r.u32(30);
    colors_used = r.u32(46);
    if (compression == 3) {
      // From 52 bytes on, the header itself contains the masks. A shorter one has them right
      // behind it, which pushes the palette 12 bytes further.
      if (hs >= 52) {
        masks[0] = r.u32(54), masks[1] = r.u32(58), masks[2] = r.u32(62);
      } else {
        if (!r.has(palette_at, 12)) return {};
        masks[0] = r.u32(palette_at), masks[1] = r.u32(palette_at + 4), masks[2] = r.u32(palette_at + 8);
        palette_at += 12;
      }
    }
  } else {
    return {};
  }

  // A negative height marks rows stored from the top down. The 64-bit type lets even the lowest
  // 32-bit value be negated without overflow.
  const bool top_down = height < 0;
  if (top_down) height = -height;
  if (width <= 0 || height <= 0 || width > max_bitmap_side || height > max_bitmap_side) return {};
  const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
  if (!paletted && bpp != 16 && bpp != 24 && bpp != 32) return {};
  if (compression == 3) {
    if (bpp != 16 && bpp != 32) return {};
  } else if (compression != 0) {
    return {};  // run-length encoded and embedded JPEG/PNG files are not read
  } else if (bpp == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bpp == 32) {
    masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
  }

  std::vector<std::uint32_t> palette;
  if (paletted) {
    std::uint32_t n = colors_used ? colors_used : (1u << bpp);
    if (n > (1u << bpp)) n = 1u << bpp;
    // A palette cut short by the end of the file is accepted with the entries that are there;
    // pixels pointing past it turn black.
    for (std::uint32_t i = 0; i < n && r.has(palette_at + i * entry, entry); ++i) {
      const size_t o = palette_at + i * entry;
      palette.push_back((r.u8(o + 2) << 16) | (r.u8(o + 1) << 8) | r.u8(o));
    }
  }

  // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, which round up to 32 bytes.
  const size_t stride = ((size_t(width) * bpp + 31) / 32) * 4;
  // This one check covers each row read in the loops below.
  if (!r.has(off_bits, stride * size_t(height))) return {};

  // A 1-bit file whose palette is exactly black then white is a monochrome bitmap.
  const bool mono = bpp == 1 && palette.size() == 2 && palette[0] == 0 && palette[1] == ones;
  bmp_pixels out;
  out.mono = mono;
  out.image = QImage(int(width), int(height), mono ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // Bottom-up files store the last row first, so with a height of 3 the image's row 0 comes from
    // stored row 2.
    const size_t row = off_bits + stride * size_t(top_down ? y : height - 1 - y);
    uchar* line = out.image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      std::uint32_t v = 0;
      if (paletted) {
        const size_t bit = size_t(x) * bpp;
        const std::uint32_t byte = r.u8(row + bit / 8);
        // The leftmost pixel sits in the highest bits: at 4 bits per pixel, x = 0 shifts by 4 and
        // x = 1 by 0.
        const std::uint32_t index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        if (mono) {
          line[x] = index ? 0xFF : 0;
          continue;
        }
        v = index < palette.size() ? palette[index] : 0;
      } else if (bpp == 24) {
        const size_t o = row + size_t(x) * 3;
        v = (r.u8(o + 2) << 16) | (r.u8(o + 1) << 8) | r.u8(o);
      } else {
        const std::uint32_t px = bpp == 16 ? r.u16(row + size_t(x) * 2) : r.u32(row + size_t(x) * 4);
        v = (channel(px, masks[0]) << 16) | (channel(px, masks[1]) << 8) | channel(px, masks[2]);
      }
      reinterpret_cast<QRgb*>(line)[x] = 0xFF000000u | v;
    }
  }
  return out;
}

}  // namespace win32::detail

namespace win32 {

using namespace detail;

// Loads a bitmap from a file at its own size. Anything else, such as resources, scaling or flags
// that alter the pixels, is refused with 0 instead of being ignored, and so is a file that cannot
// be found or parsed.
HANDLE LoadImageA(HINSTANCE, const char* name, UINT type, int width, int height, UINT flags) {
  constexpr UINT changes_pixels = LR_MONOCHROME | LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS | LR_VGACOLOR;
  if (!name || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || (flags & changes_pixels)) return 0;
  if (width != 0 || height != 0) return 0;
  // The name arrives as GBK bytes and is turned into UTF-8 for the path look-up.
  const QString utf16 = qstring_from_gbk(name);
  const std::optional<std::filesystem::path> path = forms::resolve_path(utf16.toStdString());
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return 0;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return 0;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<bmp_pixels> px = parse_bmp(bytes);
  if (!px) return 0;
  return make_bitmap(std::move(px->image), px->mono);
}

}  // namespace win32
