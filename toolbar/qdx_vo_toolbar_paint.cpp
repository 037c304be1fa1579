// The toolbar control: painting, the background bitmap and the image list.
#include "appcore/globals/globals.h"
#include "forms/core/error.h"
#include "forms/ui/units.h"
#include "toolbar/qdx_nvo_api.h"
#include "toolbar/qdx_vo_toolbar.h"

// Draws nothing here; the border is painted from erasebkgnd through the window DC.
long qdx_vo_toolbar::ncpaint() { return 1; }

// Style 2 draws two nested edges and leaves r one pixel smaller on each side for the caller: 0, 0,
// 100, 40 comes back as 1, 1, 99, 39, and erasebkgnd goes on with that smaller rectangle. The
// other styles draw at most one edge and do not adjust r here.
void qdx_vo_toolbar::draw_border(std::uint32_t dc, us_rect& r) {
  constexpr auto rect = qdx_nvo_api::bf_rect;
  switch (hl_border) {
    case 1: g_api->drawedge(dc, r, qdx_nvo_api::edge_etched, rect); break;
    case 2:
      g_api->drawedge(dc, r, qdx_nvo_api::bdr_raisedinner, rect);
      r.left += 1;
      r.top += 1;
      r.bottom -= 1;
      r.right -= 1;
      g_api->drawedge(dc, r, qdx_nvo_api::bdr_sunkenouter, rect);
      break;
    case 3: g_api->drawedge(dc, r, qdx_nvo_api::bdr_sunkenouter, rect); break;
    case 4: g_api->drawedge(dc, r, qdx_nvo_api::bdr_raisedinner, rect); break;
    case 5: g_api->drawedge(dc, r, qdx_nvo_api::edge_sunken, rect); break;
    case 6: g_api->drawedge(dc, r, qdx_nvo_api::edge_raised, rect); break;
    default: break;
  }
}

// Paints in layers, each over the one before: border, background, left edge, items. The result 1
// tells Windows that the background has been erased.
long qdx_vo_toolbar::erasebkgnd(long hdc_arg) {
  const std::uint32_t hdc = std::uint32_t(hdc_arg);
  us_rect r{0, 0, forms::unit_to_pixel_x(width()), forms::unit_to_pixel_y(height())};

  // The border goes through the DC of the whole window, frame included.
  const std::uint32_t wdc = g_api->getwindowdc(handle());
  draw_border(wdc, r);
  g_api->releasedc(handle(), wdc);
  // With hb_resizedraw set, the border is the only thing painted, yet the message is still
  // answered as handled.
  if (hb_resizedraw) return 1;

  if (hl_bmp == 0) {
    g_api->fillrect(hdc, r, g_api->getsyscolorbrush(qdx_nvo_api::color_btnface));
  } else {
    // Tiles from the client origin; the DC clips them.
    const std::uint32_t memdc = g_api->createcompatibledc(hdc);
    // The DC's former bitmap goes back before the DC is deleted, so that hl_bmp is not left
    // selected and of_setbkbmp can delete it later.
    const std::uint32_t kept = g_api->selectobject(memdc, hl_bmp);
    for (long y = 0; y <= r.bottom; y += long(hl_h))
      for (long x = 0; x <= r.right; x += long(hl_w))
        g_api->bitblt(hdc, x, y, hl_w, hl_h, memdc, 0, 0, qdx_nvo_api::srccopy);
    g_api->selectobject(memdc, kept);
    g_api->deletedc(memdc);
  }

  if (hl_left > 0) g_api->drawedge(hdc, hus_left, qdx_nvo_api::bdr_raisedinner, qdx_nvo_api::bf_rect);

  // Each item paints with this font and with a transparent text background, so the tiles show
  // between the letters. Both settings are put back because the DC came from the caller.
  const std::uint32_t oldfont = g_api->selectobject(hdc, hl_font);
  const std::uint32_t oldmode = g_api->getbkmode(hdc);
  g_api->setbkmode(hdc, qdx_nvo_api::transparent);
  for (long i = 1; i <= hl_max; ++i) item(i).of_paint(hdc);
  g_api->selectobject(hdc, oldfont);
  g_api->setbkmode(hdc, oldmode);
  return 1;
}

// Repaints one button outside a full erase. The background comes first, since it would cover the
// button if drawn after it. A null button throws before a DC is taken.
long qdx_vo_toolbar::of_drawbutton(qdx_nvo_toolbar_object* abutton) {
  if (!abutton) forms::throw_null_object("abutton");
  us_rect r;
  abutton->of_getrect(r);
  const std::uint32_t dc = g_api->getdc(handle());
  const std::uint32_t oldfont = g_api->selectobject(dc, hl_font);
  const std::uint32_t oldmode = g_api->getbkmode(dc);
  g_api->setbkmode(dc, qdx_nvo_api::transparent);
  of_drawbkgnd(dc, r);
  abutton->of_paint(dc);
  g_api->selectobject(dc, oldfont);
  g_api->setbkmode(dc, oldmode);
  g_api->releasedc(handle(), dc);
  return 0;
}

