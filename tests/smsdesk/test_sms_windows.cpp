// The two SMS windows, opened by their class names on both engines against the in-process
// gateway: the opening with the hand-over, the account and the starting text; the character
// counter; sending and the balance query in their call orders with every box; closing three ways.
#include <gtest/gtest.h>

#include <Qt>
#include <chrono>

#include "appcore/globals/globals.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "smsdesk/w_sms_main_customer.h"
#include "smsdesk/w_sms_main_new.h"
#include "tests/smsdesk/sms_fixture.h"

namespace {

using forms::testing::message_script;
using smsapi_testing::test_gateway;
using sms_test::gateway_password;
using sms_test::gateway_user;

// The starting text of w_sms_main_customer. It is 12 characters long, which the counter test
// relies on.
const std::string prompt = "请输入您要发送的短信内容";

// Starts each test with a readable account and no hand-over. The hand-over lives in global
// variables that outlast a test, so they are cleared on both sides of it.
class SmsWindows : public sms_test::sms_db_test {
 protected:
  void SetUp() override {
    sms_db_test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The blanks around the user are stored on purpose: the windows must show the name, and send
    // it to the gateway, without them.
    store_encrypted(" " + gateway_user + " ", gateway_password);
    is_电话号码 = "";
    is_shoujicount = 0;
    is_预约车主姓名 = "";
    is_预约时间 = forms::datetime();
  }
  void TearDown() override {
    is_电话号码 = "";
    is_shoujicount = 0;
    sms_db_test::TearDown();
  }
  // Runs `drive` on an open window of the class.
  template <class W>
  void with(const std::function<void(W&)>& drive) {
    // The window is opened by its name, as the program does it, and then cast to its class. The
    // assertion leaves only this callback, and with_window still closes the window.
    with_window(W::static_class_name(), [&](forms::window& w) {
      auto* sms = dynamic_cast<W*>(&w);
      ASSERT_NE(sms, nullptr);
      drive(*sms);
    });
  }
  bool on_sqlite() const { return GetParam() == "sqlite"; }
};

TEST_P(SmsWindows, BothOpenWithTheHandOverTheAccountAndTheirText) {
  struct opening {
    const char* class_name;
    std::string title;
    std::string text;
  };
  is_预约车主姓名 = "张三";
  is_预约时间 = forms::datetime(forms::date(2025, 1, 2), forms::time(9, 30, 0));
  // Both windows get the same hand-over, but only w_sms_main_new builds its text from the name and
  // the time; the other starts with the prompt.
  const opening cases[] = {
      {"w_sms_main_new", "预约修车短信发送",
       "张三您好，您预约的修车时间为：2025-01-02 09:30:00，请提前10分钟到我店准备，谢谢！"},
      {"w_sms_main_customer", "短信发送", prompt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.class_name);
    // The outer blanks must be gone in the field, while the trailing ";" stays.
    is_电话号码 = "  13800000001;13900000002;  ";
    is_shoujicount = 2;
    with_window(c.class_name, [&](forms::window& w) {
      auto& s = dynamic_cast<sms_send_window&>(w);
      EXPECT_EQ(w.title(), c.title);
      EXPECT_EQ(s.st_5->text(), c.title);
      EXPECT_EQ(w.windowtype(), forms::window_type::response);
      EXPECT_EQ(s.sle_mobile->text(), "13800000001;13900000002;");
      EXPECT_EQ(s.st_6->text(), "2");
      EXPECT_EQ(s.sle_user_name->text(), gateway_user);
      EXPECT_EQ(s.mle_text->text(), c.text);
      // The label as it stands before the first timer event: it says 0 although the text is
      // already there.
      EXPECT_EQ(s.st_prompt_bytes->text(), "短信字数字数: 0 / 70");
      EXPECT_DOUBLE_EQ(w.timer_interval(), 0.2);
      EXPECT_FALSE(s.sle_user_pass->visible());
      EXPECT_EQ(s.sle_user_pass->text(), "");
      // "cret" is a piece of the gateway password without blanks or signs, so it would be found
      // even where the rest is escaped.
      EXPECT_EQ(sms_test::all_control_texts(w).find("cret"), std::string::npos);
      EXPECT_EQ(w.control_list().size(), 17u);
      // The picture names carry no engine, so the pictures are taken on one of the two only.
      if (on_sqlite()) {
        s.mle_text->set_text(c.text + "\r\n第二行");
        forms::testing::fire_timer(w);
        sms_test::save_screenshot(w, c.class_name);
      }
    });
    // Closing ended the hand-over.
    EXPECT_EQ(is_电话号码, "");
    EXPECT_EQ(is_shoujicount, 0);
  }
}

TEST_P(SmsWindows, AnAppointmentTimeNeverSetIsLeftForTheUserToType) {
  // Pairs a time with the text it must give. Midnight has a case of its own, because a time of
  // 00:00:00 on a real date must not be taken for one that was never set.
  struct time_case {
    const char* what;
    forms::datetime when;
    const char* shown;  // after "修车时间为："
  };
  const time_case cases[] = {
      {"never set (the empty date)", forms::datetime(), ""},
      {"set", forms::datetime(forms::date(2025, 1, 2), forms::time(9, 30, 0)), "2025-01-02 09:30:00"},
      {"set to midnight", forms::datetime(forms::date(2025, 1, 2), forms::time(0, 0, 0)), "2025-01-02 00:00:00"},
  };
  for (const time_case& c : cases) {
    SCOPED_TRACE(c.what);
    is_预约时间 = c.when;
    with<w_sms_main_new>([&](w_sms_main_new& w) {
      // The owner's name is empty here, so the text starts directly with the greeting.
      EXPECT_EQ(w.mle_text->text(),
                std::string("您好，您预约的修车时间为：") + c.shown + "，请提前10分钟到我店准备，谢谢！");
      EXPECT_EQ(w.sle_mobile->text(), "");
      EXPECT_EQ(w.st_6->text(), "0");
    });
  }
}

TEST_P(SmsWindows, TheCounterCountsUtf16UnitsOfTheText) {
  struct count_case {
    std::string text;
    const char* label;
  };
  // fill("汉", 140) gives 70 characters and 142 gives 71, as fill counts each of them as two. The
  // line break in "a\r\nb" counts as two units, which makes 4 with the letters. Full-width
  // punctuation counts as one each.
  const count_case cases[] = {
      {"", "字数: 0 / 70"},
      {prompt, "字数: 12 / 70"},
      {forms::fill("汉", 140), "字数: 70 / 70"},
      {forms::fill("汉", 142), "字数: 71 / 70"},  // nothing stops at 70
      {"a\r\nb", "字数: 4 / 70"},
      {"ab12 ,.", "字数: 7 / 70"},
      {"全角，标点。", "字数: 6 / 70"},
  };
  with<w_sms_main_customer>([&](w_sms_main_customer& w) {
    EXPECT_EQ(w.st_prompt_bytes->text(), "短信字数字数: 0 / 70");
    // Setting the text does not touch the label; only the timer event counts anew. It also changes
    // the label's wording from its starting form.
    ASSERT_TRUE(forms::testing::fire_timer(w));
    EXPECT_EQ(w.st_prompt_bytes->text(), "字数: 12 / 70");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      w.mle_text->set_text(c.text);
      forms::testing::fire_timer(w);
      EXPECT_EQ(w.st_prompt_bytes->text(), c.label);
    }
  });
}

