// Pictures of the quick-repair form as the user sees it, on the demo database: each tab page of an
// order with lines, the open card list, the calendar under the settlement time and under an
// item's finishing time, the item list filtered by what is typed and the item grid's line menu;
// written to
// <build>/screenshots/quickrepair/<platform>/*.png. Under Xvfb (QT_QPA_PLATFORM=xcb, see
// CMakeLists.txt) a picture is the X server's screen, so lists and calendars show over the form.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <filesystem>
#include <string>

#include "baselib/uo_comctl_month_fordw_time.h"
#include "forms/core/decimal.h"
#include "forms/core/text.h"
#include "forms/dwui/datawindow.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/menu.h"
#include "forms/ui/units.h"
#include "tests/repairdesk/quickrepair_fixture.h"

namespace {

namespace fs = std::filesystem;
using forms::value;
using quickrepair_test::form;

bool on_x_server() { return QGuiApplication::platformName() == "xcb"; }

void settle() {
  for (int i = 0; i < 5; ++i) {
    forms::testing::pump();
    QThread::msleep(on_x_server() ? 60 : 5);
  }
}

class QuickRepairScreens : public quickrepair_test::form_case {
 protected:
  fs::path folder() const {
    const fs::path out =
        forms::testing::binary_dir() / "screenshots" / "quickrepair" / QGuiApplication::platformName().toStdString();
    fs::create_directories(out);
    return out;
  }
  // Offscreen, a pop-up menu is a window of its own: it is drawn over the form where it shows.
  bool shoot(QWidget& top, const std::string& name, QMenu* open_menu = nullptr) const {
    settle();
    QImage image = on_x_server() ? top.screen()->grabWindow(0).toImage() : top.grab().toImage();
    if (open_menu && !on_x_server()) {
      QPainter p(&image);
      p.drawPixmap(top.mapFromGlobal(open_menu->pos()), open_menu->grab());
    }
    return image.save(QString::fromStdString((folder() / name).string()));
  }
  static uo_comctl_month_fordw_time* calendar_of(form& f) {
    uo_comctl_month_fordw_time* found = nullptr;
    for (forms::control* c : f.control_list())
      if (auto* cal = dynamic_cast<uo_comctl_month_fordw_time*>(c)) found = cal;
    return found;
  }
};

TEST_P(QuickRepairScreens, ThePagesTheCardListAndTheCalendars) {
  if (is_postgresql()) GTEST_SKIP() << "the pictures are taken once, on SQLite";
  form& f = *w;
  QWidget& top = *f.widget()->window();
  if (on_x_server()) top.move(0, 0);
  fill_order(f, "川A12345");
  f.dw_3->set_item(1, "pjbm", value("P0001"));
  f.dw_3->set_item(1, "pjmc", value("机油 5W-30 4L"));
  f.dw_3->set_item(1, "sl", value(forms::decimal(2)));
  f.dw_3->set_item(1, "ssj", value(forms::decimal(180)));
  f.dw_3->set_item(1, "je", value(forms::decimal(360)));
  f.dw_7->set_item(1, "bx_lp", value(forms::decimal(0)));
  f.trigger_event("ue_sum");
  const char* pages[] = {"维修项目", "领用配件", "其他费用", "本单备注", "保险索赔"};
  for (int i = 1; i <= 5; ++i) {
    f.tab_1->selecttab(i);
    EXPECT_TRUE(shoot(top, "0" + std::to_string(i) + "_page_" + pages[i - 1] + ".png"));
  }
  f.tab_1->selecttab(1);

  // The card list, open.
  QComboBox* combo = qobject_cast<QComboBox*>(f.ddlb_1->widget());
  if (!combo) combo = f.ddlb_1->widget()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  {
    combo->showPopup();
    EXPECT_TRUE(shoot(top, "06_card_list.png"));
    combo->hidePopup();
  }

  // The calendars: under the header's settlement time, then under an item's finishing time.
  f.dw_1->set_row(1);
  f.dw_1->set_column("js_date");
  EXPECT_EQ(f.dw_1->trigger_event("ue_dropdown").as_long(), 1);
  ASSERT_NE(calendar_of(f), nullptr);
  EXPECT_TRUE(shoot(top, "07_calendar_under_js_date.png"));
  calendar_of(f)->of_cancel();
  f.dw_2->set_row(1);
  f.dw_2->set_column("wg_date");
  EXPECT_EQ(f.dw_2->trigger_event("ue_dropdown").as_long(), 1);
  ASSERT_NE(calendar_of(f), nullptr);
  EXPECT_TRUE(shoot(top, "08_calendar_under_wg_date.png"));
  calendar_of(f)->of_cancel();

  // An item typed by the keys: the catalogue list drops open under the cell, filtered to the items
  // whose name holds what is typed (精致洗车, 全车打蜡).
  forms::datawindow& items = *f.dw_2;
  const int xlxm = items.engine().definition().column_number("xlxm");
  ASSERT_GT(xlxm, 0);
  forms::testing::click_at(items, forms::testing::cell_centre(items, 1, xlxm));
  forms::testing::press(items, Qt::Key_A, Qt::ControlModifier);  // over the line's 精致洗车
  forms::testing::type_text(items, "车");
  settle();
  forms::dw_engine* catalogue = nullptr;
  ASSERT_EQ(items.get_child("xlxm", catalogue), 1);
  ASSERT_NE(catalogue, nullptr);
  EXPECT_EQ(catalogue->row_count(), 2);
  QWidget* list = items.dropdown_list();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(shoot(top, "09_item_list_filtered.png"));
  forms::testing::press(items, Qt::Key_Escape);
  settle();
  EXPECT_EQ(items.dropdown_list(), nullptr);

  // The line menu: the right click pops it up modally, so the hook that sees it pop up shows its
  // list where it opens (the point it was given, in the form's client area), takes the picture and
  // closes it without a choice.
  std::string popped;
  bool menu_shot = false;
  {
    forms::testing::popup_script* hook = nullptr;
    forms::testing::popup_script script([&](forms::menu& m) -> forms::menu* {
      popped = m.name();
      QMenu* list = m.submenu();
      if (!list || !hook || hook->shown().empty()) return nullptr;
      const auto& at = hook->shown().back();
      list->popup(f.client_widget()->mapToGlobal(QPoint(forms::unit_to_pixel_x(at.x), forms::unit_to_pixel_y(at.y))));
      menu_shot = list->isVisible() && !list->actions().isEmpty() && shoot(top, "10_item_line_menu.png", list);
      list->hide();
      return nullptr;
    });
    hook = &script;
    forms::testing::click_at(items, forms::testing::cell_centre(items, 1, xlxm), Qt::RightButton);
    settle();
  }
  EXPECT_TRUE(forms::equals_ignoring_case(popped, "m_repair_wxxm")) << popped;
  EXPECT_TRUE(menu_shot);
  EXPECT_EQ(items.row_count(), 1);  // closed without a choice
}

FORMS_DATABASE_TEST_SUITE(QuickRepairScreens);

}  // namespace
