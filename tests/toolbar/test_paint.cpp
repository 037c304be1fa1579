// Painting on the control's backing image: the border through the window DC, buttons in their
// looks, separators, arrows, the tiled background and its partial repaint, and picture masks.
#include "tests/toolbar/toolbar_fixture.h"

#include <QWidget>

#include "forms/testing/ui_testing.h"
#include "toolbar/qdx_nvo_toolbar_btnmenu.h"
#include "toolbar/qdx_nvo_toolbar_button.h"
#include "win32/win32.h"

namespace tbtest {
namespace {

// The control is 567 × 45 pixels; with its initial frame of 2 the client area is 563 × 41.
constexpr int W = 567, H = 45;

// A 16 × 16 picture keyed on magenta with a red pixel at (1, 1) and a blue one at (15, 15).
void write_marked_picture() { write_keyed_bmp("pics/marked.bmp", 16, 16, {{{1, 1}, 0xFF0000}, {{15, 15}, 0x0000FF}}); }

TEST_F(ToolbarTest, BorderDrawnThroughTheWindowDcIsWhatShows) {
  open_bar();
  // Style 1, etched: a sunken outer ring and a raised inner one.
  EXPECT_EQ(window_px(0, 20), shadow);
  EXPECT_EQ(window_px(1, 20), highlight);
  EXPECT_EQ(window_px(W - 1, 20), highlight);
  EXPECT_EQ(window_px(W - 2, 20), shadow);
  EXPECT_EQ(window_px(300, 0), shadow);
  EXPECT_EQ(window_px(300, H - 1), highlight);
  EXPECT_EQ(window_px(W - 1, 0), highlight) << "the bottom and right colour wins the corner";
  EXPECT_EQ(px(300, 20), face);
  // What the widget shows on screen is the same image.
  const QImage shown = tb->widget()->grab().toImage();
  EXPECT_EQ(shown.pixel(0, 20) & 0xFFFFFF, shadow);
  EXPECT_EQ(shown.pixel(1, 20) & 0xFFFFFF, highlight);
  EXPECT_EQ(shown.pixel(300, 20) & 0xFFFFFF, face);
}

TEST_F(ToolbarTest, EveryBorderStyleDrawsItsEdges) {
  open_bar();
  struct edge_case {
    long mode;
    int frame;
    std::uint32_t outer_lt, outer_rb, inner_lt, inner_rb;  // rings 0 and 1 on the left and right sides
  };
  const edge_case cases[] = {
      {0, 0, face, face, face, face},
      {1, 2, shadow, highlight, highlight, shadow},
      {2, 2, highlight, shadow, shadow, highlight},
      {3, 1, shadow, highlight, face, face},
      {4, 1, highlight, shadow, face, face},
      {5, 2, shadow, highlight, dkshadow, light},
      {6, 2, light, dkshadow, highlight, shadow},
  };
  for (const edge_case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(tb->of_setborder(c.mode), 0);
    forms::testing::pump();
    EXPECT_EQ(tb->client_offset(), c.frame);
    EXPECT_EQ(window_px(0, 20), c.outer_lt);
    EXPECT_EQ(window_px(W - 1, 20), c.outer_rb);
    EXPECT_EQ(window_px(1, 20), c.inner_lt);
    EXPECT_EQ(window_px(W - 2, 20), c.inner_rb);
    EXPECT_EQ(window_px(300, 20), face);
  }
}

TEST_F(ToolbarTest, ButtonLooksAndPaintPositions) {
  write_marked_picture();
  auto& bar = open_bar([](qdx_vo_toolbar& b) { b.of_add("pics\\marked.bmp", "保存", "ue_save", "保存"); });
  auto& button = dynamic_cast<qdx_nvo_toolbar_button&>(bar.item(1));
  const us_rect caption_area{10, 15, 41, 35};

  // Mode 1, normal: the picture at (17, 3), transparent where it is magenta; the caption at (13, 19).
  EXPECT_EQ(px(18, 4), 0xFF0000u);
  EXPECT_EQ(px(32, 18), 0x0000FFu);
  EXPECT_EQ(px(17, 3), face);
  EXPECT_EQ(px(25, 10), face);
  EXPECT_EQ(px(10, 0), face) << "no frame";
  const us_rect text = box_of(black, caption_area);
  ASSERT_NE(text, us_rect{});
  EXPECT_GE(text.left, 13);
  EXPECT_GE(text.top, 19);
  EXPECT_LE(text.right, 13 + 24);
  EXPECT_LE(text.bottom, 19 + 12);

  // Hot: a raised frame, nothing moves.
  button.hl_status = 1;
  bar.of_drawbutton(&button);
  EXPECT_EQ(px(10, 0), highlight);
  EXPECT_EQ(px(40, 34), shadow);
  EXPECT_EQ(px(18, 4), 0xFF0000u);

  // Pressed and checked: sunken, and the content one pixel right and down.
  for (int look = 0; look < 2; ++look) {
    SCOPED_TRACE(look == 0 ? "pressed" : "checked");
    button.hl_status = look == 0 ? -1 : 0;
    button.hb_checked = look == 1;
    bar.of_drawbutton(&button);
    EXPECT_EQ(px(10, 0), shadow);
    EXPECT_EQ(px(40, 34), highlight);
    EXPECT_EQ(px(19, 5), 0xFF0000u);
    EXPECT_EQ(px(33, 19), 0x0000FFu);
    EXPECT_EQ(px(18, 4), face);
    const us_rect moved = box_of(black, caption_area);
    EXPECT_EQ(moved, (us_rect{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1}));
  }
  button.hb_checked = false;
  button.hl_status = 0;

  // Mode 2: the picture at (13, 3), the caption beside it at (29, 5).
  bar.of_settextmode(2);
  bar.of_refresh();
  EXPECT_EQ(px(14, 4), 0xFF0000u);
  const us_rect beside = box_of(black, us_rect{10, 0, 57, 23});
  ASSERT_NE(beside, us_rect{});
  EXPECT_GE(beside.left, 29);
  EXPECT_GE(beside.top, 5);
  EXPECT_LE(beside.right, 29 + 24);
  EXPECT_LE(beside.bottom, 5 + 12);

  // Mode 0: the picture centred, (10 + 33 − 16) / 2 = 13, no caption.
  bar.of_settextmode(0);
  bar.of_refresh();
  EXPECT_EQ(px(14, 4), 0xFF0000u);
  EXPECT_EQ(box_of(black, us_rect{10, 0, 33, 23}), us_rect{});
}

TEST_F(ToolbarTest, DisabledButtonIsEmbossedWithAnEngravedCaption) {
  write_marked_picture();
  auto& bar = open_bar([](qdx_vo_toolbar& b) { b.of_add("pics\\marked.bmp", "保存", "ue_save", "保存"); });
  EXPECT_EQ(bar.of_setenabled(1, false), 0);
  // The opaque pixels: highlight one pixel right and down, then shadow in place.
  EXPECT_EQ(px(18, 4), shadow);
  EXPECT_EQ(px(19, 5), highlight);
  EXPECT_EQ(px(32, 18), shadow);
  EXPECT_EQ(px(25, 10), face);
  const us_rect caption_area{10, 15, 41, 35};
  EXPECT_EQ(box_of(black, caption_area), us_rect{});
  EXPECT_NE(box_of(shadow, caption_area), us_rect{});
  EXPECT_NE(box_of(highlight, caption_area), us_rect{});
}

TEST_F(ToolbarTest, SeparatorAndGripperEdges) {
  auto& bar = open_bar([](qdx_vo_toolbar& b) { b.of_add(); });
  // The separator's line (12, 3)-(14, 38): shadow on the left, highlight on the right.
  for (int y = 4; y < 37; ++y) {
    EXPECT_EQ(px(12, y), shadow) << y;
    EXPECT_EQ(px(13, y), highlight) << y;
  }
  EXPECT_EQ(px(11, 20), face);
  EXPECT_EQ(px(14, 20), face);
  // The gripper (3, 3)-(5, 38), raised.
  EXPECT_EQ(bar.hus_left, (us_rect{3, 3, 5, 38}));
  EXPECT_EQ(px(3, 20), highlight);
  EXPECT_EQ(px(4, 20), shadow);
  EXPECT_EQ(px(2, 20), face);
  bar.hl_left = 0;
  bar.of_refresh();
  EXPECT_EQ(px(3, 20), face) << "no gripper without room for it";
}

TEST_F(ToolbarTest, DropDownArrows) {
  // The arrow as rows of characters: '#' black, 's' shadow, 'h' highlight, '.' the face.
  auto rows = [this](int x0, int y0, int w, int h) {
    std::vector<std::string> out;
    for (int y = y0; y < y0 + h; ++y) {
      std::string row;
      for (int x = x0; x < x0 + w; ++x) {
        const std::uint32_t c = px(x, y);
        row += c == black ? '#' : c == shadow ? 's' : c == highlight ? 'h' : c == face ? '.' : '?';
      }
      out.push_back(row);
    }
    return out;
  };
  // From the row above the arrow, starting at its left column.
  const std::vector<std::string> enabled{".......", "#####..", ".###...", "..#....", "......."};
  const std::vector<std::string> disabled{".......", "sssss..", ".ssshh.", "..shh..", "...h..."};

  auto& bar = open_bar([](qdx_vo_toolbar& b) {
    b.of_add("pics\\wtb_print.bmp", "打印", "打印", nullptr);
    b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存", nullptr);
  });
  // Menu button (10, 0, 41, 35): picture and arrow centred together, the arrow at (14 + 16, 11).
  EXPECT_EQ(rows(30, 10, 7, 5), enabled);
  // Split button: face (41, 0, 72, 35), arrow strip (72, 0, 85, 35), arrow at (76, 16).
  EXPECT_EQ(rows(76, 15, 7, 5), enabled);
  auto& split = dynamic_cast<qdx_nvo_toolbar_btnmenu&>(bar.item(2));
  split.hl_menubarstatus = -1;
  bar.of_drawbutton(&split);
  EXPECT_EQ(rows(77, 16, 7, 5), enabled) << "a pressed arrow part moves its arrow";
  EXPECT_EQ(px(72, 0), shadow);
  EXPECT_EQ(px(84, 34), highlight);
  EXPECT_EQ(px(41, 0), face) << "the face is not pressed";
  split.hl_menubarstatus = 0;
  bar.of_setenabled(1, false);
  bar.of_setenabled(2, false);
  EXPECT_EQ(rows(30, 10, 7, 5), disabled);
  EXPECT_EQ(rows(76, 15, 7, 5), disabled);
}

TEST_F(ToolbarTest, TiledBackgroundAndItsPartialRepaint) {
  // A 32 × 40 tile in which every pixel has a colour of its own.
  std::vector<std::uint32_t> tile(32 * 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 32; ++x) tile[size_t(y * 32 + x)] = std::uint32_t(x * 8) << 16 | std::uint32_t(y * 6) << 8 | 100;
  write_bmp("resvnpic/tile.bmp", 32, 40, tile);
  auto& bar = open_bar([](qdx_vo_toolbar& b) { EXPECT_TRUE(b.of_setbkbmp("resvnpic\\tile.bmp")); });
  EXPECT_EQ(bar.hl_w, 32u);
  EXPECT_EQ(bar.hl_h, 40u);
  // The tiles start at the client origin.
  auto tile_at = [&](int x, int y) { return tile[size_t((y % 40) * 32 + x % 32)]; };
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {31, 39}, {32, 0}, {45, 40}, {500, 7}})
    EXPECT_EQ(px(x, y), tile_at(x, y)) << x << "," << y;
  const QImage full = *forms::native::backing_of(bar.handle());