TEST_P(SmsWindows, SendingGoesToTheGatewayAsTyped) {
  is_电话号码 = "13800000001;13900000002;";
  is_shoujicount = 2;
  // Answers the message boxes and keeps each as "title|text". It has to exist before the first
  // click, or a box would wait for a user.
  message_script boxes;
  const std::string text = "您好：\r\n您的爱车保养已完成，欢迎取车。";
  with<w_sms_main_new>([&](w_sms_main_new& w) {
    w.mle_text->set_text(text);
    forms::testing::click(*w.cb_1);
    // Checked while the window is still open, so the box belongs to the click and not to the
    // closing.
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"发送短信|短信发送成功"}));
    // The window stays as it was, ready to send again.
    EXPECT_TRUE(w.is_open());
    EXPECT_EQ(w.sle_mobile->text(), "13800000001;13900000002;");
    EXPECT_EQ(w.mle_text->text(), text);
  });
  ASSERT_EQ(gateway->log().size(), 1u);
  EXPECT_EQ(gateway->log()[0].mobiles, (std::vector<std::string>{"13800000001", "13900000002"}));
  EXPECT_EQ(gateway->log()[0].text, text);
  const auto sent = gateway->last_form("v1/send");
  EXPECT_EQ(sent.at("mobile"), "13800000001;13900000002;");  // the trailing ";" goes as given
  EXPECT_EQ(sent.at("ctx"), "0");
  EXPECT_EQ(gateway->last_form("v1/session").at("user"), gateway_user);
  EXPECT_EQ(gateway->last_form("v1/session").at("password"), gateway_password);
  // One sending is one whole session: opened, used and closed again, so no session stays open
  // between clicks.
  EXPECT_EQ(gateway->requests(), (std::vector<std::string>{"v1/session", "v1/send", "v1/close"}));
  // Each number costs one message: 100 - 2 = 98.
  EXPECT_EQ(gateway->balance(gateway_user), 98);
}

