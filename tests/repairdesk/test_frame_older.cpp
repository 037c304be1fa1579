// The older frames w_mdi_main_mr and w_main_mr on the demo database: what each open does (home
// sheet, status texts, walk, clock, reminders), the walk under each frame's policy, the exit
// check, and the setting that names the frame the sign-in opens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "baselib/uo_comctl_statusbar.h"
#include "forms/core/datetime.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/application.h"
#include "forms/ui/menu.h"
#include "repairdesk/frame/frame_class.h"
#include "repairdesk/frame/w_login.h"
#include "repairdesk/frame/w_main_mr.h"
#include "repairdesk/frame/w_mdi_child_mr.h"
#include "repairdesk/frame/w_mdi_main_mr.h"
#include "repairdesk/frame/w_xxtx_mr.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

using forms::testing::message_script;
using frame_test::windows_of;

// A work sheet for the exit check.
class w_older_test_sheet : public forms::window {
  FORMS_CLASS(w_older_test_sheet, forms::window)

 public:
  // The title is part of what is tested: the refusal in the exit check quotes it.
  w_older_test_sheet() {
    set_title("测试工作单");
    resize(1200, 800);
  }
};
FORMS_REGISTER(w_older_test_sheet, window);

// The second-level items of a frame's menu bar by state.
struct item_states {
  // Coded items have a permission code in their tag; uncoded ones have none. The four counts let a
  // test say that a whole kind is on or off without naming items.
  int coded_on = 0, coded_off = 0, uncoded_on = 0, uncoded_off = 0;
};
// Goes through the entries of the bar and their direct items. The entries themselves are not
// counted, nor is anything nested more deeply.
item_states states_of(forms::window& frame) {
  item_states s;
  for (forms::menu* entry : frame.menuid()->item())
    for (forms::menu* m : entry->item()) {
      // A tag of nothing but blanks counts as no code.
      const bool coded = !forms::trim(m->tag()).empty();
      (coded ? (m->enabled() ? s.coded_on : s.coded_off) : (m->enabled() ? s.uncoded_on : s.uncoded_off))++;
    }
  return s;
}

class OlderFrames : public frame_test::demo_test {
 protected:
  // The sign-in needs the demo database of the base set-up, so it comes after it. Tests that want
  // another operator sign in again before they open a frame.
  void SetUp() override {
    demo_test::SetUp();
    if (HasFatalFailure()) return;
    frame_test::sign_in("0001", "演示员");
    forms::set_clock([this] { return clock; });
  }
  void TearDown() override {
    forms::reset_clock();
    // The font switch is global, and a value left on would move the part edges of frames opened by
    // later tests.
    gb_largefont = false;
    demo_test::TearDown();
  }
  // Opening by class name lets one test body serve several frames. The reference returned may be
  // invalid or its window closed, as a frame can close itself during its own opening, so callers
  // check it before use.
  forms::ref<forms::window> open_frame(const std::string& class_name) {
    auto f = forms::open(class_name);
    forms::testing::pump();
    return f;
  }
  // A one-digit hour and minute show how the status bar writes the time: 9:07:05 becomes "9:7am",
  // without leading zeros.
  forms::datetime clock{forms::date(2024, 3, 5), forms::time(9, 7, 5)};
};

