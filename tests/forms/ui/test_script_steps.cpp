// The reader of scripted runs (FORMS_SCRIPT): every verb, comments and blank lines, the escapes
// of a field, and the bad lines with their messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/testing/testing.h"
#include "forms/ui/script_steps.h"

namespace {

using forms::scripted::read_script;
using forms::scripted::verb;

// One script line and the step it must become. The text holds real tabs between fields and has no
// line end, since the loop adds it.
struct good_line {
  std::string text;
  verb what;
  // The name is the verb word in lower case even where the script writes WAIT. For wait, the open
  // or close word goes into the verb value, so the target is the window class that follows it.
  std::string name, target;
  // The fields after the target, with escapes already resolved: a backslash and t become a tab, a
  // backslash and n a line feed, two backslashes one, and an unknown pair such as \q stays as
  // written.
  std::vector<std::string> args;
  // Rows that leave this out assert that the step's number stays 0. A cell row of 3 is expected
  // both here and as the text "3" in args, while sleep takes its 250 from the target field.
  long number = 0;
};

TEST(ScriptSteps, EveryVerbReadsItsFields) {
  const good_line lines[] = {
      {"wait\topen\tw_login_mr", verb::wait_open, "wait", "w_login_mr", {}},
      {"WAIT\tClose\tw_splash_mr", verb::wait_close, "wait", "w_splash_mr", {}},
      {"click\tw_login_mr.cb_1", verb::click, "click", "w_login_mr.cb_1", {}},
      {"click\tw_splash_mr", verb::click, "click", "w_splash_mr", {}},
      {"dblclick\tw_x.tab_1.tabpage_2.dw_1", verb::dblclick, "dblclick", "w_x.tab_1.tabpage_2.dw_1", {}},
      {"rclick\tw_x.dw_1", verb::rclick, "rclick", "w_x.dw_1", {}},
      {"type\tw_login_mr.sle_password\t123456", verb::type, "type", "w_login_mr.sle_password", {"123456"}},
      {"type\tw_x.sle_1\t张三 丰", verb::type, "type", "w_x.sle_1", {"张三 丰"}},
      {"type\tw_x.mle_1\tone\\ttwo\\nthree \\\\ \\q", verb::type, "type", "w_x.mle_1", {"one\ttwo\nthree \\ \\q"}},
      {"key\tw_login_mr\tEnter", verb::key, "key", "w_login_mr", {"Enter"}},
      {"key\tw_x.dw_1\tctrl+s", verb::key, "key", "w_x.dw_1", {"ctrl+s"}},
      {"key\tw_x\tF12", verb::key, "key", "w_x", {"F12"}},
      {"select\tw_login_mr.ddlb_1\t0002", verb::select, "select", "w_login_mr.ddlb_1", {"0002"}},
      {"menu\tw_main_navig_mr\t系统管理(S)/退出系统", verb::menu, "menu", "w_main_navig_mr", {"系统管理(S)/退出系统"}},
      {"popup\t插入/新行", verb::popup, "popup", "插入/新行", {}},
      {"toolbar\tw_x.dw_button\t保存", verb::toolbar, "toolbar", "w_x.dw_button", {"保存"}},
      {"cell\tw_x.dw_1\t3\tname", verb::cell, "cell", "w_x.dw_1", {"3", "name"}, 3},
      {"cellbutton\tw_x.dw_1\t1\tb_select", verb::cellbutton, "cellbutton", "w_x.dw_1", {"1", "b_select"}, 1},
      {"object\tw_x.dw_1\tt_func4", verb::object, "object", "w_x.dw_1", {"t_func4"}},
      {"screenshot\tw_login_mr\tshots/login.png", verb::screenshot, "screenshot", "w_login_mr", {"shots/login.png"}},
      {"sleep\t250", verb::sleep, "sleep", "250", {}, 250},
      {"log\tsigned in\\tas 0001", verb::log, "log", "signed in\tas 0001", {}},
      {"answer\t确定", verb::answer, "answer", "确定", {}},
      {"file\tshots/会员 提醒.xlsx", verb::file, "file", "shots/会员 提醒.xlsx", {}},
      {"quit", verb::quit, "quit", "", {}},
      {"  click \tw_x.cb_1\t\t", verb::click, "click", "w_x.cb_1", {}},  // spaces round names, tabs after
  };
  for (const good_line& l : lines) {
    SCOPED_TRACE(l.text);
    // Each row is read as a script of its own, so a failure can't come from a neighbouring line.
    const auto s = read_script(l.text + "\n");
    // The message is built only when the assertion fails, so the error is dereferenced only when
    // there is one.
    ASSERT_FALSE(s.error) << s.error->text();
    // Must be an ASSERT: it leaves the test before steps[0] is read from an empty list.
    ASSERT_EQ(s.steps.size(), 1u);
    const auto& st = s.steps[0];
    EXPECT_EQ(st.line, 1);
    EXPECT_EQ(st.what, l.what);
    EXPECT_EQ(st.name, l.name);
    EXPECT_EQ(st.target, l.target);
    EXPECT_EQ(st.args, l.args);
    EXPECT_EQ(st.number, l.number);
  }
}

TEST(ScriptSteps, CommentsBlankLinesAndLineEndsAreSkippedAndStepsKeepTheirLines) {
  const auto s = read_script(
      "\xEF\xBB\xBF# the main road\r\n"
      "\r\n"
      "wait\topen\tw_splash_mr\r\n"
      "   # indented comment\n"
      "\t\n"
      "click\tw_splash_mr.p_face");
  ASSERT_FALSE(s.error) << s.error->text();
  ASSERT_EQ(s.steps.size(), 2u);
  EXPECT_EQ(s.steps[0].line, 3);
  // An exact match also shows that the carriage return did not end up in the target.
  EXPECT_EQ(s.steps[0].target, "w_splash_mr");
  EXPECT_EQ(s.steps[1].line, 6);
  EXPECT_EQ(s.steps[1].target, "w_splash_mr.p_face");
}

// A faulty line with the message it must give. The verb and target are the first two fields as
// written, so a bad wait reports "open" as its target and not the window class. Text that is not
// UTF-8 leaves both empty.
struct bad_line {
  std::string text, message, verb, target;
};

TEST(ScriptSteps, ABadLineIsAnErrorNamingItsLineAndNoStepRuns) {
  // The rows pin the exact wording, so changing a message in the reader means changing it here.
  // Some lines could fail in more than one way: "click", an empty field and then w_x reports the
  // missing target, not the extra field.
  const bad_line lines[] = {
      {"clik\tw_x.cb_1", "unknown verb “clik”", "clik", "w_x.cb_1"},
      {"\tw_x.cb_1", "unknown verb “”", "", "w_x.cb_1"},
      {"click", "click needs a target", "click", ""},
      {"click\t\tw_x", "click needs a target", "click", ""},
      {"type\tw_x.sle_1", "type needs a text", "type", "w_x.sle_1"},
      {"wait\topen", "wait needs a window class", "wait", "open"},
      {"wait\topne\tw_x", "wait takes open or close, not “opne”", "wait", "opne"},
      {"wait\topen\tw_x.cb_1", "wait needs a window class, not “w_x.cb_1”", "wait", "open"},
      {"cell\tw_x.dw_1\t2", "cell needs a column", "cell", "w_x.dw_1"},
      {"cell\tw_x.dw_1\t0\tname", "the row is a number from 1, not “0”", "cell", "w_x.dw_1"},
      {"cell\tw_x.dw_1\ttwo\tname", "the row is a number from 1, not “two”", "cell", "w_x.dw_1"},
      {"cell\tw_x\t1\tname", "the target is <window class>.<control>, not “w_x”", "cell", "w_x"},
      {"toolbar\tw_x\t保存", "the target is <window class>.<control>, not “w_x”", "toolbar", "w_x"},
      {"click\tw_x..cb_1", "the target is <window class> or <window class>.<control>, not “w_x..cb_1”", "click",
       "w_x..cb_1"},
      {"click\tw x", "the target is <window class> or <window class>.<control>, not “w x”", "click", "w x"},
      {"key\tw_x\tShift+Tab", "unknown key “Shift+Tab”", "key", "w_x"},
      {"key\tw_x\tF13", "unknown key “F13”", "key", "w_x"},
      {"key\tw_x\tCtrl+", "unknown key “Ctrl+”", "key", "w_x"},
      {"menu\tw_x\t系统//退出", "an empty caption in the menu path", "menu", "w_x"},
      {"menu\tw_x.m_1\t系统", "menu needs a window class, not “w_x.m_1”", "menu", "w_x.m_1"},
      {"sleep\tsoon", "sleep takes milliseconds, not “soon”", "sleep", "soon"},
      {"sleep\t-5", "sleep takes milliseconds, not “-5”", "sleep", "-5"},
      // A tab typed into a text splits it: the text must write it \t.
      {"type\tw_x.mle_1\tone\ttwo", "too many fields for type (a tab inside a field is written \\t)", "type", "w_x.mle_1"},
      {"quit\tnow", "too many fields for quit (a tab inside a field is written \\t)", "quit", "now"},
      {"log\tbad \xC3(", "the text is not UTF-8", "", ""},
  };
  for (const bad_line& l : lines) {
    SCOPED_TRACE(l.text);
    const auto s = read_script("# first\nwait\topen\tw_x\n" + l.text + "\nquit\n");
    // Stops here when the line was wrongly accepted, because the checks below dereference the
    // error.
    ASSERT_TRUE(s.error);
    EXPECT_TRUE(s.steps.empty());
    EXPECT_EQ(s.error->line, 3);
    EXPECT_EQ(s.error->message, l.message);
    EXPECT_EQ(s.error->text(), "line 3: " + l.message);
    EXPECT_EQ(s.error->verb, l.verb);
    EXPECT_EQ(s.error->target, l.target);
  }
}

TEST(ScriptSteps, AFileThatCannotBeReadIsAnErrorOfTheFile) {
  const auto missing = forms::scripted::read_script_file(forms::testing::install_dir() / "none.script");
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.error->line, 0);
  EXPECT_NE(missing.error->text().find("none.script cannot be read"), std::string::npos);
  // The same folder and reader with a file that exists, so the failure above comes from the
  // missing file and not from the path.
  forms::testing::write_file("road.script", "wait\topen\tw_x\nclick\tw_x.cb_1\n");
  const auto road = forms::scripted::read_script_file(forms::testing::install_dir() / "road.script");
  ASSERT_FALSE(road.error);
  EXPECT_EQ(road.steps.size(), 2u);
}

}  // namespace
