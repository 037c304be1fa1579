// The navigation map of the older frames on the demo database: the greeting by the time of day,
// the group labels (filter, colours, current position, the inert label, the exit label), the
// functions opened by a click on their name or icon by each open type, the tips, and the layout
// kept on resize.
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "forms/core/datetime.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/units.h"
#include "repairdesk/frame/w_mdi_child_mr.h"
#include "repairdesk/frame/w_mdi_main_mr.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

using forms::testing::message_script;
using frame_test::click;
using frame_test::windows_of;

// The window the test functions open: it records the structure it was opened with.
std::vector<std::optional<str_bw_open>> opened_with;
class w_map_test_target : public forms::window {
  FORMS_CLASS(w_map_test_target, forms::window)

 public:
  w_map_test_target() {
    set_title("地图测试窗口");
    resize(1200, 800);
  }
  // Every open adds one entry, an empty one if no str_bw_open came with it, so opened_with.back()
  // belongs to the window opened last. The structure is copied because the pointer leads into the
  // shared message object, which a later open may fill anew. The pointer form of any_cast returns
  // null for another type instead of throwing.
  void on_open() override {
    const forms::value& p = forms::message().powerobjectparm;
    const auto* s = p.structure() ? std::any_cast<str_bw_open>(p.structure()) : nullptr;
    opened_with.push_back(s ? std::optional<str_bw_open>(*s) : std::nullopt);
  }
};
// The registration lets the class be opened by its name as text, which is how the rows inserted in
// sys_purview_list refer to it.
FORMS_REGISTER(w_map_test_target, window);

class NavigationMap : public frame_test::demo_test {
 protected:
  void SetUp() override {
    demo_test::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    // The lambda reads the member at each call, so a test moves the time by assigning to clock. It
    // holds this, so TearDown must remove it before the fixture is destroyed.
    forms::set_clock([this] { return clock; });
    // The list is global to the file and would otherwise still hold the entries of an earlier
    // test.
    opened_with.clear();
  }
  void TearDown() override {
    forms::reset_clock();
    demo_test::TearDown();
  }
  // Returns void because the ASSERT macros need it. Callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE, without which a test would go on with an invalid frame or map after a
  // failure here.
  void open_as(const std::string& code, const std::string& name) {
    forms::testing::close_all_windows();
    frame_test::sign_in(code, name);
    frame = forms::open<w_mdi_main_mr>();
    ASSERT_TRUE(frame.valid());
    for (forms::window* x : windows_of("w_xxtx_mr")) forms::close(x);
    // The frame on a workshop's 1366 × 768 screen, where every part of the map can be clicked.
    frame->widget()->setWindowState(Qt::WindowNoState);
    // The window state is set to normal first, since a maximized window would not keep a fixed
    // size.
    frame->widget()->setGeometry(0, 0, 1366, 768);
    // The frame opens the map by itself, so the test picks up that instance instead of opening
    // one.
    map = forms::last_instance<w_mdi_child_mr>();
    ASSERT_TRUE(map.valid());
    map->setfocus();
    forms::testing::pump();
  }
  std::string text_of(const std::string& object) { return map->dw_1->describe(object + ".text"); }
  // A null becomes the sign ∅, which keeps it apart from an empty string when columns are
  // compared. Rows count from 1.
  std::vector<std::string> column(const std::string& name) {
    std::vector<std::string> v;
    for (long r = 1; r <= map->dw_1->row_count(); ++r) v.push_back(map->dw_1->get_item_string(r, name).value_or("∅"));
    return v;
  }
  // Gives 0 if no row has the code. Rows start at 1, so 0 cannot be mistaken for a row, and the
  // caller asserts a value above 0 before clicking.
  long row_of(const std::string& code) {
    for (long r = 1; r <= map->dw_1->row_count(); ++r)
      if (map->dw_1->get_item_string(r, "purviewno") == code) return r;
    return 0;
  }
  forms::datetime clock{forms::date(2024, 3, 5), forms::time(9, 0, 0)};
  forms::ref<w_mdi_main_mr> frame;
  forms::ref<w_mdi_child_mr> map;
};

