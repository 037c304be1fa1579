#pragma once
// What every stand-in test needs: the toolbar's drawing wrapper g_api, message boxes that never
// wait for a person (an unanswered one takes its default button), a runtime error turned into a
// test failure, and, for the database cases, the schema and the demo data on SQLite and PostgreSQL
// with sqlca connected and the demo operator 0001 (演示员) signed in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/core/value.h"

#include "forms/testing/sql_database.h"

namespace forms {
class window;
}

namespace baselib_test {

// With `answer_boxes` false, message boxes are shown and wait (tests that photograph real boxes).
void set_up_runtime(bool answer_boxes = true);
void tear_down_runtime();
// Signs an operator in as the sign-in window does.
void sign_in(const std::string& code, const std::string& name);
// Runs statements on sqlca and commits them; fails the test when one fails.
void exec(const std::string& sql);
long long count(const std::string& sql);
// Answers a multiple-choice pick list (w_pick_list): checks the first row the search finds for each
// text, then OK; no texts: Cancel.
void pick(forms::window& list, const std::vector<std::string>& texts);

class ui_case : public ::testing::Test {
 protected:
  void SetUp() override { set_up_runtime(); }
  void TearDown() override { tear_down_runtime(); }
};

class db_case : public forms::testing::database_test {
 protected:
  void SetUp() override;
  void TearDown() override;
  bool answer_boxes = true;  // see set_up_runtime
};

}  // namespace baselib_test

namespace forms {
class singlelineedit;
class window;
}  // namespace forms
class qdx_vo_toolbar;

namespace baselib_test {
// Types text into an edit one character at a time, as the keyboard does.
void type_into(forms::singlelineedit& e, const std::string& text);
// Opens a window by class name with a parameter (a null value: without one) and runs `drive` on
// it once it is open; the window is closed afterwards if `drive` left it open. Whether it opened.
bool open_and_drive(const std::string& class_name, const forms::value& parm, const std::function<void(forms::window&)>& drive);

// The workstation clock (and on SQLite the server's) on that day from 10:30, one millisecond later
// at every reading, so that two orders never get one number.
void set_clock_day(int year, int month, int day);

// A form's button bar: whether the button of that caption is enabled, every item as "caption:1/0"
// (a separator "|") in bar order, and a click on a button as the mouse makes it.
bool toolbar_enabled(qdx_vo_toolbar& bar, const std::string& caption);
std::string toolbar_state(qdx_vo_toolbar& bar);
// A click on the toolbar button with that caption; move_first false presses where the pointer already rests.
void toolbar_press(qdx_vo_toolbar& bar, const std::string& caption, bool move_first = true);
}  // namespace baselib_test
