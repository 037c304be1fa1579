// The frame's menu bar m_main under the permission walk, its commands (windows, sheets, exit,
// re-login), the re-login window that replaces the frame for the new operator, the status bar's
// parts, and the update and news windows, which open web pages only.
#include <gtest/gtest.h>

#include <algorithm>

#include "appcore/globals/globals.h"
#include "baselib/uo_comctl_statusbar.h"
#include "baselib/w_update_notice.h"
#include "forms/sql/transaction.h"
#include "forms/sys/profile.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/application.h"
#include "forms/ui/menu.h"
#include "repairdesk/frame/w_back_splash_mr.h"
#include "repairdesk/frame/w_login.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

using forms::testing::message_script;
using forms::testing::when_opened;
using frame_test::windows_of;

// Shared fixture for the frame tests. Each test opens its own frame through open_as, so the
// permission walk runs for the operator that test names, and reaches menu items by name through
// item.
class MenuBar : public frame_test::demo_test {
 protected:
  // The sign-in comes first because the frame walks its menu for the signed-in operator while it
  // opens. The pump lets queued work finish, so reminder windows that come up with the frame exist
  // by the time they are closed. Left open, they would stand beside the frame in the window checks
  // that follow.
  forms::ref<w_main_navig_mr> open_as(const std::string& code, const std::string& name) {
    frame_test::sign_in(code, name);
    auto f = forms::open<w_main_navig_mr>();
    forms::testing::pump();
    for (forms::window* x : windows_of("w_xxtx")) forms::close(x);
    return f;
  }
  // The name must be one that exists in the frame's menu, since the result of find_item is
  // dereferenced at once.
  static forms::menu& item(w_main_navig_mr& f, const char* name) { return *f.menuid()->find_item(name); }
};

// The four-character codes at the line ends are the permission codes of the items. An item stays
// enabled if the operator holds its code or if it carries none, and it is disabled otherwise.
TEST_F(MenuBar, TheWalkLeavesTheCashierOnlyHerFunctions) {
  auto f = open_as("0002", "收银员");
  EXPECT_TRUE(item(*f, "m_财务结算").enabled());       // 0205
  EXPECT_TRUE(item(*f, "m_库存查询").enabled());       // 0601
  EXPECT_TRUE(item(*f, "m_信息提醒").enabled());       // 0814
  EXPECT_TRUE(item(*f, "m_会员卡刷卡消费").enabled());  // 0G11
  EXPECT_FALSE(item(*f, "m_s_company").enabled());
  EXPECT_FALSE(item(*f, "m_快速美容").enabled());
  EXPECT_TRUE(item(*f, "m_s_update_key").enabled());  // no code
  EXPECT_TRUE(item(*f, "m_s_exit").enabled());
  EXPECT_TRUE(item(*f, "m_system").enabled());        // entries are not walked
  // Visibility is a state of its own, apart from enabled: this item is hidden, and the test asks
  // nothing about whether it could be clicked.
  EXPECT_FALSE(item(*f, "m_数据导入").visible());
  EXPECT_EQ(item(*f, "m_s_exit").shortcut(), 627);
}

TEST_F(MenuBar, CommandsOpenTheirWindowsOnceAndSheetsInTheFrame) {
  auto f = open_as("0001", "演示员");
  forms::testing::click(item(*f, "m_库存查询"));
  // The repeated click is what the count below tests: opening a second instance would make it 2.
  forms::testing::click(item(*f, "m_库存查询"));
  // A fatal check, because the next line indexes element 0, which an empty list does not have.
  ASSERT_EQ(windows_of("w_car_kucun_case_search").size(), 1u);  // the open one is brought up
  EXPECT_TRUE(windows_of("w_car_kucun_case_search")[0]->is_sheet());
  forms::testing::click(item(*f, "m_s_company"));
  ASSERT_EQ(windows_of("w_system_commany_info").size(), 1u);
  EXPECT_FALSE(windows_of("w_system_commany_info")[0]->is_sheet());
  EXPECT_EQ(windows_of("w_system_commany_info")[0]->title(), "公司信息设置");
}

