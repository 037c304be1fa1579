// The commands of the main menu as the user chooses them in the main frame: windows and sheets
// (placed and listed as their item says, in the frame that owns the menu, once), re-login, exit,
// the help topic, the web site, the item without a command, a target the build does not hold, the
// settlement form on a new order, the keys Alt+F4 and Shift+F1 and the window manager's close, and
// items that are disabled or hidden, which neither the mouse nor a key can choose.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QThread>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/application.h"
#include "forms/ui/menu.h"
#include "forms/ui/window.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"
#include "repairdesk/frame/w_back_splash_mr.h"
#include "repairdesk/frame/w_main_navig.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "tests/repairdesk/menu_fixture.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::message_script;
using forms::testing::when_opened;
using frame_test::windows_of;

const std::string appname = "睿岱川汽车美容管理系统V8.0";

class MenuCommand : public menu_test::menu_case {
 protected:
  void SetUp() override {
    menu_case::SetUp();
    if (HasFatalFailure()) return;
    f = open_frame("0001", "演示员");
    ASSERT_TRUE(f.valid());
  }
  forms::menu& item(const std::string& name) { return menu_case::item(*f, name); }
  forms::ref<w_main_navig_mr> f;
};

TEST_F(MenuCommand, WindowsAndSheetsOpenOnceAsTheirItemSays) {
  struct open_case {
    const char* item;
    const char* opens;
    bool sheet;
    int listed_under;  // the entry of the bar whose window list names the sheet (0: none)
    int placement;     // 1 filling the client area, 2 at the sheet's own place
  };
  const open_case cases[] = {
      {"m_s_company", "w_system_commany_info", false, 0, 0},
      {"m_会员卡报表", "w_hygl_report", true, 8, 2},
      {"m_维修项目统计", "w_repair_search_repai_xiangmu_list", true, 8, 2},
      {"m_s_purview", "w_s_purview2", true, 1, 1},
      {"m_维修领料", "w_wtd_repair_wxll_choose", true, 0, 1},
      {"m_定期保养提醒", "w_car_crm_khcar_khls", true, 8, 2},  // third level
  };
  for (const open_case& c : cases) {
    SCOPED_TRACE(c.item);
    message_script boxes;
    forms::testing::click(item(c.item));
    forms::testing::click(item(c.item));  // the open one comes to the top
    forms::testing::pump();
    EXPECT_TRUE(boxes.shown().empty());
    const auto opened = windows_of(c.opens);
    ASSERT_EQ(opened.size(), 1u);
    forms::window& w = *opened[0];
    EXPECT_EQ(w.is_sheet(), c.sheet);
    if (c.sheet) {
      EXPECT_EQ(w.parentwindow().get(), f.get());
      EXPECT_EQ(f->getactivesheet().get(), &w);
      EXPECT_EQ(menu_test::listed_under(*f, w), c.listed_under);
      EXPECT_EQ(menu_test::placement_of(*f, w), c.placement);
    }
    forms::close(&w);
  }
  // Two items open the same class: each brings up the one window.
  forms::menu& hidden_twin = item("m_工具附料领用");
  forms::testing::click(item("m_工具附料领用报表"));
  forms::dispatch([&] { hidden_twin.trigger_event("clicked"); });
  EXPECT_EQ(windows_of("w_repair_tool_lingyong_mingxi_report").size(), 1u);
}

TEST_F(MenuCommand, ASheetOpensInTheFrameThatOwnsTheMenu) {
  auto twin = forms::open<w_main_navig>();
  forms::testing::pump();
  for (forms::window* x : windows_of("w_xxtx")) forms::close(x);
  ASSERT_TRUE(twin.valid());
  forms::testing::click(item("m_库存查询"));  // the first frame's bar, not the one made last
  auto in_first = windows_of("w_car_kucun_case_search");
  ASSERT_EQ(in_first.size(), 1u);
  EXPECT_EQ(in_first[0]->parentwindow().get(), f.get());
  forms::testing::click(menu_case::item(*twin, "m_库存查询"));
  ASSERT_EQ(windows_of("w_car_kucun_case_search").size(), 2u);
  EXPECT_EQ(windows_of("w_car_kucun_case_search")[1]->parentwindow().get(), twin.get());
}

