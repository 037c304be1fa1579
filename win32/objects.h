#pragma once
// Internal: the handle table of the drawing objects and DCs, and the pixel surfaces they draw on.
// Colours inside this layer are 0x00RRGGBB (QRgb order without alpha); COLORREF is converted at the
// edges. A monochrome pixel is 0 or 0xFFFFFF, so the raster operations work on both alike.
#include <QFont>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <optional>
#include <variant>

#include "win32/font_map.h"
#include "win32/types.h"

namespace win32::detail {

constexpr std::uint32_t ones = 0xFFFFFF;

inline std::uint32_t rgb_of(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF colorref_of(std::uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
// A colour on a monochrome surface: the nearer of black and white.
std::uint32_t nearest_mono(std::uint32_t rgb);

struct bitmap_obj {
  int width = 1;
  int height = 1;
  bool mono = true;
  QImage image;  // colour: Format_RGB32; monochrome: Format_Grayscale8 holding 0 or 255
  HDC selected_in = 0;
};
struct pen_obj {
  int style = PS_SOLID;
  std::uint32_t color = 0;
};
struct brush_obj {
  bool null_brush = false;
  bool system = false;  // from GetSysColorBrush: never deleted
  std::uint32_t color = 0;
};
struct font_obj {
  mapped_font mapped;
};

enum class dc_kind { memory, client, window, screen };
struct dc_obj {
  dc_kind kind = dc_kind::memory;
  HWND hwnd = 0;
  HBITMAP bitmap = 0;  // memory DCs
  HFONT font = 0;
  HPEN pen = 0;
  HBRUSH brush = 0;
  std::uint32_t text_color = 0;
  std::uint32_t bk_color = ones;
  int bk_mode = OPAQUE;
  POINT pos;
};

using object = std::variant<bitmap_obj, pen_obj, brush_obj, font_obj, dc_obj>;

// A bitmap over image (Format_RGB32 for colour, Format_Grayscale8 of 0/255 for monochrome).
HBITMAP make_bitmap(QImage image, bool mono);
constexpr int max_bitmap_side = 16384;

// A new DC with the defaults (stock pen, brush and font; memory DCs hold the stock bitmap).
HDC make_dc(dc_kind kind, HWND hwnd);

// Handles: one counter for every handle of this layer (drawing objects, DCs, tooltip windows),
// starting at 0x40000001 so that it stays clear of small values (a FillRect brush may be a system
// colour index + 1) and of the runtime's window handles.
HANDLE new_handle();
HANDLE add(object obj, bool stock = false);
object* find(HANDLE h);
bool is_stock(HANDLE h);
void erase(HANDLE h);
// Whether obj is selected into a live DC.
bool is_selected(HGDIOBJ obj);
template <class T>
T* find_as(HANDLE h) {
  object* o = find(h);
  return o ? std::get_if<T>(o) : nullptr;
}

// Stock objects (created on first use, never freed).
HGDIOBJ stock(int index);
HBITMAP stock_bitmap();  // the 1x1 monochrome bitmap of new memory DCs
HFONT system_font();

// Objects selected into a DC, with the stock ones standing in for deleted handles.
const pen_obj& pen_of(const dc_obj& dc);
const brush_obj& brush_of(const dc_obj& dc);
const mapped_font& font_of(const dc_obj& dc);

// A surface: pixels a DC draws on. Device coordinates d map to image coordinates d + origin; writes
// are clipped to clip (image coordinates).
struct surface {
  QImage* image = nullptr;
  bool mono = false;
  QPoint origin;
  QRect clip;
  HWND hwnd = 0;  // a control: changes are flushed to it
  explicit operator bool() const { return image != nullptr; }

  std::uint32_t get(int ix, int iy) const;  // image coordinates, inside the image
  void set(int ix, int iy, std::uint32_t v);
};
surface surface_of(const dc_obj& dc);

// Collects the changed part of a surface while drawing and shows it on destruction.
class painting {
 public:
  explicit painting(surface& s) : s_(s) {}
  ~painting();
  painting(const painting&) = delete;
  painting& operator=(const painting&) = delete;
  // Device coordinates; clipped. The colour is already in the surface's terms (monochrome 0/ones).
  void put(std::int64_t x, std::int64_t y, std::uint32_t v);
  void fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
            std::uint32_t v);
  void touched(const QRect& image_rect) { dirty_ |= image_rect; }
  surface& target() { return s_; }

 private:
  surface& s_;
  QRect dirty_;
};

// Device rectangle [l, r) x [t, b) clipped to the surface, in image coordinates; empty when outside.
QRect clip_device_rect(const surface& s, std::int64_t l, std::int64_t t, std::int64_t r,
                       std::int64_t b);

// The colour of a DC value on a surface (monochrome surfaces take the nearer of black and white).
inline std::uint32_t on_surface(const surface& s, std::uint32_t rgb) {
  return s.mono ? nearest_mono(rgb) : (rgb & ones);
}

}  // namespace win32::detail