TEST_F(MenuBar, ExitClosesTheFrameThroughItsQuestion) {
  auto f = open_as("0001", "演示员");
  // The script answers the boxes in order by button number. Here 2 is No, so the frame must still
  // be valid afterwards; an answer of 1 would let the close go through.
  message_script boxes({2});
  forms::testing::click(item(*f, "m_s_exit"));
  forms::testing::pump();
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"关闭系统|睿岱川汽车美容管理系统V8.0是否确定退出?"}));
  EXPECT_TRUE(f.valid());
}

TEST_F(MenuBar, ReloginWaitsForTheWorkSheetsAndReplacesTheFrameForTheNewOperator) {
  auto f = open_as("0001", "演示员");
  forms::testing::click(item(*f, "m_库存查询"));
  {
    // The inner block ends this script before the next one starts, so the refusal seen here does
    // not count among the boxes of the second attempt, which must show none.
    message_script boxes;
    forms::testing::click(item(*f, "m_s_reenter"));
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"睿岱川汽车美容管理系统V8.0|请先关闭窗口----【库存查询】。"}));
    EXPECT_TRUE(windows_of("w_login").empty());
  }
  // This sheet was the reason for the refusal. With it closed, the same command goes on to the
  // login window.
  forms::close(windows_of("w_car_kucun_case_search")[0]);

  message_script boxes;  // no exit question may come
  // The handler has to be in place before the click on m_s_reenter, because it fills in the login
  // window at the moment that window opens.
  when_opened login("w_login", [](forms::window& w) {
    auto& l = static_cast<w_login&>(w);
    l.ddlb_1->set_text("0002");
    // After the text is set from code, the test raises the event that a user's choice would cause,
    // with list index 2, so the window's own handler runs before the password is entered.
    l.ddlb_1->trigger_event("selectionchanged", {forms::value(2)});
    l.sle_password->set_text("123456");
    forms::testing::click(*l.cb_1);
  });
  forms::testing::click(item(*f, "m_s_reenter"));
  forms::testing::pump();
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
  // The reference to the first frame must have gone invalid. The new frame is therefore looked up
  // by class name, and the count of 1 shows that the two do not exist side by side.
  EXPECT_FALSE(f.valid());
  ASSERT_EQ(windows_of("w_main_navig_mr").size(), 1u);
  auto* g = static_cast<w_main_navig_mr*>(windows_of("w_main_navig_mr")[0]);
  EXPECT_EQ(gs_operid, "0002");
  EXPECT_EQ(g->uo_statusbar->part_text(2), "收银员(0002)");
  EXPECT_FALSE(item(*g, "m_s_company").enabled());  // walked for the cashier
  // The old frame's close must act differently from an exit here: the connection stays up and the
  // program does not start to halt, because the new frame goes on using both.
  EXPECT_TRUE(forms::sqlca().connected());
  EXPECT_FALSE(forms::halting());
}

TEST_F(MenuBar, ACancelledReloginKeepsTheOperatorAndTheFrame) {
  auto f = open_as("0001", "演示员");
  // Closing the login window without pressing its button is the cancel. The old frame must not be
  // closed before the new sign-in has succeeded.
  when_opened login("w_login", [](forms::window& w) { forms::close(&w); });
  forms::testing::click(item(*f, "m_s_reenter"));
  forms::testing::pump();
  EXPECT_TRUE(f.valid());
  EXPECT_EQ(gs_operid, "0001");
}

