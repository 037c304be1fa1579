// Item state and look-up by button number, position and caption, and the order of items.
#include "tests/toolbar/toolbar_fixture.h"

#include "forms/testing/ui_testing.h"
#include "forms/ui/units.h"
#include "toolbar/qdx_nvo_toolbar_btnmenu.h"
#include "win32/win32.h"

namespace tbtest {
namespace {

// 1 新单, 2 separator, 3 删除, 4 保存, 5 separator, 6 审核, 7 反审核, 8 退出.
void order_form_bar(qdx_vo_toolbar& b) {
  b.of_add("pics\\wtb_new.bmp", "新单", "ue_new", "新单");
  // The call without arguments adds a separator. It takes a position of its own but no button
  // number, so 删除 is position 3 and button 2.
  b.of_add();
  b.of_add("pics\\wtb_del.bmp", "删除", "ue_delete", "删除");
  b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存");
  b.of_add();
  // 审核 is also the tail of 反审核 and both carry the event ue_check, so only a match on the beginning
  // of the caption tells the two apart.
  b.of_add("pics\\check.bmp", "审核", "ue_check", "审核");
  b.of_add("pics\\checknot.bmp", "反审核", "ue_check", "反审核");
  b.of_add("pics\\wtb_exit.bmp", "退出", "ue_exit", "退出");
}

// Reads the flag of positions 1 to hl_max, separators included, so element p - 1 belongs to
// position p.
std::vector<bool> enabled_states(qdx_vo_toolbar& bar) {
  std::vector<bool> out;
  for (long i = 1; i <= bar.hl_max; ++i) out.push_back(bar.item(i).hb_enabled);
  return out;
}

// Takes a position and asks the item itself. The bar's own of_getrect takes a button number, so
// the same figure can mean different items in the two calls.
us_rect rect_of(qdx_vo_toolbar& bar, long position) {
  us_rect r;
  bar.item(position).of_getrect(r);
  return r;
}

TEST_F(ToolbarTest, ButtonNumbersSkipSeparators) {
  auto& bar = open_bar(order_form_bar);
  // Button 5 is 反审核: positions 1, 3, 4, 6 and 7 hold buttons, so the fifth is at 7. The bar has
  // six buttons, and a number outside 1 to 6 gives 0, which is no position.
  const std::pair<long, long> index_of[] = {{1, 1}, {2, 3}, {5, 7}, {6, 8}, {7, 0}, {0, 0}, {-1, 0}};
  for (const auto& [number, position] : index_of) EXPECT_EQ(bar.of_getindex(number), position) << number;
  // The way back counts the buttons up to and including the position. A separator therefore yields
  // the number of the button before it: position 5 gives 3, the same as position 4.
  const std::pair<long, long> number_of[] = {{1, 1}, {2, 1}, {4, 3}, {5, 3}, {8, 6}};
  for (const auto& [position, number] : number_of) EXPECT_EQ(bar.of_getbuttonindex(position), number) << position;
  // The four different values show that a failed look-up leaves the caller's rectangle untouched.
  us_rect r{1, 2, 3, 4};
  EXPECT_FALSE(bar.of_getrect(7, r));
  EXPECT_EQ(r, (us_rect{1, 2, 3, 4}));
  EXPECT_TRUE(bar.of_getrect(2, r));
  EXPECT_EQ(r, rect_of(bar, 3));
  // Both queries answer true for a button that does not exist, so true alone does not prove there
  // is one. The setters below report the same case with -1.
  EXPECT_TRUE(bar.of_isenabled(0)) << "no such button";
  EXPECT_TRUE(bar.of_ischecked(99));
  EXPECT_FALSE(bar.of_ischecked(1));
  EXPECT_EQ(bar.of_setchecked(9, true), -1);
  EXPECT_EQ(bar.of_setgroup(9, 1), -1);
}

TEST_F(ToolbarTest, EnablingByNumberAndByCaption) {
  struct enable_case {
    const char* what;
    // The two overloads report differently: by number, 0 is success and -1 no such button; by
    // caption, 1 is found and 0 not found.
    std::function<long(qdx_vo_toolbar&)> call;
    long result;
    long disabled_position;  // 0: nothing changed
  };
  // Number 4 lands on position 6 because the separators at 2 and 5 are not counted. The text 反
  // begins only the caption at position 7.
  const enable_case cases[] = {
      {"number 4 is 审核", [](qdx_vo_toolbar& b) { return b.of_setenabled(4L, false); }, 0, 6},
      {"number 9: no such button", [](qdx_vo_toolbar& b) { return b.of_setenabled(9L, false); }, -1, 0},
      {"审核 never finds 反审核", [](qdx_vo_toolbar& b) { return long(b.of_setenabled("审核", false)); }, 1, 6},
      {"反审核", [](qdx_vo_toolbar& b) { return long(b.of_setenabled("反审核", false)); }, 1, 7},
      {"blanks around the text", [](qdx_vo_toolbar& b) { return long(b.of_setenabled("  保存 ", false)); }, 1, 4},
      {"the beginning of a caption", [](qdx_vo_toolbar& b) { return long(b.of_setenabled("反", false)); }, 1, 7},
      {"no caption begins so", [](qdx_vo_toolbar& b) { return long(b.of_setenabled("收款", false)); }, 0, 0},
      {"letter case counts", [](qdx_vo_toolbar& b) { return long(b.of_setenabled("新单 ", false)); }, 1, 1},
      {"an empty text: the first caption", [](qdx_vo_toolbar& b) { return long(b.of_setenabled("", false)); }, 1, 1},
      {"property enabled in capitals",
       [](qdx_vo_toolbar& b) {
         // The call's own outcome is not looked at. The lambda returns a fixed 0, and the row is
         // decided by the enabled states alone.
         b.of_setproperty("审核", "ENABLED", false);
         return 0L;
       },
       0, 6},
      {"property width does nothing",
       [](qdx_vo_toolbar& b) {
         b.of_setproperty("审核", "width", false);
         return 0L;
       },
       0, 0},
  };
  for (const enable_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new bar, since a button disabled by one case would still be disabled in the
    // next.
    auto& bar = open_bar(order_form_bar);
    EXPECT_EQ(c.call(bar), c.result);
    std::vector<bool> want(8, true);
    // Positions count from 1 and the vector from 0; a case with 0 expects all eight items to stay
    // enabled.
    if (c.disabled_position) want[size_t(c.disabled_position - 1)] = false;
    EXPECT_EQ(enabled_states(bar), want);
    forms::testing::close_all_windows();
  }
}

TEST_F(ToolbarTest, CaptionMatchesOnTheBeginningInBytes) {
  auto& bar = open_bar([](qdx_vo_toolbar& b) {
    b.of_add("pics\\check.bmp", "反审核", "ue_check", "");
    b.of_add("pics\\check.bmp", "审核单", "ue_check", "");
    b.of_add("pics\\check.bmp", "Save", "ue_save", "");
  });
  // 反审核 comes first and contains the text, but does not begin with it, so the search goes on to
  // 审核单 at position 2.
  EXPECT_EQ(bar.of_setenabled("审核", false), 1);
  EXPECT_EQ(enabled_states(bar), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(bar.of_setenabled("save", false), 0) << "letter case counts";
  // The caption has to begin with the text, not the text with the caption.
  EXPECT_EQ(bar.of_setenabled("Save more", false), 0) << "a text longer than the caption";
  // lb_enabled and hb_enabled change together: both are false after disabling and both true again
  // after enabling.
  EXPECT_FALSE(bar.item(2).lb_enabled);
  EXPECT_EQ(bar.of_setenabled("审核", true), 1);
  EXPECT_TRUE(bar.item(2).lb_enabled);
  EXPECT_TRUE(bar.item(2).hb_enabled);
}

TEST_F(ToolbarTest, CaptionOfAButtonWithoutOneNeverMatches) {
  auto& bar = open_bar([](qdx_vo_toolbar& b) {
    // An empty caption given here counts as none, so even the empty text, which begins every
    // caption, passes this button over.
    b.of_add("pics\\check.bmp", "", "ue_check", "");
    b.of_add();
    b.of_add("pics\\check.bmp", "保存", "ue_save", "");
  });
  // An empty text matches the first item whose caption is not null: the separator's "".
  EXPECT_EQ(bar.of_setenabled("", false), 1);
  // The disabled item is thus the separator at position 2, and the button before it keeps its
  // state.
  EXPECT_FALSE(bar.item(2).hb_enabled);
  EXPECT_TRUE(bar.item(1).hb_enabled);
  EXPECT_EQ(bar.of_setvisible("", false), 0) << "the visibility setter refuses an empty text";
}

// Unlike of_setenabled, of_setvisible takes a position, so 2 is the separator and not the button
// 删除. It returns 1 when an item was found and 0 otherwise.
TEST_F(ToolbarTest, HidingAndShowingByPositionAndCaption) {
  auto& bar = open_bar(order_form_bar);
  EXPECT_EQ(bar.of_setvisible(9, false), 0);
  EXPECT_EQ(bar.of_setvisible(0, false), 0);
  // Hiding the separator at 2 closes its gap: 删除 moves to 新单's right edge.
  EXPECT_EQ(bar.of_setvisible(2, false), 1);
  EXPECT_FALSE(bar.item(2).lb_visible);
  // A hidden item is parked far to the left with no width or height.
  EXPECT_EQ(bar.item(2).hus_r, (us_rect{-1000000, 0, -1000000, 0}));
  // 新单 starts at 10 and is 31 pixels wide, so its right edge is 41.
  EXPECT_EQ(rect_of(bar, 3).left, 41);
  EXPECT_EQ(bar.of_setvisible("保存", false), 1);
  // 删除 now runs from 41 to 72, and hiding 保存 lets the separator at position 5 start there.
  EXPECT_EQ(rect_of(bar, 5).left, 72) << "the separator after 保存 follows 删除";
  bar.of_setproperty("删除", "Visible", false);
  EXPECT_FALSE(bar.item(3).lb_visible);
  // With the items at 2, 3 and 4 all hidden, the separator follows 新单 directly.
  EXPECT_EQ(rect_of(bar, 5).left, 41);
  EXPECT_EQ(bar.of_setvisible("付款", false), 0);
}

TEST_F(ToolbarTest, MovingItems) {
  // 1 新单, 2 separator, 3 删除, 4 保存, 5 退出.
  auto five = [](qdx_vo_toolbar& b) {
    b.of_add("pics\\wtb_new.bmp", "新单", "ue_new", "");
    b.of_add();
    b.of_add("pics\\wtb_del.bmp", "删除", "ue_delete", "");
    b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "");
    b.of_add("pics\\wtb_exit.bmp", "退出", "ue_exit", "");
  };
  auto captions = [](qdx_vo_toolbar& b) {
    std::vector<std::string> out;
    for (long i = 1; i <= b.hl_max; ++i) out.push_back(b.item(i).hs_text.value_or("(null)"));
    return out;
  };
  auto& bar = open_bar(five);
  const std::vector<std::string> start{"新单", "", "删除", "保存", "退出"};
  // Moves that change nothing: onto the same place, or with either end outside positions 1 to 5.
  // They return 0 just as a real move does, so only the order of the captions tells them apart.
  for (const auto& [from, to] : std::vector<std::pair<long, long>>{{3, 3}, {0, 2}, {2, 6}, {6, 1}}) {
    EXPECT_EQ(bar.of_moveitem(from, to), 0);
    EXPECT_EQ(captions(bar), start);
  }
  const us_rect exit_before = rect_of(bar, 5);

  // The items at 1 to 3 each go up one position and the slots are laid out again from 10: buttons
  // of 31 pixels give 41 and 72, the separator of 6 gives 78, and the last button ends at 109.
  // That is where the range ended before, so 退出 can stay.
  EXPECT_EQ(bar.of_moveitem(4, 1), 0);
  EXPECT_EQ(captions(bar), (std::vector<std::string>{"保存", "新单", "", "删除", "退出"}));
  EXPECT_EQ(rect_of(bar, 1), (us_rect{10, 0, 41, 35}));
  EXPECT_EQ(rect_of(bar, 2), (us_rect{41, 0, 72, 35}));
  EXPECT_EQ(rect_of(bar, 3), (us_rect{72, 0, 78, 41}));
  EXPECT_EQ(rect_of(bar, 4), (us_rect{78, 0, 109, 35}));
  EXPECT_EQ(rect_of(bar, 5), exit_before) << "outside the range: not touched";
  EXPECT_EQ(bar.of_getindex(1), 1);

  forms::testing::close_all_windows();
  auto& again = open_bar(five);
  // The opposite direction: the items at 2 to 4 each go down one position. The separator now leads
  // with 10 to 16, and the moved button ends at 109 again.
  EXPECT_EQ(again.of_moveitem(1, 4), 0);
  EXPECT_EQ(captions(again), (std::vector<std::string>{"", "删除", "保存", "新单", "退出"}));
  EXPECT_EQ(rect_of(again, 1), (us_rect{10, 0, 16, 41}));
  EXPECT_EQ(rect_of(again, 4), (us_rect{78, 0, 109, 35}));
}

TEST_F(ToolbarTest, LayoutPassAfterHidingAndShowing) {
  auto& bar = open_bar([](qdx_vo_toolbar& b) {
    b.of_add("pics\\wtb_new.bmp", "新单", "ue_new", "新单");
    b.of_add();
    b.of_add("pics\\wtb_del.bmp", "删除", "ue_delete", "删除");
    b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存");
    b.of_add("pics\\wtb_exit.bmp", "退出系统", "ue_exit", "退出");
  });
  const us_rect exit_at = rect_of(bar, 5);
  std::vector<bool> erased;
  // Hooked up before the first change, so that the count covers just the repaint caused by hiding
  // 删除.
  bar.script("erasebkgnd", [&] { erased.push_back(true); });

  // Hiding 删除: 保存 moves to the end of the separator's slot; 退出 stays; 删除 is parked.
  EXPECT_EQ(bar.of_setvisible(3, false), 1);
  EXPECT_EQ(rect_of(bar, 4), (us_rect{47, 0, 78, 35}));
  EXPECT_EQ(rect_of(bar, 5), exit_at);
  EXPECT_EQ(bar.item(3).hus_r, (us_rect{-1000000, 0, -1000000, 0}));
  forms::testing::pump();
  EXPECT_EQ(erased.size(), 1u) << "the bar is repainted from the pass's start";
  EXPECT_NE(px(60, 10), face) << "保存's picture is drawn at its new place";
  auto tools = win32::get_tooltip_state(win32::HWND(bar.hnvo_tooltip->hwndtt)).tools;
  // Five items but four tips, because the separator has none. Index 1 is therefore 删除 and index 2
  // is 保存.
  ASSERT_EQ(tools.size(), 4u);
  EXPECT_EQ(tools[1].rect.right - tools[1].rect.left, 0) << "the hidden button's tip went with it";
  EXPECT_EQ(tools[2].rect.left, 47) << "保存's tip followed it";

  // Showing it again gives it its size and place back.
  EXPECT_EQ(bar.of_setvisible(3, true), 1);
  // The parked rectangle had no width, so the 31 pixels cannot come from it; the pass needs the
  // item's size from elsewhere.
  EXPECT_EQ(rect_of(bar, 3), (us_rect{47, 0, 78, 35}));
  EXPECT_EQ(rect_of(bar, 4), (us_rect{78, 0, 109, 35}));

  // Hiding 新单: the separator's slot moves to hl_left and the rest follows it.
  EXPECT_EQ(bar.of_setvisible(1, false), 1);
  EXPECT_EQ(rect_of(bar, 2), (us_rect{10, 0, 16, 41}));
  EXPECT_EQ(rect_of(bar, 3), (us_rect{16, 0, 47, 35}));
  EXPECT_EQ(rect_of(bar, 4), (us_rect{47, 0, 78, 35}));
  // A separator shown again gets its slot back.
  EXPECT_EQ(bar.of_setvisible(2, false), 1);
  EXPECT_EQ(rect_of(bar, 3).left, 10);
  EXPECT_EQ(bar.of_setvisible(2, true), 1);
  EXPECT_EQ(rect_of(bar, 2), (us_rect{10, 0, 16, 41}));
  EXPECT_EQ(rect_of(bar, 3).left, 16);

  // The exit item is never moved by the pass, even when marked hidden; position 0 counts as 1.
  bar.item(5).lb_visible = false;
  EXPECT_EQ(bar.of_sort(5, 0), 0);
  EXPECT_EQ(rect_of(bar, 5), exit_at);
  bar.item(5).lb_visible = true;
  const us_rect third = rect_of(bar, 3);
  // Nothing has changed since the last pass, so another one from the start must give the same
  // places.
  EXPECT_EQ(bar.of_sort(0, 0), 0);
  EXPECT_EQ(rect_of(bar, 3), third);
}

TEST_F(ToolbarTest, ItemAfterASplitButtonStartsPastItsArrowPart) {
  auto& bar = open_bar([](qdx_vo_toolbar& b) {
    // The fifth argument makes this a split button even though it is null: 31 pixels of face and
    // 13 of arrow part, from 10 to 54.
    b.of_add("pics\\wtb_check.bmp", "审核", "ue_check", "审核", nullptr);
    b.of_add("pics\\wtb_del.bmp", "删除", "ue_delete", "删除");
    b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存");
  });
  EXPECT_EQ(rect_of(bar, 1), (us_rect{10, 0, 54, 35}));
  EXPECT_EQ(rect_of(bar, 2).left, 54);
  EXPECT_EQ(bar.of_setvisible(2, false), 1);
  EXPECT_EQ(rect_of(bar, 3), (us_rect{54, 0, 85, 35})) << "13 pixels after the face";
}

TEST_F(ToolbarTest, ExitItemPinnedToTheRightEdge) {
  auto& bar = open_bar([](qdx_vo_toolbar& b) {
    b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存");
    // The leading blank and the (X) do not keep this from being taken as an exit item.
    b.of_add("pics\\wtb_exit.bmp", " 退出(X)", "ue_exit", "退出");
    b.of_add("pics\\exit.bmp", "退出", "ue_exit", "退出");
  });
  const us_rect second = rect_of(bar, 3);
  // 3658 units are 800 pixels: the first exit item's right edge 5 pixels left of that, its top at 1.
  ASSERT_EQ(forms::unit_to_pixel_x(3658), 800);
  // The argument is a width in layout units, and the result is 1 when an exit item was placed. The
  // item is 55 pixels wide, so it runs from 740 to 795.
  EXPECT_EQ(bar.of_resizeexit(3658), 1);
  const us_rect r = rect_of(bar, 2);
  EXPECT_EQ(r.right, 795);
  EXPECT_EQ(r.right - r.left, 55);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(rect_of(bar, 3), second) << "only the first exit item is placed";

  forms::testing::close_all_windows();
  auto& none = open_bar([](qdx_vo_toolbar& b) { b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存"); });
  // Without an exit item there is nothing to place and the result is 0.
  EXPECT_EQ(none.of_resizeexit(3658), 0);
}

}  // namespace
}  // namespace tbtest
