// The road of a user through the system: the program starts in a demo installation folder
// through its application object, the splash hands over to the sign-in, a wrong password is
// refused, the demo operator signs in, the main frame opens with its home sheet, status texts and
// the reminders window, a function of the home sheet's function list opens its window, and the
// exit question ends the program.
#include <gtest/gtest.h>

#include <filesystem>

#include "appcore/globals/globals.h"
#include "forms/core/object.h"
#include "forms/sql/transaction.h"
#include "forms/sys/settings.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/application.h"
#include "forms/ui/units.h"
#include "repairdesk/frame/w_back_splash_mr.h"
#include "repairdesk/frame/w_login_mr.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "repairdesk/frame/w_splash_mr.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::message_script;
using forms::testing::when_opened;

const fs::path shots = forms::testing::binary_dir() / "screenshots";

TEST(Scenario, FromStartUpThroughSignInToAFunctionOfTheHomeSheet) {
  const forms::class_info* app_class = forms::find_class("appcore");
  if (!app_class) GTEST_SKIP() << "the application object is not in this build";
  const fs::path dir = forms::testing::install_dir();
  frame_test::copy_assets(dir);
  frame_test::link_database_files(dir);
  ASSERT_NO_FATAL_FAILURE(frame_test::build_database(dir / "vnkqxmr80demo.db"));
  frame_test::write_settings();

  // Answers: OK to the wrong password, Yes to the exit question.
  message_script boxes({1, 1});
  bool splash_seen = false, signed_in = false, function_opened = false;
  when_opened splash("w_splash_mr", [&](forms::window& w) {
    splash_seen = true;
    EXPECT_NE(dynamic_cast<w_splash_mr*>(&w), nullptr);  // the start-up screens' own splash
    EXPECT_TRUE(forms::sqlca().connected());
    forms::testing::fire_timer(w);
  });
  when_opened login("w_login_mr", [&](forms::window& w) {
    auto& l = static_cast<w_login_mr&>(w);
    EXPECT_EQ(l.ddlb_1->text(), "0001");
    EXPECT_EQ(l.sle_opername->text(), "演示员");
    forms::testing::screenshot(l, shots / "sign_in_offscreen.png");
    l.sle_password->set_text("654321");
    forms::testing::click(*l.cb_1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "操作员代码或操作员密码错误，请核实!");
    EXPECT_TRUE(l.is_open());
    l.sle_password->set_text("123456");
    forms::testing::click(*l.cb_1);
    signed_in = !l.is_open();
  });
  when_opened frame("w_main_navig_mr", [&](forms::window& w) {
    auto& f = static_cast<w_main_navig_mr&>(w);
    EXPECT_EQ(gs_operid, "0001");
    EXPECT_EQ(f.uo_statusbar->part_text(0), "【睿岱川汽车美容管理系统V8.0】");
    EXPECT_EQ(f.uo_statusbar->part_text(2), "演示员(0001)");
    EXPECT_EQ(frame_test::windows_of("w_xxtx").size(), 1u);  // the demo has reminder switches on
    for (forms::window* x : frame_test::windows_of("w_xxtx")) forms::close(x);
    auto home = forms::last_instance<w_back_splash_mr>();
    ASSERT_TRUE(home.valid());
    forms::testing::pump();
    forms::testing::screenshot(f, shots / "frame_home_offscreen.png");

    // 美容快修, then 快速修车's neighbour 预约报价单统计 in the function list: a sheet.
    const auto& d = home->dw_1->engine().definition();
    const auto* name = d.find_computed("menu_name_1");
    forms::testing::click_at(*home->dw_1, {forms::unit_to_pixel_x(name->geo.x + 40),
                                           forms::unit_to_pixel_y(d.bands.header + d.bands.detail + name->geo.y + 40)});
    ASSERT_EQ(home->dw_2->dataobject(), "d_sys_module_2");
    ASSERT_EQ(home->dw_6->get_item_string(4, "window"), "w_repair_car_yuyue");
    forms::testing::click_at(*home->dw_6, home->dw_6->cell_rect(4, 1).center());
    forms::testing::pump();
    const auto opened = frame_test::windows_of("w_repair_car_yuyue");
    ASSERT_EQ(opened.size(), 1u);
    function_opened = opened[0]->is_sheet() && opened[0]->title() == "预约报价单统计";
    forms::close(opened[0]);
    forms::close(&f);  // the exit question: Yes ends the program
  });

  auto made = app_class->make();
  auto* app = dynamic_cast<forms::application*>(made.get());
  ASSERT_NE(app, nullptr);
  app->constructor();
  forms::run_application(*app, "");

  EXPECT_TRUE(splash_seen);
  EXPECT_TRUE(signed_in);
  EXPECT_TRUE(function_opened);
  ASSERT_EQ(boxes.shown().size(), 2u) << boxes.summary().back();
  EXPECT_EQ(boxes.shown()[1].title, "关闭系统");
  EXPECT_TRUE(forms::open_windows().empty());
  EXPECT_FALSE(forms::sqlca().connected());
}

}  // namespace