  struct repaint_case {
    us_rect r;
    us_rect after;  // the caller's rectangle after the call
  };
  const repaint_case cases[] = {
      {{13, 4, 60, 30}, {13, 4, 60, 30}},   // a corner piece and the rest of the first row
      {{32, 0, 40, 20}, {32, 0, 40, 20}},   // on a tile boundary, inside one tile
      {{20, 30, 50, 60}, {32, 40, 50, 60}}, // one boundary in each direction: four pieces
      {{7, 2, 140, 41}, {32, 40, 140, 41}}, // many tiles
  };
  const win32::HDC dc = win32::GetDC(bar.handle());
  for (const repaint_case& c : cases) {
    SCOPED_TRACE(c.r.left * 1000 + c.r.top);
    const win32::RECT all{0, 0, W, H};
    win32::FillRect(dc, &all, win32::GetStockObject(win32::BLACK_BRUSH));
    us_rect r = c.r;
    EXPECT_EQ(bar.of_drawbkgnd(dc, r), 0);
    EXPECT_EQ(r, c.after);
    const int o = bar.client_offset();
    for (int y = 0; y < 41; ++y) {
      for (int x = 0; x < 200; ++x) {
        const bool inside = x >= c.r.left && x < c.r.right && y >= c.r.top && y < c.r.bottom;
        const std::uint32_t want = inside ? full.pixel(x + o, y + o) & 0xFFFFFF : black;
        if (px(x, y) != want) {
          ADD_FAILURE() << "pixel " << x << "," << y << (inside ? " inside" : " outside");
          y = 41;
          break;
        }
      }
    }
  }
  win32::ReleaseDC(bar.handle(), dc);