// The window passes on what is in its fields without checking it. The gateway decides, and its
// answer picks the box.
TEST_P(SmsWindows, NumbersAndTextAreSentUnchangedEvenWhenEmpty) {
  message_script boxes;
  with<w_sms_main_customer>([&](w_sms_main_customer& w) {
    // Blanks the user typed stay; the prompt itself is sent when left in the field.
    w.sle_mobile->set_text(" 13800000001 ");
    forms::testing::click(*w.cb_1);
    // An empty number field still leads to a request; the box reports that there is no number.
    w.sle_mobile->set_text("");
    forms::testing::click(*w.cb_1);
    w.sle_mobile->set_text("13800000001");
    w.mle_text->set_text("");
    forms::testing::click(*w.cb_1);
  });
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"发送短信|短信发送成功", "错误|手机号码无效：没有号码", "错误|短信内容无效"}));
  // Of the three clicks only the first was accepted, with the prompt as its text.
  ASSERT_EQ(gateway->log().size(), 1u);
  EXPECT_EQ(gateway->log()[0].text, prompt);
  // The empty text did reach the gateway, so it was refused there and not in the window.
  EXPECT_EQ(gateway->last_form("v1/send").at("text"), "");
}

TEST_P(SmsWindows, TheBalance) {
  message_script boxes;
  with<w_sms_main_customer>([&](w_sms_main_customer& w) {
    forms::testing::click(*w.cb_3);
    w.sle_mobile->set_text("13800000001;13900000002");
    forms::testing::click(*w.cb_1);
    forms::testing::click(*w.cb_3);
  });
  EXPECT_EQ(boxes.summary(),
            (std::vector<std::string>{"查询余额|剩余发送量:100", "发送短信|短信发送成功", "查询余额|剩余发送量:98"}));
  // Three clicks give three sessions. The balance is asked for anew each time, which is why the
  // second query shows 98 after two numbers were sent.
  EXPECT_EQ(gateway->requests(), (std::vector<std::string>{"v1/session", "v1/balance", "v1/close", "v1/session", "v1/send",
                                                           "v1/close", "v1/session", "v1/balance", "v1/close"}));
}

TEST_P(SmsWindows, ABalanceOfZeroIsShownAsZero) {
  // Replaces the fixture's gateway by one whose account is used up. The new one has its own
  // address, so the settings have to be written again before a window opens.
  gateway = std::make_unique<test_gateway>(std::vector<smsapi_testing::account>{{gateway_user, gateway_password, 0}},
                                           forms::testing::home_dir() / "gateway0.jsonl");
  write_settings();
  message_script boxes;
  // Zero is a valid answer and must not be taken for a failed query.
  with<w_sms_main_new>([&](w_sms_main_new& w) { forms::testing::click(*w.cb_3); });
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"查询余额|剩余发送量:0"}));
}

