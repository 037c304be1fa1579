// Windows opened while a response window is open belong to it: they take the user's input (the
// response window's modality does not block them) and stay open after it has closed.
#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>

#include "forms/testing/ui_testing.h"
#include "forms/ui/input.h"
#include "forms/ui/ui.h"

namespace {

int g_tool_clicks = 0;

class w_tool : public forms::window {
  FORMS_CLASS(w_tool, forms::window)
 public:
  forms::commandbutton* cb_1;
  w_tool() {
    set_title("历史");
    resize(1600, 800);
    move(1800, 200);
    cb_1 = add<forms::commandbutton>("cb_1", 100, 100, 400, 92);
    cb_1->set_text("选择");
    cb_1->script("clicked", [] { ++g_tool_clicks; });
  }
};
FORMS_REGISTER(w_tool, window);

// A response window that opens w_tool from its open event or from a button.
class w_reception : public forms::window {
  FORMS_CLASS(w_reception, forms::window)
 public:
  static inline bool open_in_open_event = false;
  forms::commandbutton* cb_open;
  w_reception() {
    set_windowtype(forms::window_type::response);
    set_title("受理登记");
    resize(1600, 1200);
    cb_open = add<forms::commandbutton>("cb_open", 100, 100, 400, 92);
    cb_open->set_text("历史(&H)");
    cb_open->script("clicked", [] { forms::open<w_tool>(); });
  }
  void on_open() override {
    if (open_in_open_event) forms::open<w_tool>();
  }
};
FORMS_REGISTER(w_reception, window);

class w_desk : public forms::window {
  FORMS_CLASS(w_desk, forms::window)
 public:
  forms::commandbutton* cb_1;
  w_desk() {
    set_title("前台");
    resize(2000, 1200);
    cb_1 = add<forms::commandbutton>("cb_1", 100, 100, 400, 92);
    cb_1->script("clicked", [] { forms::open<w_reception>(); });
  }
};
FORMS_REGISTER(w_desk, window);

class WindowOwner : public ::testing::Test {
 protected:
  void SetUp() override { g_tool_clicks = 0; }
  void TearDown() override {
    w_reception::open_in_open_event = false;
    forms::testing::close_all_windows();
  }
};

TEST_F(WindowOwner, AWindowOpenedFromAResponseWindowTakesClicksAndOutlivesIt) {
  struct way {
    const char* name;
    bool from_open_event;
  };
  for (const way& c : {way{"from a button of the response window", false}, way{"from its open event", true}}) {
    SCOPED_TRACE(c.name);
    g_tool_clicks = 0;
    w_reception::open_in_open_event = c.from_open_event;
    auto desk = forms::open<w_desk>();
    bool owned_while_open = false;
    forms::testing::when_opened reception("w_reception", [&](forms::window& r) {
      if (!c.from_open_event) forms::testing::click(*static_cast<w_reception&>(r).cb_open);
      forms::testing::pump();
      auto tool = forms::last_instance<w_tool>();
      ASSERT_TRUE(tool && tool->is_open());
      forms::testing::click(*tool->cb_1);
      owned_while_open = g_tool_clicks == 1;
      forms::close(&r);
    });
    forms::testing::click(*desk->cb_1);
    EXPECT_TRUE(owned_while_open) << "the response window's modality blocked the window it opened";

    // The response window has gone; its window stays and still takes clicks.
    auto tool = forms::last_instance<w_tool>();
    ASSERT_TRUE(tool && tool->is_open());
    EXPECT_TRUE(tool->visible());
    ASSERT_NE(tool->widget()->windowHandle(), nullptr);
    EXPECT_EQ(tool->widget()->windowHandle()->transientParent(), nullptr);
    forms::testing::click(*tool->cb_1);
    EXPECT_EQ(g_tool_clicks, 2);
    forms::testing::close_all_windows();
  }
}

TEST_F(WindowOwner, ABlockedWindowStaysBlocked) {
  // A window open before the response window is blocked by it, as for a person: the click
  // cannot be made.
  auto tool = forms::open<w_tool>();
  auto desk = forms::open<w_desk>();
  forms::testing::when_opened reception("w_reception", [&](forms::window& r) {
    std::string why;
    EXPECT_FALSE(forms::input::perform(forms::input::click(forms::input::centre_of(tool->cb_1->widget())), 300, &why));
    EXPECT_EQ(why, "its window is blocked by the window w_reception");
    forms::close(&r);
  });
  forms::testing::click(*desk->cb_1);
  EXPECT_EQ(g_tool_clicks, 0);
}

}  // namespace
