/*
 * Ties a test to the runtime's automation hooks and makes the gestures that drive its real
 * widgets. The scripting classes install a callback in their constructor and take it out in their
 * destructor, so the hook lasts as long as the object. Message boxes and pop-ups have one slot
 * each, which a newer object overwrites, while open observers are kept by id and can coexist.
 * Clicks and keys are built as gestures and go through one helper that turns a refused gesture
 * into a test failure; pump then lets the resulting events and posted calls run.
 */
#include "forms/testing/ui_testing.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "forms/core/object.h"
#include "forms/testing/testing.h"
#include "forms/ui/input.h"
#include "forms/ui/automation.h"
#include "forms/ui/control.h"
#include "forms/ui/menu.h"
#include "forms/ui/window.h"

namespace forms::testing {

// ---- message_script -------------------------------------------------------------------------------

message_script::message_script(std::vector<int> answers) : answers_(std::move(answers)) {
  // An answer outside 1 to button_count is used up but replaced by the default button. With
  // answers 2 and 9 and three-button boxes whose default is 1, three boxes in a row get 2, 1 and
  // 1. The record holds the button really given, after this correction.
  automation::set_messagebox_answerer([this](const automation::messagebox_request& r) -> std::optional<int> {
    int a = r.default_button;
    if (next_ < answers_.size()) a = answers_[next_++];
    if (a < 1 || a > r.button_count) a = r.default_button;
    shown_.push_back({r.title, r.text, r.box_icon, r.box_buttons, r.default_button, a});
    return a;
  });
}

message_script::~message_script() { automation::set_messagebox_answerer(nullptr); }

// Boxes answered by default do not advance next_, so an answer added after the list ran out goes
// to the very next box.
void message_script::answer(int button) { answers_.push_back(button); }

std::vector<std::string> message_script::summary() const {
  std::vector<std::string> r;
  for (const auto& b : shown_) r.push_back(b.title + "|" + b.text);
  return r;
}

// ---- when_opened ----------------------------------------------------------------------------------

namespace {
bool same_nocase(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}
}  // namespace

when_opened::when_opened(std::string class_name, std::function<void(forms::window&)> action, bool every)
    : every_(every) {
  id_ = automation::add_open_observer([this, class_name, action](forms::window& w) {
    // done_ is set when the window opens, not when the action runs, so a second matching window
    // that opens before the timer fires does not schedule the action again.
    if (done_ || (class_name != "*" && !same_nocase(w.classname(), class_name))) return;
    if (!every_) done_ = true;
    // The window can be gone by the time the timer fires. The reference then gives null, the
    // action is skipped and runs_ stays as it was.
    ref<forms::window> r(&w);
    QTimer::singleShot(0, qApp, [this, r, action] {
      if (forms::window* x = r.get()) {
        // Counted before the action starts, so the action already sees its own run in runs().
        ++runs_;
        automation::run_as_event([&] { action(*x); });
      }
    });
  });
}

when_opened::~when_opened() { automation::remove_open_observer(id_); }

// ---- popup_script ---------------------------------------------------------------------------------

popup_script::popup_script(std::function<forms::menu*(forms::menu&)> choose) {
  automation::set_popup_answerer([this, choose](forms::menu& m, int x, int y) {
    // Recorded before choose runs, so a pop-up that is closed without a choice is listed too.
    shown_.push_back({m.text(), x, y});
    return choose(m);
  });
}

popup_script::~popup_script() { automation::set_popup_answerer(nullptr); }

// ---- log_capture ----------------------------------------------------------------------------------

log_capture::log_capture() : file_(install_dir() / "forms.log") {
  // The log is opened for appending, so lines of an earlier run would otherwise show up in
  // lines().
  std::filesystem::remove(file_);
  automation::set_log_file(file_);
}

// An empty path turns logging off; a log file set before this object was made is not restored.
log_capture::~log_capture() { automation::set_log_file({}); }

std::vector<std::vector<std::string>> log_capture::lines() const {
  std::vector<std::vector<std::string>> out;
  std::ifstream in(file_);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    // A line made of open, w_main, Main and 1234, separated by tabs, gives the three fields before
    // the number. Tabs and line ends inside a field were escaped when written, so they cannot
    // split it; the fields are returned still escaped.
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '\t')) fields.push_back(f);
    if (!fields.empty()) fields.pop_back();  // the milliseconds
    out.push_back(fields);
  }
  return out;
}

// ---- driving --------------------------------------------------------------------------------------

bool fire_timer(forms::window& w) {
  if (!w.is_open() || w.timer_interval() <= 0) return false;
  automation::raise(w, "timer");
  return true;
}

// The round limit stops a test whose events keep producing new events from hanging here.
void pump(int max_rounds) {
  for (int i = 0; i < max_rounds; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Qt does not run deleteLater requests in a plain processEvents call made outside a loop, so
    // they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Posted calls are drained only when no event is running, so a pump called from inside an
    // event leaves them queued.
    if (forms::posted_count() > 0 && forms::dispatch_depth() == 0) forms::drain_posted();
    // With posted calls still waiting the second event pass is skipped and another round starts.
    // Otherwise the loop ends once that pass finds nothing to do.
    if (forms::posted_count() == 0 && !QCoreApplication::instance()->eventDispatcher()->processEvents(QEventLoop::AllEvents))
      break;
  }
}

namespace {

// Runs a gesture as a person's hands make it; a gesture that cannot be made fails the test.
void act(const forms::input::gesture& g, const std::string& what) {
  std::string why;
  // ADD_FAILURE is not fatal: the test is marked as failed but goes on with its next statement.
  if (!forms::input::perform(g, 5000, &why)) ADD_FAILURE() << what << ": " << why;
}

}  // namespace

void click(forms::control& c) {
  QWidget* w = c.widget();
  // A control without a widget is passed over silently, with no test failure.
  if (!w) return;
  act(forms::input::click(forms::input::centre_of(w)), "click " + c.qualified_name());
}

void click(forms::menu& m) {
  // The path from the menu bar down to the item, when its root is the bar of a shown window.
  std::vector<std::string> captions;
  const forms::menu* root = &m;
  // Each caption goes in at the front, so an item PDF under Export under File gives File, Export,
  // PDF. The root's own text is left out, and clicking the root itself leaves the list empty.
  for (; root->parent_menu(); root = root->parent_menu()) captions.insert(captions.begin(), root->text());
  forms::window* w = m.parentwindow().get();
  if (w && w->is_open() && w->widget() && w->widget()->isVisible() && w->menuid() == root && !captions.empty()) {
    act(forms::input::menu_bar(w->widget(), captions), "menu " + m.qualified_name());
    return;
  }
  // A menu shown nowhere is chosen through its action.
  m.action()->trigger();
}

void press_key(forms::window& w, int qt_key, int modifiers) {
  QWidget* target = w.widget();
  if (!target) return;
  act(forms::input::key(target, {qt_key, Qt::KeyboardModifiers(modifiers)}), "key in " + w.classname());
}

bool screenshot(forms::window& w, const std::filesystem::path& png) {
  QWidget* widget = w.widget();
  if (!widget) return false;
  // Saving a pixmap does not create missing folders, so they are made first.
  std::filesystem::create_directories(png.parent_path());
  return widget->grab().save(QString::fromStdString(png.string()), "PNG");
}

void close_all_windows() { automation::discard_all_windows(); }

}  // namespace forms::testing
