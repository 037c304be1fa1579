// gdi32: DCs, object selection and lifetime, bitmaps, pens, brushes, fonts, colours, device caps.
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "win32/font_map.h"
#include "win32/gdi.h"
#include "win32/objects.h"
#include "win32/win32.h"

namespace win32 {

using namespace detail;

namespace {

int g_dpi = 96;

dc_obj* dc(HDC h) { return find_as<dc_obj>(h); }

// Zero passes, so callers must deal with a zero side themselves before they build an image.
bool valid_size(int w, int h) { return w >= 0 && h >= 0 && w <= max_bitmap_side && h <= max_bitmap_side; }

// A monochrome pixel takes a whole byte, 0 or 0xFF, rather than one bit; colour pixels keep their
// top byte at 0xFF. The surface code reads scan lines directly and depends on both layouts.
QImage blank(int w, int h, bool mono) {
  QImage img(w, h, mono ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  img.fill(mono ? 0u : 0xFF000000u);
  return img;
}

}  // namespace

void set_screen_dpi(int dpi) { g_dpi = dpi < 1 ? 96 : dpi; }
int screen_dpi() { return g_dpi; }

// The given DC is only checked for existence; none of its settings carry over to the new one.
HDC CreateCompatibleDC(HDC hdc) {
  if (hdc != 0 && !dc(hdc)) return 0;
  return make_dc(dc_kind::memory, 0);
}

BOOL DeleteDC(HDC hdc) {
  dc_obj* d = dc(hdc);
  if (!d || d->kind != dc_kind::memory) return FALSE;
  // The bitmap's mark must go before the DC does. Handles are not reused, so a leftover mark would
  // name a dead DC for good and SelectObject would refuse the bitmap everywhere else. Pens,
  // brushes and fonts carry no mark and need no release.
  if (bitmap_obj* bm = find_as<bitmap_obj>(d->bitmap); bm && bm->selected_in == hdc) bm->selected_in = 0;
  erase(hdc);
  return TRUE;
}

// For a bitmap every refusal comes before the first change, so a failed call leaves the DC and
// both bitmaps as they were. The bitmap's selected_in and the DC's bitmap handle must change
// together: one enforces the single-DC rule, the other decides where drawing goes.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  dc_obj* d = dc(hdc);
  object* o = find(obj);
  if (!d || !o) return 0;
  if (bitmap_obj* bm = std::get_if<bitmap_obj>(o)) {
    if (d->kind != dc_kind::memory) return 0;
    // Stock bitmaps are exempt from the single-DC rule and never get marked, since each new memory
    // DC starts out holding the same one.
    const bool shared = is_stock(obj);
    if (!shared && bm->selected_in != 0 && bm->selected_in != hdc) return 0;
    const HBITMAP old = d->bitmap;
    if (old == obj) return old;
    if (bitmap_obj* prev = find_as<bitmap_obj>(old); prev && prev->selected_in == hdc) prev->selected_in = 0;
    if (!shared) bm->selected_in = hdc;
    d->bitmap = obj;
    return old;
  }
  // Pens, brushes and fonts may sit in several DCs at once, so swapping the handle is all there is
  // to do; is_selected finds them later by looking through the DCs.
  if (std::holds_alternative<pen_obj>(*o)) return std::exchange(d->pen, obj);
  if (std::holds_alternative<brush_obj>(*o)) return std::exchange(d->brush, obj);
  if (std::holds_alternative<font_obj>(*o)) return std::exchange(d->font, obj);
  return 0;  // a DC cannot be selected
}

BOOL DeleteObject(HGDIOBJ obj) {
  object* o = find(obj);
  if (!o || std::holds_alternative<dc_obj>(*o)) return FALSE;
  // The stock and system tests come before the selection test: such objects report TRUE even while
  // a DC holds them, and they stay alive.
  if (is_stock(obj)) return TRUE;
  if (const brush_obj* b = std::get_if<brush_obj>(o); b && b->system) return TRUE;
  if (is_selected(obj)) return FALSE;
  erase(obj);
  return TRUE;
}

HGDIOBJ GetStockObject(int index) { return stock(index); }

DWORD GetObjectType(HGDIOBJ obj) {
  object* o = find(obj);
  if (!o) return 0;
  if (std::holds_alternative<bitmap_obj>(*o)) return OBJ_BITMAP;
  if (std::holds_alternative<pen_obj>(*o)) return OBJ_PEN;
  if (std::holds_alternative<brush_obj>(*o)) return OBJ_BRUSH;
  if (std::holds_alternative<font_obj>(*o)) return OBJ_FONT;
  return std::get<dc_obj>(*o).kind == dc_kind::memory ? OBJ_MEMDC : OBJ_DC;
}

int GetObjectA(HGDIOBJ obj, int cb, void* out) {
  const bitmap_obj* bm = find_as<bitmap_obj>(obj);
  if (!bm) return 0;
  if (!out) return int(sizeof(BITMAP));
  if (cb <= 0) return 0;
  BITMAP rec;
  rec.bmType = 0;
  rec.bmWidth = bm->width;
  rec.bmHeight = bm->height;
  // Rows are reported in the Win32 layout, not the one in memory. Monochrome rows round up to
  // whole 16-bit words: width 16 gives 2 bytes, width 17 gives (32 / 16) * 2 = 4.
  rec.bmWidthBytes = bm->mono ? ((bm->width + 15) / 16) * 2 : bm->width * 4;
  rec.bmPlanes = 1;
  rec.bmBitsPixel = bm->mono ? 1 : 32;
  rec.bmBits = 0;
  // A buffer smaller than the record receives only its leading bytes, and the return value says
  // how many.
  const int n = std::min<int>(cb, int(sizeof rec));
  std::memcpy(out, &rec, size_t(n));
  return n;
}

// The format follows the bitmap currently selected, not the DC itself. A fresh memory DC still
// holds the monochrome stock bitmap, so asking it gives a monochrome result; callers wanting
// colour pass 0, a window DC or a memory DC with a colour bitmap in it.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  bool mono = false;
  if (hdc != 0) {
    const dc_obj* d = dc(hdc);
    if (!d) return 0;
    if (d->kind == dc_kind::memory) {
      const bitmap_obj* bm = find_as<bitmap_obj>(d->bitmap);
      mono = !bm || bm->mono;
    }
  }
  if (!valid_size(width, height)) return 0;
  if (width == 0 || height == 0) return stock_bitmap();
  return make_bitmap(blank(width, height, mono), mono);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  if (!valid_size(width, height) || planes == 0 || planes > 32 || bits_per_pixel == 0 || bits_per_pixel > 32)
    return 0;
  if (width == 0 || height == 0) return stock_bitmap();
  const bool mono = planes * bits_per_pixel == 1;
  QImage img = blank(width, height, mono);
  if (bits && mono) {
    const auto* p = static_cast<const unsigned char*>(bits);
    // Source rows are padded to 16 bits and the leftmost pixel is the highest bit: pixel 9 of a
    // row is byte 1, mask 0x40.
    const int stride = ((width + 15) / 16) * 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        img.scanLine(y)[x] = (p[y * stride + x / 8] & (0x80 >> (x % 8))) ? 0xFF : 0;
  } else if (bits && planes == 1 && bits_per_pixel == 32) {
    // The top byte of each value is dropped and replaced by 0xFF, to match the images blank()
    // makes.
    const auto* p = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        reinterpret_cast<QRgb*>(img.scanLine(y))[x] = 0xFF000000u | (p[y * width + x] & ones);
  }
  return make_bitmap(std::move(img), mono);
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  dc_obj* d = dc(hdc);
  if (!d) return CLR_INVALID;
  // Colours are stored in the byte order of the pixels, so BitBlt can compare the background
  // colour with source pixels directly. They are turned back into COLORREF on the way out.
  return colorref_of(std::exchange(d->bk_color, rgb_of(color)));
}