  // A missing file after a valid one: the old bitmap goes, and the face colour comes back.
  const std::uint32_t old = bar.hl_bmp;
  EXPECT_TRUE(bar.of_setbkbmp("resvnpic\\gone.bmp"));
  EXPECT_EQ(bar.hl_bmp, 0u);
  EXPECT_EQ(win32::GetObjectType(old), 0u);
  bar.of_refresh();
  EXPECT_EQ(px(300, 20), face);
  us_rect r{13, 4, 60, 30};
  const win32::HDC dc2 = win32::GetDC(bar.handle());
  const win32::RECT all{0, 0, W, H};
  win32::FillRect(dc2, &all, win32::GetStockObject(win32::BLACK_BRUSH));
  bar.of_drawbkgnd(dc2, r);
  win32::ReleaseDC(bar.handle(), dc2);
  EXPECT_EQ(px(13, 4), face);
  EXPECT_EQ(px(59, 29), face);
  EXPECT_EQ(px(60, 29), black);
}

TEST_F(ToolbarTest, OneItemRepaintLeavesTheRestAlone) {
  auto& bar = open_bar([](qdx_vo_toolbar& b) {
    b.of_add("pics\\wtb_new.bmp", "新单", "ue_new", "新单");
    b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存");
  });
  const win32::HDC dc = win32::GetDC(bar.handle());
  const win32::RECT all{0, 0, W, H};
  win32::FillRect(dc, &all, win32::GetStockObject(win32::BLACK_BRUSH));
  win32::ReleaseDC(bar.handle(), dc);
  bar.of_drawbutton(&bar.item(2));
  EXPECT_EQ(px(41, 0), face) << "the item's rectangle (41, 0, 72, 35) is painted again";
  EXPECT_EQ(px(71, 34), face);
  EXPECT_EQ(px(40, 0), black);
  EXPECT_EQ(px(72, 0), black);
  EXPECT_EQ(px(41, 35), black);
  EXPECT_EQ(window_px(0, 20), shadow) << "the border stays";
}