TEST_F(MenuCommand, ReloginOpensTheSignInUnlessAWorkSheetIsActive) {
  struct relogin_case {
    const char* name;
    std::function<void(w_main_navig_mr&)> arrange;
    const char* refusal;  // the message, or nullptr when w_login opens
  };
  auto close_home = [](w_main_navig_mr& frame) { forms::close(frame.home_sheet()); };
  auto open_work = [](w_main_navig_mr& frame) {
    forms::open_sheet("w_car_kucun_case_search", frame, 8, forms::arrange_open::original);
  };
  const relogin_case cases[] = {
      {"the home sheet active", [](w_main_navig_mr&) {}, nullptr},
      {"a work sheet active", open_work, "请先关闭窗口----【库存查询】。"},
      {"a work sheet without a title", [&](w_main_navig_mr& frame) {
         open_work(frame);
         frame.getactivesheet()->set_title("");
       }, "请先关闭窗口----【】。"},
      {"a work sheet open behind the home sheet", [&](w_main_navig_mr& frame) {
         open_work(frame);
         frame.home_sheet()->setfocus();
       }, nullptr},
      {"the home sheet closed, a work sheet active", [&](w_main_navig_mr& frame) {
         close_home(frame);
         open_work(frame);
       }, nullptr},
      {"no sheet at all", close_home, nullptr},
  };
  for (const relogin_case& c : cases) {
    SCOPED_TRACE(c.name);
    forms::testing::close_all_windows();
    f = open_frame("0001", "演示员");
    c.arrange(*f);
    forms::testing::pump();
    message_script boxes;
    when_opened login("w_login", [](forms::window& w) { forms::close(&w); });  // the operator cancels
    forms::testing::click(item("m_s_reenter"));
    forms::testing::pump();
    if (c.refusal) {
      EXPECT_EQ(boxes.summary(), (std::vector<std::string>{appname + "|" + c.refusal}));
      EXPECT_EQ(login.runs(), 0);
    } else {
      EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
      EXPECT_EQ(login.runs(), 1);
    }
    EXPECT_TRUE(f.valid());
    EXPECT_EQ(gs_operid, "0001");
  }
}

TEST_F(MenuCommand, ExitAsksAndNoKeepsTheFrame) {
  message_script boxes({2});
  forms::testing::click(item("m_s_exit"));
  forms::testing::pump();
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"关闭系统|" + appname + "是否确定退出?"}));
  EXPECT_TRUE(f.valid());
  EXPECT_TRUE(item("m_s_exit").enabled());
  EXPECT_TRUE(forms::sqlca().connected());
}

TEST_F(MenuCommand, ExitYesEndsTheProgram) {
  message_script boxes({1});
  forms::testing::click(item("m_s_exit"));
  forms::testing::pump();
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_FALSE(f.valid());
  EXPECT_TRUE(forms::halting());
}

TEST_F(MenuCommand, TheHelpTopicOpensTheInstallationsHelpAndMissingHelpShowsNothing) {
  message_script boxes;
  forms::testing::click(item("m_h_about"));
  EXPECT_EQ(menu_test::helped(1), (std::vector<std::string>{(dir / "help" / "index.htm").string()}));
  fs::remove_all(dir / "help");
  forms::testing::click(item("m_h_about"));
  forms::testing::click(item("m_h_about"));  // chosen again: the same call
  QThread::msleep(300);
  EXPECT_EQ(menu_test::helped().size(), 1u);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(f.valid());
}

TEST_F(MenuCommand, TheWebSiteOpensOnlyWebAddressesAndShowsNothing) {
  struct site_case {
    const char* site;
    bool opens;
  };
  const site_case cases[] = {
      {"http://www.example.com/", true},
      {"https://www.example.com/index.asp?id=1", true},
      {"", false},
      {"www.example.com", false},
      {"file:///etc/passwd", false},
      {"http://www.example.com/a b", false},  // not one address
  };
  std::vector<std::string> opened;
  for (const site_case& c : cases) {
    SCOPED_TRACE(c.site);
    menu_test::write_settings(std::string("[web]\nsite = ") + c.site);
    message_script boxes;
    forms::testing::click(item("m_岱川网站"));
    EXPECT_TRUE(boxes.shown().empty());
    if (c.opens) opened.push_back(c.site);
    EXPECT_EQ(frame_test::browsed(opened.size()).size(), opened.size());
  }
  QThread::msleep(300);
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(frame_test::browsed(), opened);
}

TEST_F(MenuCommand, TheItemWithoutACommandDoesNothing) {
  const auto before = forms::open_windows();
  message_script boxes;
  forms::testing::click(item("m_盘点综合报表"));
  forms::testing::pump();
  EXPECT_EQ(forms::open_windows(), before);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(item("m_盘点综合报表").tag(), "0623");
}

