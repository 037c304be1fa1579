// A cashier's road through the member-card settlement form: signed in, the home sheet's 会员管理
// page, its 会员卡刷卡消费 function, a new order; the card HY0001 chosen and its services 精致洗车 and
// 全车打蜡 booked; 更换机油 typed as an item and its rate changed; 拖车费 typed as a fee and its amount
// changed; lines added and deleted from the right-click menus; the calendar under the completion
// time. On the way, pictures into <build>/screenshots/settlement_lines/<platform>/: each tab page, the open
// card list, a line menu, the calendar. Under Xvfb (QT_QPA_PLATFORM=xcb, see CMakeLists.txt) the
// windows are real X windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "baselib/uo_comctl_month_fordw_time.h"
#include "baselib/w_pick_list.h"
#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/menu.h"
#include "forms/ui/units.h"
#include "repairdesk/frame/w_back_splash_mr.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::message_script;
using forms::testing::popup_script;
using forms::testing::when_opened;
using forms::value;

bool on_x_server() { return QGuiApplication::platformName() == "xcb"; }

void settle() {
  for (int i = 0; i < 5; ++i) {
    forms::testing::pump();
    QThread::msleep(on_x_server() ? 60 : 5);
  }
}

long row_of(forms::datawindow& dw, const std::string& column, const std::string& v) {
  for (long r = 1; r <= dw.row_count(); ++r)
    if (dw.get_item_string(r, column) == v) return r;
  return 0;
}

std::string str(forms::datawindow& dw, long row, const std::string& column) {
  return dw.get_item_string(row, column).value_or("null");
}

std::string dec(forms::datawindow& dw, long row, const std::string& column) {
  const auto d = dw.get_item_decimal(row, column);
  return d ? d->to_string() : "null";
}

// Types into a cell and leaves it, as the user does.
int edit(forms::datawindow& dw, long row, const std::string& column, const std::string& text) {
  dw.set_row(row);
  dw.set_column(column);
  dw.set_text(text);
  return dw.accept_text();
}

class SettlementLinesRoad : public frame_test::demo_test {
 protected:
  void SetUp() override {
    demo_test::SetUp();
    if (HasFatalFailure()) return;
    out = forms::testing::binary_dir() / "screenshots" / "settlement_lines" / QGuiApplication::platformName().toStdString();
    fs::create_directories(out);
  }
  void TearDown() override {
    forms::testing::close_all_windows();
    demo_test::TearDown();
  }
  // The screen as it shows now: the X server's, or the window with the open pop-ups drawn over it.
  void shoot(forms::window& w, const std::string& file, const std::vector<QWidget*>& popups = {}) {
    settle();
    QWidget& top = *w.widget()->window();
    QImage image;
    if (on_x_server()) {
      image = top.screen()->grabWindow(0).toImage();
    } else {
      image = top.grab().toImage();
      QPainter p(&image);
      for (QWidget* pop : popups) p.drawPixmap(top.mapFromGlobal(pop->mapToGlobal(QPoint(0, 0))), pop->grab());
    }
    EXPECT_TRUE(image.save(QString::fromStdString((out / file).string()))) << file;
  }
  // Chooses `item` from the line menu that pops up; with a file name the menu is shown at `where`
  // (the form's units) and photographed first.
  std::unique_ptr<popup_script> choose_from_menu(forms::window& w, const char* item, const std::string& file,
                                                 std::function<QPoint()> where = {}) {
    return std::make_unique<popup_script>([this, &w, item, file, where](forms::menu& m) {
      if (!file.empty()) {
        const QPoint at = where();
        QMenu* q = m.submenu();
        q->popup(w.client_widget()->mapToGlobal(QPoint(forms::unit_to_pixel_x(at.x()), forms::unit_to_pixel_y(at.y()))));
        shoot(w, file, {q});
        q->hide();
        settle();
      }
      return m.find_item(item);
    });
  }
  fs::path out;
};

