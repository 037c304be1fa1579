// The start's notice while it waits before its first window: shown and painted at once with the
// busy pointer, logged, and gone with the pointer as it was when it ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "forms/testing/ui_testing.h"
#include "forms/ui/start_wait.h"
#include "forms/ui/system.h"

namespace {

QWidget* shown_notice() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "start_wait" && w->isVisible()) return w;
  return nullptr;
}

TEST(StartWait, ShowsTheTextUnderTheBusyPointerUntilItEnds) {
  forms::testing::log_capture log;
  for (const bool ended_early : {false, true}) {
    SCOPED_TRACE(ended_early ? "ended before its scope" : "ended with its scope");
    forms::set_pointer(forms::pointer::arrow);
    {
      forms::start_wait wait("正在连接数据库服务器，请稍候……");
      QWidget* notice = shown_notice();
      ASSERT_NE(notice, nullptr) << "shown at once, before the caller blocks";
      auto* text = notice->findChild<QLabel*>("start_wait_text");
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->text().toStdString(), "正在连接数据库服务器，请稍候……");
      ASSERT_NE(QApplication::overrideCursor(), nullptr);
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
      if (ended_early) {
        wait.end();
        EXPECT_EQ(shown_notice(), nullptr);
        wait.end();  // again: nothing more
      }
    }
    EXPECT_EQ(shown_notice(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the arrow again";
  }
  // A pointer set before stays after it.
  forms::set_pointer(forms::pointer::hourglass);
  { forms::start_wait wait("x"); }
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  forms::set_pointer(forms::pointer::arrow);
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (std::vector<std::string>{"wait", "正在连接数据库服务器，请稍候……"}));
}

}  // namespace
