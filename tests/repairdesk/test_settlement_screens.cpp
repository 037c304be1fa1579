// Pictures of the settlement form at work as the X server shows them, for looking at: the order
// before its save, the approval question and the follow-up question (real boxes, photographed and
// answered), the approved form, the print chooser and the payment window. Run under Xvfb by the
// test settlement_screenshots_under_xvfb (REPAIRDESK_SETTLEMENT_SCREENSHOTS names the folder);
// skipped otherwise.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "baselib/w_repair_check_jsd_fukuan.h"
#include "baselib/win_report_choose_ckdj.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/automation.h"
#include "tests/repairdesk/settlement_save_fixture.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::when_opened;
using settlement_test::form;

class SettlementScreens : public settlement_test::save_case {
 protected:
  void SetUp() override {
    const char* out = std::getenv("REPAIRDESK_SETTLEMENT_SCREENSHOTS");
    if (!out || !*out || QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "pictures are taken under Xvfb only (REPAIRDESK_SETTLEMENT_SCREENSHOTS)";
    if (is_postgresql()) GTEST_SKIP() << "one engine is enough for pictures";
    folder = out;
    fs::create_directories(folder);
    // The boxes are to be shown, not answered.
    answer_boxes = false;
    save_case::SetUp();
  }
  // The screen's pixels of a top-level widget, frame included.
  void shoot(QWidget* w, const std::string& name) {
    forms::testing::pump();
    QApplication::processEvents();
    const QRect r = w->frameGeometry();
    const QPixmap p = w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    EXPECT_TRUE(p.save(QString::fromStdString((folder / (name + ".png")).string()))) << name;
  }
  void shoot(forms::window& w, const std::string& name) {
    forms::testing::pump();
    EXPECT_TRUE(forms::testing::screenshot(w, folder / (name + ".png"))) << name;
  }
  // The next message boxes, one after the other, are photographed (an empty name: not) and
  // answered: Yes, or the box's default button. The poll ends with the last.
  void boxes_then(std::vector<std::pair<std::string, bool>> boxes) {
    auto* poll = new QTimer;
    poll->setInterval(50);
    auto next = std::make_shared<std::size_t>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll, boxes, next] {
      // A box answered already may still be the modal widget, or the next box may take its place.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || box->property("answered").toBool()) return;
      box->setProperty("answered", true);
      const auto [name, yes] = boxes[(*next)++];
      if (*next == boxes.size()) {
        poll->stop();
        poll->deleteLater();
      }
      if (!name.empty()) shoot(box, name);
      QAbstractButton* b = box->defaultButton();
      for (QAbstractButton* c : box->buttons())
        if (yes && box->buttonRole(c) == QMessageBox::YesRole) b = c;
      if (!b) b = box->buttons().front();
      b->click();
    });
    poll->start();
  }
  fs::path folder;
};

TEST_P(SettlementScreens, TheOrderItsQuestionsTheChooserAndThePayment) {
  fill_order(*w, "川A12345");
  w->dw_1->set_item(1, "khcode", forms::value("KH-250101-0001-0001"));
  shoot(*w, "order_before_save");
  ASSERT_EQ(save(*w), 1);
  // An edit, then 保存: the approval question answered Yes, the approval's box, the follow-up
  // question answered No.
  w->dw_1->set_item(1, "lxr", forms::value("王五"));
  boxes_then({{"box_approval_question", true}, {"box_approved", false}, {"box_follow_up_question", false}});
  w->post_event("ue_save");
  forms::testing::pump();
  shoot(*w, "order_approved");
  // 打印: the chooser with the thirteen layouts.
  when_opened chooser("win_report_choose_ckdj", [this](forms::window& c) {
    shoot(c, "print_chooser");
    forms::close(&c);
  });
  w->trigger_event("ue_print");
  forms::testing::pump();
  EXPECT_EQ(chooser.runs(), 1);
  // The posting: the payment window with the order's amount, paid in full.
  when_opened payment("w_repair_check_jsd_fukuan", [this](forms::window& p) {
    shoot(p, "payment_window");
    if (static_cast<w_repair_check_jsd_fukuan&>(p).of_answer("1") != 1) forms::close(&p);
  });
  // Its two saves show their boxes: photographed once.
  boxes_then({{"box_saved", false}, {"", false}});
  w->trigger_event("ue_fukuan");
  forms::testing::pump();
  EXPECT_EQ(payment.runs(), 1);
  shoot(*w, "order_paid");
}

FORMS_DATABASE_TEST_SUITE(SettlementScreens);

}  // namespace
