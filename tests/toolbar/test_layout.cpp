// Item registration and layout: slots, item sizes in the three text modes, same-size mode, the
// border styles and the band they leave.
#include "tests/toolbar/toolbar_fixture.h"

#include "forms/testing/ui_testing.h"
#include "forms/ui/units.h"
#include "toolbar/qdx_nvo_toolbar_button.h"
#include "win32/win32.h"

namespace tbtest {
namespace {

// Reads the slot through of_getrect, not the field hus_r, because a separator keeps its drawn line
// there. Positions count from 1.
us_rect rect_of(qdx_vo_toolbar& bar, long position) {
  us_rect r;
  bar.item(position).of_getrect(r);
  return r;
}

// A control 180 units high is 45 pixels; the initial border (style 1) leaves a band of 41.
constexpr int band = 45 - 4;

TEST_F(ToolbarTest, ItemSizesInTheThreeTextModes) {
  write_keyed_bmp("pics/ten.bmp", 10, 10, {{{5, 5}, 0x0000FF}});
  struct item_case {
    const char* what;
    int kind;  // 0 button, 1 menu button, 2 split button
    const char* picture;
    const char* caption;
    us_rect mode0, mode1, mode2;  // as of_getrect reports them, starting at (10, 0)
  };
  // A button is its content plus 7 pixels each way. For 保存, 24 wide and 12 high, beside a 16 × 16
  // picture: mode 0 gives 23 × 23, mode 1 puts the caption below for 31 × 35, mode 2 puts it
  // alongside for 47 × 23. A menu button's arrow adds 7 to the picture's width, so mode 1 stays at
  // 31 because the caption is still wider.
  const item_case cases[] = {
      {"16 × 16 with 保存", 0, "pics\\wtb_save.bmp", "保存", {10, 0, 33, 23}, {10, 0, 41, 35}, {10, 0, 57, 23}},
      {"a caption wider than the picture", 0, "pics\\wtb_save.bmp", "反审核", {10, 0, 33, 23}, {10, 0, 53, 35},
       {10, 0, 69, 23}},
      {"10 × 10: mode 2 is 12 + 7 high", 0, "pics\\ten.bmp", "保存", {10, 0, 27, 17}, {10, 0, 41, 29},
       {10, 0, 51, 19}},
      {"no picture, no caption", 0, "pics\\missing.bmp", "", {10, 0, 17, 7}, {10, 0, 17, 19}, {10, 0, 17, 19}},
      {"menu button with 打印", 1, "pics\\wtb_print.bmp", "打印", {10, 0, 40, 23}, {10, 0, 41, 35}, {10, 0, 64, 23}},
      {"split button: the face plus 13", 2, "pics\\wtb_save.bmp", "保存", {10, 0, 46, 23}, {10, 0, 54, 35},
       {10, 0, 70, 23}},
  };
  for (const item_case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& bar = open_bar([&](qdx_vo_toolbar& b) {
      // The overload decides the kind of item: four texts make a plain button, three texts and a
      // menu a menu button, four texts and a menu a split button.
      if (c.kind == 0) b.of_add(c.picture, c.caption, "ue_save", "tip");
      if (c.kind == 1) b.of_add(c.picture, c.caption, "tip", nullptr);
      if (c.kind == 2) b.of_add(c.picture, c.caption, "ue_save", "tip", nullptr);
    });
    EXPECT_EQ(rect_of(bar, 1), c.mode1) << "the initial mode is 1";
    EXPECT_EQ(bar.of_settextmode(0), 0);
    EXPECT_EQ(rect_of(bar, 1), c.mode0);
    EXPECT_EQ(bar.of_settextmode(2), 0);
    EXPECT_EQ(rect_of(bar, 1), c.mode2);
    // An unknown mode returns -1 and must leave the current mode, here 2, in force.
    EXPECT_EQ(bar.of_settextmode(3), -1);
    EXPECT_EQ(bar.hl_textmode, 2);
    forms::testing::close_all_windows();
  }
}

TEST_F(ToolbarTest, ItemsFollowEachOtherFromTheGripper) {
  auto& bar = open_bar([](qdx_vo_toolbar& b) {
    EXPECT_EQ(b.of_add("pics\\wtb_new.bmp", "新单", "ue_new", "新单"), 1);
    // Without arguments of_add inserts a separator. It takes a position of its own, which is why
    // the next button is number 3.
    b.of_add();
    EXPECT_EQ(b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存"), 3);
  });
  EXPECT_EQ(bar.hl_max, 3);
  EXPECT_EQ(rect_of(bar, 1), (us_rect{10, 0, 41, 35}));
  EXPECT_EQ(rect_of(bar, 2), (us_rect{41, 0, 47, band})) << "a 6-pixel slot at the button's right edge";
  EXPECT_EQ(bar.item(2).hus_r, (us_rect{43, 3, 45, band - 3})) << "the line it draws";
  EXPECT_EQ(rect_of(bar, 3), (us_rect{47, 0, 78, 35}));
  us_rect next;
  bar.of_getnewrect(next);
  // The place offered to the next item starts at the last right edge, 78, is 10 wide and fills the
  // band.
  EXPECT_EQ(next, (us_rect{78, 0, 88, band}));
  // Text mode 2 packs the row again, keeping the first item where it is.
  bar.of_settextmode(2);
  EXPECT_EQ(rect_of(bar, 1), (us_rect{10, 0, 57, 23}));
  EXPECT_EQ(rect_of(bar, 2), (us_rect{57, 0, 63, band}));
  // Two buttons of 47 around the unchanged separator of 6: 10 + 47 = 57, + 6 = 63, + 47 = 110.
  EXPECT_EQ(rect_of(bar, 3), (us_rect{63, 0, 110, 23}));
}

TEST_F(ToolbarTest, SeparatorSlotComesBackSixPixelsWide) {
  auto& bar = open_bar([](qdx_vo_toolbar& b) { b.of_add(); });
  qdx_nvo_toolbar_object& line = bar.item(1);
  EXPECT_FALSE(line.of_isbutton());
  for (const us_rect slot : {us_rect{100, 2, 106, 40}, us_rect{100, 2, 120, 40}}) {
    line.of_setrect(slot);
    // The line lies 2 pixels in from the left and 3 from top and bottom, and is 2 wide whatever
    // the slot's width.
    EXPECT_EQ(line.hus_r, (us_rect{102, 5, 104, 37}));
    us_rect back;
    line.of_getrect(back);
    // The slot is worked out backwards from the line, 102 − 2 to 104 + 2, so a slot set 20 wide
    // also comes back 6 wide.
    EXPECT_EQ(back, (us_rect{100, 2, 106, 40}));
  }
  line.of_moveto(50, 0);
  us_rect back;
  line.of_getrect(back);
  // Moving keeps the size: the slot from 2 to 40 is 38 high, so it now runs from 0 to 38.
  EXPECT_EQ(back, (us_rect{50, 0, 56, 38}));
}

TEST_F(ToolbarTest, SameSizeModeGivesEveryItemTheLargestWidthAndHeight) {
  write_keyed_bmp("pics/tall.bmp", 8, 30, {{{4, 4}, 0x00FF00}});
  auto& bar = open_bar([](qdx_vo_toolbar& b) {
    b.of_add("pics\\wtb_save.bmp", "审核通过", "ue_save", "");  // wide and low: 55 × 35
    b.of_add("pics\\tall.bmp", "", "ue_check", "");            // narrow and tall: 15 × 37
  });
  EXPECT_EQ(rect_of(bar, 1), (us_rect{10, 0, 65, 35}));
  // Text mode 1 reserves the caption's 12 pixels even when the caption is empty: 30 + 12 + 7 = 49.
  EXPECT_EQ(rect_of(bar, 2), (us_rect{65, 0, 80, 49}));
  EXPECT_EQ(bar.of_setsamesize(true), 0);
  EXPECT_EQ(rect_of(bar, 1), (us_rect{10, 0, 65, 49}));
  // Width and height are taken separately: 55 comes from the first item and 49 from the second, so
  // both become 55 × 49.
  EXPECT_EQ(rect_of(bar, 2), (us_rect{65, 0, 120, 49}));
  // Asked again, nothing is laid out: a size changed by hand stays.
  bar.item(2).of_setrect(us_rect{65, 0, 70, 5});
  EXPECT_EQ(bar.of_setsamesize(true), 0);
  EXPECT_EQ(rect_of(bar, 2), (us_rect{65, 0, 70, 5}));
  EXPECT_EQ(bar.of_setsamesize(false), 0);
  // Switching the mode off does lay out again, and each item returns to its own size, including
  // the one changed by hand.
  EXPECT_EQ(rect_of(bar, 1), (us_rect{10, 0, 65, 35}));
  EXPECT_EQ(rect_of(bar, 2), (us_rect{65, 0, 80, 49}));
  EXPECT_EQ(bar.of_settextmode(1), 0) << "the same mode again: no layout";
}

TEST_F(ToolbarTest, EmptyBarLaysOutNothing) {
  auto& bar = open_bar();
  EXPECT_EQ(bar.of_resetall(), 0);
  us_rect r;
  bar.of_getnewrect(r);
  // With no items, the next place starts at 10, where the first item of a filled bar also goes.
  EXPECT_EQ(r, (us_rect{10, 0, 20, band}));
}

TEST_F(ToolbarTest, BorderStylesSetTheFrameAndTheBand) {
  auto& bar = open_bar();
  struct border_case {
    long mode;
    long result, frame, band_reduction;
    bool border;
    int borderstyle;
  };
  // The band loses the frame at top and bottom, so the reduction is twice the frame width. The
  // border style in the first row is not compared, since that row has no border.
  const border_case cases[] = {
      {0, 0, 0, 0, false, 5}, {1, 0, 2, 4, true, 5}, {2, 0, 2, 4, true, 5}, {3, 0, 1, 2, true, 2},
      {4, 0, 1, 2, true, 2},  {5, 0, 2, 4, true, 5}, {6, 0, 2, 4, true, 5},
  };
  for (const border_case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(bar.of_setborder(c.mode), c.result);
    EXPECT_EQ(bar.hl_border, c.mode);
    EXPECT_EQ(bar.of_getborderwidth(), c.frame);
    EXPECT_EQ(bar.border(), c.border);
    if (c.border) {
      EXPECT_EQ(bar.borderstyle(), c.borderstyle);
    }
    EXPECT_EQ(bar.frame_width(), c.frame) << "the frame the runtime keeps";
    us_rect r;
    bar.of_getnewrect(r);
    EXPECT_EQ(r.bottom, 45 - c.band_reduction);
  }
  // An unknown style is refused: the border is switched on, the style kept.
  EXPECT_EQ(bar.of_setborder(7), -1);
  // The loop uses one bar throughout, so 6 is the last accepted style and must survive the
  // refusal.
  EXPECT_EQ(bar.hl_border, 6);
  EXPECT_TRUE(bar.border());
  // Sets the field directly to get past the check in of_setborder; an unknown style then counts as
  // having no frame.
  bar.hl_border = 7;
  EXPECT_EQ(bar.of_getborderwidth(), 0);
}

TEST_F(ToolbarTest, ImageListFormsAddLikeTheNamedForms) {
  // Four pictures side by side, each with its own colour at its centre.
  std::vector<std::uint32_t> strip(64 * 16, magenta);
  // The index is row 8, column 16k + 8, so the centres get 0x100000, 0x200000, 0x300000 and
  // 0x400000 in turn.
  for (int k = 0; k < 4; ++k) strip[size_t(8 * 64 + 16 * k + 8)] = 0x100000u * std::uint32_t(k + 1);
  write_bmp("pics/strip.bmp", 64, 16, strip);
  auto& bar = open_bar([](qdx_vo_toolbar& b) {
    // Loaded before any item is added by picture number, because those buttons copy their picture
    // from the list. 64 pixels divided by 4 gives a width of 16.
    EXPECT_EQ(b.of_loadimagelist("pics\\strip.bmp", 4), 0);
    b.of_add();
    EXPECT_EQ(b.of_add(3, "保存", "ue_save", "保存"), 2);
    EXPECT_EQ(b.of_add(1, "打印", "打印", nullptr), 3);
    EXPECT_EQ(b.of_add(2, "审核", "ue_check", "审核", nullptr), 4);
  });
  EXPECT_EQ(bar.hl_imagew, 16u);
  EXPECT_EQ(bar.hl_imageh, 16u);
  auto& save = dynamic_cast<qdx_nvo_toolbar_button&>(bar.item(2));
  EXPECT_EQ(save.hl_w, 16u);
  EXPECT_EQ(save.hl_h, 16u);
  // The separator takes 10 to 16, so this button starts at 16 and is 31 wide like one loaded from
  // a file.
  EXPECT_EQ(rect_of(bar, 2), (us_rect{16, 0, 47, 35})) << "sized from the copied picture";
  // Picture 3 is the one from x = 32: its centre pixel survives the copy.
  EXPECT_EQ(bitmap_pixel(save.hl_bmp, 8, 8), 0x300000u);
  EXPECT_EQ(bitmap_pixel(dynamic_cast<qdx_nvo_toolbar_button&>(bar.item(3)).hl_bmp, 8, 8), 0x100000u);
  EXPECT_EQ(bitmap_pixel(dynamic_cast<qdx_nvo_toolbar_button&>(bar.item(4)).hl_bmp, 8, 8), 0x200000u);
  EXPECT_EQ(bar.of_setimagelist(9, 1), -1) << "no button 9";
}

TEST_F(ToolbarTest, ImageListWidthIsDividedAndACountBelowOneIsRefused) {
  write_bmp("pics/fifty.bmp", 50, 16, std::vector<std::uint32_t>(50 * 16, 0x123456));
  auto& bar = open_bar();
  EXPECT_EQ(bar.of_loadimagelist("pics\\fifty.bmp", 4), 0);
  // Whole-number division: 50 / 4 gives 12, and the last 2 columns belong to no picture.
  EXPECT_EQ(bar.hl_imagew, 12u);
  const std::uint32_t list = bar.hl_imagelist;
  EXPECT_NE(list, 0u);
  EXPECT_EQ(bar.of_loadimagelist("pics\\fifty.bmp", 0), -1);
  EXPECT_EQ(bar.hl_imagelist, list) << "nothing changes";
  EXPECT_EQ(bar.hl_imagew, 12u);
  // A missing file still divides the width kept from before.
  EXPECT_EQ(bar.of_loadimagelist("pics\\none.bmp", 2), 0);
  EXPECT_EQ(bar.hl_imagelist, 0u);
  // 12 / 2 = 6: the width is divided again although no list was loaded, so it does not describe a
  // picture here.
  EXPECT_EQ(bar.hl_imagew, 6u);
  // The handle was copied earlier because the bar's own field is now 0. GetObjectType returns 0
  // for a handle that no longer names an object.
  EXPECT_EQ(win32::GetObjectType(list), 0u) << "the replaced image list was deleted";
}

}  // namespace
}  // namespace tbtest
