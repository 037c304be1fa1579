// The main menu on a user's road through the demo: the program starts through its application
// object, 0001 signs in, the menu bar shows its fourteen entries, "维修项目统计" is chosen with the
// mouse and opens as a sheet, "会员卡刷卡消费" opens the settlement form, Shift+F1 shows the help,
// "岱川网站" opens the site of the settings in the browser, "重新登录" is refused while the report is
// the active sheet and, with only the home sheet left, signs in 0002, whose new frame offers the
// cashier's functions only; Alt+F4 asks to close the system and Yes ends the program.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "forms/core/object.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/application.h"
#include "forms/ui/menu.h"
#include "repairdesk/frame/w_login.h"
#include "repairdesk/frame/w_login_mr.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "tests/repairdesk/menu_fixture.h"

namespace {

using forms::testing::message_script;
using forms::testing::when_opened;
using frame_test::windows_of;

forms::menu& item(forms::window& frame, const char* name) { return *frame.menuid()->find_item(name); }

TEST(MenuScenario, FromSignInThroughTheMenuToAnotherOperatorAndOut) {
  const forms::class_info* app_class = forms::find_class("appcore");
  if (!app_class) GTEST_SKIP() << "the application object is not in this build";
  const auto dir = forms::testing::install_dir();
  frame_test::copy_assets(dir);
  frame_test::link_database_files(dir);
  ASSERT_NO_FATAL_FAILURE(frame_test::build_database(dir / "vnkqxmr80demo.db"));
  menu_test::write_settings("[web]\nsite = http://www.example.com/");

  message_script boxes({1, 1});  // OK to the refused re-login, Yes to the exit question
  int frames = 0;
  bool first_done = false, second_done = false;
  when_opened splash("w_splash_mr", [](forms::window& w) { forms::testing::fire_timer(w); });
  when_opened login("w_login_mr", [](forms::window& w) {
    auto& l = static_cast<w_login_mr&>(w);
    l.sle_password->set_text("123456");
    forms::testing::click(*l.cb_1);
  });
  when_opened relogin("w_login", [](forms::window& w) {
    auto& l = static_cast<w_login&>(w);
    l.ddlb_1->set_text("0002");
    l.ddlb_1->trigger_event("selectionchanged", {forms::value(2)});
    l.sle_password->set_text("123456");
    forms::testing::click(*l.cb_1);
  });
  when_opened frame(
      "w_main_navig_mr",
      [&](forms::window& w) {
        for (forms::window* x : windows_of("w_xxtx")) forms::close(x);
        auto& f = static_cast<w_main_navig_mr&>(w);
        menu_test::widen(f);
        if (++frames == 2) {
          // The new operator's frame, walked for the cashier.
          EXPECT_EQ(gs_operid, "0002");
          EXPECT_EQ(f.uo_statusbar->part_text(2), "收银员(0002)");
          EXPECT_FALSE(item(f, "m_s_company").enabled());
          EXPECT_FALSE(item(f, "m_维修项目统计").enabled());
          EXPECT_TRUE(item(f, "m_会员卡刷卡消费").enabled());
          second_done = true;
          forms::testing::press_key(f, Qt::Key_F4, Qt::AltModifier);  // Yes: the program ends
          return;
        }
        ASSERT_EQ(gs_operid, "0001");
        auto* bar = f.widget()->window()->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        std::vector<std::string> entries;
        for (QAction* a : bar->actions()) entries.push_back(a->text().toStdString());
        EXPECT_EQ(entries, (std::vector<std::string>{"系统管理(&S)", "快修管理(&C)", "快修统计(&E)", "汽配管理(&D)",
                                                     "汽配统计(&D)", "财务管理(&E)", "库存管理(&H)", "其他业务(&H)",
                                                     "客户管理(&U)", "美容管理(&P)", "报表分析(&Y)", "智能扩展(&O)",
                                                     "基础数据(&B)", "系统帮助(&H)"}));

        forms::testing::click(item(f, "m_维修项目统计"));  // by the mouse: the bar, then the list
        const auto reports = windows_of("w_repair_search_repai_xiangmu_list");
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(reports[0]->is_sheet());
        EXPECT_EQ(reports[0]->parentwindow().get(), &f);
        EXPECT_EQ(reports[0]->title(), "维修项目统计");

        forms::testing::click(item(f, "m_会员卡刷卡消费"));
        const auto settlement = windows_of("w_repair_check_kx_hyjsd_jsd");
        ASSERT_EQ(settlement.size(), 1u);
        EXPECT_FALSE(settlement[0]->is_sheet());
        forms::close(settlement[0]);

        forms::testing::press_key(f, Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_EQ(menu_test::helped(1), (std::vector<std::string>{(dir / "help" / "index.htm").string()}));
        forms::testing::click(item(f, "m_岱川网站"));
        EXPECT_EQ(frame_test::browsed(1), (std::vector<std::string>{"http://www.example.com/"}));

        forms::testing::click(item(f, "m_s_reenter"));  // the report is the active sheet
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.summary()[0], "睿岱川汽车美容管理系统V8.0|请先关闭窗口----【维修项目统计】。");
        forms::close(reports[0]);
        first_done = true;
        forms::testing::click(item(f, "m_s_reenter"));  // only the home sheet: 0002 signs in
      },
      true);

  auto made = app_class->make();
  auto* app = dynamic_cast<forms::application*>(made.get());
  ASSERT_NE(app, nullptr);
  app->constructor();
  forms::run_application(*app, "");

  EXPECT_TRUE(first_done);
  EXPECT_TRUE(second_done);
  EXPECT_EQ(relogin.runs(), 1);
  ASSERT_EQ(boxes.shown().size(), 2u) << boxes.summary().back();
  EXPECT_EQ(boxes.summary()[1], "关闭系统|睿岱川汽车美容管理系统V8.0是否确定退出?");
  EXPECT_TRUE(forms::open_windows().empty());
  EXPECT_FALSE(forms::sqlca().connected());
}

}  // namespace
