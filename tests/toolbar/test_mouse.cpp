// The pointer over the control: hot and pressed items, the capture, clicks posting their event
// names after the mouse message, menus dropped by menu buttons and split-button arrows, and tips.
#include "tests/toolbar/toolbar_fixture.h"

#include "forms/testing/ui_testing.h"
#include "forms/ui/menu.h"
#include "forms/ui/native.h"
#include "forms/ui/units.h"
#include "forms/ui/user_object.h"
#include "toolbar/qdx_nvo_toolbar_btnmenu.h"
#include "toolbar/qdx_nvo_toolbar_button.h"
#include "win32/win32.h"

namespace tbtest {
namespace {

long status_of(qdx_vo_toolbar& bar, long position) {
  return dynamic_cast<qdx_nvo_toolbar_button&>(bar.item(position)).hl_status;
}

// 1 新单 (10, 0, 41, 35), 2 保存 (41, 0, 72, 35), 3 a separator (72, 0, 78, 41), 4 审核 (78, 0, 109, 35),
// disabled.
void four_items(qdx_vo_toolbar& b) {
  b.of_add("pics\\wtb_new.bmp", "新单", "ue_new", "新单");
  b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存");
  b.of_add();
  b.of_add("pics\\wtb_check.bmp", "审核", "ue_check", "审核");
  b.of_setenabled(3, false);
}

TEST_F(ToolbarTest, HotAndPressedStatesAndTheCapture) {
  auto& bar = open_bar(four_items);
  const auto h = bar.handle();

  move(21, 10);
  EXPECT_EQ(bar.hl_current, 1);
  EXPECT_EQ(win32::GetCapture(), h) << "taken on entering the first item";
  EXPECT_EQ(status_of(bar, 1), 1);

  move(56, 10);
  EXPECT_EQ(bar.hl_current, 2);
  EXPECT_EQ(status_of(bar, 1), 0);
  EXPECT_EQ(status_of(bar, 2), 1);
  EXPECT_EQ(win32::GetCapture(), h) << "kept from item to item";

  move(84, 10);
  EXPECT_EQ(bar.hl_current, 0) << "a disabled item counts as none";
  EXPECT_EQ(status_of(bar, 2), 0);
  EXPECT_EQ(win32::GetCapture(), 0u);
  press(84, 10);
  EXPECT_EQ(bar.hl_clicked, 0) << "a press without the capture does nothing";
  release(84, 10);

  // A separator is hit like any item; its hover, press and release do nothing.
  move(74, 10);
  EXPECT_EQ(bar.hl_current, 3);
  EXPECT_EQ(win32::GetCapture(), h);
  press(74, 10);
  EXPECT_EQ(bar.hl_clicked, 3);
  release(74, 10);
  EXPECT_EQ(bar.hl_clicked, 0);
  EXPECT_EQ(bar.hl_current, 0);

  // Press on 新单, off onto 保存 and back, release: only 新单 is told, and it posts.
  move(21, 10);
  press(21, 10);
  EXPECT_EQ(bar.hl_clicked, 1);
  EXPECT_EQ(status_of(bar, 1), -1);
  move(56, 10);
  EXPECT_EQ(bar.hl_current, 2);
  EXPECT_EQ(status_of(bar, 1), -2);
  EXPECT_EQ(status_of(bar, 2), 0) << "another item is not told while one is pressed";
  EXPECT_EQ(win32::GetCapture(), h);
  move(21, 10);
  EXPECT_EQ(status_of(bar, 1), -1);
  release(21, 10);
  EXPECT_EQ(win->calls, (std::vector<std::string>{"ue_new"}));
  EXPECT_EQ(bar.hl_clicked, 0);
  EXPECT_EQ(bar.hl_current, 0) << "idle, although the pointer still rests on the item";
  EXPECT_EQ(status_of(bar, 1), 0);

  // The same item clicked again without a move in between (the first click's box answered from
  // the keyboard) runs again.
  press(21, 10);
  EXPECT_EQ(bar.hl_clicked, 1);
  EXPECT_EQ(status_of(bar, 1), -1);
  release(21, 10);
  EXPECT_EQ(win->calls, (std::vector<std::string>{"ue_new", "ue_new"}));
  EXPECT_EQ(bar.hl_current, 0);
  EXPECT_EQ(win32::GetCapture(), 0u);

  // Press, move off the bar's items and release there: nothing is posted.
  move(21, 10);
  press(21, 10);
  move(21, 38);
  EXPECT_EQ(status_of(bar, 1), -2);
  release(21, 38);
  EXPECT_EQ(win->calls.size(), 2u);
  EXPECT_EQ(status_of(bar, 1), 0);
  EXPECT_EQ(bar.hl_clicked, 0);
  EXPECT_EQ(win32::GetCapture(), 0u);
}

TEST_F(ToolbarTest, ClickPostsTheEventNameAfterTheMouseMessage) {
  auto& bar = open_bar([](qdx_vo_toolbar& b) { b.of_add("pics\\wtb_save.bmp", "保存", "Ue_Save", "保存"); });
  // At the end of the release message the item's release is only queued.
  std::size_t calls_at_release = 99, queued_at_release = 0;
  bar.script("lbuttonup", [&] {
    calls_at_release = win->calls.size();
    queued_at_release = forms::posted_count();
  });
  // When the host's event runs, the control is idle again.
  long clicked_then = -1;
  win32::HWND capture_then = 1;
  win->script("ue_save", [&] {
    clicked_then = bar.hl_clicked;
    capture_then = win32::GetCapture();
  });
  click(21, 10);
  EXPECT_EQ(calls_at_release, 0u);
  EXPECT_GE(queued_at_release, 1u);
  EXPECT_EQ(win->calls, (std::vector<std::string>{"ue_save"})) << "names match without regard to case";
  EXPECT_EQ(clicked_then, 0);
  EXPECT_EQ(capture_then, 0u);
  EXPECT_EQ(bar.of_postevent("ue_print"), 1);
  forms::testing::pump();
  EXPECT_EQ(win->calls.back(), "ue_print");
}

TEST_F(ToolbarTest, WithoutAHostTheEventGoesToTheControl) {
  w_bar::bind = false;
  auto& bar = open_bar([](qdx_vo_toolbar& b) { b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存"); });
  int on_bar = 0;
  bar.script("ue_save", [&] { ++on_bar; });
  click(21, 10);
  EXPECT_EQ(on_bar, 1);
  EXPECT_TRUE(win->calls.empty());
  EXPECT_EQ(bar.of_postevent("ue_save"), 2);
  forms::testing::pump();
  EXPECT_EQ(on_bar, 2);
  EXPECT_EQ(bar.of_postevent("ue_nothing"), 2) << "a name nobody declares is no error";
  forms::testing::pump();
}

TEST_F(ToolbarTest, PointerOnTheFrameIsOutsideEveryItem) {
  auto& bar = open_bar([](qdx_vo_toolbar& b) { b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存"); });
  bar.item(1).of_setrect(us_rect{500, 0, 600, 35});
  move(564, 10);
  EXPECT_EQ(bar.hl_current, 1);
  move(565, 10);  // the control's width in pixels less 2
  EXPECT_EQ(bar.hl_current, 0);
}

TEST_F(ToolbarTest, MessagesFromItems) {
  auto& bar = open_bar(four_items);
  EXPECT_EQ(bar.of_message(&bar.item(1), 1, 3), 0);
  EXPECT_EQ(bar.of_message(&bar.item(1), 2, 0), -1);
  EXPECT_EQ(bar.of_message(nullptr, 1, 0), -2);
  // A grouped item reports its checked state; the others of the group keep theirs.
  bar.of_setgroup(1, 3);
  bar.of_setgroup(2, 3);
  bar.of_setchecked(1, true);
  bar.of_setchecked(2, true);
  EXPECT_TRUE(bar.of_ischecked(1));
  EXPECT_TRUE(bar.of_ischecked(2));
  EXPECT_EQ(bar.item(1).of_setgroup(5), 5);
}

class MenuDrop : public ToolbarTest {
 protected:
  void SetUp() override {
    ToolbarTest::SetUp();
    menu = forms::create<forms::menu>();
    menu->set_text("m_drop");
    a = menu->add_item("m_a", "甲");
    a->script("clicked", [this] { ++a_clicked; });
    menu->add_item("m_b", "乙");
  }
  void TearDown() override {
    ToolbarTest::TearDown();
    menu.reset();
  }
  forms::owned<forms::menu> menu;
  forms::menu* a = nullptr;
  int a_clicked = 0;
};

TEST_F(MenuDrop, MenuButtonDropsItsMenuAndPostsNothing) {
  auto& bar = open_bar([this](qdx_vo_toolbar& b) { b.of_add("pics\\wtb_print.bmp", "打印", "打印", menu.get()); });
  long status_shown = 0, clicked_shown = -1, current_shown = -1;
  win32::HWND capture_shown = 1;
  forms::testing::popup_script popups([&](forms::menu&) {
    status_shown = status_of(bar, 1);
    clicked_shown = bar.hl_clicked;
    current_shown = bar.hl_current;
    capture_shown = win32::GetCapture();
    return a;
  });
  click(21, 10);
  ASSERT_EQ(popups.shown().size(), 1u);
  EXPECT_EQ(status_shown, -1) << "pressed while its menu shows";
  EXPECT_EQ(clicked_shown, 0) << "the control let go of the press";
  EXPECT_EQ(current_shown, 0);
  EXPECT_EQ(capture_shown, 0u);
  // Just below the item's lower-left corner, in the window's layout units (its client area starts
  // 2 pixels into the window, the frame).
  const int x = popups.shown()[0].x;
  EXPECT_TRUE(x == forms::pixel_to_unit_x(11) || x == forms::pixel_to_unit_x(12)) << x;
  EXPECT_EQ(popups.shown()[0].y, forms::pixel_to_unit_y(35 + 1 + 2));
  EXPECT_EQ(a_clicked, 1);
  EXPECT_TRUE(win->calls.empty());
  EXPECT_EQ(status_of(bar, 1), 0) << "its own release ran once the menu had closed";
  EXPECT_EQ(bar.hl_clicked, 0);
}

TEST_F(MenuDrop, SplitButtonFacePostsAndArrowDrops) {
  auto& bar = open_bar([this](qdx_vo_toolbar& b) {
    b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存");
    b.of_add("pics\\wtb_check.bmp", "审核", "ue_check", "审核", menu.get());
  });
  auto& split = dynamic_cast<qdx_nvo_toolbar_btnmenu&>(bar.item(2));
  long bar_status_shown = 0;
  forms::testing::popup_script popups([&](forms::menu&) -> forms::menu* {
    bar_status_shown = split.hl_menubarstatus;
    return nullptr;
  });
  // Hovering the arrow part makes the whole item hot.
  move(77, 10);
  EXPECT_EQ(bar.hl_current, 2);
  EXPECT_EQ(split.hl_status, 1);
  // The face (41, 0, 72, 35) is clicked like a button.
  click(56, 10);
  EXPECT_EQ(win->calls, (std::vector<std::string>{"ue_check"}));
  EXPECT_TRUE(popups.shown().empty());
  // The arrow part (72 to 85) drops the menu, posts nothing and is flat again afterwards.
  click(77, 10);
  ASSERT_EQ(popups.shown().size(), 1u);
  EXPECT_EQ(bar_status_shown, -1);
  const int x = popups.shown()[0].x;
  EXPECT_TRUE(x == forms::pixel_to_unit_x(42) || x == forms::pixel_to_unit_x(43)) << "under the face: " << x;
  EXPECT_EQ(win->calls.size(), 1u);
  EXPECT_EQ(split.hl_menubarstatus, 0);
  EXPECT_EQ(split.hl_status, 0);
  // A face press released over the arrow part still posts the face's event.
  move(56, 10);
  press(56, 10);
  move(77, 10);
  release(77, 10);
  EXPECT_EQ(win->calls, (std::vector<std::string>{"ue_check", "ue_check"}));
  EXPECT_EQ(popups.shown().size(), 1u);
}

TEST_F(MenuDrop, ButtonBoundToAMenuItemRunsItsClicked) {
  auto& bar = open_bar([](qdx_vo_toolbar& b) { b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存"); });
  EXPECT_EQ(bar.of_setmenuitem(1, a), 0);
  EXPECT_EQ(bar.of_setmenuitem(0, a), -1);
  click(21, 10);
  EXPECT_EQ(a_clicked, 1);
  EXPECT_TRUE(win->calls.empty()) << "the event name is not posted";
  // Enabling and checking are mirrored, also when the button already has that state.
  bar.of_setenabled(1, false);
  EXPECT_FALSE(a->enabled());
  a->set_enabled(true);
  bar.of_setenabled(1, false);
  EXPECT_FALSE(a->enabled());
  bar.of_setchecked(1, true);
  EXPECT_TRUE(a->checked());
}

// A user object holding a toolbar, for a control whose parent is no window.
class u_holder : public forms::user_object {
  FORMS_CLASS(u_holder, forms::user_object)

 public:
  qdx_vo_toolbar* inner = add<qdx_vo_toolbar>("dw_inner");
};

TEST_F(ToolbarTest, PopUpPositionIsMeasuredAgainstAWindow) {
  qdx_vo_toolbar* inner = nullptr;
  w_bar::make_bar = [&](w_bar& w) {
    inner = w.add<u_holder>("uo_1", 0, 400, 3000, 300)->inner;
    return w.add<qdx_vo_toolbar>("dw_button");
  };
  auto& bar = open_bar();
  long x = 10, y = 36;
  EXPECT_EQ(bar.of_getpopuppos(x, y), 0);
  EXPECT_EQ(y, forms::pixel_to_unit_y(36 + 2)) << "the frame puts the client area 2 pixels in";
  EXPECT_TRUE(x == forms::pixel_to_unit_x(11) || x == forms::pixel_to_unit_x(12)) << x;
  x = 10, y = 36;
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->of_getpopuppos(x, y), -1) << "its parent is a user object";
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 36);
  inner->hw_frame = win.get();
  EXPECT_EQ(inner->of_getpopuppos(x, y), 0) << "measured against hw_frame";
  EXPECT_EQ(y, forms::pixel_to_unit_y(36 + 100 + 2));
}

TEST_F(ToolbarTest, TipsShowOnlyWithoutCaptions) {
  auto& bar = open_bar([](qdx_vo_toolbar& b) {
    b.of_add("pics\\wtb_new.bmp", "新单", "ue_new", "新单");
    b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "  ");
    b.of_add("pics\\wtb_check.bmp", "审核", "ue_check", "审核 & 反审核", nullptr);
  });
  const win32::HWND tip = win32::HWND(bar.hnvo_tooltip->hwndtt);
  auto state = win32::get_tooltip_state(tip);
  ASSERT_EQ(state.tools.size(), 2u) << "a blank tip registers nothing";
  EXPECT_EQ(dynamic_cast<qdx_nvo_toolbar_button&>(bar.item(2)).hl_tipsid, 0);
  EXPECT_EQ(state.tools[0].rect.left, 10);
  EXPECT_EQ(state.tools[0].rect.right, 41);
  EXPECT_EQ(state.tools[1].text, "审核 & 反审核");
  EXPECT_EQ(state.tools[1].rect.right, 72 + 31) << "registered with the face";

  // Text mode 1: moves are not relayed.
  move(21, 10);
  state = win32::get_tooltip_state(tip);
  EXPECT_FALSE(state.has_current);
  EXPECT_FALSE(state.pending);

  // Text mode 0: the tool rectangles follow the layout and the tip shows after its delay.
  bar.of_settextmode(0);
  state = win32::get_tooltip_state(tip);
  EXPECT_EQ(state.tools[0].rect.right, 33);
  EXPECT_EQ(state.tools[1].rect.left, 33 + 23);
  EXPECT_EQ(state.tools[1].rect.right, 33 + 23 + 23 + 13) << "from then on the arrow part too";
  move(21, 10);
  state = win32::get_tooltip_state(tip);
  ASSERT_TRUE(state.has_current);
  EXPECT_EQ(state.current.text, "新单");
  EXPECT_TRUE(state.pending);
  win32::tooltip_fire_timer(tip);
  EXPECT_TRUE(win32::get_tooltip_state(tip).shown);
  move(600, 10);
  EXPECT_FALSE(win32::get_tooltip_state(tip).shown);
}

}  // namespace
}  // namespace tbtest
