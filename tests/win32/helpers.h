#pragma once
// Small bitmaps and pixel maps for the drawing tests.
#include <map>
#include <string>
#include <vector>

#include "win32/win32.h"

namespace win32::testing {

// A colour bitmap from 0x00RRGGBB values, top row first.
HBITMAP colour_bitmap(int w, int h, const std::vector<std::uint32_t>& rgb);
HBITMAP filled_bitmap(int w, int h, COLORREF c);
// A monochrome bitmap from "0"/"1" rows, top row first.
HBITMAP mono_bitmap(const std::vector<std::string>& rows);

// A memory DC holding a bitmap for the life of the object.
class memory_dc {
 public:
  explicit memory_dc(HBITMAP bm);
  ~memory_dc();
  memory_dc(const memory_dc&) = delete;
  memory_dc& operator=(const memory_dc&) = delete;
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The pixels of [0, w) x [0, h) of a DC as rows of characters, one per pixel, taken from legend
// (COLORREF → character); colours not in the legend show as '?'.
std::vector<std::string> picture(HDC dc, int w, int h, const std::map<COLORREF, char>& legend);

}  // namespace win32::testing