COLORREF GetBkColor(HDC hdc) {
  const dc_obj* d = dc(hdc);
  return d ? colorref_of(d->bk_color) : CLR_INVALID;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  dc_obj* d = dc(hdc);
  if (!d) return CLR_INVALID;
  return colorref_of(std::exchange(d->text_color, rgb_of(color)));
}

COLORREF GetTextColor(HDC hdc) {
  const dc_obj* d = dc(hdc);
  return d ? colorref_of(d->text_color) : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
  dc_obj* d = dc(hdc);
  // An unknown mode leaves the DC unchanged, and the 0 returned then is the failure value rather
  // than an old mode.
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(d->bk_mode, mode);
}

int GetBkMode(HDC hdc) {
  const dc_obj* d = dc(hdc);
  return d ? d->bk_mode : 0;
}

int GetDeviceCaps(HDC hdc, int index) {
  if (!dc(hdc)) return 0;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return g_dpi;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case HORZRES:
    case VERTRES: {
      const QScreen* screen = QGuiApplication::primaryScreen();
      // Without a primary screen a fixed 1024x768 stands in, so callers don't get a zero size.
      const QSize size = screen ? screen->size() : QSize(1024, 768);
      return index == HORZRES ? size.width() : size.height();
    }
    default:
      return 0;
  }
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  const dc_obj* d = dc(hdc);
  if (!d) return CLR_INVALID;
  const surface s = surface_of(*d);
  // Clipping a 1x1 rectangle covers three needs at once: a DC without a surface and a point
  // outside the clip both come back empty, and a hit comes back in image coordinates, which
  // surface::get expects.
  const QRect r = clip_device_rect(s, x, y, std::int64_t(x) + 1, std::int64_t(y) + 1);
  if (r.isEmpty()) return CLR_INVALID;
  return colorref_of(s.get(r.left(), r.top()));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if ((style != PS_SOLID && style != PS_NULL) || width < 0 || width > 1) return 0;
  // The width isn't kept: 0 and 1 both draw a line one pixel wide.
  return add(pen_obj{style, rgb_of(color)});
}

HBRUSH CreateSolidBrush(COLORREF color) { return add(brush_obj{false, false, rgb_of(color)}); }

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) return 0;
  // The face is mapped to an installed font once, here; measuring and drawing text then reuse the
  // stored result.
  return add(font_obj{font_for(*lf)});
}

}  // namespace win32
