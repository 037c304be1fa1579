// gdi32: bit-block transfers with ternary raster operations.
#include <algorithm>
#include <vector>

#include "win32/gdi.h"
#include "win32/objects.h"

namespace win32 {

using namespace detail;

namespace {

// The raster operation's truth table: bit (P·4 + S·2 + D) of code is the result for those inputs.
std::uint32_t rop3(unsigned code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (code) {
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x33: return ~s;
    case 0x55: return ~d;
    case 0xBB: return ~s | d;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xF0: return p;
    case 0x5A: return p ^ d;
    case 0x00: return 0;
    case 0xFF: return ones;
    default: break;
  }
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(code & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

bool uses_source(unsigned code) { return (((code >> 2) ^ code) & 0x33) != 0; }
bool uses_pattern(unsigned code) { return (((code >> 4) ^ code) & 0x0F) != 0; }
bool uses_destination(unsigned code) { return (((code >> 1) ^ code) & 0x55) != 0; }

// One transfer onto dst; src and sdc are null for operations without a source.
BOOL transfer(dc_obj& ddc, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
              const dc_obj* sdc, std::int64_t xs, std::int64_t ys, DWORD rop) {
  const unsigned code = (rop >> 16) & 0xFF;
  if (w <= 0 || h <= 0) return TRUE;
  surface ds = surface_of(ddc);
  if (!ds) return TRUE;  // the screen: nothing to draw on

  // The part of [0, w) x [0, h) that lands inside the destination (and comes from inside the source).
  std::int64_t i0 = 0, j0 = 0, i1 = w, j1 = h;
  auto limit = [&](const surface& s, std::int64_t ox, std::int64_t oy) {
    const std::int64_t bx = ox + s.origin.x(), by = oy + s.origin.y();
    i0 = std::max<std::int64_t>(i0, s.clip.left() - bx);
    j0 = std::max<std::int64_t>(j0, s.clip.top() - by);
    i1 = std::min<std::int64_t>(i1, std::int64_t(s.clip.right()) + 1 - bx);
    j1 = std::min<std::int64_t>(j1, std::int64_t(s.clip.bottom()) + 1 - by);
  };
  limit(ds, x, y);
  surface ss;
  if (sdc) {
    ss = surface_of(*sdc);
    if (!ss) return TRUE;
    limit(ss, xs, ys);
  }
  if (i0 >= i1 || j0 >= j1) return TRUE;
  const int cw = int(i1 - i0), ch = int(j1 - j0);

  // The source in the destination's terms, read first so that source and destination may overlap.
  std::vector<std::uint32_t> src;
  if (sdc) {
    src.resize(size_t(cw) * size_t(ch));
    const int sx0 = int(xs + i0 + ss.origin.x()), sy0 = int(ys + j0 + ss.origin.y());
    for (int j = 0; j < ch; ++j) {
      for (int i = 0; i < cw; ++i) {
        const std::uint32_t v = ss.get(sx0 + i, sy0 + j);
        std::uint32_t conv;
        if (ss.mono == ds.mono) {
          conv = v;
        } else if (ss.mono) {  // 0 takes the destination's text colour, 1 its background colour
          conv = v ? ddc.bk_color : ddc.text_color;
        } else {               // the source's background colour becomes 1, everything else 0
          conv = v == (sdc->bk_color & ones) ? ones : 0;
        }
        src[size_t(j) * size_t(cw) + size_t(i)] = conv;
      }
    }
  }
  std::uint32_t pat = 0;
  if (uses_pattern(code)) {
    const brush_obj& b = brush_of(ddc);
    if (b.null_brush) return TRUE;
    pat = on_surface(ds, b.color);
  }

  const bool need_d = uses_destination(code);
  const int dx0 = int(x + i0 + ds.origin.x()), dy0 = int(y + j0 + ds.origin.y());
  for (int j = 0; j < ch; ++j) {
    for (int i = 0; i < cw; ++i) {
      const std::uint32_t s = sdc ? src[size_t(j) * size_t(cw) + size_t(i)] : 0;
      const std::uint32_t d = need_d ? ds.get(dx0 + i, dy0 + j) : 0;
      std::uint32_t r = rop3(code, pat, s, d) & ones;
      if (ds.mono) r = r ? ones : 0;
      ds.set(dx0 + i, dy0 + j, r);
    }
  }
  painting p(ds);
  p.touched(QRect(dx0, dy0, cw, ch));
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xsrc, int ysrc, DWORD rop) {
  dc_obj* ddc = find_as<dc_obj>(dst);
  if (!ddc) return FALSE;
  const unsigned code = (rop >> 16) & 0xFF;
  const dc_obj* sdc = nullptr;
  if (uses_source(code)) {
    sdc = find_as<dc_obj>(src);
    if (!sdc) return FALSE;
  }
  return transfer(*ddc, x, y, width, height, sdc, xsrc, ysrc, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  dc_obj* d = find_as<dc_obj>(hdc);
  const unsigned code = (rop >> 16) & 0xFF;
  if (!d || uses_source(code)) return FALSE;
  return transfer(*d, x, y, width, height, nullptr, 0, 0, rop);
}

}  // namespace win32