// Each number is the right edge of a part, so the edges must grow, and -1 may stand only at the
// end, where it means up to the border. {380, 490, 590, -1} gives four parts numbered from 0: 0 to
// 380, 380 to 490, 490 to 590, and 590 to the border.
TEST(StatusBar, PartsAreIncreasingEdgesWithTheLastToTheBorder) {
  forms::window w;
  w.resize(4200, 800);
  auto* bar = w.add<uo_comctl_statusbar>("uo_statusbar", 0, 0, 4000, 88);  // 875 pixels
  EXPECT_EQ(bar->of_setparts({}), -1);
  EXPECT_EQ(bar->of_setparts({380, 300, -1}), -1);
  EXPECT_EQ(bar->of_setparts({-1, 380}), -1);
  EXPECT_EQ(bar->of_setparts({380, 490, 590, -1}), 1);
  EXPECT_EQ(bar->part_count(), 4);
  // Parts count from 0, so with four parts index 3 is the last one and 4 is refused with -1.
  EXPECT_EQ(bar->of_settext(4, "x"), -1);
  EXPECT_EQ(bar->of_settext(3, "clock"), 1);
  EXPECT_EQ(bar->of_settext(3, "clock 2"), 1);
  EXPECT_EQ(bar->part_text(3), "clock 2");
  EXPECT_EQ(bar->part_text(0), "");
  EXPECT_EQ(bar->part_span(1), (std::pair<int, int>{380, 490}));
}

TEST_F(MenuBar, NewsAndUpdateWindowsOpenOnlyWebPages) {
  struct page_case {
    const char* address;
    bool opens;
  };
  const page_case cases[] = {
      {"http://news.example/today", true},
      {"https://news.example/a?b=c", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"http://news.example/a b", false},
  };
  std::vector<std::string> opened;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // The address is set before the window opens, since the state of the button is checked
    // straight after opening.
    is_miniweburl = c.address;
    auto w = forms::open("w_vnkpop").cast<w_update_notice>();
    ASSERT_TRUE(w.valid());
    // The button is enabled even for an address that will be refused. The check of the address
    // happens at the click, and the message repeats the refused address.
    EXPECT_TRUE(w->cb_open->enabled());
    message_script boxes;
    forms::testing::click(*w->cb_open);
    if (c.opens) {
      opened.push_back(c.address);
      EXPECT_TRUE(boxes.shown().empty());
    } else {
      EXPECT_EQ(boxes.summary(), (std::vector<std::string>{std::string("提示|不能打开网页：") + c.address}));
    }
    forms::close(w.get());
  }
  // Both sides are compared as whole lists, so a page opened for one of the refused addresses
  // would show up as a difference. Sorting makes the expected list independent of the order of the
  // clicks.
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(frame_test::browsed(opened.size()), opened);
  // No address at all is a different case from a refused one: the button is disabled from the
  // start and a text takes the place of the news.
  is_miniweburl.reset();
  auto none = forms::open("w_vnkpop").cast<w_update_notice>();
  EXPECT_FALSE(none->cb_open->enabled());
  EXPECT_EQ(none->st_text->text(), "暂时没有可显示的资讯。");

  // The update window shows the update page of the configuration file, or that there is none.
  auto u = forms::open("w_dtf3").cast<w_update_notice>();
  EXPECT_FALSE(u->cb_open->enabled());
  EXPECT_EQ(u->st_text->text(), "尚未配置在线升级服务。");
  forms::close(u.get());
  // Both values are written before the next window opens, because that window is expected to show
  // them at once. The three window names used in this test all give a w_update_notice, with its
  // address coming from a different source.
  forms::set_profile_string("hktconfiguration.dll", "Update", "UpdateURL", "https://update.example/");
  forms::set_profile_string("hktconfiguration.dll", "Update", "localver", "8.0");
  auto forced = forms::open("w_sys_soft_update_online").cast<w_update_notice>();
  EXPECT_TRUE(forced->cb_open->enabled());
  EXPECT_EQ(forced->address(), "https://update.example/");
  // The version needs to appear somewhere in the text, so the wording around it may change without
  // breaking the test.
  EXPECT_NE(forced->st_text->text().find("8.0"), std::string::npos);
}

}  // namespace
