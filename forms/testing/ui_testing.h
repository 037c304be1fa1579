#pragma once
// Test support for windows: scripted message boxes, actions run when a window opens, timers fired
// at once, a pump for posted calls, user-like clicks and screenshots. Everything drives the real
// widgets (offscreen).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/ui/messagebox.h"

namespace forms {
class control;
class menu;
class window;
}  // namespace forms

namespace forms::testing {

// Answers every message box shown while it lives: the given button numbers in order, then the
// default button; and records each box.
class message_script {
 public:
  struct shown_box {
    std::string title, text;
    forms::icon box_icon;
    forms::buttons box_buttons;
    int default_button;
    int answer;
  };
  explicit message_script(std::vector<int> answers = {});
  ~message_script();
  message_script(const message_script&) = delete;
  message_script& operator=(const message_script&) = delete;
  // Queues further answers.
  void answer(int button);
  const std::vector<shown_box>& shown() const { return shown_; }
  // The titles and texts shown, "title|text" each, for compact expectations.
  std::vector<std::string> summary() const;

 private:
  std::vector<int> answers_;
  std::size_t next_ = 0;
  std::vector<shown_box> shown_;
};

// Runs `action` when a window of class `class_name` (case ignored; "*" for any class) has opened,
// as the next thing the event loop does (inside the loop of a response window, so it can drive
// it). Once, or every time with `every`. Removed when the object goes.
class when_opened {
 public:
  when_opened(std::string class_name, std::function<void(forms::window&)> action, bool every = false);
  ~when_opened();
  when_opened(const when_opened&) = delete;
  when_opened& operator=(const when_opened&) = delete;
  int runs() const { return runs_; }

 private:
  int id_;
  int runs_ = 0;
  bool every_, done_ = false;
};

// Chooses from every pop-up menu shown while it lives: `choose` gets the pop-up and returns the
// item to pick (nullptr: close it without a choice). Records the positions shown.
class popup_script {
 public:
  explicit popup_script(std::function<forms::menu*(forms::menu&)> choose);
  ~popup_script();
  struct shown_popup {
    std::string text;  // the caption of the menu popped up
    int x, y;
  };
  const std::vector<shown_popup>& shown() const { return shown_; }

 private:
  std::vector<shown_popup> shown_;
};

// Writes the FORMS_LOG lines to a file of this test while it lives.
class log_capture {
 public:
  log_capture();
  ~log_capture();
  std::filesystem::path file() const { return file_; }
  // The lines written so far, each split into its fields (the milliseconds dropped).
  std::vector<std::vector<std::string>> lines() const;

 private:
  std::filesystem::path file_;
};

// Raises the window's timer event now, as the running timer would; false when no timer runs.
bool fire_timer(forms::window& w);
// Processes Qt events and posted calls until nothing more is due (or `max_rounds` turns).
void pump(int max_rounds = 50);
// The user's hands, through the window system as a person's input arrives (forms/ui/input.h): a
// window blocked by a response window or a message box gets nothing, and a click or key that
// cannot be made (blocked, hidden, covered, outside the window) fails the test with the reason.
// A click moves the pointer to the control's centre, presses and releases there.
void click(forms::control& c);
// A menu-bar item: its bar item clicked, then each item down to it in its open menu. A menu shown
// nowhere (no bar of an open window) is chosen through its action.
void click(forms::menu& m);
// A key pressed and released in the window (it is made the active one first); the focus widget of
// the window takes it (Qt key code, Qt modifiers).
void press_key(forms::window& w, int qt_key, int modifiers = 0);
// Renders the window as it is on screen to a PNG file; false on failure.
bool screenshot(forms::window& w, const std::filesystem::path& png);
// Every window still open (sheets included) closed at once without events (end of a test).
void close_all_windows();

}  // namespace forms::testing