TEST_F(OlderFrames, EachOpensItsMapAndStatusTextsAndOnlyTheMdiFrameItsReminders) {
  struct frame_case {
    const char* cls;
    const char* title;
    const char* welcome;
    std::size_t reminders;
  };
  const frame_case cases[] = {
      {"w_mdi_main_mr", "岱川汽车美容系统V7.0", "【睿岱川汽车美容管理系统V8.0】欢迎使用岱川汽车美容管理系统...", 1},
      {"w_main_mr", "睿岱川汽车美容管理系统V7.5", "【睿岱川汽车美容管理系统V8.0】欢迎使用岱川汽车美容管理系统V7.0...", 0},
  };
  for (const frame_case& c : cases) {
    SCOPED_TRACE(c.cls);
    // The script stands before the open, so a box shown during the opening is recorded too.
    message_script boxes;
    auto f = open_frame(c.cls);
    ASSERT_TRUE(f.valid());
    EXPECT_TRUE(boxes.shown().empty());
    // The cast is unchecked, so each class named in the table must derive from
    // repairdesk::mdi_frame.
    auto& frame = static_cast<repairdesk::mdi_frame&>(*f);
    EXPECT_EQ(f->title(), c.title);
    EXPECT_EQ(f->windowstate(), forms::window_state::maximized);
    ASSERT_NE(f->menuid(), nullptr);
    EXPECT_EQ(f->menuid()->classname(), "m_main_mr");
    auto map = forms::last_instance<w_mdi_child_mr>();
    ASSERT_TRUE(map.valid());
    EXPECT_EQ(map->parentwindow().get(), f.get());
    EXPECT_EQ(map->title(), "系统导航图");
    // The frame must know this same map as its home sheet; the exit check tells it apart from a
    // work sheet.
    EXPECT_EQ(frame.home_sheet(), map.get());
    uo_comctl_statusbar& bar = *frame.uo_statusbar;
    EXPECT_EQ(bar.part_text(0), c.welcome);
    EXPECT_EQ(bar.part_text(1), "【岱川软件】");
    EXPECT_EQ(bar.part_text(2), "演示员(0001)");
    EXPECT_EQ(bar.part_text(3), "2024-03-05 9:7am");
    EXPECT_EQ(f->timer_interval(), 60);
    EXPECT_EQ(gd_sysdate, forms::date(2024, 3, 5));
    // These frames use w_xxtx_mr for reminders, so w_xxtx must not appear for either of them. The
    // second frame opens no reminders at all.
    EXPECT_EQ(windows_of("w_xxtx_mr").size(), c.reminders);
    EXPECT_TRUE(windows_of("w_xxtx").empty());
    // The clock moves only with the timer.
    clock = forms::datetime(forms::date(2024, 3, 5), forms::time(13, 0, 0));
    // The clock variable has already moved to 13:00, but the text must still be the old one. The
    // timer then turns it into "1:0pm", on the twelve-hour clock and again without a leading zero.
    EXPECT_EQ(bar.part_text(3), "2024-03-05 9:7am");
    ASSERT_TRUE(forms::testing::fire_timer(*f));
    EXPECT_EQ(bar.part_text(3), "2024-03-05 1:0pm");
    forms::testing::close_all_windows();
    // Back to the starting time, because the next frame in the table is also expected to open with
    // "9:7am".
    clock = forms::datetime(forms::date(2024, 3, 5), forms::time(9, 7, 5));
  }
}

TEST_F(OlderFrames, PartEdgesFollowLargeFont) {
  struct edge_case {
    const char* cls;
    bool largefont;
    std::vector<long> edges;
  };
  // Large font widens each part: the first three go from 380, 110 and 100 to 450, 125 and 130,
  // which gives the edges 450, 575 and 705. The last stays -1, up to the border.
  const edge_case cases[] = {
      {"w_mdi_main_mr", false, {380, 490, 590, -1}}, {"w_mdi_main_mr", true, {450, 575, 705, -1}},
      {"w_main_mr", false, {380, 490, 590, -1}},     {"w_main_mr", true, {450, 575, 705, -1}},
      {"w_main_navig_mr", true, {450, 575, 705, -1}},
  };
  for (const edge_case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + (c.largefont ? " large" : " normal"));
    // The switch is set before the open, because the frame chooses its edges while opening.
    gb_largefont = c.largefont;
    auto f = open_frame(c.cls);
    ASSERT_TRUE(f.valid());
    EXPECT_EQ(static_cast<repairdesk::mdi_frame&>(*f).uo_statusbar->part_edges(), c.edges);
    forms::testing::close_all_windows();
  }
}

