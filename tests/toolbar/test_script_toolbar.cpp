// The toolbar step of scripted runs: the button whose caption starts with the text is clicked at
// its place in the owner-drawn bar, and its event reaches the host; a button that is not there,
// hidden or disabled is the step's error.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "forms/testing/ui_testing.h"
#include "forms/ui/script_runner.h"
#include "tests/toolbar/toolbar_fixture.h"

namespace tbtest {
namespace {

class ScriptToolbar : public ToolbarTest {
 protected:
  void TearDown() override {
    forms::scripted::reset();
    ToolbarTest::TearDown();
  }
  // Runs the script on a bar of 保存, a separator, 审核单 and a disabled 删除; the step lines.
  std::vector<std::vector<std::string>> run(const std::string& text, int timeout_ms = 3000) {
    forms::testing::log_capture log;
    const auto s = forms::scripted::read_script(text);
    EXPECT_FALSE(s.error) << s.error->text();
    forms::scripted::start(s.steps, timeout_ms);
    open_bar([](qdx_vo_toolbar& b) {
      b.of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存");
      b.of_add();
      b.of_add("pics\\wtb_check.bmp", "审核单", "ue_check", "审核");
      b.of_add("pics\\wtb_del.bmp", "删除", "ue_delete", "删除");
      b.of_setenabled(3, false);
    });
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!forms::scripted::running()) loop.quit();
    });
    watch.start(20);
    loop.exec();
    forms::testing::pump();
    std::vector<std::vector<std::string>> steps;
    for (const auto& l : log.lines()) {
      if (l[0] == "step") steps.push_back({l[1], l[4]});
    }
    return steps;
  }
};

TEST_F(ScriptToolbar, TheButtonWhoseCaptionStartsWithTheTextIsClicked) {
  const auto steps = run("wait\topen\tw_bar\ntoolbar\tw_bar.dw_button\t审核\ntoolbar\tw_bar.dw_button\t保存\n");
  EXPECT_EQ(steps, (std::vector<std::vector<std::string>>{{"1", "ok"}, {"2", "ok"}, {"3", "ok"}}));
  EXPECT_EQ(win->calls, (std::vector<std::string>{"ue_check", "ue_save"}));
}

TEST_F(ScriptToolbar, AButtonThatCannotBeClickedIsTheStepsError) {
  const std::pair<std::string, std::string> cases[] = {
      {"删除", "timeout after 300 ms: the button “删除” is disabled"},
      {"打印", "timeout after 300 ms: w_bar.dw_button has no button “打印”"},
      {"单", "timeout after 300 ms: w_bar.dw_button has no button “单”"},  // a caption's start only
  };
  for (const auto& [caption, error] : cases) {
    SCOPED_TRACE(caption);
    const auto steps = run("wait\topen\tw_bar\ntoolbar\tw_bar.dw_button\t" + caption + "\n", 300);
    EXPECT_TRUE(forms::scripted::failed());
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1], (std::vector<std::string>{"2", error}));
    EXPECT_TRUE(win->calls.empty());
    forms::scripted::reset();
    forms::testing::close_all_windows();
  }
}

}  // namespace
}  // namespace tbtest