TEST_F(NavigationMap, OpensOnGroupOneWithTheVersionAndTheGreetingOfTheTime) {
  ASSERT_NO_FATAL_FAILURE(open_as("0001", "演示员"));
  EXPECT_EQ(text_of("t_id"), "ID：V20170207");
  EXPECT_EQ(text_of("t_cur"), "当前位置：基 础 数 据");
  // 16711680 is 255 × 65536, a full blue byte with red and green at 0; a label that is not
  // selected has colour 0, black.
  EXPECT_EQ(map->dw_1->describe("t_func1.color"), "16711680");
  EXPECT_EQ(map->dw_1->describe("t_func2.color"), "0");
  // Without this check an empty list would pass the loop below with nothing compared.
  ASSERT_GT(map->dw_1->row_count(), 0);
  for (const std::string& g : column("purview_typeno")) EXPECT_EQ(g, "01");
  EXPECT_EQ(column("flag").front(), "bmp\\openfile.bmp");
  EXPECT_GT(map->dw_2->row_count(), 0);  // the operator's tips

  struct greeting_case {
    std::optional<forms::time> at;
    const char* greeting;
  };
  // The times sit on both sides of each limit: 11:59:59 is still morning and 12:00:00 is
  // afternoon, 17:59:59 is afternoon and 18:00:00 is evening. Midnight counts as morning.
  const greeting_case cases[] = {
      {forms::time(11, 59, 59), "上午好!"}, {forms::time(12, 0, 0), "下午好!"},  {forms::time(17, 59, 59), "下午好!"},
      {forms::time(18, 0, 0), "晚上好!"},   {forms::time(0, 0, 0), "上午好!"},   {forms::time(23, 59, 59), "晚上好!"},
  };
  for (const greeting_case& c : cases) {
    SCOPED_TRACE(c.greeting);
    clock = forms::datetime(forms::date(2024, 3, 5), *c.at);
    // The greeting is worked out again on this event, so the clock has to be moved before it is
    // triggered.
    map->trigger_event("ue_refresh");
    EXPECT_EQ(text_of("t_flag"), c.greeting);
  }
  // A missing time falls through to the evening greeting. The function is called directly, since
  // the test clock always supplies a time.
  EXPECT_EQ(w_mdi_child_mr::greeting(std::nullopt), "晚上好!");
}

TEST_F(NavigationMap, GroupLabelsFilterTheFunctionsAndOnlyTheirOwnLabelTurnsBlue) {
  ASSERT_NO_FATAL_FAILURE(open_as("0001", "演示员"));
  struct label_case {
    const char* label;
    const char* group;
    const char* position;
  };
  // The clicks build on each other: each must turn the label before it back to black. The last is
  // t_func2, and the check of the inert labels further down expects its position text.
  const label_case cases[] = {
      {"t_func4", "04", "当前位置：配 件 管 理"}, {"t_func10", "10", "当前位置：会 员 管 理"},
      {"t_func8", "08", "当前位置：系 统 管 理"}, {"t_func2", "02", "当前位置：美 容 管 理"},
  };
  for (const label_case& c : cases) {
    SCOPED_TRACE(c.label);
    click(*map->dw_1, c.label);
    EXPECT_EQ(text_of("t_cur"), c.position);
    ASSERT_GT(map->dw_1->row_count(), 0);
    for (const std::string& g : column("purview_typeno")) EXPECT_EQ(g, c.group);
    // The exit label t_func11 is in the list too, and it has to stay black. Comparing through
    // std::string compares the characters; two const char pointers would compare addresses.
    for (const char* other : {"t_func1", "t_func2", "t_func4", "t_func8", "t_func10", "t_func11"})
      EXPECT_EQ(map->dw_1->describe(std::string(other) + ".color"), other == std::string(c.label) ? "16711680" : "0")
          << other;
  }
  // "报 表 分 析", the greeting and the version line select nothing.
  const auto before = column("purviewno");
  message_script boxes;
  for (const char* inert : {"t_1", "t_flag", "t_id", "t_cur"}) click(*map->dw_1, inert);
  // The codes of the rows are compared, not just their number, so a switch to another group of the
  // same size would be noticed.
  EXPECT_EQ(column("purviewno"), before);
  EXPECT_EQ(text_of("t_cur"), "当前位置：美 容 管 理");
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(NavigationMap, TheExitLabelAsksTheFramesQuestionAndNoKeepsEverything) {
  ASSERT_NO_FATAL_FAILURE(open_as("0001", "演示员"));
  message_script boxes({2});
  click(*map->dw_1, "t_func11");
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"关闭系统|睿岱川汽车美容管理系统V8.0是否确定退出?"});
  // The && matters: is_open may be asked only once the reference is known to be valid.
  EXPECT_TRUE(frame.valid() && frame->is_open());
  EXPECT_TRUE(map.valid() && map->is_open());
  EXPECT_TRUE(forms::sqlca().connected());
}

