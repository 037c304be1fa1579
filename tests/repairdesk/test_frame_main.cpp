// The main frame on the demo database: what its open event does (home sheet, status bar, menu
// walk, clock, sign-in date, reminders), its exit check, its resize and its clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "appcore/globals/globals.h"
#include "baselib/uo_comctl_statusbar.h"
#include "forms/core/datetime.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/application.h"
#include "forms/ui/menu.h"
#include "repairdesk/frame/w_back_splash_mr.h"
#include "repairdesk/frame/w_main_navig.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

using forms::testing::message_script;
using frame_test::windows_of;

// Signs an operator in before each test and replaces the program clock with the clock member, so a
// test moves time by assigning that member. open_frame then opens the frame under that operator
// and time, and TearDown gives the real clock back before the base fixture is taken down.
class MainFrame : public frame_test::demo_test {
 protected:
  void SetUp() override {
    demo_test::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it is checked here
    // before anything relies on the demo database.
    if (HasFatalFailure()) return;
    frame_test::sign_in("0001", "演示员");
    // The lambda reads the member at each call, so a later assignment to clock takes effect
    // without installing it again. It holds this fixture's address and must not outlive it.
    forms::set_clock([this] { return clock; });
  }
  void TearDown() override {
    forms::reset_clock();
    demo_test::TearDown();
  }
  // Pumps after opening so that queued events have run before the test looks at the frame.
  forms::ref<w_main_navig_mr> open_frame() {
    auto f = forms::open<w_main_navig_mr>();
    forms::testing::pump();
    return f;
  }
  forms::datetime clock{forms::date(2024, 3, 5), forms::time(21, 7, 5)};
};

TEST_F(MainFrame, OpensMaximizedWithItsHomeSheetStatusTextsAndClock) {
  message_script boxes;
  auto f = open_frame();
  ASSERT_TRUE(f.valid());
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty summary.
  EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
  EXPECT_EQ(f->windowstate(), forms::window_state::maximized);
  EXPECT_FALSE(f->toolbarvisible());
  EXPECT_EQ(f->title(), "睿岱川汽车美容快修管理系统V8.0");
  ASSERT_NE(f->menuid(), nullptr);
  EXPECT_EQ(f->menuid()->classname(), "m_main");

  auto home = forms::last_instance<w_back_splash_mr>();
  ASSERT_TRUE(home.valid());
  EXPECT_EQ(home->parentwindow().get(), f.get());
  EXPECT_EQ(f->sheets(), (std::vector<forms::window*>{home.get()}));

  uo_comctl_statusbar& bar = *f->uo_statusbar;
  // Running right edges, not widths: the parts are 380, 110 and 100 wide, and -1 lets the last one
  // run to the border of the bar.
  EXPECT_EQ(bar.part_edges(), (std::vector<long>{380, 490, 590, -1}));
  EXPECT_EQ(bar.part_text(0), "【睿岱川汽车美容管理系统V8.0】");
  EXPECT_EQ(bar.part_text(1), "【睿岱川软件】");
  EXPECT_EQ(bar.part_text(2), "演示员(0001)");
  // The clock text is on twelve hours without leading zeros and drops the seconds: 21:07:05 gives
  // 9:7pm.
  EXPECT_EQ(bar.part_text(3), "2024-03-05 9:7pm");
  EXPECT_EQ(f->timer_interval(), 60);
  EXPECT_EQ(gd_sysdate, forms::date(2024, 3, 5));

  // A minute later only the clock changes.
  clock = forms::datetime(forms::date(2024, 3, 5), forms::time(21, 8, 40));
  // Runs the timer event at once instead of waiting out the 60 second interval; the new clock
  // value must be set before it.
  ASSERT_TRUE(forms::testing::fire_timer(*f));
  EXPECT_EQ(bar.part_text(3), "2024-03-05 9:8pm");
  EXPECT_EQ(bar.part_text(2), "演示员(0001)");
  EXPECT_EQ(bar.part_text(0), "【睿岱川汽车美容管理系统V8.0】");
  EXPECT_EQ(gd_sysdate, forms::date(2024, 3, 5));  // the date of the sign-in stays
  forms::testing::screenshot(*f, forms::testing::binary_dir() / "screenshots" / "frame_offscreen.png");
}