TEST_F(OlderFrames, TheWalkFollowsEachFramesPolicy) {
  struct walk_case {
    const char* what;
    const char* cls;
    const char* operid;
    bool fail_grants;     // the grants query fails
    int answer;           // to the exit question a failure asks (0: none asked)
    bool stays_open;
    bool coded_on;        // every coded item ends enabled (else every one disabled)
  };
  // The frames differ in two places. For operator 0000 the mdi frame disables the whole level
  // while the second frame enables it. After a failed fetch the mdi frame asks its exit question,
  // so a No keeps it open with the coded items off, while the second frame closes without asking.
  const walk_case cases[] = {
      {"0000 in the mdi frame", "w_mdi_main_mr", "0000", false, 0, true, false},
      {"0000 in the second frame", "w_main_mr", "0000", false, 0, true, true},
      {"no grants", "w_mdi_main_mr", "0500", false, 0, true, false},
      {"no grants", "w_main_mr", "0500", false, 0, true, false},
      {"every grant", "w_main_mr", "0001", false, 0, true, true},
      {"failed fetch answered No", "w_mdi_main_mr", "0001", true, 2, true, false},
      {"failed fetch forces the close", "w_main_mr", "0001", true, 0, false, false},
      // Last: this frame's close ends the program.
      {"failed fetch answered Yes", "w_mdi_main_mr", "0001", true, 1, false, false},
  };
  for (const walk_case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " / " + c.cls);
    frame_test::sign_in(c.operid, "测试员");
    // The first answer is for the failure message and the second for the exit question. If no
    // question is expected, the second is just a filler, and the box count below proves that it
    // was not used.
    message_script boxes({1, c.answer == 0 ? 1 : c.answer});
    // The frame's statements: the home sheet's two lists, then the grants (presentation first).
    if (c.fail_grants) forms::sqlca().fail_next_statement("grants are gone", 2);
    auto f = open_frame(c.cls);
    EXPECT_EQ(f.valid() && f->is_open(), c.stays_open);
    if (c.fail_grants) {
      ASSERT_GE(boxes.shown().size(), 1u);
      EXPECT_TRUE(boxes.shown()[0].text.starts_with("数据异常,提取权限失败!")) << boxes.shown()[0].text;
      EXPECT_NE(boxes.shown()[0].text.find("grants are gone"), std::string::npos);
      // One box means the failure message alone; two means that the exit question followed it.
      EXPECT_EQ(boxes.shown().size(), c.answer == 0 ? 1u : 2u);
      // Nothing went on once the frame closed: no clock started, no reminders opened.
      if (!c.stays_open) { EXPECT_TRUE(windows_of("w_xxtx_mr").empty()); }
    } else {
      EXPECT_TRUE(boxes.shown().empty());
    }
    // The menu can be read only from a frame that is still open, and the cases that close it end
    // here.
    if (f.valid() && f->is_open()) {
      const item_states s = states_of(*f);
      // Guards the checks below: with no coded items found, a count of 0 would pass without
      // proving anything.
      EXPECT_GT(s.coded_on + s.coded_off, 100);
      if (c.coded_on) EXPECT_EQ(s.coded_off, 0);
      else EXPECT_EQ(s.coded_on, 0);
      // Items without a code are open, except where "0000" closes the whole level.
      if (std::string(c.operid) == "0000" && !c.coded_on) EXPECT_EQ(s.uncoded_on, 0);
      else EXPECT_EQ(s.uncoded_off, 0);
      // A frame that stays open must have gone on to start its clock, even after a failed fetch.
      EXPECT_EQ(f->timer_interval(), 60);
    }
    forms::testing::close_all_windows();
  }
}

TEST_F(OlderFrames, TheExitCheckSparesTheMapAndNamesAnActiveWorkSheet) {
  // The function arrange puts the sheets in place on the open frame, then the close is tried with
  // the given answers. The boxes shown must match in text and order.
  struct close_case {
    const char* what;
    std::function<void(forms::window&)> arrange;
    std::vector<int> answers;
    std::vector<std::string> shown;
    bool closes;
  };
  const std::string question = "关闭系统|睿岱川汽车美容管理系统V8.0是否确定退出?";
  // The active sheet decides. An active work sheet stops the close with a message that names it,
  // and the 1 merely acknowledges that message. The same sheet behind the active map is not looked
  // at, so the question comes as usual and the 2 answers No.
  const close_case cases[] = {
      {"the map active, No", [](forms::window&) {}, {2}, {question}, false},
      {"no sheet at all", [](forms::window&) { forms::close(forms::last_instance<w_mdi_child_mr>()); }, {2},
       {question}, false},
      {"a work sheet active",
       [](forms::window& f) { forms::open_sheet<w_older_test_sheet>(f, 8, forms::arrange_open::original); }, {1},
       {"睿岱川汽车美容管理系统V8.0|请先关闭窗口----【测试工作单】。"}, false},
      {"a work sheet open behind the active map",
       [](forms::window& f) {
         forms::open_sheet<w_older_test_sheet>(f, 8, forms::arrange_open::original);
         forms::last_instance<w_mdi_child_mr>()->setfocus();
       },
       {2}, {question}, false},
  };
  for (const char* cls : {"w_mdi_main_mr", "w_main_mr"}) {
    for (const close_case& c : cases) {
      SCOPED_TRACE(std::string(cls) + ": " + c.what);
      auto f = open_frame(cls);
      // Reminders are closed before the sheets are arranged, so that the sheet each case makes
      // active is the one the check finds.
      for (forms::window* x : windows_of("w_xxtx_mr")) forms::close(x);
      ASSERT_TRUE(f.valid());
      c.arrange(*f);
      forms::testing::pump();
      // Created after the arranging, so it records just the boxes that the close itself brings up.
      message_script boxes(c.answers);
      forms::close(f.get());
      forms::testing::pump();
      EXPECT_EQ(boxes.summary(), c.shown);
      EXPECT_EQ(!f.valid() || !f->is_open(), c.closes);
      // A refused close must leave the map in place, except where the case closed it itself. That
      // case is recognised by its text in the table, so the two strings must be changed together.
      if (!c.closes && std::string(c.what) != "no sheet at all") { EXPECT_TRUE(forms::last_instance<w_mdi_child_mr>().valid()); }
      forms::testing::close_all_windows();
    }
  }
}

