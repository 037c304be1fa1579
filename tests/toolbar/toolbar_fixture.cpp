/*
 * Supports the toolbar tests: it writes pictures as BMP files, opens a window with one bar, sends
 * that bar mouse events and reads back what it painted. Settings travel through static members of
 * w_bar, which the window reads while it is being built, so they must be set before it opens.
 * SetUp resets them, and open_bar stores its function there, opens the window and keeps the bar in
 * tb. The pixel and pointer helpers work on tb, so they need open_bar to have run.
 */
#include "tests/toolbar/toolbar_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <fstream>

#include "appcore/globals/globals.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/native.h"
#include "forms/ui/units.h"
#include "win32/win32.h"

namespace tbtest {

void write_bmp(const std::filesystem::path& relative, int w, int h, const std::vector<std::uint32_t>& rgb) {
  const auto path = forms::testing::install_dir() / relative;
  std::filesystem::create_directories(path.parent_path());
  // BMP rows are padded to a multiple of 4 bytes: w = 3 gives 9 bytes of pixels and a stride of
  // 12.
  const int stride = (w * 3 + 3) / 4 * 4;
  const std::uint32_t size = 54 + std::uint32_t(stride * h);
  std::string out(size, '\0');
  auto put32 = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, std::uint32_t(w));
  // A positive height means the rows are stored bottom up, hence the h - 1 - y below.
  put32(22, std::uint32_t(h));
  out[26] = 1;
  out[28] = 24;
  for (int y = 0; y < h; ++y) {
    const size_t row = 54 + size_t(stride) * size_t(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = rgb[size_t(y) * size_t(w) + size_t(x)];
      out[row + size_t(x) * 3] = char(c & 0xFF);
      out[row + size_t(x) * 3 + 1] = char((c >> 8) & 0xFF);
      out[row + size_t(x) * 3 + 2] = char((c >> 16) & 0xFF);
    }
  }
  std::ofstream(path, std::ios::binary) << out;
}

void write_keyed_bmp(const std::filesystem::path& relative, int w, int h,
                     const std::map<std::pair<int, int>, std::uint32_t>& opaque) {
  std::vector<std::uint32_t> rgb(size_t(w) * size_t(h), magenta);
  // Keys are (column, row) and must lie inside w × h, since the index is not checked.
  for (const auto& [at, c] : opaque) rgb[size_t(at.second) * size_t(w) + size_t(at.first)] = c;
  write_bmp(relative, w, h, rgb);
}

std::uint32_t bitmap_pixel(std::uint32_t bitmap, int x, int y) {
  const win32::HDC dc = win32::CreateCompatibleDC(0);
  const win32::HGDIOBJ old = win32::SelectObject(dc, bitmap);
  const win32::COLORREF c = win32::GetPixel(dc, x, y);
  win32::SelectObject(dc, old);
  win32::DeleteDC(dc);
  // COLORREF keeps red in its low byte, so the channels are reassembled: 0x00332211 comes back as
  // 0x112233.
  return std::uint32_t(win32::GetRValue(c) << 16 | win32::GetGValue(c) << 8 | win32::GetBValue(c));
}

void install_pictures() {
  const auto from = forms::testing::source_dir() / "assets" / "install";
  for (const char* dir : {"pics", "bmp", "resvnpic"}) {
    // SetUp runs this for each test, so files left by an earlier one have to be overwritten
    // instead of making the copy fail.
    std::filesystem::copy(from / dir, forms::testing::install_dir() / dir,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
}

w_bar::w_bar() {
  resize(3000, 1000);
  bar = make_bar ? make_bar(*this) : add<qdx_vo_toolbar>("dw_button");
  bar->script("constructor", [this] {
    if (setup) setup(*bar);
    // Runs after setup, so with bind on, the window replaces any igo_event that setup assigned.
    if (bind) bar->igo_event = this;
  });
  for (const char* name : {"ue_save", "ue_new", "ue_delete", "ue_print", "ue_check", "ue_exit"}) {
    event(name, [this, name] { calls.push_back(name); });
  }
}

void ToolbarTest::SetUp() {
  win32::install();
  win32::set_screen_dpi(0);
  api = forms::create<qdx_nvo_api>();
  g_api = api.get();
  install_pictures();
  w_bar::setup = nullptr;
  w_bar::make_bar = nullptr;
  w_bar::bind = true;
}

void ToolbarTest::TearDown() {
  forms::testing::close_all_windows();
  // Events still queued after closing are handled while api, which g_api points to, is alive.
  forms::testing::pump();
  w_bar::setup = nullptr;
  w_bar::make_bar = nullptr;
  api.reset();
}

qdx_vo_toolbar& ToolbarTest::open_bar(std::function<void(qdx_vo_toolbar&)> fn) {
  w_bar::setup = std::move(fn);
  win = forms::open<w_bar>();
  EXPECT_TRUE(win);
  forms::testing::pump();
  tb = win->bar;
  return *tb;
}

std::uint32_t ToolbarTest::window_px(int x, int y) const {
  const QImage* img = forms::native::backing_of(tb->handle());
  // The result for a missing image or an outside point has its top byte set, so it cannot equal a
  // real pixel, which is masked to 24 bits.
  if (!img || !img->rect().contains(x, y)) return 0xFFFFFFFF;
  return img->pixel(x, y) & 0xFFFFFF;
}

std::uint32_t ToolbarTest::px(int x, int y) const {
  const int o = tb->client_offset();
  return window_px(x + o, y + o);
}

us_rect ToolbarTest::box_of(std::uint32_t c, us_rect r) const {
  // Starts inside out, so the first match sets all four sides and no match leaves left >= right.
  // Matches at (3, 4) and (5, 4) give [3, 6) × [4, 5).
  us_rect b{r.right, r.bottom, r.left, r.top};
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (px(x, y) != c) continue;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x + 1);
      b.bottom = std::max(b.bottom, y + 1);
    }
  }
  if (b.left >= b.right) return {};
  return b;
}

void ToolbarTest::mouse(int type, int x, int y, bool down) {
  // Pixels → layout units → pixels loses a column at 7k + 1 … 7k + 6: aim one column further.
  const int mod = ((x % 7) + 7) % 7;
  ASSERT_NE(mod, 6) << "client column " << x << " cannot be reached through layout units";
  // Column 10 (mod 3) is sent as 11 and arrives as 10. Column 6 would be sent as 7, a multiple of
  // 7 that arrives unchanged, so it is refused above.
  const int wx = mod == 0 ? x : x + 1;
  ASSERT_EQ(forms::unit_to_pixel_x(forms::pixel_to_unit_x(wx)), x);
  QWidget* w = tb->widget();
  const int f = tb->frame_width();
  const QPointF at(wx + f, y + f);
  // Qt reports no changed button for a move; the buttons held down are passed separately.
  const auto button = type == int(QEvent::MouseMove) ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(QEvent::Type(type), at, w->mapToGlobal(at), button, down ? Qt::LeftButton : Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void ToolbarTest::move(int x, int y) { mouse(int(QEvent::MouseMove), x, y, false); }
void ToolbarTest::press(int x, int y) { mouse(int(QEvent::MouseButtonPress), x, y, true); }
void ToolbarTest::release(int x, int y) { mouse(int(QEvent::MouseButtonRelease), x, y, false); }
void ToolbarTest::click(int x, int y) {
  move(x, y);
  press(x, y);
  release(x, y);
}

}  // namespace tbtest
