// Centring windows on screens of injected sizes, and the debug assertion.
#include <gtest/gtest.h>

#include "appcore/globals/debug_assert.h"
#include "appcore/globals/globals.h"
#include "appcore/globals/window_center.h"
#include "forms/core/object.h"
#include "forms/ui/system.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/application.h"
#include "forms/ui/window.h"

namespace {

// Centres itself from its open event, as the system's windows do.
class w_centred : public forms::window {
  FORMS_CLASS(w_centred, forms::window)
 public:
  // Static, because forms::open creates the window itself and the test can reach these values only
  // through the class.
  static inline int width_units = 2000, height_units = 1000;
  // -1 is neither of the results the tests expect from window_center, 1 and 0, so it shows that
  // the open event never ran.
  static inline int result = -1;
  w_centred() {
    set_title("centred");
    resize(width_units, height_units);
  }
  void on_open() override { result = window_center(this); }
};

// A bare window of a given size, which the tests centre without opening it.
class sized_window : public forms::window {
  FORMS_CLASS(sized_window, forms::window)
 public:
  sized_window(int w, int h) { resize(w, h); }
};

class Centring : public ::testing::Test {
 protected:
  // The screen size override outlives a single test, so it is removed here to let later tests see
  // the real screen.
  void TearDown() override {
    forms::testing::close_all_windows();
    forms::clear_screen_size_override();
  }
};

struct centre_case {
  int screen_px_w, screen_px_h;  // the screen in pixels
  int width, height;             // the window in layout units
  int x, y;                      // where window_center puts it
  const char* why;
};

// 1400 × 900 pixels are 6400 × 3600 units; 1366 × 768 pixels are 6244 × 3072 units.
const centre_case centre_cases[] = {
    {1400, 900, 2400, 1600, 2000, 1000, "even differences"},
    {1400, 900, 6400, 3600, 0, 0, "as large as the screen"},
    {1400, 900, 6399, 3599, 0, 0, "one unit smaller: 0.5 is truncated"},
    {1400, 900, 6299, 3499, 50, 50, "a difference of 101 gives 50"},
    {1400, 900, 6501, 3701, -50, -50, "larger than the screen: truncated toward zero"},
    {1366, 768, 2000, 1001, 2122, 1035, "the screen's pixels converted per axis"},
};

// In the last case the differences are 6244 - 2000 = 4244 and 3072 - 1001 = 2071; their halves,
// 2122 and 1035.5, give x 2122 and y 1035.
TEST_F(Centring, WindowCenterPutsTheWindowInTheMiddle) {
  for (const auto& c : centre_cases) {
    forms::set_screen_size_override(c.screen_px_w, c.screen_px_h);
    sized_window w(c.width, c.height);
    EXPECT_EQ(window_center(&w), 1) << c.why;
    EXPECT_EQ(w.x(), c.x) << c.why;
    EXPECT_EQ(w.y(), c.y) << c.why;
  }
}

// Opening runs on_open, so the position is final when open returns: (6400 - 2000) / 2 = 2200 and
// (3600 - 1000) / 2 = 1300.
TEST_F(Centring, WindowCenterFromTheOpenEvent) {
  forms::set_screen_size_override(1400, 900);
  auto w = forms::open<w_centred>();
  ASSERT_TRUE(w.valid());
  EXPECT_EQ(w_centred::result, 1);
  EXPECT_EQ(w->x(), 2200);
  EXPECT_EQ(w->y(), 1300);
}

TEST_F(Centring, FailedScreenReadShowsTheErrorAndLeavesTheWindow) {
  forms::testing::message_script boxes;
  // The third argument is the result of the screen read; -1 makes it fail.
  forms::set_screen_size_override(0, 0, -1);
  sized_window w(2000, 1000);
  // A position other than the origin makes it visible that the window was not moved.
  w.move(120, 80);
  EXPECT_EQ(window_center(&w), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.summary()[0], "错误信息|环境配置错误，请退出重来！");
  EXPECT_EQ(boxes.shown()[0].box_icon, forms::stop_sign);
  EXPECT_EQ(boxes.shown()[0].box_buttons, forms::buttons::ok);
  EXPECT_EQ(w.x(), 120);
  EXPECT_EQ(w.y(), 80);
}

// Across, the window gets half the difference as in window_center; down, it gets 0.54 of it, so
// 200 units give 108.
TEST_F(Centring, GfCenterWindowSitsALittleBelowTheMiddle) {
  const centre_case cases[] = {
      {1400, 900, 2400, 3400, 2000, 108, "200 units shorter: 108 where window_center gives 100"},
      {1400, 900, 6299, 3499, 50, 54, "101 × 0.54 = 54.54 is truncated"},
      {1400, 900, 6501, 3701, -50, -54, "larger than the screen: truncated toward zero"},
  };
  for (const auto& c : cases) {
    forms::set_screen_size_override(c.screen_px_w, c.screen_px_h);
    sized_window w(c.width, c.height);
    gf_center_window(&w);
    EXPECT_EQ(w.x(), c.x) << c.why;
    EXPECT_EQ(w.y(), c.y) << c.why;
  }
}

// The failed read leaves a screen of 0 by 0, and the window is placed by that: (0 - 2000) / 2 =
// -1000 and (0 - 1000) × 0.54 = -540.
TEST_F(Centring, GfCenterWindowGoesOnAfterAFailedScreenRead) {
  forms::testing::message_script boxes;
  forms::set_screen_size_override(0, 0, -1);
  sized_window w(2000, 1000);
  gf_center_window(&w);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(w.x(), -1000);
  EXPECT_EQ(w.y(), -540);
}

// With gb_debug TRUE the failed read stops the program inside the running event.
TEST_F(Centring, GfCenterWindowHaltsInDebugMode) {
  forms::testing::message_script boxes;
  forms::set_screen_size_override(0, 0, -1);
  gb_debug = true;
  sized_window w(2000, 1000);
  w.move(10, 20);
  bool went_on = false;
  // The halt leaves the running event at once, so the call needs a dispatch around it to return to
  // the test. `went_on` stays false because the line after the call is never reached.
  forms::dispatch([&] {
    gf_center_window(&w);
    went_on = true;
  });
  EXPECT_FALSE(went_on);
  EXPECT_TRUE(forms::halting());
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"DEBUG|Can't get Environment!"});
  EXPECT_EQ(w.x(), 10);
}