TEST_F(MenuCommand, ATargetTheBuildDoesNotHoldIsReportedAndTheProgramGoesOn) {
  // The settlement form is taken out of the class registry for the test, and put back after it.
  struct put_back {
    std::optional<forms::class_info> c;
    ~put_back() {
      if (c) forms::register_class(c->name, c->kind, c->make);
    }
  } form{forms::unregister_class("w_repair_check_kx_hyjsd_jsd")};
  ASSERT_TRUE(form.c);
  const auto before = forms::open_windows();
  message_script boxes;
  forms::testing::click(item("m_会员卡刷卡消费"));
  forms::testing::pump();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "系统错误");
  EXPECT_NE(boxes.shown()[0].text.find("找不到窗口：w_repair_check_kx_hyjsd_jsd"), std::string::npos);
  EXPECT_EQ(forms::open_windows(), before);
  EXPECT_TRUE(item("m_会员卡刷卡消费").enabled());
  // The next command works.
  forms::testing::click(item("m_库存查询"));
  EXPECT_EQ(windows_of("w_car_kucun_case_search").size(), 1u);
}

TEST_F(MenuCommand, TheMemberCardCommandOpensTheSettlementFormOnANewOrder) {
  const std::string left_over = "K2024010112000000";  // from an earlier opening
  forms::message().stringparm = left_over;
  forms::testing::click(item("m_会员卡刷卡消费"));
  forms::testing::pump();
  const auto forms_open = windows_of("w_repair_check_kx_hyjsd_jsd");
  ASSERT_EQ(forms_open.size(), 1u);
  EXPECT_FALSE(forms_open[0]->is_sheet());
  // No order number reaches the form: it starts a new "K" order of the server's time.
  auto* form = dynamic_cast<w_repair_check_kx_hyjsd_jsd*>(forms_open[0]);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->is_message, "");
  ASSERT_EQ(form->dw_1->row_count(), 1);
  const std::string number = form->dw_1->get_item_string(1, "jsd_id").value_or("");
  EXPECT_EQ(number.size(), 19u);
  EXPECT_EQ(number.substr(0, 1), "K");
  EXPECT_NE(number, left_over);
  EXPECT_EQ(form->dw_1->get_item_string(1, "cp"), std::optional<std::string>("川A"));
}

TEST_F(MenuCommand, KeysAndTheWindowManagersCloseRunTheirItems) {
  {
    message_script boxes({2});
    forms::testing::press_key(*f, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"关闭系统|" + appname + "是否确定退出?"}));
  }
  {
    message_script boxes({2});
    menu_test::request_close(*f);
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"关闭系统|" + appname + "是否确定退出?"}));
  }
  forms::testing::click(item("m_库存查询"));
  {
    message_script boxes;
    menu_test::request_close(*f);  // the same exit check: the work sheet first
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{appname + "|请先关闭窗口----【库存查询】。"}));
  }
  EXPECT_TRUE(f.valid());
  forms::testing::press_key(*f, Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_EQ(menu_test::helped(1).size(), 1u);
}

TEST_F(MenuCommand, DisabledAndHiddenItemsCannotBeChosen) {
  forms::testing::close_all_windows();
  f = open_frame("0002", "收银员");
  forms::menu& company = item("m_s_company");  // 0801: not the cashier's
  ASSERT_FALSE(company.enabled());
  forms::menu& system = item("m_system");
  QMenu* drop = system.submenu();
  drop->popup(f->widget()->mapToGlobal(QPoint(10, 30)));
  forms::testing::pump();
  QTest::mouseClick(drop, Qt::LeftButton, {}, drop->actionGeometry(company.action()).center());
  forms::testing::pump();
  EXPECT_TRUE(windows_of("w_system_commany_info").empty());
  // An item it may choose opens by the mouse.
  if (!drop->isVisible()) drop->popup(f->widget()->mapToGlobal(QPoint(10, 30)));
  forms::testing::pump();
  QTest::mouseClick(drop, Qt::LeftButton, {}, drop->actionGeometry(item("m_信息提醒").action()).center());
  forms::testing::pump();
  EXPECT_EQ(windows_of("w_xxtx").size(), 1u);
  for (forms::window* x : windows_of("w_xxtx")) forms::close(x);
  // A hidden item takes no place in its list.
  EXPECT_TRUE(drop->actionGeometry(item("m_数据导入").action()).isEmpty());

  // Disabled or hidden, an item's key does nothing.
  item("m_s_exit").set_enabled(false);
  item("m_h_about").set_visible(false);
  message_script boxes;
  forms::testing::press_key(*f, Qt::Key_F4, Qt::AltModifier);
  forms::testing::press_key(*f, Qt::Key_F1, Qt::ShiftModifier);
  QThread::msleep(300);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(menu_test::helped().empty());
  EXPECT_TRUE(f.valid());
}

}  // namespace