TEST_F(MainFrame, PartEdgesFollowLargeFontAndTheOperatorTextIsTrimmed) {
  // Must be set before the frame opens, as the edges are checked straight after opening. It is a
  // global, so the end of the test puts it back to false.
  gb_largefont = true;
  frame_test::sign_in("0001 ", "  演示员 ");
  auto f = open_frame();
  EXPECT_EQ(f->uo_statusbar->part_edges(), (std::vector<long>{450, 575, 705, -1}));
  EXPECT_EQ(f->uo_statusbar->part_text(2), "演示员(0001)");
  // The last part reaches the right border of the bar.
  const auto [left, right] = f->uo_statusbar->part_span(3);
  EXPECT_EQ(left, 705);
  EXPECT_EQ(right, f->uo_statusbar->widget()->width());
  gb_largefont = false;
}

TEST_F(MainFrame, TheTwinOpensTheSameWayUnderItsOwnTitle) {
  // Opened directly because open_frame only makes the other frame class.
  auto f = forms::open<w_main_navig>();
  forms::testing::pump();
  ASSERT_TRUE(f.valid());
  EXPECT_EQ(f->title(), "睿岱川汽车维修管理系统V8.0");
  EXPECT_EQ(f->menuname(), "m_main");
  EXPECT_TRUE(forms::last_instance<w_back_splash_mr>().valid());
  EXPECT_EQ(f->uo_statusbar->part_text(2), "演示员(0001)");
}

TEST_F(MainFrame, RemindersWindowOpensOnceWhenASwitchIsOn) {
  struct reminder_case {
    const char* setup;
    std::size_t windows;
  };
  // Each case starts from all switches off. The second turns on every id up to 108 and still
  // expects one window, so the count decides whether to open, not how many.
  const reminder_case cases[] = {
      {"UPDATE vn_qxqp_car_repair_xxtx SET io = 'f'", 0},
      {"UPDATE vn_qxqp_car_repair_xxtx SET io = CASE WHEN id <= 108 THEN 't' ELSE 'f' END", 1},
      {"UPDATE vn_qxqp_car_repair_xxtx SET io = 'T'", 0},  // only 't' is on
      {"INSERT INTO vn_qxqp_car_repair_xxtx (id, io, shu) VALUES (999, 't', 0)", 1},  // any id counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    frame_test::exec("UPDATE vn_qxqp_car_repair_xxtx SET io = 'f'");
    frame_test::exec(c.setup);
    auto f = open_frame();
    EXPECT_EQ(windows_of("w_xxtx").size(), c.windows);
    // Closes this case's windows, or the next case would count a reminders window left over from
    // this one.
    forms::testing::close_all_windows();
    // Switching everything off would leave the inserted row in the table; for the other cases this
    // deletes nothing.
    frame_test::exec("DELETE FROM vn_qxqp_car_repair_xxtx WHERE id = 999");
  }
}

TEST_F(MainFrame, AFailedReminderCountOpensNothingAndSaysNothing) {
  message_script boxes;
  // The frame's statements in order: the grants of the walk (its presentation, then its rows),
  // the count. Only the count fails here.
  auto f = forms::open<w_main_navig_mr>();
  ASSERT_TRUE(f.valid());
  forms::testing::close_all_windows();
  EXPECT_EQ(windows_of("w_xxtx").size(), 0u);
  // Renaming the table makes the count fail while the statements on other tables still work. The
  // first frame was opened on the intact table.
  frame_test::exec("ALTER TABLE vn_qxqp_car_repair_xxtx RENAME TO xxtx_gone");
  auto g = open_frame();
  ASSERT_TRUE(g.valid());
  EXPECT_TRUE(windows_of("w_xxtx").empty());
  for (const auto& b : boxes.shown()) EXPECT_NE(b.title, "系统错误") << b.text;
}

TEST_F(MainFrame, ExitAsksAndNoKeepsEverythingOpen) {
  auto f = open_frame();
  // Answers the box with its second button, No. The default is button 1, Yes, so an unscripted box
  // would not test a refusal.
  message_script boxes({2});
  EXPECT_EQ(forms::close(f.get()), -1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  const auto& q = boxes.shown()[0];
  EXPECT_EQ(q.title, "关闭系统");
  EXPECT_EQ(q.text, "睿岱川汽车美容管理系统V8.0是否确定退出?");
  EXPECT_EQ(q.box_icon, forms::icon::question);
  EXPECT_EQ(q.box_buttons, forms::buttons::yes_no);
  EXPECT_EQ(q.default_button, 1);
  EXPECT_TRUE(f.valid());
  EXPECT_TRUE(forms::last_instance<w_back_splash_mr>().valid());
  EXPECT_TRUE(forms::sqlca().connected());
}

TEST_F(MainFrame, ExitWhileAWorkSheetIsActiveNamesItAndAsksNothing) {
  auto f = open_frame();
  auto sheet = forms::open_sheet("w_car_kucun_case_search", *f, 8, forms::arrange_open::original);
  ASSERT_TRUE(sheet.valid());
  message_script boxes;
  EXPECT_EQ(forms::close(f.get()), -1);
  // Each summary entry is title|text. Comparing the whole list also proves that no exit question
  // came after the notice.
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"睿岱川汽车美容管理系统V8.0|请先关闭窗口----【库存查询】。"}));
  EXPECT_TRUE(sheet.valid());
}