// Both values can be null, which is a case of its own beside true and false.
struct assert_case {
  std::optional<bool> debug, condition;
  bool halts;
};

// A null gb_debug counts as not debugging, and a null condition does not count as failed. In each
// of these rows the event therefore runs to its end without a box.
TEST(DebugAssert, ShowsAndHaltsOnlyWhenDebuggingAndFalse) {
  const assert_case cases[] = {
      {false, false, false},       {std::nullopt, false, false}, {true, true, false},
      {true, std::nullopt, false}, {false, true, false},
  };
  for (const auto& c : cases) {
    forms::testing::message_script boxes;
    gb_debug = c.debug;
    bool went_on = false;
    forms::dispatch([&] {
      debug_assert(c.condition, "check");
      went_on = true;
    });
    EXPECT_TRUE(went_on);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(forms::halting());
  }
}

TEST(DebugAssert, FailedConditionWhileDebuggingShowsTheBoxAndEndsTheProgram) {
  forms::testing::message_script boxes;
  gb_debug = true;
  bool went_on = false;
  // As the assertion ends the event, the box and the halting state can only be checked after
  // dispatch has returned.
  forms::dispatch([&] {
    debug_assert(false, "row count wrong");
    went_on = true;
  });
  EXPECT_FALSE(went_on);
  EXPECT_TRUE(forms::halting());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.summary()[0], "DEBUG|row count wrong");
  EXPECT_EQ(boxes.shown()[0].box_buttons, forms::buttons::ok);
}

}  // namespace