TEST_F(OlderFrames, OnlyTheMdiFramesCloseEndsTheProgram) {
  // Yes to the exit question: the second frame closes and leaves the program and the database as
  // they were; the mdi frame disconnects the database and ends the program (so it comes last).
  for (const auto& [cls, ends] : {std::pair{"w_main_mr", false}, std::pair{"w_mdi_main_mr", true}}) {
    SCOPED_TRACE(cls);
    auto f = open_frame(cls);
    for (forms::window* x : windows_of("w_xxtx_mr")) forms::close(x);
    // 1 is Yes, so this time the close goes through.
    message_script boxes({1});
    forms::close(f.get());
    forms::testing::pump();
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_FALSE(f.valid() && f->is_open());
    // One flag drives both checks: for w_main_mr the connection stays and nothing halts, and for
    // w_mdi_main_mr the connection is gone and the program is halting.
    EXPECT_EQ(forms::sqlca().connected(), !ends);
    EXPECT_EQ(forms::halting(), ends);
  }
}

TEST_F(OlderFrames, TheReminderSwitchesDecideWhetherTheMdiFrameOpensThem) {
  struct reminder_case {
    const char* setup;
    bool fail_count;
    std::size_t windows;
  };
  // One row with a lower-case t is enough, whatever its id and even with shu at 0, and it opens
  // one window. A capital T does not count. The case that empties the table comes last, since the
  // reset in the loop turns rows off but cannot bring deleted ones back.
  const reminder_case cases[] = {
      {"UPDATE vn_qxqp_car_repair_xxtx SET io = 'f'", false, 0},
      {"UPDATE vn_qxqp_car_repair_xxtx SET io = 'T'", false, 0},
      {"UPDATE vn_qxqp_car_repair_xxtx SET io = CASE WHEN id = 110 THEN 't' ELSE 'f' END", false, 1},
      {"INSERT INTO vn_qxqp_car_repair_xxtx (id, io, shu) VALUES (999, 't', 0)", false, 1},
      {"", true, 0},  // the count fails: nothing opens, nothing is said
      {"DELETE FROM vn_qxqp_car_repair_xxtx", false, 0},
  };
  for (const reminder_case& c : cases) {
    SCOPED_TRACE(c.setup);
    // Each case starts from the same state, with the extra row removed and every switch off,
    // before its own statement is applied.
    frame_test::exec("DELETE FROM vn_qxqp_car_repair_xxtx WHERE id = 999");
    frame_test::exec("UPDATE vn_qxqp_car_repair_xxtx SET io = 'f'");
    if (*c.setup) frame_test::exec(c.setup);
    message_script boxes;
    auto f = forms::open<w_mdi_main_mr>();
    if (c.fail_count) {
      // Open again with only the count failing: the map's lists and the walk run first.
      forms::testing::close_all_windows();
      // With every switch on, a working count would open the reminders. Finding none therefore
      // shows that the failure was met and passed over in silence.
      frame_test::exec("UPDATE vn_qxqp_car_repair_xxtx SET io = 't'");
      // The 4 lets the earlier statements of the opening pass so that the count is the one to
      // fail. It has to be adjusted if the map or the walk runs more or fewer statements.
      forms::sqlca().fail_next_statement("count failed", 4);
      f = forms::open<w_mdi_main_mr>();
    }
    forms::testing::pump();
    ASSERT_TRUE(f.valid());
    EXPECT_EQ(windows_of("w_xxtx_mr").size(), c.windows);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
    forms::testing::close_all_windows();
  }
  frame_test::exec("DELETE FROM vn_qxqp_car_repair_xxtx WHERE id = 999");
}

