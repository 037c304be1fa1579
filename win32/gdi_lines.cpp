// gdi32: the current position and lines.
#include <cstdlib>

#include "win32/gdi.h"
#include "win32/objects.h"

namespace win32 {

using namespace detail;

namespace {

// Octants numbered as the classic line code does; lines in octants 3, 5, 6 and 8 step on a tie,
// which gives the same pixels as the Windows line rasteriser.
int octant(std::int64_t dx, std::int64_t dy) {
  // Both deltas are nonzero here, because line() handles horizontal and vertical runs first. Y
  // grows downwards, so octants 1 to 4 lie below the start point. Equal absolute deltas may land
  // in either neighbour, since a diagonal never meets a tie.
  if (dy > 0) {
    if (dx > 0) return dx > dy ? 1 : 2;
    return -dx > dy ? 4 : 3;
  }
  if (dx < 0) return -dx > -dy ? 5 : 6;
  return dx > -dy ? 8 : 7;
}

// Pixels from a up to but not including b.
void line(painting& p, POINT a, POINT b, std::uint32_t v) {
  const std::int64_t dx = std::int64_t(b.x) - a.x, dy = std::int64_t(b.y) - a.y;
  if (dx == 0 && dy == 0) return;
  // Axis-parallel lines go through one fill, whose right and bottom bounds are exclusive. Running
  // backwards therefore needs the +1: from x 5 to x 2 fills [3, 6), which is 5, 4, 3 and leaves
  // out the end point.
  if (dy == 0) {
    if (dx > 0) p.fill(a.x, a.y, std::int64_t(a.x) + dx, std::int64_t(a.y) + 1, v);
    else p.fill(std::int64_t(b.x) + 1, a.y, std::int64_t(a.x) + 1, std::int64_t(a.y) + 1, v);
    return;
  }
  if (dx == 0) {
    if (dy > 0) p.fill(a.x, a.y, std::int64_t(a.x) + 1, std::int64_t(a.y) + dy, v);
    else p.fill(a.x, std::int64_t(b.y) + 1, std::int64_t(a.x) + 1, std::int64_t(a.y) + 1, v);
    return;
  }
  const int oct = octant(dx, dy);
  // On a tie err is 0, and the bias turns "err > 0" into "err >= 0". From (0, 0) to (2, 1), octant
  // 1, the pixels are (0, 0) and (1, 0); back from (2, 1), octant 5, they are (2, 1) and (1, 0).
  // Opposite directions thus agree on the shared middle pixel.
  const int bias = (oct == 3 || oct == 5 || oct == 6 || oct == 8) ? 1 : 0;
  const std::int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  std::int64_t x = a.x, y = a.y;
  if (adx > ady) {
    std::int64_t err = 2 * ady - adx;
    for (std::int64_t n = 0; n < adx; ++n) {
      p.put(x, y, v);
      if (err + bias > 0) {
        y += sy;
        err += 2 * ady - 2 * adx;
      } else {
        err += 2 * ady;
      }
      x += sx;
    }
  } else {
    std::int64_t err = 2 * adx - ady;
    for (std::int64_t n = 0; n < ady; ++n) {
      p.put(x, y, v);
      if (err + bias > 0) {
        x += sx;
        err += 2 * adx - 2 * ady;
      } else {
        err += 2 * adx;
      }
      y += sy;
    }
  }
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  dc_obj* d = find_as<dc_obj>(hdc);
  if (!d) return FALSE;
  if (old) *old = d->pos;
  d->pos = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* pt) {
  const dc_obj* d = find_as<dc_obj>(hdc);
  if (!d || !pt) return FALSE;
  *pt = d->pos;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  dc_obj* d = find_as<dc_obj>(hdc);
  if (!d) return FALSE;
  const POINT from = d->pos, to{x, y};
  // The position moves before the surface and pen are looked at, so a null pen or a screen DC
  // still advances it.
  d->pos = to;
  const pen_obj& pen = pen_of(*d);
  surface s = surface_of(*d);
  if (!s || pen.style == PS_NULL) return TRUE;
  painting p(s);
  line(p, from, to, on_surface(s, pen.color));
  return TRUE;
}

}  // namespace win32
