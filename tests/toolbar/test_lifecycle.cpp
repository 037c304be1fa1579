// The control's constructor and destructor, the order forms' stand-in class, and the wrappers of
// the tooltip and of the drawing calls.
#include "tests/toolbar/toolbar_fixture.h"

#include "appcore/globals/globals.h"
#include "baselib/datawin_toolbar.h"
#include "forms/core/text.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "toolbar/qdx_nvo_toolbar_button.h"
#include "toolbar/qdx_nvo_tooltip.h"
#include "win32/win32.h"

namespace tbtest {
namespace {

// Opens toolbars in test windows, reads the GDI handles, rectangles and tooltip state they expose,
// then closes the windows and asks the Win32 layer whether the same handles still name live
// objects. A test that needs its own border settings or control class sets w_bar::make_bar before
// it calls open_bar. Handles are copied into locals before closing, because the control cannot be
// read afterwards. The tooltip, bitmap and arrow tests at the end open no toolbar: they call the
// tooltip object and g_api directly and release what they create.
TEST_F(ToolbarTest, CaptionFontIsNinePointsAtTheScreensResolution) {
  // Nine points are 9 * dpi / 72 pixels: 120 gives 15, while 100 gives 12.5, which has to come out
  // as 12.
  for (const auto& [dpi, em] : std::vector<std::pair<int, int>>{{96, 12}, {120, 15}, {144, 18}, {100, 12}}) {
    SCOPED_TRACE(dpi);
    win32::set_screen_dpi(dpi);
    auto& bar = open_bar();
    ASSERT_NE(bar.hl_font, 0u);
    const win32::HDC dc = win32::CreateCompatibleDC(0);
    const win32::HGDIOBJ old = win32::SelectObject(dc, bar.hl_font);
    const std::string one = forms::to_gbk("宋");
    win32::SIZE size;
    ASSERT_TRUE(win32::GetTextExtentPoint32A(dc, one.data(), int(one.size()), &size));
    EXPECT_EQ(size.cx, em) << "a Chinese character takes one em";
    // The font leaves the DC before the window closes, since a GDI object must not be deleted
    // while it is still selected.
    win32::SelectObject(dc, old);
    win32::DeleteDC(dc);
    forms::testing::close_all_windows();
  }
}

// Style 5 with a border becomes hl_border 1, whose 2-pixel frame leaves 45 - 2 * 2 = 41; style 2
// becomes 3, with a 1-pixel frame and a band of 43. Without a border the style is ignored, so the
// same style 5 gives 0 and the full 45.
TEST_F(ToolbarTest, ConstructorTakesTheBorderAndPlacesTheGripper) {
  struct border_case {
    bool border;
    int borderstyle;
    long hl_border;
    int band;
  };
  // 45 pixels high; the band is that less twice the frame.
  const border_case cases[] = {{false, 5, 0, 45}, {true, 2, 3, 43}, {true, 1, 4, 43},
                               {true, 5, 1, 41},  {true, 6, 2, 41}, {true, 0, 1, 41}};
  for (const border_case& c : cases) {
    // Adding 100 tells the two cases of style 5 apart in a failure message: 105 without the
    // border, 5 with it.
    SCOPED_TRACE(c.borderstyle + (c.border ? 0 : 100));
    // The border is set only after add has returned, and the values still have to reach hl_border
    // by the time open_bar hands back the control.
    w_bar::make_bar = [&](w_bar& w) {
      auto* b = w.add<qdx_vo_toolbar>("dw_button");
      b->set_border(c.border);
      b->set_borderstyle(c.borderstyle);
      return b;
    };
    auto& bar = open_bar();
    EXPECT_EQ(bar.hl_border, c.hl_border);
    us_rect slot;
    bar.of_getnewrect(slot);
    EXPECT_EQ(slot.bottom, c.band);
    // The gripper keeps 3 pixels from the top and bottom of the band, so a band of 41 puts its
    // lower edge at 38.
    EXPECT_EQ(bar.hus_left, (us_rect{3, 3, 5, c.band - 3}));
    EXPECT_NE(bar.hnvo_tooltip.get(), nullptr);
    EXPECT_EQ(bar.hl_max, 0);
    EXPECT_FALSE(bar.hw_frame.valid());
    forms::testing::close_all_windows();
  }
}

// Records, whenever a button removes its tip, how many tips the tooltip window still holds.
class recording_toolbar : public qdx_vo_toolbar {
 public:
  std::vector<int>* tips_left = nullptr;  // outlives the control
  // The base call comes first, so the count excludes the tip just removed. A tooltip window that
  // is already gone is recorded as -1, which keeps a wrong destruction order distinct from an
  // empty tooltip.
  long of_deltooltip(std::uint32_t hwnd, long uid) override {
    const long r = qdx_vo_toolbar::of_deltooltip(hwnd, uid);
    const auto state = win32::get_tooltip_state(win32::HWND(hnvo_tooltip->hwndtt));
    tips_left->push_back(state.exists ? int(state.tools.size()) : -1);
    return r;
  }
};

// Three of the four items carry a tip, so removing them one by one must leave 2, 1 and 0. The tip
// texts are the fourth argument for the plain buttons and the third for the menu button.
TEST_F(ToolbarTest, DestructorFreesItemsBeforeTheTooltipObject) {
  std::vector<int> tips_left;
  w_bar::make_bar = [&](w_bar& w) {
    auto* b = w.add<recording_toolbar>("dw_button");
    b->tips_left = &tips_left;
    return b;
  };
  auto& bar = open_bar([](qdx_vo_toolbar& b) {
    b.of_add("pics\\wtb_new.bmp", "新单", "ue_new", "新单");
    b.of_add();
    b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存");
    b.of_add("pics\\wtb_print.bmp", "打印", "打印", nullptr);
    EXPECT_EQ(b.of_setbkbmp("resvnpic\\toolbar.bmp"), true);
    b.of_loadimagelist("pics\\wtb_other.bmp", 1);
  });
  const win32::HWND tip = win32::HWND(bar.hnvo_tooltip->hwndtt);
  std::vector<std::uint32_t> handles{bar.hl_font, bar.hl_bmp, bar.hl_imagelist};
  // Position 2 is the separator, which is no qdx_nvo_toolbar_button; the reference cast would
  // throw std::bad_cast on it.
  for (long i : {1L, 3L, 4L}) {
    auto& b = dynamic_cast<qdx_nvo_toolbar_button&>(bar.item(i));
    handles.push_back(b.hl_bmp);
    handles.push_back(b.hl_mask);
  }
  // Each handle must be live at this point, otherwise the zero types expected after closing would
  // prove nothing.
  for (std::uint32_t h : handles) ASSERT_NE(win32::GetObjectType(h), 0u);
  ASSERT_EQ(forms::close(win.get()), 1);
  forms::testing::pump();
  EXPECT_EQ(tips_left, (std::vector<int>{2, 1, 0})) << "every tip removed while the tooltip lives";
  EXPECT_FALSE(win32::IsWindow(tip));
  for (std::uint32_t h : handles) EXPECT_EQ(win32::GetObjectType(h), 0u) << h;
}

// Closes through close_all_windows instead of forms::close, and expects the tooltip window, the
// font and the button's picture to be released all the same.
TEST_F(ToolbarTest, ControlFreedWithoutItsDestructorEventStillGivesBackItsObjects) {
  // Set up before the bar opens, so that it also covers message boxes raised while the window
  // closes.
  forms::testing::message_script boxes;
  auto& bar = open_bar([](qdx_vo_toolbar& b) { b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存"); });
  const win32::HWND tip = win32::HWND(bar.hnvo_tooltip->hwndtt);
  const std::uint32_t font = bar.hl_font;
  const std::uint32_t picture = dynamic_cast<qdx_nvo_toolbar_button&>(bar.item(1)).hl_bmp;
  forms::testing::close_all_windows();
  forms::testing::pump();
  EXPECT_FALSE(win32::IsWindow(tip));
  EXPECT_EQ(win32::GetObjectType(font), 0u);
  EXPECT_EQ(win32::GetObjectType(picture), 0u);
  EXPECT_TRUE(boxes.shown().empty()) << "no runtime error on the way";
}

TEST_F(ToolbarTest, OrderFormsToolbarKeepsTheConstructor) {
  w_bar::make_bar = [](w_bar& w) { return w.add<datawin_toolbar>("dw_button"); };
  auto& bar = open_bar([](qdx_vo_toolbar& b) { b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存"); });
  EXPECT_EQ(bar.classname(), "datawin_toolbar");
  EXPECT_NE(bar.hl_font, 0u);
  EXPECT_EQ(win32::get_tooltip_state(win32::HWND(bar.hnvo_tooltip->hwndtt)).tools.size(), 1u);
  // The point lies inside the only button, whose face starts at x = 10.
  click(21, 10);
  EXPECT_EQ(win->calls, (std::vector<std::string>{"ue_save"}));
  for (const char* name : {"datawin_toolbar", "qdx_vo_toolbar", "qdx_vo_splitter", "w_toolbar"}) {
    const forms::class_info* c = forms::find_class(name);
    ASSERT_NE(c, nullptr) << name;
  }
  EXPECT_EQ(forms::find_class("qdx_nvo_toolbar_button")->kind, forms::class_kind::nonvisual);
}

// Identifiers count upwards from 1 in one tooltip object. A rejected text consumes none, so the
// next accepted tip gets 2, and deleting 2 does not make it available again: the following tip
// gets 3.
TEST_F(ToolbarTest, TooltipObjectHandsOutIdentifiersOnce) {
  auto tips = forms::create<qdx_nvo_tooltip>();
  const std::int32_t h = 0x1234;
  ASSERT_NE(tips->hwndtt, 0);
  const win32::HWND window = win32::HWND(tips->hwndtt);
  EXPECT_EQ(tips->of_add(h, us_rect{5, 5, 10, 10}, "新单"), 1);
  EXPECT_EQ(tips->of_add(h, us_rect{10, 0, 20, 10}, "   "), 0) << "blanks only: nothing, no number used";
  EXPECT_EQ(tips->of_add(h, us_rect{10, 0, 20, 10}, std::nullopt), 0);
  EXPECT_EQ(tips->of_add(h, us_rect{10, 0, 20, 10}, " 保存 "), 2);
  EXPECT_EQ(tips->of_gettext(h, 2), " 保存 ") << "registered with its blanks";
  EXPECT_EQ(tips->of_del(h, 2), 0);
  EXPECT_EQ(tips->of_add(h, us_rect{20, 0, 30, 10}, "a & b"), 3) << "identifiers are never reused";
  // Deleting an unknown identifier returns 0, just as deleting an existing one does, so the result
  // does not tell whether a tip was removed.
  EXPECT_EQ(tips->of_del(h, 99), 0);
  const std::string longest(300, 'x');
  EXPECT_TRUE(tips->of_settext(h, 1, longest));
  EXPECT_EQ(tips->of_gettext(h, 1), longest) << "the receive buffer holds the longest tip";
  // With 2 deleted, the remaining tools are 1 and 3, which is why identifier 3 is found at index 1
  // below.
  tips->of_setrect(h, 3, us_rect{40, 0, 50, 10});
  auto state = win32::get_tooltip_state(window);
  ASSERT_EQ(state.tools.size(), 2u);
  EXPECT_EQ(state.tools[1].rect.left, 40);
  EXPECT_EQ(state.tools[1].text, "a & b") << "no prefix: the ampersand shows";
  tips->of_show(h, false);
  state = win32::get_tooltip_state(window);
  EXPECT_EQ(state.last_point.x, 0);
  EXPECT_EQ(state.last_point.y, 0);
  EXPECT_FALSE(state.has_current);
  tips->of_settrack(h, 1, std::nullopt);
  tips->of_setposition(5, 6);
  tips->of_setfont(0);
  // The window belongs to the tooltip object, so releasing the object has to destroy it.
  tips.reset();
  EXPECT_FALSE(win32::IsWindow(window));
}

TEST_F(ToolbarTest, LoadBitmapReportsItsSize) {
  // The odd starting values show that a failed load leaves both size arguments untouched.
  std::uint32_t cx = 77, cy = 78;
  EXPECT_EQ(g_api->of_loadbitmap("pics\\nothing.bmp", cx, cy), 0u);
  EXPECT_EQ(cx, 77u);
  EXPECT_EQ(cy, 78u);
  // This file exists but has no bitmap header, so it must fail with 0 like the missing one.
  forms::testing::write_file("pics/not_a_bitmap.bmp", "GIF89a");
  EXPECT_EQ(g_api->of_loadbitmap("pics\\not_a_bitmap.bmp", cx, cy), 0u);
  // The upper-case folder name checks that paths are matched without regard to case.
  const std::uint32_t bmp = g_api->of_loadbitmap("PICS\\wtb_save.bmp", cx, cy);
  EXPECT_NE(bmp, 0u);
  EXPECT_EQ(cx, 16u);
  EXPECT_EQ(cy, 16u);
  g_api->deleteobject(bmp);
}

TEST_F(ToolbarTest, DrawArrowStrokes) {
  const std::uint32_t dc = g_api->createcompatibledc(0);
  const std::uint32_t bmp = g_api->createcompatiblebitmap(dc, 1, 1);  // monochrome for a fresh DC
  g_api->deleteobject(bmp);
  // The bitmap is created from the screen DC because one compatible with a fresh memory DC would
  // be monochrome and could not hold the arrow's colours.
  const std::uint32_t screen = g_api->getdc(0);
  const std::uint32_t colour = g_api->createcompatiblebitmap(screen, 12, 8);
  g_api->releasedc(0, screen);
  const std::uint32_t kept = g_api->selectobject(dc, colour);
  auto picture = [&] {
    std::vector<std::string> rows;
    for (int y = 0; y < 6; ++y) {
      std::string row;
      for (int x = 0; x < 10; ++x) {
        const std::uint32_t c = g_api->getpixel(dc, x, y);
        row += c == 0 ? '.' : c == 0x0000FF ? '#' : c == win32::RGB(128, 128, 128) ? 's' : c == 0xFFFFFF ? 'h' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  };
  // The green pen serves as a marker: a stroke drawn with it by mistake would show as '?' in the
  // picture.
  const std::uint32_t pen = g_api->createpen(0, 1, 0x00FF00);
  const std::uint32_t before = g_api->selectobject(dc, pen);
  // Rows of 5, 3 and 1 pixels start at (2, 1). A GDI line leaves out its end point, so the tip at
  // (4, 3) leaves the current position at (5, 3).
  EXPECT_EQ(g_api->of_drawarrow(dc, 2, 1, 0x0000FF, true), 0);
  EXPECT_EQ(picture(), (std::vector<std::string>{"..........", "..#####...", "...###....", "....#.....",
                                                 "..........", ".........."}));
  win32::POINT at;
  win32::GetCurrentPositionEx(dc, &at);
  EXPECT_EQ(at.x, 5);
  EXPECT_EQ(at.y, 3);
  // selectobject returns the object it replaces, so getting the pen back proves that of_drawarrow
  // restored it.
  EXPECT_EQ(g_api->selectobject(dc, pen), pen) << "the pen selected before is back";

  const us_rect all{0, 0, 12, 8};
  g_api->fillrect(dc, all, g_api->getstockobject(4));  // black
  // The disabled arrow is a grey one with a white copy one pixel right and down, and grey wins
  // where they overlap. The position ends just past the white tip at (5, 4).
  EXPECT_EQ(g_api->of_drawarrow(dc, 2, 1, 0x0000FF, false), 0);
  EXPECT_EQ(picture(), (std::vector<std::string>{"..........", "..sssss...", "...ssshh..", "....shh...",
                                                 ".....h....", ".........."}));
  win32::GetCurrentPositionEx(dc, &at);
  EXPECT_EQ(at.x, 6);
  EXPECT_EQ(at.y, 4);
  // The pen and the bitmap are swapped out of the DC before they are deleted.
  g_api->selectobject(dc, before);
  g_api->deleteobject(pen);
  g_api->selectobject(dc, kept);
  g_api->deleteobject(colour);
  g_api->deletedc(dc);
}

}  // namespace
}  // namespace tbtest
