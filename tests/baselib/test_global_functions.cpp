// The global functions and references of the other libraries: the workstation's date and time, the
// input-method switches, and w_mdi_main, the running MDI frame.
#include <gtest/gtest.h>

#include "baselib/f_get_sysdatetime.h"
#include "baselib/gf_changtochinese.h"
#include "baselib/w_mdi_main.h"
#include "forms/core/datetime.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "tests/baselib/baselib_fixture.h"

namespace {

using forms::testing::pump;

class w_t_frame : public forms::window {
  FORMS_CLASS(w_t_frame, forms::window)

 public:
  w_t_frame() {
    set_windowtype(forms::window_type::mdi);
    resize(4000, 3000);
  }
};

class w_t_sheet : public forms::window {
  FORMS_CLASS(w_t_sheet, forms::window)

 public:
  w_t_sheet() { resize(1500, 1000); }
};

class w_t_popup : public forms::window {
  FORMS_CLASS(w_t_popup, forms::window)

 public:
  w_t_popup() { resize(1500, 1000); }
};

class GlobalFunctions : public baselib_test::ui_case {
 protected:
};

TEST_F(GlobalFunctions, SysdatetimeIsTheWorkstationClock) {
  const forms::datetime t(forms::date(2025, 1, 2), forms::time(11, 59, 59, 250));
  forms::set_clock([t] { return t; });
  EXPECT_EQ(f_get_sysdatetime(), t);
}

TEST_F(GlobalFunctions, InputMethodSwitchesLeaveTheWindowAlone) {
  forms::ref<w_t_popup> w = forms::open<w_t_popup>();
  EXPECT_EQ(gf_changtochinese(w.get()), 1);
  EXPECT_EQ(gf_changtoenglish(w.get()), 1);
  EXPECT_EQ(gf_changtoenglish(nullptr), 1);
  EXPECT_TRUE(w->is_open());
}

TEST_F(GlobalFunctions, MdiMainIsTheRunningFrame) {
  EXPECT_FALSE(w_mdi_main());
  forms::ref<w_t_popup> lone = forms::open<w_t_popup>();
  EXPECT_FALSE(w_mdi_main());  // a plain window is no frame

  forms::ref<w_t_frame> frame = forms::open<w_t_frame>();
  EXPECT_EQ(w_mdi_main().get(), frame.get());
  forms::ref<w_t_sheet> sheet = forms::open_sheet<w_t_sheet>(*frame, 3, forms::arrange_open::original);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(w_mdi_main().get(), frame.get());
  // A window opened over the frame: the frame is still the one running.
  forms::ref<w_t_popup> over = forms::open<w_t_popup>();
  EXPECT_EQ(w_mdi_main().get(), frame.get());

  forms::close(frame);
  pump();
  EXPECT_FALSE(w_mdi_main());
}

}  // namespace
