// The SMS road as a user takes it, in a demo installation against the reference gateway on
// 127.0.0.1: sign in, the home sheet's 系统管理 → 短信帐号设置 (account, password, address, 保存,
// 测试), → 短信发送 (two numbers, a text with a line break, the balance), a wrong password, an
// invalid number, the gateway stopped; then the reminders window's hand-over to w_sms_main_new.
// The password never reaches the program's log, its output or the gateway's log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fcntl.h>

#include "appcore/globals/globals.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/w_back_splash_mr.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "baselib/w_sys_sms_setup.h"
#include "smsapi/testing/reference_gateway.h"
#include "smsdesk/w_sms_main_customer.h"
#include "smsdesk/w_sms_main_new.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

using forms::testing::message_script;
using forms::testing::when_opened;

const std::string password = "Kw8 &+%=9q";

class SmsScenario : public frame_test::demo_test {
 protected:
  void SetUp() override {
    demo_test::SetUp();
    if (HasFatalFailure()) return;
    gateway = std::make_unique<smsapi_testing::reference_gateway>(
        std::vector<smsapi_testing::account>{{"shop", password, 100}}, forms::testing::home_dir() / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".jsonl"));
    frame_test::write_settings("[sms]\ngateway =\ntimeout = 3\nconnect_timeout = 1\n");
    frame_test::sign_in("0001", "演示员");
    frame = forms::open<w_main_navig_mr>();
    ASSERT_TRUE(frame.valid());
    home = forms::last_instance<w_back_splash_mr>();
    ASSERT_TRUE(home.valid());
    forms::testing::pump();
  }
  void TearDown() override {
    gateway.reset();
    demo_test::TearDown();
  }
  // 短信帐号设置 from the home sheet, driven by `drive`, then closed.
  void settings(const std::function<void(w_sys_sms_setup&)>& drive) {
    EXPECT_EQ(home->of_select_menufunction_center("0812"), 1);
    forms::testing::pump();
    const auto open = frame_test::windows_of("w_sys_sms_setup");
    ASSERT_EQ(open.size(), 1u);
    auto& w = dynamic_cast<w_sys_sms_setup&>(*open[0]);
    drive(w);
    forms::close(&w);
    forms::testing::pump();
  }
  // 短信发送 from the home sheet (a modal window).
  void send_window(const std::function<void(w_sms_main_customer&)>& drive) {
    bool ran = false;
    when_opened hook("w_sms_main_customer", [&](forms::window& w) {
      ran = true;
      drive(dynamic_cast<w_sms_main_customer&>(w));
      forms::close(&w);
    });
    EXPECT_EQ(home->of_select_menufunction_center("0816"), 1);
    forms::testing::pump();
    EXPECT_TRUE(ran);
  }
  std::unique_ptr<smsapi_testing::reference_gateway> gateway;
  forms::ref<w_main_navig_mr> frame;
  forms::ref<w_back_splash_mr> home;
};

