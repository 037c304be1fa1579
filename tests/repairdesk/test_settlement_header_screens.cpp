// Pictures of the settlement form's header as the user sees it, on the demo database: the blank
// order, the question of a plate that two customers carry and the customer picker after it, the
// calendar under the order date, and the approved demo order; written to
// <build>/screenshots/settlement/<platform>/header_*.png. Under Xvfb (QT_QPA_PLATFORM=xcb, see
// CMakeLists.txt) a picture is the X server's screen, so boxes and pickers show over the form;
// offscreen, the form alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <filesystem>
#include <string>

#include "baselib/uo_comctl_month_fordw_time.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/automation.h"
#include "tests/repairdesk/settlement_fixture.h"

namespace {

namespace fs = std::filesystem;
using forms::value;

bool on_x_server() { return QGuiApplication::platformName() == "xcb"; }

void settle() {
  for (int i = 0; i < 5; ++i) {
    forms::testing::pump();
    QThread::msleep(on_x_server() ? 60 : 5);
  }
}

QImage picture(QWidget& top) {
  if (on_x_server()) return top.screen()->grabWindow(0).toImage();
  return top.grab().toImage();
}

class SettlementHeaderScreens : public settlement_test::form_case {
 protected:
  fs::path folder() const {
    const fs::path out =
        forms::testing::binary_dir() / "screenshots" / "settlement" / QGuiApplication::platformName().toStdString();
    fs::create_directories(out);
    return out;
  }
};

TEST_P(SettlementHeaderScreens, TheFormTheQuestionOfTwoCustomersTheCalendarAndAnApprovedOrder) {
  if (is_postgresql()) GTEST_SKIP() << "the pictures are taken once, on SQLite";
  auto& f = open_form();
  QWidget& top = *f.widget()->window();
  if (on_x_server()) top.move(0, 0);
  settle();
  EXPECT_TRUE(picture(top).save(QString::fromStdString((folder() / "header_01_blank_order.png").string())));

  // 川A66666: two customers, the question. The test run answers every box itself (FORMS_ANSWERS),
  // so the question is drawn as the runtime draws it (a message box of its title, text, icon and
  // buttons over the form) while the picture is taken; Yes then opens the customer picker (its
  // picture too), which is closed without a choice.
  bool shot = false;
  forms::automation::set_messagebox_answerer([&](const forms::automation::messagebox_request& r) -> std::optional<int> {
    if (r.title != "询问") return r.default_button;
    QMessageBox box(QMessageBox::Question, QString::fromStdString(r.title), QString::fromStdString(r.text),
                    QMessageBox::NoButton, &top);
    box.addButton("是(&Y)", QMessageBox::YesRole);
    box.addButton("否(&N)", QMessageBox::NoRole);
    box.addButton("取消", QMessageBox::RejectRole);
    box.show();
    settle();
    shot = picture(top).save(QString::fromStdString((folder() / "header_02_two_customers_question.png").string()));
    box.hide();
    return 1;
  });
  bool picker = false;
  forms::testing::when_opened pick("w_bus_sel", [&](forms::window& w) {
    settle();
    picker = picture(top).save(QString::fromStdString((folder() / "header_02b_customer_picker.png").string()));
    forms::close(&w);
  });
  f.dw_1->set_row(1);
  f.dw_1->set_column("cp");
  f.dw_1->set_text("川A66666");
  f.dw_1->accept_text();
  forms::automation::set_messagebox_answerer(nullptr);
  EXPECT_TRUE(shot);
  EXPECT_TRUE(picker);
  EXPECT_EQ(f.dw_1->get_item_string(1, "cz"), std::nullopt);  // nobody chosen, nothing filled

  // The calendar under the order date.
  f.dw_1->set_column("yw_date");
  EXPECT_EQ(f.dw_1->trigger_event("ue_dropdown").as_long(), 1);
  settle();
  uo_comctl_month_fordw_time* calendar = nullptr;
  for (forms::control* c : f.control_list())
    if (auto* cal = dynamic_cast<uo_comctl_month_fordw_time*>(c)) calendar = cal;
  ASSERT_NE(calendar, nullptr);
  EXPECT_TRUE(picture(top).save(QString::fromStdString((folder() / "header_03_calendar_under_yw_date.png").string())));
  calendar->of_cancel();  // Esc
  settle();

  // The approved demo order.
  find(f, "W202501020001");
  settle();
  EXPECT_EQ(f.st_sh->text(), "已审核");
  EXPECT_TRUE(picture(top).save(QString::fromStdString((folder() / "header_04_approved_order.png").string())));
}

FORMS_DATABASE_TEST_SUITE(SettlementHeaderScreens);

}  // namespace
