#pragma once
// A window carrying one toolbar control, the drawing wrapper, pictures in the installation folder,
// and helpers that read the control's pixels and move the pointer over it through Qt.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "forms/core/object.h"
#include "forms/ui/window.h"
#include "toolbar/qdx_nvo_api.h"
#include "toolbar/qdx_vo_toolbar.h"

namespace tbtest {

// Colours of the fixed system scheme, as 0x00RRGGBB.
constexpr std::uint32_t face = 0xC0C0C0, shadow = 0x808080, highlight = 0xFFFFFF, black = 0x000000,
                        dkshadow = 0x000000, light = 0xDFDFDF;

// A 24-bit BMP file (rows of 0x00RRGGBB, top row first), relative to the installation folder.
void write_bmp(const std::filesystem::path& relative, int w, int h, const std::vector<std::uint32_t>& rgb);
// A w × h picture keyed on magenta (its top-left pixel) with the given opaque pixels.
void write_keyed_bmp(const std::filesystem::path& relative, int w, int h,
                     const std::map<std::pair<int, int>, std::uint32_t>& opaque);
constexpr std::uint32_t magenta = 0xFF00FF;
// A pixel (0x00RRGGBB) of a bitmap handle, read through a memory DC.
std::uint32_t bitmap_pixel(std::uint32_t bitmap, int x, int y);
// The installation's toolbar pictures (pics\, bmp\, resvnpic\) copied into the installation folder.
void install_pictures();

// A window with the toolbar `dw_button` at (0, 0) in its class's own size; `setup` runs in the
// control's constructor script, after the class's constructor, and igo_event is set to the
// window afterwards unless `bind` is false. The window's user events record their names in calls.
class w_bar : public forms::window {
  FORMS_CLASS(w_bar, forms::window)

 public:
  static inline std::function<void(qdx_vo_toolbar&)> setup;
  static inline std::function<qdx_vo_toolbar*(w_bar&)> make_bar;
  static inline bool bind = true;
  qdx_vo_toolbar* bar = nullptr;
  std::vector<std::string> calls;
  w_bar();
};

class ToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a w_bar whose bar is set up by `fn`.
  qdx_vo_toolbar& open_bar(std::function<void(qdx_vo_toolbar&)> fn = {});
  // The pixel (0x00RRGGBB) at (x, y) of the bar's client area, or of the whole control.
  std::uint32_t px(int x, int y) const;
  std::uint32_t window_px(int x, int y) const;
  // The bounding box [left, right) × [top, bottom) of the pixels of colour c inside r; empty when none.
  us_rect box_of(std::uint32_t c, us_rect r) const;
  // Pointer messages through Qt at (x, y) of the client area, in pixels. The runtime delivers
  // layout units, which the control turns back into pixels; x is chosen so that it arrives as x
  // (client columns 7k + 6 cannot arrive and are refused).
  void move(int x, int y);
  void press(int x, int y);
  void release(int x, int y);
  void click(int x, int y);
  // A client column inside r that the pointer can reach, near its middle.
  static int column_in(const us_rect& r) {
    const int x = (r.left + r.right) / 2;
    return x % 7 == 6 ? x + 1 : x;
  }

  forms::owned<qdx_nvo_api> api;
  forms::ref<w_bar> win;
  qdx_vo_toolbar* tb = nullptr;

 private:
  void mouse(int type, int x, int y, bool down);
};

}  // namespace tbtest
