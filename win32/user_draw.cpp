// user32: system colours, rectangles, three-dimensional edges and disabled images.
#include <array>

#include "win32/gdi.h"
#include "win32/objects.h"
#include "win32/user.h"

namespace win32 {

using namespace detail;

namespace {

// The classic "Windows Standard" scheme, as 0x00BBGGRR. Index 25 is unused by Win32.
constexpr std::array<COLORREF, 29> sys_colors = {
    RGB(192, 192, 192),  //  0 COLOR_SCROLLBAR
    RGB(0, 128, 128),    //  1 COLOR_BACKGROUND
    RGB(0, 0, 128),      //  2 COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  //  3 COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  //  4 COLOR_MENU
    RGB(255, 255, 255),  //  5 COLOR_WINDOW
    RGB(0, 0, 0),        //  6 COLOR_WINDOWFRAME
    RGB(0, 0, 0),        //  7 COLOR_MENUTEXT
    RGB(0, 0, 0),        //  8 COLOR_WINDOWTEXT
    RGB(255, 255, 255),  //  9 COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // 10 COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // 11 COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // 12 COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // 13 COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // 14 COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // 15 COLOR_BTNFACE
    RGB(128, 128, 128),  // 16 COLOR_BTNSHADOW
    RGB(128, 128, 128),  // 17 COLOR_GRAYTEXT
    RGB(0, 0, 0),        // 18 COLOR_BTNTEXT
    RGB(192, 192, 192),  // 19 COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // 20 COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // 21 COLOR_3DDKSHADOW
    RGB(223, 223, 223),  // 22 COLOR_3DLIGHT
    RGB(0, 0, 0),        // 23 COLOR_INFOTEXT
    RGB(255, 255, 225),  // 24 COLOR_INFOBK
    RGB(0, 0, 0),        // 25
    RGB(0, 0, 255),      // 26 COLOR_HOTLIGHT
    RGB(16, 132, 208),   // 27 COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181),  // 28 COLOR_GRADIENTINACTIVECAPTION
};

bool known_sys_color(int index) { return index >= 0 && index < int(sys_colors.size()) && index != 25; }

std::uint32_t sys_rgb(int index) { return rgb_of(GetSysColor(index)); }

// Ring colours by edge bits (outer bits 0-1, inner bits 2-3); -1 where the ring is not drawn. When
// only one bit of a pair is set, its colours go to the outer ring.
constexpr int N = -1;
constexpr int lt_inner[16] = {N, N, N, N, N, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT, N,
                              N, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW, N, N, N, N, N};
constexpr int lt_outer[16] = {N, COLOR_3DLIGHT, COLOR_BTNSHADOW, N,
                              COLOR_BTNHIGHLIGHT, COLOR_3DLIGHT, COLOR_BTNSHADOW, N,
                              COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_BTNSHADOW, N,
                              N, COLOR_3DLIGHT, COLOR_BTNSHADOW, N};
constexpr int rb_inner[16] = {N, N, N, N, N, COLOR_BTNSHADOW, COLOR_BTNSHADOW, N,
                              N, COLOR_3DLIGHT, COLOR_3DLIGHT, N, N, N, N, N};
constexpr int rb_outer[16] = {N, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, N,
                              COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, N,
                              COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, N,
                              N, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, N};

// A stroke from (x0, y0) to (x1, y1), one of them constant, leaving out the end point.
void stroke(painting& p, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int color) {
  if (color == N) return;
  const std::uint32_t v = on_surface(p.target(), sys_rgb(color));
  if (y0 == y1) {
    if (x1 > x0) p.fill(x0, y0, x1, y0 + 1, v);
    else if (x1 < x0) p.fill(x1 + 1, y0, x0 + 1, y0 + 1, v);
  } else if (x0 == x1) {
    if (y1 > y0) p.fill(x0, y0, x0 + 1, y1, v);
    else p.fill(x0, y1 + 1, x0 + 1, y0 + 1, v);
  }
}

}  // namespace

COLORREF GetSysColor(int index) { return known_sys_color(index) ? sys_colors[size_t(index)] : 0; }

HBRUSH GetSysColorBrush(int index) {
  static std::array<HBRUSH, sys_colors.size()> brushes{};
  if (!known_sys_color(index)) return 0;
  HBRUSH& h = brushes[size_t(index)];
  if (h == 0) h = add(brush_obj{false, true, rgb_of(sys_colors[size_t(index)])}, true);
  return h;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  dc_obj* d = find_as<dc_obj>(hdc);
  if (!d || !rect) return 0;
  // A system colour index + 1 stands for that colour's brush.
  if (brush >= 1 && brush <= sys_colors.size()) brush = GetSysColorBrush(int(brush) - 1);
  const brush_obj* b = find_as<brush_obj>(brush);
  if (!b) return 0;
  surface s = surface_of(*d);
  if (!s || b->null_brush) return 1;
  painting p(s);
  p.fill(rect->left, rect->top, rect->right, rect->bottom, on_surface(s, b->color));
  return 1;
}

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
  dc_obj* d = find_as<dc_obj>(hdc);
  if (!d || !rect) return FALSE;
  if (flags & (BF_DIAGONAL | BF_SOFT | BF_FLAT | BF_MONO)) return FALSE;
  const unsigned e = edge & (BDR_INNER | BDR_OUTER);
  const std::int64_t l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
  const int ltp = (flags & BF_TOPLEFT) == BF_TOPLEFT ? 1 : 0;
  const int rtp = (flags & BF_TOPRIGHT) == BF_TOPRIGHT ? 1 : 0;
  const int rbp = (flags & BF_BOTTOMRIGHT) == BF_BOTTOMRIGHT ? 1 : 0;
  const int lbp = (flags & BF_BOTTOMLEFT) == BF_BOTTOMLEFT ? 1 : 0;