// Each case breaks one thing and then tries the sending and the balance in separate windows. The
// list of requests shows how far the sending got: "v1/close" may appear only when "v1/session"
// succeeded.
TEST_P(SmsWindows, FailuresShowTheirBoxAndCloseOnlyAnOpenedSession) {
  struct failure {
    const char* name;
    std::function<void()> arrange;
    std::string mobile;
    std::vector<std::string> send_boxes, balance_boxes;
    std::vector<std::string> requests;  // of the send
  };
  // The first three cases fail at the sign-in with one request. A refused connection or a missing
  // address leaves no request at all. The invalid number fails after the sign-in, so its session
  // is closed and the balance query still works.
  const failure cases[] = {
      {"wrong password", [this] { store_encrypted(gateway_user, "wrong"); }, "13800000001",
       {"不能创建短信接口|错误"}, {"不能创建短信接口|错误"}, {"v1/session"}},
      {"no row 101: empty account values", [this] { remove_row(); }, "13800000001",
       {"不能创建短信接口|错误"}, {"不能创建短信接口|错误"}, {"v1/session"}},
      {"a stored password that cannot be read", [this] { sms_test::fs::remove(key_file()); }, "13800000001",
       {"不能创建短信接口|错误"}, {"不能创建短信接口|错误"}, {"v1/session"}},
      {"gateway stopped", [this] { gateway->set_fault(test_gateway::fault::refuse); }, "13800000001",
       {"不能创建短信接口|错误"}, {"不能创建短信接口|错误"}, {}},
      {"no gateway address", [this] { write_settings({}, false); }, "13800000001",
       {"不能创建短信接口|错误"}, {"不能创建短信接口|错误"}, {}},
      {"invalid number", [] {}, "13800000001;12345", {"错误|手机号码无效：12345"}, {"查询余额|剩余发送量:100"},
       {"v1/session", "v1/send", "v1/close"}},
      {"the gateway's error", [this] { gateway->error_reply(503, "BUSY", "网关繁忙，请稍后再试"); }, "13800000001",
       {"不能创建短信接口|错误"}, {"不能创建短信接口|错误"}, {"v1/session"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the case before: account, key, gateway and settings are made new, so no fault or list
    // of requests is carried over.
    store_encrypted(gateway_user, gateway_password);
    gateway = std::make_unique<test_gateway>(std::vector<smsapi_testing::account>{{gateway_user, gateway_password, 100}},
                                             forms::testing::home_dir() / "failures.jsonl");
    write_settings();
    // Has to come after the settings, which one case overwrites, and before the window opens,
    // because the account is read at the opening.
    c.arrange();
    message_script send_boxes;
    with<w_sms_main_customer>([&](w_sms_main_customer& w) {
      w.sle_mobile->set_text(c.mobile);
      forms::testing::click(*w.cb_1);
      EXPECT_EQ(send_boxes.summary(), c.send_boxes);
      // Compared before the balance query, which would add its own requests to the list.
      EXPECT_EQ(gateway->requests(), c.requests);
      EXPECT_EQ(w.sle_mobile->text(), c.mobile);
      EXPECT_EQ(w.mle_text->text(), prompt);
    });
    message_script balance_boxes;
    with<w_sms_main_customer>([&](w_sms_main_customer& w) { forms::testing::click(*w.cb_3); });
    EXPECT_EQ(balance_boxes.summary(), c.balance_boxes);
    // A refused sending must leave no message in the gateway's log, not even for the valid number
    // that stands beside the invalid one.
    EXPECT_TRUE(gateway->log().empty());
  }
}

TEST_P(SmsWindows, AGatewayThatDoesNotAnswerFailsAfterTheWait) {
  message_script boxes;
  with<w_sms_main_customer>([&](w_sms_main_customer& w) {
    w.sle_mobile->set_text("13800000001");
    // A query that works comes first, so the failure after it is due to the hanging gateway and
    // not to the account or the address.
    forms::testing::click(*w.cb_3);
    gateway->set_fault(test_gateway::fault::hang);
    // The steady clock is not moved by changes of the system time.
    const auto start = std::chrono::steady_clock::now();
    forms::testing::click(*w.cb_1);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower limit leaves 100 ms for timers that end early. The upper one shows that there is a
    // single wait, as a second try of 2 seconds would bring it to about 4000 ms.
    EXPECT_GE(waited, std::chrono::milliseconds(1900));  // [sms] timeout = 2
    EXPECT_LT(waited, std::chrono::milliseconds(3000));
  });
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"查询余额|剩余发送量:100", "不能创建短信接口|错误"}));
}

