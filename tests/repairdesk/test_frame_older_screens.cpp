// Pictures of the older frames as the operator sees them, into
// <build>/screenshots/older/<platform>/: both frames with the navigation map, the reminders window
// on its first and last page, its export and filter dialogs, and the card-expiry list's preview as
// a PDF. Under Xvfb (QT_QPA_PLATFORM=xcb, see CMakeLists.txt) the windows are real X windows.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <filesystem>
#include <string>

#include "baselib/w_dw_export.h"
#include "baselib/w_set_dwfilter.h"
#include "forms/core/datetime.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/automation.h"
#include "repairdesk/frame/w_main_mr.h"
#include "repairdesk/frame/w_mdi_main_mr.h"
#include "repairdesk/frame/w_xxtx_mr.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

namespace fs = std::filesystem;
using frame_test::windows_of;

// Runs the event loop in five rounds, so that work posted by one round, such as a repaint, is
// handled by the next. The pauses add up to 300 ms under xcb, where an X server answers
// asynchronously, and to 25 ms elsewhere.
void settle() {
  for (int i = 0; i < 5; ++i) {
    forms::testing::pump();
    QThread::msleep(QGuiApplication::platformName() == "xcb" ? 60 : 5);
  }
}

class OlderScreens : public frame_test::demo_test {
 protected:
  void SetUp() override {
    // Set before the base set-up, so that whatever it dates from the clock agrees with the day the
    // windows see.
    forms::set_clock([] { return forms::datetime(forms::date(2024, 3, 5), forms::time(15, 20, 0)); });
    demo_test::SetUp();
    // A fatal failure in the base set-up returns from that function only, so it has to be looked
    // for here.
    if (HasFatalFailure()) return;
    frame_test::sign_in("0001", "演示员");
    // One folder per Qt platform keeps an offscreen run from overwriting the pictures of an xcb
    // run.
    out = forms::testing::binary_dir() / "screenshots" / "older" / QGuiApplication::platformName().toStdString();
    fs::create_directories(out);
  }
  void TearDown() override {
    forms::automation::set_print_to_folder(std::nullopt);
    forms::reset_clock();
    demo_test::TearDown();
  }
  void shoot(forms::window& w, const std::string& file) {
    settle();
    EXPECT_TRUE(forms::testing::screenshot(w, out / file)) << file;
  }
  void full_screen(forms::window& f) {
    QWidget& top = *f.widget()->window();
    // The window state is cleared first, because a maximized window would not keep the geometry
    // set next.
    top.setWindowState(Qt::WindowNoState);
    top.setGeometry(0, 0, 1366, 768);
  }
  fs::path out;
};

TEST_F(OlderScreens, BothFramesTheRemindersAndTheirDialogs) {
  auto f = forms::open<w_mdi_main_mr>();
  ASSERT_TRUE(f.valid());
  full_screen(*f);
  // The frame brings up the reminders window itself; the size check also guards front(), which is
  // undefined on an empty list.
  ASSERT_EQ(windows_of("w_xxtx_mr").size(), 1u);
  auto* w = static_cast<w_xxtx_mr*>(windows_of("w_xxtx_mr").front());
  shoot(*w, "reminders_page1.png");
  w->tab_1->selecttab(6);
  shoot(*w, "reminders_page6.png");
  w->tab_1->selecttab(1);

  // Has to exist before the click that opens the dialog. It closes the dialog without pressing
  // cb_export.
  forms::testing::when_opened export_shot("w_dw_export", [&](forms::window& x) {
    shoot(x, "export_dialog.png");
    forms::close(&x);
  });
  forms::testing::click(*w->cb_4);
  forms::testing::when_opened filter_shot("w_set_dwfilter", [&](forms::window& x) {
    auto& d = static_cast<w_set_dwfilter&>(x);
    d.ddlb_col[0]->selectitem(1);
    d.sle_value[0]->set_text("HY0011");
    shoot(x, "filter_dialog.png");
    forms::close(&x);
  });
  forms::testing::click(*w->cb_1);

  // Set before the click on cb_2, so that the preview's PDF lands beside the pictures; TearDown
  // clears the folder again.
  forms::automation::set_print_to_folder(out);
  forms::testing::click(*w->cb_2);
  // Closed so that the reminders don't lie over the frame in its picture; w must not be used after
  // this.
  forms::close(w);
  shoot(*f, "w_mdi_main_mr.png");
  forms::testing::close_all_windows();

  auto g = forms::open<w_main_mr>();
  ASSERT_TRUE(g.valid());
  full_screen(*g);
  shoot(*g, "w_main_mr.png");
}

}  // namespace
