// A response window or a message box closed by Enter or Esc while the pointer rests on a control that
// takes a press only once the pointer has come over it (as the toolbar does, through the mouse
// capture): the control hears the pointer again when the modal window has gone, so the next click,
// made without moving, works.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <string>

#include "forms/testing/ui_testing.h"
#include "forms/ui/input.h"
#include "forms/ui/ui.h"

namespace {

// Takes the capture when the pointer comes over it; a press counts only while it holds it; the
// release lets go and posts the bar's action.
class hot_bar : public forms::custom_visual {
  FORMS_CLASS(hot_bar, forms::custom_visual)
 public:
  std::function<void()> action;
  int actions = 0;
  hot_bar() {
    event("mousemove", &hot_bar::mousemove);
    event("lbuttondown", &hot_bar::lbuttondown);
    event("lbuttonup", &hot_bar::lbuttonup);
    bind_message(forms::native::wm_mousemove, "mousemove");
    bind_message(forms::native::wm_lbuttondown, "lbuttondown");
    bind_message(forms::native::wm_lbuttonup, "lbuttonup");
  }
  long mousemove(unsigned long, int, int) {
    if (forms::native::capture() != handle()) forms::native::set_capture(handle());
    return 0;
  }
  long lbuttondown(unsigned long, int, int) {
    pressed_ = forms::native::capture() == handle();
    return 0;
  }
  long lbuttonup(unsigned long, int, int) {
    if (!pressed_) return 0;
    pressed_ = false;
    forms::native::release_capture();
    post([this] {
      ++actions;
      if (action) action();
    });
    return 0;
  }

 private:
  bool pressed_ = false;
};

class w_bar_host : public forms::window {
  FORMS_CLASS(w_bar_host, forms::window)
 public:
  hot_bar* bar;
  forms::commandbutton* cb_away;  // somewhere else to click
  w_bar_host() {
    set_title("主窗口");
    resize(2000, 1000);
    bar = add<hot_bar>("bar", 0, 0, 1600, 120);
    cb_away = add<forms::commandbutton>("cb_away", 100, 600, 300, 100);
  }
};
FORMS_REGISTER(w_bar_host, window);

// Closed by Enter (its default button) or by Esc (its cancel button).
class w_keyed_response : public forms::window {
  FORMS_CLASS(w_keyed_response, forms::window)
 public:
  w_keyed_response() {
    set_windowtype(forms::window_type::response);
    set_title("查询");
    resize(1200, 800);
    auto* ok = add<forms::commandbutton>("cb_ok", 100, 600, 300, 100);
    ok->set_text("确定");
    ok->set_default(true);
    ok->script("clicked", [this] { forms::close(this); });
    auto* cancel = add<forms::commandbutton>("cb_cancel", 500, 600, 300, 100);
    cancel->set_text("取消");
    cancel->set_cancel(true);
    cancel->script("clicked", [this] { forms::close(this); });
  }
};
FORMS_REGISTER(w_keyed_response, window);

// Presses the key in the message box once it is up.
void press_in_box_when_shown(int key) {
  QTimer::singleShot(0, qApp, [key] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return press_in_box_when_shown(key);
    std::string error;
    EXPECT_TRUE(forms::input::perform(forms::input::key(box, {key, Qt::NoModifier}), 5000, &error)) << error;
  });
}

TEST(PointerAfterModal, TheNextClickWithoutMovingReachesTheControl) {
  struct c {
    const char* what;
    bool box;  // a message box, else a response window
    int key;
  } cases[] = {
      {"a response window closed by Enter", false, Qt::Key_Return},
      {"a response window closed by Esc", false, Qt::Key_Escape},
      {"a message box closed by Enter", true, Qt::Key_Return},
      {"a message box closed by Esc", true, Qt::Key_Escape},
  };
  for (const c& k : cases) {
    SCOPED_TRACE(k.what);
    auto w = forms::open<w_bar_host>();
    ASSERT_TRUE(w);
    int closed = 0;
    w->bar->action = [&] {
      if (k.box) {
        press_in_box_when_shown(k.key);
        forms::messagebox("提示", "单号为空不能删除");
      } else {
        forms::testing::when_opened keys("w_keyed_response", [&](forms::window& r) { forms::testing::press_key(r, k.key); });
        forms::open_class("w_keyed_response");
      }
      ++closed;
    };
    // The pointer comes over the bar from elsewhere, as a hand brings it.
    forms::testing::click(*w->cb_away);
    forms::testing::click(*w->bar);
    forms::testing::pump();
    ASSERT_EQ(closed, 1);
    // The same spot again, without a move in between: the bar takes it.
    w->bar->action = {};
    forms::testing::click(*w->bar);
    forms::testing::pump();
    EXPECT_EQ(w->bar->actions, 2);
    forms::testing::close_all_windows();
  }
}

}  // namespace