TEST_F(ToolbarTest, WhileResizingOnlyTheBorderIsDrawn) {
  auto& bar = open_bar();
  const win32::HDC dc = win32::GetDC(bar.handle());
  const win32::RECT all{-2, -2, W, H};
  win32::FillRect(dc, &all, win32::GetStockObject(win32::BLACK_BRUSH));
  const win32::HDC wdc = win32::GetWindowDC(bar.handle());
  win32::FillRect(wdc, &all, win32::GetStockObject(win32::BLACK_BRUSH));
  win32::ReleaseDC(bar.handle(), wdc);
  EXPECT_EQ(window_px(0, 0), black);
  bar.hb_resizedraw = true;
  EXPECT_EQ(bar.erasebkgnd(long(dc)), 1);
  win32::ReleaseDC(bar.handle(), dc);
  EXPECT_EQ(window_px(0, 20), shadow);
  EXPECT_EQ(px(300, 20), black);
}

TEST_F(ToolbarTest, GrowingTheBarRepaintsTheUncoveredStrips) {
  auto& bar = open_bar();
  std::vector<bool> during_resize;
  bar.script("erasebkgnd", [&] { during_resize.push_back(bar.hb_resizedraw); });
  EXPECT_EQ(bar.of_resize(2000, 180), 0);
  forms::testing::pump();
  EXPECT_EQ(during_resize, (std::vector<bool>{true})) << "shrinking invalidates nothing";
  during_resize.clear();
  EXPECT_EQ(bar.of_resize(2592, 180), 0);
  forms::testing::pump();
  EXPECT_EQ(during_resize, (std::vector<bool>{true, false}));
  EXPECT_EQ(window_px(W - 1, 20), highlight) << "the frame at the new edge";
  EXPECT_EQ(px(500, 20), face);
}

TEST_F(ToolbarTest, PictureMaskFromTheTopLeftColour) {
  // Magenta, the top-left colour, is transparent wherever it occurs.
  write_bmp("pics/keyed.bmp", 4, 2, {magenta, 0xFF0000, magenta, 0x00FF00, 0x0000FF, magenta, 0xFFFFFF, magenta});
  auto& bar = open_bar([](qdx_vo_toolbar& b) { b.of_add("pics\\keyed.bmp", "", "ue_save", ""); });
  auto& button = dynamic_cast<qdx_nvo_toolbar_button&>(bar.item(1));
  ASSERT_NE(button.hl_bmp, 0u);
  ASSERT_NE(button.hl_mask, 0u);
  const std::vector<std::uint32_t> picture{black, 0xFF0000, black, 0x00FF00, 0x0000FF, black, 0xFFFFFF, black};
  const std::vector<std::uint32_t> mask{0xFFFFFF, black, 0xFFFFFF, black, black, 0xFFFFFF, black, 0xFFFFFF};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(bitmap_pixel(button.hl_bmp, i % 4, i / 4), picture[size_t(i)]) << i;
    EXPECT_EQ(bitmap_pixel(button.hl_mask, i % 4, i / 4), mask[size_t(i)]) << i;
  }
  // Drawn: the transparent pixels show the background, white stays white.
  EXPECT_EQ(px(13, 3), face);
  EXPECT_EQ(px(14, 3), 0xFF0000u);
  EXPECT_EQ(px(15, 4), 0xFFFFFFu);
  EXPECT_EQ(px(14, 4), face);
}

}  // namespace
}  // namespace tbtest