// The position text must follow the click even though no row is left to filter, and the exit label
// must still ask its question without any grants.
TEST_F(NavigationMap, AnOperatorWithoutGrantsHasAnEmptyListThatTheLabelsStillFilter) {
  ASSERT_NO_FATAL_FAILURE(open_as("0500", "新员工"));
  EXPECT_EQ(map->dw_1->row_count(), 0);
  click(*map->dw_1, "t_func6");
  EXPECT_EQ(text_of("t_cur"), "当前位置：库 存 管 理");
  EXPECT_EQ(map->dw_1->row_count(), 0);
  message_script boxes({2});
  click(*map->dw_1, "t_func11");
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(NavigationMap, AFunctionOpensByItsOpenTypeFromItsNameOrIconOnly) {
  // Six functions of group 04 that sort first, each with another open type.
  frame_test::exec(
      "INSERT INTO sys_purview_list (ch_purviewno, vch_purviewname, ch_open_type, vch_window, ch_purview_typeno, "
      "vch_purview_typename, ch_day_cue) VALUES "
      "('00A1', '测试未提供', 'EDIT', 'NONE', '04', '配件管理', 'N'), "
      "('00A2', '测试编辑', 'EDIT', 'w_map_test_target', '04', '配件管理', 'N'), "
      "('00A3', '测试表单', 'SHEE', 'w_map_test_target', '04', '配件管理', 'N'), "
      "('00A4', '测试新增', 'ADD', 'w_map_test_target', '04', '配件管理', 'N'), "
      "('00A5', '测试其他', 'XYZ', 'w_map_test_target', '04', '配件管理', 'N'), "
      "('00A6', '测试空类型', NULL, 'w_map_test_target', '04', '配件管理', 'N')");
  // The functions and their grants go in before open_as, because the map fetches the operator's
  // list when it opens.
  frame_test::exec(
      "INSERT INTO sys_oper_purview (vch_operID, ch_purviewno) VALUES ('0001', '00A1'), ('0001', '00A2'), "
      "('0001', '00A3'), ('0001', '00A4'), ('0001', '00A5'), ('0001', '00A6')");
  // A known value here lets the ADD case prove that the structure carries gs_organ along.
  gs_organ = "总店";
  ASSERT_NO_FATAL_FAILURE(open_as("0001", "演示员"));
  click(*map->dw_1, "t_func4");

  // The windows stay open from case to case, so the field windows is a running total, 0 to 5, and
  // not the number opened by one click.
  struct open_case {
    const char* code;
    const char* object;  // clicked in the function's row
    bool message;        // the not-provided message
    int windows;         // test windows open afterwards
    bool sheet;          // the last one opened as a sheet of the frame
    bool with_parm;      // the last one received a str_bw_open
  };
  // 00A1 and 00A2 share the type EDIT and differ in the window name: NONE gives the message and
  // opens nothing. SHEE opens a sheet, and ADD passes a structure. The unknown type XYZ and the
  // null type open a plain window without a structure, just as EDIT does.
  const open_case cases[] = {
      {"00A1", "purviewname", true, 0, false, false}, {"00A2", "flag", false, 1, false, false},
      {"00A3", "purviewname", false, 2, true, false}, {"00A4", "purviewname", false, 3, false, true},
      {"00A5", "flag", false, 4, false, false},       {"00A6", "purviewname", false, 5, false, false},
  };
  for (const open_case& c : cases) {
    SCOPED_TRACE(c.code);
    // The row is looked up by code each time, so the test does not depend on the exact sort order
    // within the group.
    const long row = row_of(c.code);
    ASSERT_GT(row, 0);
    message_script boxes;
    click(*map->dw_1, c.object, row);
    if (c.message)
      EXPECT_EQ(boxes.summary(), std::vector<std::string>{"睿岱川汽车美容管理系统V8.0|此功能还没提供，请与软件商联系!!"});
    else
      EXPECT_TRUE(boxes.shown().empty());
    const auto targets = windows_of("w_map_test_target");
    ASSERT_EQ(targets.size(), static_cast<std::size_t>(c.windows));
    // Nothing has been opened at this point for 00A1, so there is no last window to look at.
    if (c.windows == 0) continue;
    EXPECT_EQ(targets.back()->is_sheet(), c.sheet);
    if (c.sheet) { EXPECT_EQ(targets.back()->parentwindow().get(), frame.get()); }
    ASSERT_FALSE(opened_with.empty());
    EXPECT_EQ(opened_with.back().has_value(), c.with_parm);
    // For a new record the structure has the model NEW and an empty code, as there is nothing to
    // load yet.
    if (c.with_parm) {
      EXPECT_EQ(opened_with.back()->model, "NEW");
      EXPECT_EQ(opened_with.back()->code, "");
      EXPECT_EQ(opened_with.back()->organ, "总店");
    }
    // The window just opened may have taken the focus, and the next click is meant for the map.
    map->setfocus();
    forms::testing::pump();
  }
  // A click in a function's row away from its name and icon opens nothing.
  const long row = row_of("00A2");
  const QPoint name = frame_test::object_centre(*map->dw_1, "purviewname", row);
  // The point lies 1100 layout units to the right of the middle of the name, converted to pixels,
  // at the same height. It is still in the row of 00A2 but on neither the name nor the icon, so
  // the total stays at 5.
  forms::testing::click_at(*map->dw_1, QPoint(name.x() + forms::unit_to_pixel_x(1100), name.y()));
  forms::testing::pump();
  EXPECT_EQ(windows_of("w_map_test_target").size(), 5u);
  // The sheet that opened from the map keeps the frame open.
  message_script boxes;
  forms::testing::close_all_windows();
  // The global outlives the fixture, so it is emptied for the tests that follow.
  gs_organ.clear();
}

TEST_F(NavigationMap, ATipOpensFromAnyPartOfItsRow) {
  ASSERT_NO_FATAL_FAILURE(open_as("0001", "演示员"));
  ASSERT_GT(map->dw_2->row_count(), 0);
  // This pins down which window the first tip names. Since open_as closed the windows of that
  // class, the single one found after the click must come from the tip.
  ASSERT_EQ(map->dw_2->get_item_string(1, "window"), "w_xxtx_mr");
  // The row's bullet, not its text.
  click(*map->dw_2, "p_bullet", 1);
  EXPECT_EQ(windows_of("w_xxtx_mr").size(), 1u);
}

TEST_F(NavigationMap, ResizeKeepsTheStripTheTipsAndTheFrameOfTheList) {
  ASSERT_NO_FATAL_FAILURE(open_as("0001", "演示员"));
  map->resize(5000, 2800);
  forms::testing::pump();
  // The sheet's new inner size, as the layout units round it.
  const int W = map->dw_1->width(), H = map->dw_1->height();
  // The size asked for is rounded to whole pixels, so the checks below work from the width and
  // height read back from dw_1 and not from 5000 and 2800.
  EXPECT_NEAR(W, 5000, 8);
  EXPECT_NEAR(H, 2800, 8);
  constexpr int slack = 8;  // one pixel either way
  // The strip lies along the lower edge over the full width with its text centred, and the tips
  // keep a gap of 100 units on the right and 176 below.
  EXPECT_NEAR(map->st_bar->y(), H - map->st_bar->height(), slack);
  EXPECT_NEAR(map->st_bar->width(), W, slack);
  EXPECT_NEAR(map->st_bartext->x(), (W - map->st_bartext->width()) / 2, slack);
  EXPECT_NEAR(map->dw_2->x(), W - map->dw_2->width() - 100, slack);
  EXPECT_NEAR(map->dw_2->height(), H - map->dw_2->y() - 176, slack);
  auto number = [](const std::string& s) { return std::stoi(s); };
  // Exact, unlike the checks with slack: both frames are computed from the height of dw_2 after
  // its rounding, so no second rounding comes in. The list's frame and the tips' frame therefore
  // have the same height.
  EXPECT_EQ(number(map->dw_2->describe("rr_1.height")), map->dw_2->height() - 13);
  EXPECT_EQ(number(map->dw_1->describe("rr_1.height")), map->dw_2->height() - 13);
  EXPECT_EQ(number(map->dw_1->describe("rr_1.width")), map->dw_2->x() - 1170);
  // With W near 5000 the picture stands near 5000 - 2176 = 2824. It moves with the right edge, so
  // the distance to that edge stays the same.
  EXPECT_NEAR(number(map->dw_1->describe("p_3.x")), W - 2176, slack);
  EXPECT_EQ(number(map->dw_2->describe("p_3.x")), map->dw_2->width() - 2076);
}

}  // namespace
