// Pictures of the check-out form as the X server shows it, for looking at: the order look-up, each
// tab page of a loaded order, the calendar under the settlement time, the payment window, the paid
// mark, the locked form and the print chooser. Run under Xvfb by the test
// checkout_screenshots_under_xvfb (REPAIRDESK_CHECKOUT_SCREENSHOTS names the folder); skipped
// otherwise.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "baselib/w_pick_list.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "tests/repairdesk/checkout_fixture.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::message_script;
using forms::testing::when_opened;

class CheckoutScreens : public checkout_test::form_case {
 protected:
  void SetUp() override {
    const char* out = std::getenv("REPAIRDESK_CHECKOUT_SCREENSHOTS");
    if (!out || !*out || QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "pictures are taken under Xvfb only (REPAIRDESK_CHECKOUT_SCREENSHOTS)";
    if (is_postgresql()) GTEST_SKIP() << "one engine is enough for pictures";
    folder = out;
    fs::create_directories(folder);
    form_case::SetUp();
  }
  void shoot(forms::window& w, const std::string& name) {
    forms::testing::pump();
    EXPECT_TRUE(forms::testing::screenshot(w, folder / (name + ".png"))) << name;
  }
  fs::path folder;
};

TEST_P(CheckoutScreens, TheFormAtWork) {
  // The look-up, photographed before it picks.
  forms::testing::when_opened lookup("w_wtd_repair_wtd_query_new_jsd", [&](forms::window& q) {
    shoot(q, "01_lookup");
    auto& list = static_cast<w_pick_list&>(q);
    const long r = list.dw_1->engine().find_value("yw_code", forms::value("W202501030001"), 1, list.dw_1->row_count());
    list.dw_1->scroll_to_row(r);
    list.of_ok();
  });
  auto f = forms::open("w_repair_check_jsd_mr").cast<checkout_test::form>();
  forms::testing::pump();
  ASSERT_TRUE(f.valid());
  for (int page = 1; page <= 5; ++page) {
    f->tab_1->selecttab(page);
    shoot(*f, "0" + std::to_string(page + 1) + "_page_" + std::to_string(page));
  }
  f->tab_1->selecttab(1);
  f->dw_1->setfocus();
  f->dw_1->set_row(1);
  f->dw_1->set_column("js_date");
  f->dw_1->trigger_event("ue_dropdown");
  shoot(*f, "07_calendar");
  when_opened payment("w_repair_check_jsd_fukuan", [&](forms::window& p) {
    shoot(p, "08_payment");
    forms::close(&p);
  });
  f->trigger_event("ue_fukuan");
  forms::testing::pump();
  {
    message_script yes({1});
    f->trigger_event("ue_sh");
  }
  shoot(*f, "09_locked");
  when_opened chooser("win_report_choose_ckdj", [&](forms::window& c) {
    shoot(c, "10_chooser");
    forms::close(&c);
  });
  f->trigger_event("ue_print");
  forms::testing::pump();
  find(*f, "W202501030003");
  shoot(*f, "11_paid_mark");
}

INSTANTIATE_TEST_SUITE_P(db, CheckoutScreens, forms::testing::engines(), forms::testing::engine_case_name);

}  // namespace