  surface s = surface_of(*d);
  if (s) {
    painting p(s);
    // Outer ring: top and left first, so the bottom and right colour wins the shared corners.
    if (flags & BF_TOP) stroke(p, l, t, r, t, lt_outer[e]);
    if (flags & BF_LEFT) stroke(p, l, t, l, b, lt_outer[e]);
    if (flags & BF_BOTTOM) stroke(p, l, b - 1, r, b - 1, rb_outer[e]);
    if (flags & BF_RIGHT) stroke(p, r - 1, t, r - 1, b, rb_outer[e]);
    // Inner ring, one pixel further in.
    if (flags & BF_TOP) stroke(p, l + ltp, t + 1, r - rtp, t + 1, lt_inner[e]);
    if (flags & BF_LEFT) stroke(p, l + 1, t + ltp, l + 1, b - lbp, lt_inner[e]);
    if (flags & BF_BOTTOM) stroke(p, l + lbp, b - 2, r - rbp, b - 2, rb_inner[e]);
    if (flags & BF_RIGHT) stroke(p, r - 2, t + rtp, r - 2, b - rbp, rb_inner[e]);
  }

  if (flags & (BF_MIDDLE | BF_ADJUST)) {
    const int rings = (lt_outer[e] != N ? 1 : 0) + (lt_inner[e] != N ? 1 : 0);
    RECT inner = *rect;
    if (flags & BF_LEFT) inner.left += rings;
    if (flags & BF_RIGHT) inner.right -= rings;
    if (flags & BF_TOP) inner.top += rings;
    if (flags & BF_BOTTOM) inner.bottom -= rings;
    if (flags & BF_MIDDLE) FillRect(hdc, &inner, GetSysColorBrush(COLOR_BTNFACE));
    if (flags & BF_ADJUST) *rect = inner;
  }
  return TRUE;
}

BOOL DrawStateA(HDC hdc, HBRUSH, void*, LPARAM data, WPARAM, int x, int y, int width, int height,
                UINT flags) {
  dc_obj* d = find_as<dc_obj>(hdc);
  const UINT kind = flags & 0x000F, state = flags & 0xFFF0;
  if (!d || kind != DST_BITMAP || (state != DSS_NORMAL && state != DSS_DISABLED)) return FALSE;
  const HBITMAP hbm = HBITMAP(data);
  bitmap_obj* bm = find_as<bitmap_obj>(hbm);
  if (!bm) return FALSE;
  if (width == 0) width = bm->width;
  if (height == 0) height = bm->height;

  if (state == DSS_NORMAL) {
    // A plain copy; a bitmap that is already selected elsewhere is read through a fresh DC anyway.
    const HDC mem = CreateCompatibleDC(hdc);
    dc_obj* md = find_as<dc_obj>(mem);
    md->bitmap = hbm;
    const BOOL ok = BitBlt(hdc, x, y, width, height, mem, 0, 0, SRCCOPY);
    md->bitmap = stock_bitmap();
    DeleteDC(mem);
    return ok;
  }

  // Disabled: the image as black and white (white, or 1, is background); its black pixels are
  // painted in the highlight colour one pixel right and down, then in the shadow colour in place.
  surface s = surface_of(*d);
  if (!s) return TRUE;
  const int w = std::min(width, bm->width), h = std::min(height, bm->height);
  if (w <= 0 || h <= 0) return TRUE;
  surface src;
  src.image = &bm->image;
  src.mono = bm->mono;
  auto ink = [&](int i, int j) { return src.get(i, j) != ones; };
  painting p(s);
  const std::uint32_t hi = on_surface(s, sys_rgb(COLOR_BTNHIGHLIGHT));
  const std::uint32_t sh = on_surface(s, sys_rgb(COLOR_BTNSHADOW));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (ink(i, j)) p.put(std::int64_t(x) + i + 1, std::int64_t(y) + j + 1, hi);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (ink(i, j)) p.put(std::int64_t(x) + i, std::int64_t(y) + j, sh);
  return TRUE;
}

}  // namespace win32