TEST_F(MainFrame, ExitYesDisconnectsAndEndsTheProgram) {
  auto f = open_frame();
  message_script boxes({1});
  forms::close(f.get());
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_FALSE(forms::sqlca().connected());
  EXPECT_TRUE(forms::halting());
  EXPECT_TRUE(forms::open_windows().empty());
}

TEST_F(MainFrame, ResizeFitsTheClientTheHomeSheetAndTheStatusBar) {
  auto f = open_frame();
  auto home = forms::last_instance<w_back_splash_mr>();
  // The frame opens maximized, so it is set to normal before being given a size.
  f->set_windowstate(forms::window_state::normal);
  f->resize(3000, 2000);
  forms::testing::pump();
  const int status = f->uo_statusbar->height();
  EXPECT_EQ(f->mdi_1->y(), 0);
  EXPECT_EQ(f->mdi_1->width(), f->workspacewidth());
  // With a workspace 1900 high and a bar of 80, the client is 1824 high and the home sheet 1809.
  EXPECT_EQ(f->mdi_1->height(), f->workspaceheight() - status + 4);
  EXPECT_EQ(home->width(), f->mdi_1->width() - 20);
  EXPECT_EQ(home->height(), f->mdi_1->height() - 15);
  EXPECT_EQ(f->uo_statusbar->y(), f->workspaceheight() - status);
  EXPECT_EQ(f->uo_statusbar->width(), f->workspacewidth());

  // A hidden status bar takes no height.
  f->uo_statusbar->set_visible(false);
  // A size different from the last one, so that the layout is worked out again with the bar
  // hidden.
  f->resize(3100, 2100);
  forms::testing::pump();
  EXPECT_EQ(f->mdi_1->height(), f->workspaceheight() + 4);
}

TEST_F(MainFrame, ResizeGivesTheFocusBackToTheActiveWorkSheetOnly) {
  // The keyboard focus is moved out of the sheets (onto the status bar) before each resize.
  struct focus_case {
    const char* name;
    bool work_sheet_active;
  };
  for (const focus_case c : {focus_case{"home sheet active", false}, focus_case{"work sheet active", true}}) {
    SCOPED_TRACE(c.name);
    auto f = open_frame();
    auto home = forms::last_instance<w_back_splash_mr>();
    forms::window* placeholder = nullptr;
    if (c.work_sheet_active) {
      auto sheet = forms::open_sheet("w_car_kucun_case_search", *f, 8, forms::arrange_open::original);
      ASSERT_TRUE(sheet.valid());
      // Kept as a plain pointer because the sheet reference ends with this block, while the window
      // stays open until the end of the loop body.
      placeholder = sheet.get();
      ASSERT_NE(placeholder->find_control("cb_1"), nullptr);
    } else {
      home->setfocus();
    }
    forms::testing::pump();
    QWidget* bar = f->uo_statusbar->widget();
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setFocus();
    forms::testing::pump();
    // Without this starting point the home sheet case could not tell focus that stayed on the bar
    // from focus that was moved.
    ASSERT_EQ(QApplication::focusWidget(), bar);

    f->set_windowstate(forms::window_state::normal);
    f->resize(2900, 1900);
    forms::testing::pump();
    EXPECT_EQ(home->width(), f->mdi_1->width() - 20);
    if (c.work_sheet_active) {
      EXPECT_EQ(f->getactivesheet().get(), placeholder);
      // The focus goes back to a control inside the sheet, here cb_1, not just to the sheet's
      // window.
      EXPECT_EQ(QApplication::focusWidget(), placeholder->find_control("cb_1")->widget());
    } else {
      EXPECT_EQ(f->getactivesheet().get(), home.get());
      EXPECT_EQ(QApplication::focusWidget(), bar);  // the focus moves nowhere
    }
    forms::testing::close_all_windows();
  }
}

}  // namespace

