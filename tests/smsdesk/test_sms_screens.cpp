// Pictures of the SMS windows and their message boxes as the X server shows them, for looking at:
// run under Xvfb by the test sms_screenshots_under_xvfb (REPAIRDESK_SMS_SCREENSHOTS names the
// folder); skipped otherwise. The boxes are real ones, photographed and then closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "appcore/globals/globals.h"
#include "baselib/w_sys_sms_setup.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "smsdesk/w_sms_main_customer.h"
#include "smsdesk/w_sms_main_new.h"
#include "tests/smsdesk/sms_fixture.h"

namespace {

using sms_test::gateway_password;
using sms_test::gateway_user;

// Takes pictures from the screen itself, so window frames and real message boxes are on them. A
// box blocks the click that opens it; box_then therefore has to be called before that click.
class SmsScreens : public sms_test::sms_db_test {
 protected:
  void SetUp() override {
    const char* out = std::getenv("REPAIRDESK_SMS_SCREENSHOTS");
    // Checked before the base SetUp, so a skipped run builds no database and starts no gateway. An
    // empty variable counts as unset.
    if (!out || !*out || QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "pictures are taken under Xvfb only (REPAIRDESK_SMS_SCREENSHOTS)";
    folder = out;
    sms_test::fs::create_directories(folder);
    sms_db_test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    store_encrypted(gateway_user, gateway_password);
  }
  // The screen's pixels of a top-level widget, frame included.
  void shoot(QWidget* w, const std::string& name) {
    // Outstanding events are handled first, or the screen could still show the state before the
    // last change.
    forms::testing::pump();
    QApplication::processEvents();
    const QRect r = w->frameGeometry();
    // Window 0 stands for the whole screen, from which the rectangle of the window and its frame
    // is cut.
    const QPixmap p = w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    EXPECT_TRUE(p.save(QString::fromStdString((folder / (name + ".png")).string())));
  }
  void shoot(forms::window& w, const std::string& name) { shoot(w.widget()->window(), name); }
  // The next message box is photographed and answered with its default button.
  void box_then(const std::string& name) {
    auto* poll = new QTimer;
    poll->setInterval(50);
    // The timer fires inside the box's own event loop, while the click that opened the box is
    // still waiting. Every 50 ms it looks for a visible box and otherwise does nothing.
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll, name] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      // Stopped before the picture is taken: shoot handles events, and another tick would start on
      // the same box again.
      poll->stop();
      poll->deleteLater();
      shoot(box, name);
      // A box without a default button gets its first one clicked, so it cannot stay open and hold
      // up the test.
      if (box->defaultButton())
        box->defaultButton()->click();
      else
        box->buttons().front()->click();
    });
    poll->start();
  }
  sms_test::fs::path folder;
};

TEST_P(SmsScreens, TheWindowsAndTheirBoxes) {
  // The windows take the hand-over from these globals when they open, so they are set first.
  is_电话号码 = "13800000001;13900000002;";
  is_shoujicount = 2;
  is_预约车主姓名 = "张三";
  is_预约时间 = forms::datetime(forms::date(2025, 1, 2), forms::time(9, 30, 0));
  with_window("w_sms_main_new", [&](forms::window& win) {
    auto& w = dynamic_cast<w_sms_main_new&>(win);
    w.mle_text->set_text(w.mle_text->text() + "\r\n地址：成都市武侯区一路1号");
    // Runs the timer event by hand, so the character counter on the picture fits the text just
    // set.
    forms::testing::fire_timer(w);
    shoot(w, "w_sms_main_new");
    box_then("box_send_success");
    forms::testing::click(*w.cb_1);
    w.sle_mobile->set_text("13800000001;12345");
    box_then("box_invalid_number");
    forms::testing::click(*w.cb_1);
  });
  with_window("w_sms_main_customer", [&](forms::window& win) {
    auto& w = dynamic_cast<w_sms_main_customer&>(win);
    w.sle_mobile->set_text("13800000001");
    w.mle_text->set_text("会员卡到期提醒：\r\n您的会员卡将于本月底到期，欢迎续卡。");
    forms::testing::fire_timer(w);
    shoot(w, "w_sms_main_customer");
    box_then("box_balance");
    forms::testing::click(*w.cb_3);
    // The fault lasts until it is taken back below, and makes the next session fail to open.
    gateway->set_fault(smsapi_testing::test_gateway::fault::refuse);
    box_then("box_cannot_open");
    forms::testing::click(*w.cb_1);
    gateway->set_fault(smsapi_testing::test_gateway::fault::none);
  });
  with_window("w_sys_sms_setup", [&](forms::window& win) {
    auto& w = dynamic_cast<w_sys_sms_setup&>(win);
    w.sle_password->set_text("new password");
    w.sle_gateway->set_text("http://sms.example.com/cgi/");
    shoot(w, "w_sys_sms_setup");
    box_then("box_setup_http_refused");
    forms::testing::click(*w.cb_save);
    // Port 1 of the local machine, where normally nothing listens, so the test button gets its
    // failure quickly.
    w.sle_gateway->set_text("https://127.0.0.1:1/cgi/");
    box_then("box_setup_test_failed");
    forms::testing::click(*w.cb_test);
    box_then("box_setup_close_question");  // the default, Cancel, keeps it open
    forms::testing::click(*w.cb_close);
    // with_window closes the window next, with no box_then waiting. The changed fields are put
    // back first, since a close question would find nobody to answer it.
    w.sle_password->set_text("");
    w.sle_gateway->set_text(gateway->base());
  });
}

// One engine only: the picture names carry no engine, so a second run would write over the first
// one's files.
INSTANTIATE_TEST_SUITE_P(db, SmsScreens, ::testing::Values(std::string("sqlite")), forms::testing::engine_case_name);

}  // namespace