TEST_F(SettlementLinesRoad, FromTheHomeSheetACardOrderWithItemsAndFees) {
  w_back_splash_mr* home = frame_test::open_home_sheet("0001", "演示员");
  ASSERT_NE(home, nullptr);

  // 会员管理, then its 会员卡刷卡消费: the form opens on a new order.
  const long module = row_of(*home->dw_1, "module_id", "3");
  ASSERT_GT(module, 0);
  frame_test::click(*home->dw_1, "menu_name_1", module);
  settle();
  const long function = row_of(*home->dw_6, "menu_id", "0G11");
  ASSERT_GT(function, 0);
  frame_test::click(*home->dw_6, "name", function);
  settle();
  const auto opened = frame_test::windows_of("w_repair_check_kx_hyjsd_jsd");
  ASSERT_EQ(opened.size(), 1u);
  auto& f = static_cast<w_repair_check_kx_hyjsd_jsd&>(*opened[0]);
  f.widget()->window()->setGeometry(0, 0, 1366, 768);
  settle();
  ASSERT_EQ(f.dw_1->row_count(), 1);
  const std::string number = f.dw_1->get_item_string(1, "jsd_id").value_or("");
  ASSERT_EQ(number.rfind("K", 0), 0u);
  ASSERT_EQ(f.dw_2->row_count(), 1);

  // The card list open, then HY0001 chosen and 显示: 精致洗车, then 全车打蜡.
  auto* combo = f.ddlb_1->widget()->findChild<QComboBox*>();
  if (!combo) combo = qobject_cast<QComboBox*>(f.ddlb_1->widget());
  ASSERT_NE(combo, nullptr);
  combo->showPopup();
  settle();
  shoot(f, "card_list.png", {combo->view()->window()});
  combo->hidePopup();
  settle();
  int entry = 0;
  for (int i = 1; i <= f.ddlb_1->totalitems(); ++i)
    if (f.ddlb_1->text(i) == "HY0001&张三") entry = i;
  ASSERT_GT(entry, 0);
  f.ddlb_1->selectitem(entry);
  when_opened services("w_hygl_hyxx", [](forms::window& win) {
    auto& p = static_cast<w_pick_list&>(win);
    for (const char* code : {"X001", "X002"}) {
      const long r = p.dw_1->engine().find_value("xmbh", value(code), 1, p.dw_1->row_count());
      ASSERT_GT(r, 0) << code;
      p.of_check(r, true);
    }
    p.of_ok();
  });
  {
    message_script boxes;
    forms::testing::click(*f.cb_11);
    settle();
    EXPECT_TRUE(boxes.shown().empty());
  }
  ASSERT_EQ(services.runs(), 1);
  auto& items = *f.dw_2;
  ASSERT_EQ(items.row_count(), 3);
  EXPECT_EQ(str(items, 1, "xlxm"), "全车打蜡");
  EXPECT_EQ(str(items, 2, "xlxm"), "精致洗车");
  for (long r = 1; r <= 2; ++r) {
    EXPECT_EQ(str(items, r, "wxgz"), "美容");
    EXPECT_EQ(dec(items, r, "ssje"), "0");
  }
  EXPECT_EQ(str(*f.dw_1, 1, "cp"), "川A12345");
  EXPECT_EQ(str(*f.dw_1, 1, "cz"), "张三");
  EXPECT_EQ(str(*f.dw_1, 1, "hykh"), "HY0001");
  long long uses = 0;
  ASSERT_EQ(forms::sqlca().select_into("select count(*) from hykckxfmx where hykb_kh = 'HY0001' and cz_id = :n and "
                                       "czy = '演示员'",
                                       {{"n", value(number)}}, {forms::into(uses)}),
            0);
  EXPECT_EQ(uses, 2);

  // 更换机油 on the new order's line: 机修, 50.00 at the card's 0.90; then the rate 0.8.
  ASSERT_EQ(edit(items, 3, "xlxm", "更换机油"), 1);
  EXPECT_EQ(str(items, 3, "wxgz"), "机修");
  EXPECT_EQ(dec(items, 3, "xlf"), "50");
  EXPECT_EQ(dec(items, 3, "ssje"), "45");
  ASSERT_EQ(edit(items, 3, "zk", "0.8"), 1);
  EXPECT_EQ(dec(items, 3, "ssje"), "40");
  shoot(f, "tab_1_items.png");

  // A line added from the items' menu, then deleted from it again (confirmed).
  {
    f.tab_1->selecttab(1);
    settle();
    auto menus = choose_from_menu(f, "m_wxxm_add", "line_menu_items.png", [&] {
      return QPoint(items.pointerx() + f.tab_1->x(), items.pointery() + f.tab_1->y() + 160);
    });
    const QRect last = items.cell_rect(items.row_count(), 5);
    forms::testing::click_at(items, {last.center().x(), last.bottom() + 20}, Qt::RightButton);
    settle();
    ASSERT_EQ(menus->shown().size(), 1u);
    EXPECT_EQ(menus->shown()[0].text, "修理项目");
  }
  ASSERT_EQ(items.row_count(), 4);
  {
    auto menus = choose_from_menu(f, "m_wxxm_del", "");
    message_script yes({1});
    forms::testing::click_at(items, items.cell_rect(4, 5).center());  // the new line made current
    forms::testing::click_at(items, items.cell_rect(4, 5).center(), Qt::RightButton);
    settle();
    EXPECT_EQ(yes.summary(), std::vector<std::string>{"删除确认...|真的要删除 '修理项目' 这一行吗?"});
  }
  ASSERT_EQ(items.row_count(), 3);
  EXPECT_EQ(str(items, 3, "xlxm"), "更换机油");

  // The calendar under the completion time of 更换机油: a day picked keeps the time.
  items.set_item(3, "wg_date", value(forms::datetime(forms::date(2025, 1, 2), forms::time(16, 45, 0))));
  items.set_row(3);
  items.set_column("wg_date");
  EXPECT_EQ(items.trigger_event("ue_dropdown").as_long(), 1);
  forms::ref<uo_comctl_month_fordw_time> calendar = forms::last_instance<uo_comctl_month_fordw_time>();
  ASSERT_TRUE(calendar);
  EXPECT_TRUE(calendar->visible());
  EXPECT_EQ(calendar->y(), f.uf_get_y1("wg_date", calendar->height(), &f));
  // On the screen: right under the cell, at its left edge (within the rounding of layout units).
  const QRect cell = items.cell_rect(3, std::stoi(items.describe("wg_date.id")));
  const QPoint cell_corner = items.viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1));
  const QPoint calendar_corner = calendar->widget()->mapToGlobal(QPoint(0, 0));
  EXPECT_LE(std::abs(calendar_corner.x() - cell_corner.x()), 4) << calendar_corner.x() << " " << cell_corner.x();
  EXPECT_LE(std::abs(calendar_corner.y() - cell_corner.y()), 4) << calendar_corner.y() << " " << cell_corner.y();
  shoot(f, "calendar_wg_date.png");
  calendar->of_pick(forms::date(2025, 1, 5));
  settle();
  EXPECT_EQ(items.get_item_datetime(3, "wg_date"), forms::datetime(forms::date(2025, 1, 5), forms::time(16, 45, 0)));

  // 拖车费 on the fees' page: 100.00 at 1; an amount typed on the last line adds the next line.
  f.tab_1->selecttab(3);
  settle();
  auto& fees = *f.dw_4;
  ASSERT_EQ(fees.row_count(), 1);
  ASSERT_EQ(edit(fees, 1, "fymc", "拖车费"), 1);
  EXPECT_EQ(dec(fees, 1, "je"), "100");
  EXPECT_EQ(dec(fees, 1, "ssje"), "100");
  ASSERT_EQ(edit(fees, 1, "je", "120"), 1);
  EXPECT_EQ(dec(fees, 1, "ssje"), "120");
  EXPECT_EQ(fees.row_count(), 2);
  // The fees' menu: a line added, the grid's own handling first.
  {
    auto menus = choose_from_menu(f, "m_qtfy_add", "line_menu_fees.png", [&] {
      return QPoint(fees.pointerx() + f.tab_1->x(), fees.pointery() + f.tab_1->y() + 80);
    });
    forms::testing::click_at(fees, fees.cell_rect(1, 4).center(), Qt::RightButton);
    settle();
    ASSERT_EQ(menus->shown().size(), 1u);
    EXPECT_EQ(menus->shown()[0].text, "其它费用");
  }
  EXPECT_EQ(fees.row_count(), 3);
  {
    auto menus = choose_from_menu(f, "m_qtfy_del", "");
    message_script yes({1});
    forms::testing::click_at(fees, fees.cell_rect(3, 4).center());
    forms::testing::click_at(fees, fees.cell_rect(3, 4).center(), Qt::RightButton);
    settle();
    EXPECT_EQ(yes.summary(), std::vector<std::string>{"删除确认...|真的要删除 '其它费用' 这一行吗?"});
  }
  EXPECT_EQ(fees.row_count(), 2);
  EXPECT_EQ(str(fees, 1, "fymc"), "拖车费");

  // Each page of the tab as the cashier sees it.
  const char* pages[] = {"tab_1_items.png", "tab_2_parts.png", "tab_3_fees.png", "tab_4_remarks.png",
                         "tab_5_claims.png"};
  for (int page = 1; page <= 5; ++page) {
    f.tab_1->selecttab(page);
    shoot(f, pages[page - 1]);
  }
}

}  // namespace
