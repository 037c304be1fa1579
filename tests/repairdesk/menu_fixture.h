#pragma once
// The main menu on the demo installation: a main frame signed in for an operator, the recording
// help viewer beside the recording browser, what the window list and the sheets' placement show,
// the window manager's close request, and the settlement form as a small window of the test
// where this build does not hold the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/core/object.h"
#include "tests/repairdesk/frame_fixture.h"

namespace forms {
class menu;
class window;
}  // namespace forms
class w_main_navig_mr;

namespace menu_test {

// The pages the help viewer was given so far (waits up to `wait_ms` for `count` of them).
std::vector<std::string> helped(std::size_t count = 0, int wait_ms = 5000);
// The settings of the demo with the recording viewer and browser, and `more` (INI lines, after a
// [desktop] section; may open sections of their own).
void write_settings(const std::string& more = {});

// The entry of the frame's menu bar (1 …) under which the sheet's title is listed; 0 when none.
int listed_under(forms::window& frame, const forms::window& sheet);
// How the sheet was placed in the frame's client area: 1 layered (fills it), 2 where the sheet's
// own position puts it, 0 elsewhere (cascaded).
int placement_of(forms::window& frame, const forms::window& sheet);

// The frame as wide as a workstation's screen (1366 by 768 pixels), so that the fourteen entries
// of its bar stand side by side (the offscreen screen is narrower).
void widen(forms::window& frame);
// The close request of the window manager (its close button, or Alt+F4 when it takes the key).
void request_close(forms::window& w);

// Each case: the demo installation of frame_test with the recording viewer, no operator signed in.
class menu_case : public frame_test::demo_test {
 protected:
  void SetUp() override;
  // Signs the operator in and opens the main frame; the reminders window it may open is closed.
  forms::ref<w_main_navig_mr> open_frame(const std::string& code, const std::string& name);
  // An item of the frame's menu bar by name (fails the test when there is none).
  static forms::menu& item(forms::window& frame, const std::string& name);
};

}  // namespace menu_test
