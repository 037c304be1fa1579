/*
 * Builds small bitmaps from literals and turns a DC's pixels back into text, so a test can compare
 * whole pictures. The bitmaps belong to the caller: memory_dc selects one but does not delete it.
 */
#include "tests/win32/helpers.h"

namespace win32::testing {

HBITMAP colour_bitmap(int w, int h, const std::vector<std::uint32_t>& rgb) {
  return CreateBitmap(w, h, 1, 32, rgb.data());
}

HBITMAP filled_bitmap(int w, int h, COLORREF c) {
  const std::uint32_t v = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  return colour_bitmap(w, h, std::vector<std::uint32_t>(size_t(w) * size_t(h), v));
}

HBITMAP mono_bitmap(const std::vector<std::string>& rows) {
  const int h = int(rows.size()), w = int(rows.front().size());
  // Monochrome rows are padded to 16 bits, with the leftmost pixel in the highest bit: "0011"
  // takes 2 bytes, the first being 0x30. There must be at least one row, and each must be as long
  // as the first.
  const int stride = ((w + 15) / 16) * 2;
  std::vector<unsigned char> bits(size_t(stride) * size_t(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rows[size_t(y)][size_t(x)] == '1') bits[size_t(y * stride + x / 8)] |= 0x80 >> (x % 8);
  return CreateBitmap(w, h, 1, 1, bits.data());
}

memory_dc::memory_dc(HBITMAP bm) : dc_(CreateCompatibleDC(0)), old_(SelectObject(dc_, bm)) {}

memory_dc::~memory_dc() {
  // Puts the original bitmap back first, so the caller's bitmap is free again once the DC goes.
  SelectObject(dc_, old_);
  DeleteDC(dc_);
}

std::vector<std::string> picture(HDC dc, int w, int h, const std::map<COLORREF, char>& legend) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      auto it = legend.find(GetPixel(dc, x, y));
      row += it == legend.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace win32::testing
