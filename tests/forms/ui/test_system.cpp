// The screen and the beep of the windows layer.
#include <gtest/gtest.h>

#include "forms/ui/system.h"

namespace {

TEST(system, screen_size) {
  int w = 0, h = 0;
  ASSERT_EQ(forms::get_screen_size(w, h), 1);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);

  forms::set_screen_size_override(1024, 768);
  ASSERT_EQ(forms::get_screen_size(w, h), 1);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);

  // The third argument becomes the call's result. On -1 the outputs keep the 7 they held.
  forms::set_screen_size_override(0, 0, -1);
  w = h = 7;
  EXPECT_EQ(forms::get_screen_size(w, h), -1);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 7);
  // The override outlives a test, so it is cleared for those that follow.
  forms::clear_screen_size_override();
  EXPECT_EQ(forms::get_screen_size(w, h), 1);
}

// Counts add up the requested beeps, not the calls: 5, 0 and -3 give 5.
TEST(system, beeps_are_counted) {
  forms::reset_beep_count();
  forms::beep(5);
  forms::beep(0);
  forms::beep(-3);
  EXPECT_EQ(forms::beep_count(), 5);
  forms::reset_beep_count();
  EXPECT_EQ(forms::beep_count(), 0);
}

}  // namespace
