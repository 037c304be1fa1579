// Message boxes: answers, the default and last buttons, the log of the headless runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace {

using forms::buttons;
using forms::icon;

// Answers are positions counted from 1 within the button set. The second call is the telling one:
// its default is 3 but the script says 2, so the result 2 can only come from the script.
TEST(MessageBox, ScriptedAnswersAreThePositionsOfTheButtonsAndTheLogRecordsTheBoxes) {
  forms::testing::log_capture log;
  forms::testing::message_script boxes({1, 2, 3, 9});
  EXPECT_EQ(forms::messagebox("询问", "新增加客户自动添加到客户信息中吗?", icon::question, buttons::yes_no_cancel, 1), 1);
  EXPECT_EQ(forms::messagebox("关闭", "保存所做的改变?", icon::question, buttons::yes_no_cancel, 3), 2);
  EXPECT_EQ(forms::messagebox("", "车牌位数不够七位。", icon::exclamation, buttons::yes_no_cancel, 3), 3);
  // An answer that is no button of the box, and answers run out: the default button.
  EXPECT_EQ(forms::messagebox("关闭系统", "是否确定退出?", icon::question, buttons::yes_no, 2), 2);
  EXPECT_EQ(forms::messagebox("提示", "已审核", icon::none), 1);

  // Each entry is title and text joined by a bar, so a box without a title starts with the bar.
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"询问|新增加客户自动添加到客户信息中吗?",
                                                       "关闭|保存所做的改变?", "|车牌位数不够七位。",
                                                       "关闭系统|是否确定退出?", "提示|已审核"}));
  const auto lines = log.lines();
  // A hard stop, because the lines are indexed from here on.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], (std::vector<std::string>{"messagebox", "询问", "新增加客户自动添加到客户信息中吗?", "question",
                                                "yesnocancel"}));
  EXPECT_EQ(lines[2][1], "");
  // The box was given no icon and no button set, yet its line says information and ok: the log
  // records what a box falls back to, not empty fields.
  EXPECT_EQ(lines[4], (std::vector<std::string>{"messagebox", "提示", "已审核", "information", "ok"}));
}

// Tabs separate the fields of the log and a line break ends a record, so either one left raw in a
// box's text would break the record apart.
TEST(MessageBox, TheLogEscapesLineBreaksTabsAndBackslashes) {
  forms::testing::log_capture log;
  forms::testing::message_script boxes;
  const std::string text = "数据库连接失败！\r\n请配置数据库连接\n[ODBC]\tC:\\db";
  forms::messagebox("系统错误！", text, icon::none);
  // The raw file is read because the escapes themselves are under test.
  const std::string raw = forms::testing::read_file(log.file());
  // Doubled backslashes here are single ones in the file, while a plain \t is a real separator.
  // The one backslash of C:\db must therefore appear twice in the file, followed by the icon and
  // button fields.
  EXPECT_NE(raw.find("数据库连接失败！\\r\\n请配置数据库连接\\n[ODBC]\\tC:\\\\db\tinformation\tok\t"),
            std::string::npos)
      << raw;
  // One line, ending with the milliseconds since the start.
  EXPECT_EQ(std::count(raw.begin(), raw.end(), '\n'), 1);
  // Taken from the last separator on, so it still holds the line break that ends the record.
  const std::string ms = raw.substr(raw.rfind('\t') + 1);
  EXPECT_FALSE(ms.empty());
  // Stops one short of the end to leave out that line break.
  EXPECT_TRUE(std::all_of(ms.begin(), ms.end() - 1, [](char c) { return c >= '0' && c <= '9'; })) << ms;
  // The script keeps the text as the program passed it; the escaping belongs to the log.
  EXPECT_EQ(boxes.shown()[0].text, text);
}