TEST_F(SmsScenario, FromTheSettingsToSentMessagesAndBack) {
  // The demo database comes with the account row.
  std::optional<std::string> user, stored;
  ASSERT_EQ(forms::sqlca().select_into("SELECT smsuser, smspassword FROM table_sms WHERE id = 101", {user, stored}), 0);
  EXPECT_EQ(user, "demo");
  EXPECT_EQ(stored.value_or(""), "");

  // Standard output and error go to a file for the run, to be searched for the password.
  const auto output = forms::testing::home_dir() / "output.txt";
  std::fflush(nullptr);
  const int fd = ::open(output.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  const int saved_out = ::dup(1), saved_err = ::dup(2);
  ::dup2(fd, 1);
  ::dup2(fd, 2);
  forms::testing::log_capture log;

  message_script boxes;
  settings([&](w_sys_sms_setup& w) {
    EXPECT_EQ(w.sle_user->text(), "demo");
    w.sle_user->set_text("shop");
    w.sle_password->set_text(password);
    w.sle_gateway->set_text(gateway->base());
    forms::testing::click(*w.cb_save);
    forms::testing::click(*w.cb_test);
  });
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|保存成功", "查询余额|剩余发送量:100"}));
  ASSERT_EQ(forms::sqlca().select_into("SELECT smspassword FROM table_sms WHERE id = 101", {stored}), 0);
  EXPECT_NE(stored, password);
  EXPECT_EQ(stored->rfind("sb1:", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "private" / "sms.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const std::string text = "张先生您好：\r\n您的爱车已保养完毕，欢迎取车。";
  send_window([&](w_sms_main_customer& w) {
    EXPECT_EQ(w.sle_user_name->text(), "shop");
    w.sle_mobile->set_text("13800000001;13900000002");
    w.mle_text->set_text(text);
    forms::testing::click(*w.cb_1);
    forms::testing::click(*w.cb_3);
    w.sle_mobile->set_text("13800000001;12345");
    forms::testing::click(*w.cb_1);
  });
  ASSERT_EQ(gateway->log().size(), 1u);
  EXPECT_EQ(gateway->log()[0].mobiles, (std::vector<std::string>{"13800000001", "13900000002"}));
  EXPECT_EQ(gateway->log()[0].text, text);

  // A wrong password saved, then the right one again.
  settings([&](w_sys_sms_setup& w) {
    w.sle_password->set_text("wrong");
    forms::testing::click(*w.cb_save);
  });
  send_window([](w_sms_main_customer& w) { forms::testing::click(*w.cb_1); });
  settings([&](w_sys_sms_setup& w) {
    w.sle_password->set_text(password);
    forms::testing::click(*w.cb_save);
  });
  // The gateway stopped.
  gateway->stop();
  send_window([](w_sms_main_customer& w) { forms::testing::click(*w.cb_3); });

  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{
                                 "提示|保存成功", "查询余额|剩余发送量:100",
                                 "发送短信|短信发送成功", "查询余额|剩余发送量:98", "错误|手机号码无效：12345",
                                 "提示|保存成功", "不能创建短信接口|错误",
                                 "提示|保存成功", "不能创建短信接口|错误"}));

  std::fflush(nullptr);
  ::dup2(saved_out, 1);
  ::dup2(saved_err, 2);
  ::close(saved_out);
  ::close(saved_err);
  ::close(fd);
  for (const std::string& where : {forms::testing::read_file(output), forms::testing::read_file(log.file()), gateway->log_bytes(),
                                   forms::testing::read_file(dir / "repairdesk.ini")}) {
    EXPECT_EQ(where.find("Kw8"), std::string::npos) << where;
  }
  // The program's log has every box, and each window's opening and closing.
  int opened = 0;
  for (const auto& line : log.lines())
    if (line.size() > 1 && line[0] == "open" && (line[1] == "w_sys_sms_setup" || line[1] == "w_sms_main_customer")) ++opened;
  EXPECT_EQ(opened, 6);
}

TEST_F(SmsScenario, TheRemindersWindowHandsItsNumbersOver) {
  message_script boxes;
  settings([&](w_sys_sms_setup& w) {
    w.sle_user->set_text("shop");
    w.sle_password->set_text(password);
    w.sle_gateway->set_text(gateway->base());
    forms::testing::click(*w.cb_save);
  });
  // As the reminders window's 短信发送 does: the numbers of its list, each followed by ";".
  is_电话号码 = "13800000001;13900000002;";
  is_shoujicount = 2;
  bool ran = false;
  when_opened hook("w_sms_main_new", [&](forms::window& win) {
    ran = true;
    auto& w = dynamic_cast<w_sms_main_new&>(win);
    EXPECT_EQ(w.sle_mobile->text(), "13800000001;13900000002;");
    EXPECT_EQ(w.st_6->text(), "2");
    forms::testing::click(*w.cb_1);
    forms::testing::click(*w.cb_2);
  });
  forms::open("w_sms_main_new");
  forms::testing::pump();
  EXPECT_TRUE(ran);
  EXPECT_EQ(boxes.summary().back(), "发送短信|短信发送成功");
  EXPECT_EQ(is_电话号码, "");
  EXPECT_EQ(is_shoujicount, 0);
  ASSERT_EQ(gateway->log().size(), 1u);
  EXPECT_EQ(gateway->log()[0].mobiles, (std::vector<std::string>{"13800000001", "13900000002"}));
  EXPECT_EQ(gateway->log()[0].text.rfind("您好，您预约的修车时间为：", 0), 0u);
}

}  // namespace
