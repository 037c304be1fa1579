#pragma once
// The geometry records of the toolbar library, with the field layout of the Win32 records they
// stand for. Toolbar geometry is in whole pixels of a control's client area; a us_rect is
// half-open: it covers x from left up to but not including right, y likewise.
#include <cstdint>

struct us_rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const us_rect&, const us_rect&) = default;
};

struct us_point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const us_point&, const us_point&) = default;
};

// A LOGFONTA. The face name holds GBK bytes, NUL-terminated when shorter than 32.
struct us_font {
  std::int32_t lfheight = 0;
  std::int32_t lfwidth = 0;
  std::int32_t lfescapement = 0;
  std::int32_t lforientation = 0;
  std::int32_t lfweight = 0;
  std::uint8_t lfitalic = 0;
  std::uint8_t lfunderline = 0;
  std::uint8_t lfstrikeout = 0;
  std::uint8_t lfcharset = 0;
  std::uint8_t lfoutprecision = 0;
  std::uint8_t lfclipprecision = 0;
  std::uint8_t lfquality = 0;
  std::uint8_t lfpitchandfamily = 0;
  char lffacename[32] = {};
};

// What GetObjectA writes for a bitmap; only the width and the height are read.
struct us_bitmap {
  std::int32_t bmtype = 0;
  std::int32_t bmwidth = 0;
  std::int32_t bmheight = 0;
  std::int32_t bmwidthbytes = 0;
  std::int32_t bmplanes = 0;
  std::int32_t bmbitspixel = 0;
  std::uint32_t bmbits = 0;
};
// GetObjectA fills the record through its address.
static_assert(sizeof(us_bitmap) == 28);
