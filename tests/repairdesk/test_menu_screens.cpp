// Pictures of the main menu as the operators see it: every entry of the bar dropped down in the
// main frame, and the three lists under "客户管理", for the demo operator 0001 and the cashier
// 0002, written to <build>/screenshots/menu/<platform>/. Under Xvfb (QT_QPA_PLATFORM=xcb, see
// CMakeLists.txt) the picture is the X server's screen; offscreen, the frame with the lists drawn
// over it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QtTest/QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/menu.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "tests/repairdesk/menu_fixture.h"

namespace {

namespace fs = std::filesystem;

bool on_x_server() { return QGuiApplication::platformName() == "xcb"; }

void settle() {
  for (int i = 0; i < 5; ++i) {
    forms::testing::pump();
    QThread::msleep(on_x_server() ? 60 : 5);
  }
}

// The screen as it shows now: the X server's, or the frame with the open lists drawn over it.
QImage picture(QWidget& top, const std::vector<QMenu*>& open) {
  if (on_x_server()) return top.screen()->grabWindow(0).toImage();
  QImage image = top.grab().toImage();
  QPainter p(&image);
  for (QMenu* m : open) p.drawPixmap(top.mapFromGlobal(m->pos()), m->grab());
  return image;
}

class MenuScreens : public menu_test::menu_case {
 protected:
  void shoot_every_entry(const std::string& code, const std::string& name) {
    auto f = open_frame(code, name);
    ASSERT_TRUE(f.valid());
    QWidget& top = *f->widget()->window();
    if (on_x_server()) top.setGeometry(top.screen()->availableGeometry());  // no window manager maximizes it
    settle();
    auto* bar = top.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const fs::path out = forms::testing::binary_dir() / "screenshots" / "menu" / QGuiApplication::platformName().toStdString();
    fs::create_directories(out);
    int n = 0;
    for (forms::menu* entry : f->menuid()->item()) {
      SCOPED_TRACE(entry->name());
      bar->setActiveAction(entry->action());  // as a click on the entry does
      settle();
      QMenu* drop = entry->action()->menu();
      ASSERT_TRUE(drop && drop->isVisible());
      char file[64];
      std::snprintf(file, sizeof file, "%s_%02d.png", code.c_str(), ++n);
      EXPECT_TRUE(picture(top, {drop}).save(QString::fromStdString((out / file).string())));
      // The nested lists of 客户管理, one after the other.
      int k = 0;
      for (forms::menu* nested : entry->item()) {
        if (nested->item().empty()) continue;
        QTest::mouseClick(drop, Qt::LeftButton, {}, drop->actionGeometry(nested->action()).center());
        settle();
        QMenu* sub = nested->action()->menu();
        ASSERT_TRUE(sub && sub->isVisible());
        std::snprintf(file, sizeof file, "%s_%02d_%d.png", code.c_str(), n, ++k);
        EXPECT_TRUE(picture(top, {drop, sub}).save(QString::fromStdString((out / file).string())));
        sub->hide();
        settle();
      }
      while (QWidget* popup = QApplication::activePopupWidget()) {
        QTest::keyClick(popup, Qt::Key_Escape);
        settle();
      }
      bar->setActiveAction(nullptr);
    }
    EXPECT_EQ(n, 14);
    forms::testing::close_all_windows();
  }
};

TEST_F(MenuScreens, EveryEntryDroppedDownForTheDemoOperatorAndTheCashier) {
  shoot_every_entry("0001", "演示员");
  shoot_every_entry("0002", "收银员");
}

}  // namespace