TEST_F(OlderFrames, TheSettingNamesTheFrameTheSignInOpensAndReLoginKeepsIt) {
  struct setting_case {
    const char* ini;
    const char* frame;
  };
  // Blanks around the name and its letter case do not matter: " W_Main_MR " gives w_main_mr. A
  // missing setting and a class that is not a frame both give w_main_navig_mr.
  const setting_case cases[] = {
      {"", "w_main_navig_mr"},
      {"[frame]\nclass = w_mdi_main_mr\n", "w_mdi_main_mr"},
      {"[frame]\nclass = W_Main_MR \n", "w_main_mr"},
      {"[frame]\nclass = w_main_navig\n", "w_main_navig"},
      {"[frame]\nclass = w_repair_check_mr\n", "w_main_navig_mr"},  // not a frame: the default
  };
  for (const setting_case& c : cases) {
    SCOPED_TRACE(c.ini);
    // The settings change on each pass and the answer must change with them, so the name cannot be
    // kept from an earlier call.
    frame_test::write_settings(c.ini);
    EXPECT_EQ(repairdesk::signin_frame_class(), c.frame);
  }

  // The sign-in opens the frame of the setting; a re-login as another operator replaces it with
  // one of the same class, walked for the new operator, whatever the setting says by then.
  frame_test::write_settings("[frame]\nclass = w_mdi_main_mr\n");
  message_script boxes;
  // Registered before the sign-in, because the mdi frame brings up its reminders as part of its
  // own opening.
  forms::testing::when_opened close_reminders("w_xxtx_mr", [](forms::window& w) { forms::close(&w); }, true);
  // The password alone is entered; the operator stays as the window offers it.
  forms::testing::when_opened sign_in(
      "w_login_mr",
      [](forms::window& w) {
        auto& l = static_cast<w_login_mr&>(w);
        l.sle_password->set_text("123456");
        forms::testing::click(*l.cb_1);
      });
  forms::open("w_login_mr");
  forms::testing::pump();
  ASSERT_EQ(windows_of("w_mdi_main_mr").size(), 1u);
  // The reference is kept to ask later whether this first frame has gone. A plain pointer could
  // not answer that once the window is destroyed.
  forms::ref<forms::window> first(windows_of("w_mdi_main_mr").front());

  // The setting now names another class than the open frame. A re-login that read it again would
  // open w_main_mr, which the check for an empty list further down would catch.
  frame_test::write_settings("[frame]\nclass = w_main_mr\n");
  // Item 2 is chosen and its event raised by hand before the password is entered, so the window
  // takes up the new operator first. The checks below expect 0002.
  forms::testing::when_opened relogin("w_login", [](forms::window& w) {
    auto& l = static_cast<w_login&>(w);
    l.ddlb_1->setfocus();
    l.ddlb_1->selectitem(2);
    l.ddlb_1->trigger_event("selectionchanged", {forms::value(2)});
    l.sle_password->set_text("123456");
    forms::testing::click(*l.cb_1);
  });
  forms::open("w_login");
  forms::testing::pump();
  EXPECT_FALSE(first.valid() && first->is_open());
  // A count of 1 with the first reference gone shows a replacement: same class, new window.
  ASSERT_EQ(windows_of("w_mdi_main_mr").size(), 1u);
  EXPECT_TRUE(windows_of("w_main_mr").empty());
  auto& frame = static_cast<repairdesk::mdi_frame&>(*windows_of("w_mdi_main_mr").front());
  EXPECT_EQ(frame.uo_statusbar->part_text(2), "收银员(0002)");
  EXPECT_EQ(gs_operid, "0002");
  EXPECT_TRUE(forms::sqlca().connected());
  // The new frame's own map, walked for the cashier.
  ASSERT_NE(frame.home_sheet(), nullptr);
  // The count comes from the new frame's own menu. Operator 0001 is listed in the walk test as
  // holding every grant, so a menu still walked for the first operator would not stop at four
  // coded items.
  EXPECT_EQ(states_of(frame).coded_on, 4);
}

}  // namespace