TEST_P(SmsWindows, TheRowIsReadOnceAtOpeningAndAFailedReadShowsNothing) {
  message_script boxes;
  // Hits the next statement on the connection, which is the window's read of row 101 at its
  // opening. Another statement in between would use the failure up.
  forms::sqlca().fail_next_statement("connection lost");
  with<w_sms_main_new>([&](w_sms_main_new& w) {
    EXPECT_EQ(w.sle_user_name->text(), "");
    forms::testing::click(*w.cb_3);  // empty account values go to the gateway
  });
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"不能创建短信接口|错误"}));
  // The window opens in spite of the failed read, and the click still asks the gateway, with both
  // values empty.
  EXPECT_EQ(gateway->last_form("v1/session").at("user"), "");
  EXPECT_EQ(gateway->last_form("v1/session").at("password"), "");
  // A change made while the window is open counts from the next opening.
  with<w_sms_main_new>([&](w_sms_main_new& w) {
    // The new row would be refused by the gateway. The balance of 100 shows that the window goes
    // on with the account it read when it opened.
    store_row("someone else", "x");
    forms::testing::click(*w.cb_3);
  });
  EXPECT_EQ(boxes.summary().back(), "查询余额|剩余发送量:100");
}

TEST_P(SmsWindows, ClosingAnyWayEndsTheHandOver) {
  // One way to close, for either window, since both share the class sms_send_window.
  struct closing {
    const char* name;
    std::function<void(sms_send_window&)> close;
  };
  const closing ways[] = {
      {"取消关闭", [](sms_send_window& w) { forms::testing::click(*w.cb_2); }},
      {"the close box", [](sms_send_window& w) { forms::close(&w); }},
      {"Esc", [](sms_send_window& w) {
         // The key is pressed with the focus in an entry field, so the test shows that the field
         // does not keep Esc for itself.
         w.sle_mobile->setfocus();
         forms::testing::press_key(w, Qt::Key_Escape);
       }},
  };
  for (const char* class_name : {"w_sms_main_new", "w_sms_main_customer"}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(class_name) + " / " + way.name);
      // Set again for every round, because the closing before has cleared it.
      is_电话号码 = "13800000001;";
      is_shoujicount = 1;
      bool closed = false;
      with_window(class_name, [&](forms::window& w) {
        EXPECT_EQ(dynamic_cast<sms_send_window&>(w).st_6->text(), "1");
        forms::ref<forms::window> r(&w);
        way.close(dynamic_cast<sms_send_window&>(w));
        // Lets a closing that waits in the event queue finish before its result is looked at.
        forms::testing::pump();
        // Either the window object is gone or it is still there but no longer open; both count as
        // closed. Taken down here, since with_window would close a window left open and hide the
        // difference.
        closed = !r.valid() || !r->is_open();
      });
      EXPECT_TRUE(closed);
      EXPECT_EQ(is_电话号码, "");
      EXPECT_EQ(is_shoujicount, 0);
    }
  }
  // The next opening without a hand-over shows no numbers.
  with<w_sms_main_customer>([](w_sms_main_customer& w) {
    EXPECT_EQ(w.sle_mobile->text(), "");
    EXPECT_EQ(w.st_6->text(), "0");
  });
}

TEST_P(SmsWindows, ThePasswordIsInNoControlAndNoLog) {
  // Capturing starts before the window opens, so the reading of the account is covered too.
  forms::testing::log_capture log;
  message_script boxes;
  with<w_sms_main_new>([&](w_sms_main_new& w) {
    forms::testing::click(*w.cb_3);
    // An invalid number takes the sending down its error path, where a message could carry the
    // request's data along.
    w.sle_mobile->set_text("bad");
    forms::testing::click(*w.cb_1);
    EXPECT_EQ(sms_test::all_control_texts(w).find("cret"), std::string::npos);
  });
  // One box for the balance and one for the refused number. The count proves that both paths ran,
  // without which the searches below would say little.
  EXPECT_EQ(boxes.summary().size(), 2u);
  EXPECT_EQ(forms::testing::read_file(log.file()).find("cret"), std::string::npos);
  // The gateway received the password in its sign-in form, so its log is searched as well.
  EXPECT_EQ(gateway->log_bytes().find("cret"), std::string::npos);
}

// Gives the TEST_P bodies above their engines; without it they would have no parameter to run
// with.
FORMS_DATABASE_TEST_SUITE(SmsWindows);

}  // namespace
