/*
 * Keeps the GDI objects in one handle table and turns a DC into pixels that can be read and
 * written. Drawing code looks up its DC, asks surface_of for the image, origin and clip behind it,
 * and writes through a painting, which clips, collects the changed area and flushes it to the
 * control when destroyed. Stock objects are made on first request, live in the same table and are
 * never erased, so the pen, brush and font lookups can fall back on them. The table has no locking
 * and relies on use from a single thread.
 */
#include "win32/objects.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "win32/font_map.h"
#include "win32/runtime.h"

namespace win32::detail {

namespace {

// Object pointers and references stay valid while other objects are added, because unordered_map
// doesn't move its elements when it grows; only erasing an object ends them. Callers depend on
// this when they hold a DC while a stock object is being created. A different container would have
// to keep that guarantee.
struct table {
  HANDLE next = 0x40000001;
  std::unordered_map<HANDLE, object> objects;
  std::unordered_set<HANDLE> stock;
  std::unordered_map<int, HGDIOBJ> stock_by_index;
  HBITMAP default_bitmap = 0;
};

// Built on first use, so it also works for callers that run during static initialisation.
table& tab() {
  static table t;
  return t;
}

}  // namespace

// Picks black or white by squared distance. The comparison reduces to r + g + b >= 383 for white:
// 0x808080 sums to 384 and becomes ones, 0x7F7F7F sums to 381 and becomes 0.
std::uint32_t nearest_mono(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  const int to_black = r * r + g * g + b * b;
  const int to_white = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
  return to_white <= to_black ? ones : 0;
}

// The counter only moves forward, so a stale handle finds nothing instead of somebody else's
// object.
HANDLE new_handle() { return tab().next++; }

HANDLE add(object obj, bool stock) {
  const HANDLE h = new_handle();
  tab().objects.emplace(h, std::move(obj));
  if (stock) tab().stock.insert(h);
  return h;
}

object* find(HANDLE h) {
  if (h == 0) return nullptr;
  auto it = tab().objects.find(h);
  return it == tab().objects.end() ? nullptr : &it->second;
}

bool is_stock(HANDLE h) { return tab().stock.count(h) != 0; }

void erase(HANDLE h) {
  if (!is_stock(h)) tab().objects.erase(h);
}

// Scans the whole table on each call. The handles held by the DCs are the only record of a
// selected pen, brush or font, so there is no count to keep in step.
bool is_selected(HGDIOBJ obj) {
  for (const auto& [h, o] : tab().objects) {
    if (const dc_obj* dc = std::get_if<dc_obj>(&o)) {
      if (dc->bitmap == obj || dc->pen == obj || dc->brush == obj || dc->font == obj) return true;
    }
  }
  return false;
}

// One image serves every memory DC that has no bitmap of its own yet.
HBITMAP stock_bitmap() {
  table& t = tab();
  if (t.default_bitmap == 0) {
    bitmap_obj bm;
    bm.image = QImage(1, 1, QImage::Format_Grayscale8);
    bm.image.fill(0);
    t.default_bitmap = add(std::move(bm), true);
  }
  return t.default_bitmap;
}

// The handle is remembered per index, so repeated requests give the same one. An unknown index
// returns 0 and isn't remembered.
HGDIOBJ stock(int index) {
  table& t = tab();
  if (auto it = t.stock_by_index.find(index); it != t.stock_by_index.end()) return it->second;
  HGDIOBJ h = 0;
  switch (index) {
    case WHITE_BRUSH: h = add(brush_obj{false, false, ones}, true); break;
    case 1: h = add(brush_obj{false, false, 0xC0C0C0}, true); break;  // LTGRAY_BRUSH
    case 2: h = add(brush_obj{false, false, 0x808080}, true); break;  // GRAY_BRUSH
    case 3: h = add(brush_obj{false, false, 0x404040}, true); break;  // DKGRAY_BRUSH
    case BLACK_BRUSH: h = add(brush_obj{false, false, 0}, true); break;
    case NULL_BRUSH: h = add(brush_obj{true, false, 0}, true); break;
    case WHITE_PEN: h = add(pen_obj{PS_SOLID, ones}, true); break;
    case BLACK_PEN: h = add(pen_obj{PS_SOLID, 0}, true); break;
    case NULL_PEN: h = add(pen_obj{PS_NULL, 0}, true); break;
    case SYSTEM_FONT: {
      LOGFONTA lf;  // the Chinese system font: 9 points at 96 dots per inch
      // Negative means the height of the characters rather than of the cell: 12 pixels * 72 / 96 =
      // 9 points.
      lf.lfHeight = -12;
      h = add(font_obj{font_for(lf)}, true);
      break;
    }
    default: return 0;
  }
  t.stock_by_index.emplace(index, h);
  return h;
}

HFONT system_font() { return stock(SYSTEM_FONT); }

const pen_obj& pen_of(const dc_obj& dc) {
  if (const pen_obj* p = find_as<pen_obj>(dc.pen)) return *p;
  // Stock objects can't be erased, so this second lookup always succeeds and the reference is
  // valid.
  return *find_as<pen_obj>(stock(BLACK_PEN));
}

const brush_obj& brush_of(const dc_obj& dc) {
  if (const brush_obj* b = find_as<brush_obj>(dc.brush)) return *b;
  return *find_as<brush_obj>(stock(WHITE_BRUSH));
}

const mapped_font& font_of(const dc_obj& dc) {
  if (const font_obj* f = find_as<font_obj>(dc.font)) return f->mapped;
  return find_as<font_obj>(system_font())->mapped;
}

// Takes image coordinates and checks no bounds; callers clip first. A monochrome 1 is returned as
// ones, not 1, so that raster operations can work bitwise on both kinds of surface.
std::uint32_t surface::get(int ix, int iy) const {
  if (mono) return image->constScanLine(iy)[ix] ? ones : 0;
  if (image->depth() == 32) return reinterpret_cast<const QRgb*>(image->constScanLine(iy))[ix] & ones;
  return image->pixel(ix, iy) & ones;
}

void surface::set(int ix, int iy, std::uint32_t v) {
  if (mono) {
    image->scanLine(iy)[ix] = v ? 0xFF : 0;
  } else if (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32 ||
             image->format() == QImage::Format_ARGB32_Premultiplied) {
    // Writing raw pixels suits the premultiplied format too, because at full alpha the colour
    // channels stay the same.
    reinterpret_cast<QRgb*>(image->scanLine(iy))[ix] = 0xFF000000u | (v & ones);
  } else {
    image->setPixel(ix, iy, 0xFF000000u | (v & ones));
  }
}

// A surface that tests false means there is nothing to draw on. The image pointer is borrowed from
// the bitmap or the control's backing, so a surface should be used within one call and not stored.
surface surface_of(const dc_obj& dc) {
  surface s;
  switch (dc.kind) {
    case dc_kind::memory: {
      bitmap_obj* bm = find_as<bitmap_obj>(dc.bitmap);
      if (!bm) return s;
      s.image = &bm->image;
      s.mono = bm->mono;
      s.clip = bm->image.rect();
      return s;
    }
    case dc_kind::client:
    case dc_kind::window: {
      QImage* img = rt::backing(dc.hwnd);
      if (!img || img->isNull()) return s;
      s.image = img;
      s.mono = false;
      s.clip = img->rect();
      s.hwnd = dc.hwnd;
      // The backing holds the client area at offset o (the frame width when it holds the frame
      // too, else 0); a window DC starts at the frame's outer corner, a client DC is clipped to
      // the client area.
      const int o = rt::client_offset(dc.hwnd);
      if (dc.kind == dc_kind::window) {
        const int f = rt::frame_width(dc.hwnd);
        // With a frame of 2 held in the backing, o and f are both 2 and the window origin is 0.
        // Without it o is 0 and the origin is -2: window point (2, 2) meets image pixel (0, 0),
        // and drawing on the frame is clipped away.
        s.origin = QPoint(o - f, o - f);
      } else {
        s.origin = QPoint(o, o);
        s.clip = img->rect().adjusted(o, o, -o, -o);
      }
      return s;
    }
    case dc_kind::screen:
      return s;
  }
  return s;
}

// Takes a half-open rectangle in DC coordinates and returns the visible part in image coordinates,
// empty if there is none. The 64-bit sums keep extreme int coordinates from overflowing before
// they are clipped.
QRect clip_device_rect(const surface& s, std::int64_t l, std::int64_t t, std::int64_t r,
                       std::int64_t b) {
  if (!s) return {};
  l += s.origin.x();
  r += s.origin.x();
  t += s.origin.y();
  b += s.origin.y();
  l = std::max<std::int64_t>(l, s.clip.left());
  t = std::max<std::int64_t>(t, s.clip.top());
  // QRect::right() is the last column inside, so the exclusive limit is one more: a clip 10 wide
  // starting at 0 has right() 9 and limit 10.
  r = std::min<std::int64_t>(r, std::int64_t(s.clip.right()) + 1);
  b = std::min<std::int64_t>(b, std::int64_t(s.clip.bottom()) + 1);
  if (l >= r || t >= b) return {};
  return QRect(QPoint(int(l), int(t)), QPoint(int(r - 1), int(b - 1)));
}

painting::~painting() {
  // Everything drawn through one painting is shown in a single flush of the bounding rectangle.
  // Memory bitmaps have no window and skip it.
  if (s_.hwnd && !dirty_.isEmpty()) rt::flush(s_.hwnd, dirty_);
}

void painting::put(std::int64_t x, std::int64_t y, std::uint32_t v) {
  const std::int64_t ix = x + s_.origin.x(), iy = y + s_.origin.y();
  // The test runs in 64 bits before the casts below, which are then sure to fit an int.
  if (ix < s_.clip.left() || ix > s_.clip.right() || iy < s_.clip.top() || iy > s_.clip.bottom()) return;
  s_.set(int(ix), int(iy), v);
  dirty_ |= QRect(int(ix), int(iy), 1, 1);
}

void painting::fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                    std::uint32_t v) {
  const QRect r = clip_device_rect(s_, left, top, right, bottom);
  if (r.isEmpty()) return;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) s_.set(x, y, v);
  dirty_ |= r;
}

}  // namespace win32::detail

namespace win32::detail {

HBITMAP make_bitmap(QImage image, bool mono) {
  bitmap_obj bm;
  // The size has to be read before the image is moved from.
  bm.width = image.width();
  bm.height = image.height();
  bm.mono = mono;
  bm.image = std::move(image);
  return add(std::move(bm));
}

HDC make_dc(dc_kind kind, HWND hwnd) {
  dc_obj dc;
  dc.kind = kind;
  dc.hwnd = hwnd;
  dc.pen = stock(BLACK_PEN);
  dc.brush = stock(WHITE_BRUSH);
  dc.font = system_font();
  // Only memory DCs draw into a selected bitmap; client and window DCs reach their image through
  // hwnd.
  if (kind == dc_kind::memory) dc.bitmap = stock_bitmap();
  return add(std::move(dc));
}

}  // namespace win32::detail