// Fills r with the piece of the tile grid that erasebkgnd would put there, so a repainted button
// shows no seam. It may move r.left and r.top, so the caller should not reuse r as the button's
// rectangle.
long qdx_vo_toolbar::of_drawbkgnd(std::uint32_t dc, us_rect& r) {
  if (hl_bmp == 0) {
    g_api->fillrect(dc, r, g_api->getsyscolorbrush(qdx_nvo_api::color_btnface));
    return 0;
  }
  const long tw = long(hl_w), th = long(hl_h);
  const std::uint32_t memdc = g_api->createcompatibledc(dc);
  const std::uint32_t kept = g_api->selectobject(memdc, hl_bmp);
  auto copy = [&](long x, long y, long w, long h, long sx, long sy) {
    g_api->bitblt(dc, x, y, w, h, memdc, sx, sy, qdx_nvo_api::srccopy);
  };

  // The offset of the rectangle's corner inside its tile of the grid anchored at the client origin.
  const long sx = r.left % tw, sy = r.top % th;
  const long w = r.right - r.left, h = r.bottom - r.top;
  // For r from 50 to 130 and tiles 40 wide, sx is 10 and lw is 30, which covers 50 to 80. The row
  // loop then copies 80 to 120 whole and 120 to 130 cut to 10 pixels. The min covers a rectangle
  // that ends inside its first tile.
  const long lw = std::min(tw - sx, w), lh = std::min(th - sy, h);
  copy(r.left, r.top, lw, lh, sx, sy);
  if (lw < w || lh < h) {
    if (lw < w) {  // the rest of the first row
      long x = r.left + lw;
      do {
        const long cw = x + tw > r.right ? r.right - x : tw;
        copy(x, r.top, cw, lh, 0, sy);
        x += tw;
      } while (x < r.right);
    }
    if (lh < h) {  // the rest of the first column
      const long cw = std::min(tw - sx, w);
      long y = r.top + lh;
      do {
        const long ch = y + th > r.bottom ? r.bottom - y : th;
        // Down the column the source keeps its x offset but starts at the tile's top row, as y is
        // now on a tile boundary.
        copy(r.left, y, cw, ch, sx, 0);
        y += th;
      } while (y < r.bottom);
    }
    if (lw < w && lh < h) {  // whole tiles from the first tile boundaries inside
      r.left = r.left + tw - sx;
      r.top = r.top + th - sy;
      for (long y = r.top; y < r.bottom; y += th) {
        for (long x = r.left; x < r.right; x += tw) {
          copy(x, y, x + tw > r.right ? r.right - x : tw, y + th > r.bottom ? r.bottom - y : th, 0, 0);
        }
      }
    }
  }
  g_api->selectobject(memdc, kept);
  g_api->deletedc(memdc);
  return 0;
}

// The old bitmap is freed before the new one is loaded. A zero hl_bmp means no background picture,
// and both painters then fill with the button-face colour.
bool qdx_vo_toolbar::of_setbkbmp(const std::string& fn) {
  if (hl_bmp != 0) {
    g_api->deleteobject(hl_bmp);
    hl_bmp = 0;
    hl_w = 0;
    hl_h = 0;
  }
  hl_bmp = g_api->of_loadbitmap(fn, hl_w, hl_h);
  return true;
}

long qdx_vo_toolbar::of_loadimagelist(const std::string& bmpname, long bmpnum) {
  // A count below 1 would divide by zero after the load: refused before anything changes.
  if (bmpnum < 1) return -1;
  of_freeimagelist();
  hl_imagelist = g_api->of_loadbitmap(bmpname, hl_imagew, hl_imageh);
  // The load gives the width of the whole strip; from here on hl_imagew is the width of one
  // picture. A strip of 160 pixels with 10 pictures gives 16.
  hl_imagew = std::uint32_t(long(hl_imagew) / bmpnum);
  return 0;
}

long qdx_vo_toolbar::of_freeimagelist() {
  if (hl_imagelist != 0) {
    g_api->deleteobject(hl_imagelist);
    hl_imagelist = 0;
  }
  return 0;
}

// Both numbers count from 1, and index counts buttons without separators. Picture 3 of a strip
// with 16-pixel pictures is copied from x = 32.
long qdx_vo_toolbar::of_setimagelist(long index, long bmpindex) {
  index = of_getindex(index);
  if (index == 0) return -1;
  return item(index).of_copybmp(hl_imagelist, (bmpindex - 1) * long(hl_imagew), 0, long(hl_imagew),
                                long(hl_imageh));
}
