// Pictures of the reception form under the offscreen platform, for a person to look at: the blank
// order, the converted quotation on each of its five pages, the header's calendar, and the car
// picture window opened from the form showing the demo JPEG. One engine is enough for a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "repairdesk/reception/w_repair_check_mr_pic.h"
#include "tests/repairdesk/reception_fixture.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::when_opened;
using reception_test::form;

class ReceptionScreens : public reception_test::form_case {
 protected:
  static fs::path folder() {
    const fs::path f = forms::testing::binary_dir() / "screenshots" / "reception";
    fs::create_directories(f);
    return f;
  }
};

TEST_P(ReceptionScreens, PagesCalendarAndPictures) {
  if (is_postgresql()) GTEST_SKIP() << "one engine is enough for a picture";
  const fs::path pics = forms::testing::source_dir() / "assets" / "install" / "carpics";
  fs::copy(pics, forms::testing::install_dir() / "carpics",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  with_form([&](form& f) { EXPECT_TRUE(forms::testing::screenshot(f, folder() / "blank_order.png")); });
  with_form(
      [&](form& f) {
        for (int page = 1; page <= 5; ++page) {
          f.tab_1->selecttab(page);
          forms::testing::pump();
          EXPECT_TRUE(forms::testing::screenshot(f, folder() / ("quotation_page_" + std::to_string(page) + ".png")));
        }
        f.tab_1->selecttab(1);
        f.dw_1->setfocus();
        f.dw_1->set_row(1);
        f.dw_1->set_column("js_date");
        EXPECT_EQ(f.dw_1_ue_dropdown(), 1);
        forms::testing::pump();
        EXPECT_TRUE(forms::testing::screenshot(f, folder() / "calendar.png"));
      },
      reception_test::quotation);
  with_form([&](form& f) {
    find(f, "W202412290001");
    bool shown = false;
    when_opened pic("w_repair_check_mr_pic", [&](forms::window& w) {
      auto& p = static_cast<w_repair_check_mr_pic&>(w);
      p.dw_1->set_row(1);
      p.of_show_current();
      forms::testing::pump();
      shown = forms::testing::screenshot(p, folder() / "pictures_from_the_form.png");
      forms::close(&w);
    });
    f.cb_7->trigger_event("clicked");
    forms::testing::pump();
    EXPECT_TRUE(shown);
  });
}

FORMS_DATABASE_TEST_SUITE(ReceptionScreens);

}  // namespace