// Each box uses up one line of the file, whether or not the line is a usable answer.
TEST(MessageBox, AnswersComeFromTheAnswersFileThenTheDefault) {
  forms::testing::write_file("answers.txt", "2\n\n7\n1\n");
  setenv("FORMS_ANSWERS", (forms::testing::install_dir() / "answers.txt").c_str(), 1);
  EXPECT_EQ(forms::messagebox("a", "b", icon::question, buttons::yes_no, 1), 2);
  EXPECT_EQ(forms::messagebox("a", "b", icon::question, buttons::yes_no_cancel, 3), 3) << "an empty line";
  EXPECT_EQ(forms::messagebox("a", "b", icon::question, buttons::yes_no, 1), 1) << "no such button";
  // The default is 2, so the 1 must be the fourth line: the unusable 7 was spent on the box before
  // and not offered again.
  EXPECT_EQ(forms::messagebox("a", "b", icon::question, buttons::ok_cancel, 2), 1);
  EXPECT_EQ(forms::messagebox("a", "b", icon::question, buttons::yes_no, 2), 2) << "the file has run out";
}

TEST(MessageBox, TheRealBoxGivesTheChosenButtonAndAClosedBoxCountsAsTheLast) {
  struct row {
    buttons set;
    int pick;  // 0: the box is closed without an answer
    int expected;
  };
  // The default is 1 in each call, so the 3 and the 2 of the closed boxes with several buttons
  // cannot be mistaken for it.
  const row rows[] = {{buttons::yes_no_cancel, 2, 2}, {buttons::yes_no_cancel, 0, 3}, {buttons::yes_no, 0, 2},
                      {buttons::ok, 0, 1}, {buttons::ok_cancel, 1, 1}};
  for (const row& r : rows) {
    // Set up before the call because messagebox blocks in its own event loop; the timer fires
    // inside that loop and ends it.
    QTimer::singleShot(10, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      if (r.pick == 0) {
        // Ends the dialog without a button having been clicked.
        box->reject();
      } else {
        // The buttons in the order they were added.
        const auto all = box->findChildren<QPushButton*>();
        // Buttons are found by caption; at most one in each set matches the position picked.
        for (QPushButton* b : all) {
          if ((r.pick == 1 && (b->text() == "是(&Y)" || b->text() == "确定")) ||
              (r.pick == 2 && b->text() == "否(&N)"))
            b->click();
        }
      }
    });
    EXPECT_EQ(forms::messagebox("标题", "文字", icon::question, r.set, 1), r.expected);
  }
}

class boxing_app : public forms::application {
  FORMS_CLASS(boxing_app, forms::application)
 public:
  // Both flags stay false when the program ends inside the message box.
  bool after = false, closed = false;
  void on_open(const std::string&) override {
    forms::messagebox("数据库连接错误", "请配置数据库连接", forms::stop_sign);
    // Reached only if messagebox returns.
    after = true;
  }
  void on_close() override { closed = true; }
};

TEST(MessageBox, ExitOnAMessageBoxEndsTheProgramWhenItIsLogged) {
  forms::testing::log_capture log;
  forms::testing::message_script boxes;
  // The condition names the kind of the log line and then the box's title.
  forms::automation::set_exit_on("messagebox:数据库连接错误");
  boxing_app app;
  forms::run_application(app);
  EXPECT_FALSE(app.after);
  EXPECT_FALSE(app.closed);
  EXPECT_TRUE(boxes.shown().empty()) << "the box is not shown";
  // The record is written although the box never appears, so a run ended this way still shows why.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0][1], "数据库连接错误");
}

class titled_app : public forms::application {
  FORMS_CLASS(titled_app, forms::application)
 public:
  // Set in the constructor, so the title is in place before on_open raises the error box.
  titled_app() { set_dwmessagetitle("睿岱川汽车美容快修系统V8.0"); }
  void on_open(const std::string&) override { forms::datawindow_error_box(-1, "no such table: ac_operator"); }
};

TEST(MessageBox, TheDataWindowErrorBoxCarriesTheApplicationsTitle) {
  forms::testing::message_script boxes;
  titled_app app;
  forms::run_application(app);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "睿岱川汽车美容快修系统V8.0");
  // Searched for instead of compared, which leaves the box free to put other text around the
  // message.
  EXPECT_NE(boxes.shown()[0].text.find("no such table: ac_operator"), std::string::npos);
  EXPECT_EQ(boxes.shown()[0].box_icon, forms::stop_sign);
}

}  // namespace
