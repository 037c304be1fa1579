#include "forms/ui/script_runner.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>

#include "forms/core/object.h"
#include "forms/core/text.h"
#include "forms/ui/application.h"
#include "forms/ui/automation.h"
#include "forms/ui/automation_p.h"
#include "forms/ui/control.h"
#include "forms/ui/file_dialog.h"
#include "forms/ui/runtime_p.h"
#include "forms/ui/window.h"

namespace forms::scripted {

namespace {

// A person's pace: the next input event a turn later; a wait looks again this often.
constexpr int pace_ms = 10;
constexpr int poll_ms = 20;

struct run_state {
  std::vector<step> steps;
  std::size_t index = 0;
  int timeout_ms = 10000;
  bool active = false;
  bool failed = false;
  bool tick_pending = false;
  // The step being run.
  bool begun = false;
  QElapsedTimer waited;  // since the step or its current action began
  std::optional<input::gesture> gesture;
  std::size_t action = 0;
  std::size_t acting = 0;  // the gesture's last action that does work: the step is logged there
  // Windows whose open has been reported (after their open event, once shown).
  int observer = 0;
  std::vector<ref<window>> opened;
  std::map<verb, part_locator> locators;
  // The answers of the next file dialogs (file steps), and whether the run answers the dialogs.
  std::deque<std::string> file_answers;
  bool answers_files = false;
};

run_state& rs() {
  static run_state s;
  return s;
}

void tick();

void schedule(int ms) {
  auto& s = rs();
  if (s.tick_pending || !s.active || !qApp) return;
  s.tick_pending = true;
  QTimer::singleShot(ms, qApp, [] { tick(); });
}

void log_step(const step& st, std::string_view result) {
  automation::log_line({"step", std::to_string(st.line), st.name, st.target, result});
}

void stop_run() {
  auto& s = rs();
  s.active = false;
  s.file_answers.clear();
  if (s.answers_files) {
    s.answers_files = false;
    set_file_dialog_answerer(nullptr);
  }
  detail::set_popups_shown(false);
  if (s.observer) {
    automation::remove_open_observer(s.observer);
    s.observer = 0;
  }
}

void fail(int line, std::string_view what, std::string_view error) {
  auto& s = rs();
  automation::log_line({"script-failed", std::to_string(line)});
  std::fprintf(stderr, "repairdesk: FORMS_SCRIPT line %d: %.*s: %.*s\n", line, static_cast<int>(what.size()),
               what.data(), static_cast<int>(error.size()), error.data());
  std::fflush(stderr);
  s.failed = true;
  stop_run();
  if (detail::ui().running) detail::enter([] { forms::halt(); });
}

void fail_step(const step& st, const std::string& error) {
  log_step(st, error);
  fail(st.line, st.name + " " + st.target, error);
}

// The step is done: the next one begins on a later turn.
void next_step() {
  auto& s = rs();
  ++s.index;
  s.begun = false;
  s.gesture.reset();
  s.action = 0;
}

void ok(const step& st) {
  log_step(st, "ok");
  next_step();
  schedule(pace_ms);
}

// A wait that may still end well: looks again, or fails once the time is up.
void keep_waiting(const step& st, const std::string& reason) {
  auto& s = rs();
  if (s.waited.elapsed() >= s.timeout_ms) {
    fail_step(st, "timeout after " + std::to_string(s.timeout_ms) + " ms: " + reason);
    return;
  }
  schedule(poll_ms);
}

bool reported(const window* w) {
  for (const ref<window>& r : rs().opened) {
    if (r.get() == w) return true;
  }
  return false;
}

// The newest open window of the class whose open has been reported.
window* open_window_of(std::string_view cls) {
  const std::vector<window*> ws = forms::open_windows();
  for (auto it = ws.rbegin(); it != ws.rend(); ++it) {
    window* w = *it;
    if (equals_ignoring_case(w->classname(), cls) && !w->is_closing() && reported(w)) return w;
  }
  return nullptr;
}

void collect_named(const container& c, std::string_view name, std::vector<control*>& out) {
  for (control* x : c.control_list()) {
    if (equals_ignoring_case(x->name(), name)) out.push_back(x);
    if (auto* ct = dynamic_cast<const container*>(x)) collect_named(*ct, name, out);
  }
}

struct target {
  window* w = nullptr;
  control* c = nullptr;  // nullptr: the window itself
  QWidget* widget() const { return c ? c->widget() : w->widget(); }
};

// Finds the step's target: ready (t filled), wait (not yet there or not usable yet), fail.
input::outcome find_target(const step& st, target& t) {
  const auto [cls, path] = split_target(st.target);
  t.w = open_window_of(cls);
  if (!t.w && !find_class(cls)) return input::outcome::fail("unknown class " + cls);
  if (!t.w) return input::outcome::wait("no window " + cls + " is open");
  QWidget* ww = t.w->widget();
  if (!ww || !ww->isVisible()) return input::outcome::wait(cls + " is not shown");
  if (path.empty()) return input::outcome::ready({});

  // A name alone is looked for through tab pages and user objects; a dotted path from there on.
  const std::size_t dot = path.find('.');
  std::vector<control*> found;
  collect_named(*t.w, path.substr(0, dot), found);
  if (found.size() > 1) {
    return input::outcome::fail(path.substr(0, dot) + " names " + std::to_string(found.size()) + " controls on " +
                                cls + "; give its dotted path");
  }
  control* c = found.empty() ? nullptr : found.front();
  if (c && dot != std::string::npos) {
    auto* ct = dynamic_cast<container*>(c);
    c = ct ? ct->find_control(path.substr(dot + 1)) : nullptr;
  }
  if (!c) return input::outcome::wait("no control " + path + " on " + cls);
  t.c = c;
  QWidget* cw = c->widget();
  if (!cw || !c->visible() || !cw->isVisible()) return input::outcome::wait(st.target + " is hidden");
  if (!c->enabled() || !cw->isEnabled()) return input::outcome::wait(st.target + " is disabled");
  return input::outcome::ready({});
}

// A point of the window's own area that no control covers.
std::optional<input::spot> free_spot(window* w, input::outcome& why) {
  QWidget* client = w->client_widget();
  const QRect r = client->rect();
  const QPoint centre = r.center();
  if (!client->childAt(centre)) return input::spot{client, centre};
  for (int y = r.top() + 4; y < r.bottom(); y += 8) {
    for (int x = r.left() + 4; x < r.right(); x += 8) {
      if (!client->childAt(QPoint(x, y))) return input::spot{client, QPoint(x, y)};
    }
  }
  why = input::outcome::fail("controls cover the whole of " + w->classname());
  return std::nullopt;
}

input::spot_finder spot_of(const step& st, const target& t) {
  if (t.c) {
    ref<control> rc(t.c);
    return [rc](input::outcome& why) -> std::optional<input::spot> {
      if (!rc) {
        why = input::outcome::fail("the control has gone");
        return std::nullopt;
      }
      return input::centre_of(rc->widget());
    };
  }
  ref<window> rw(t.w);
  return [rw](input::outcome& why) -> std::optional<input::spot> {
    if (!rw) {
      why = input::outcome::fail("the window has gone");
      return std::nullopt;
    }
    return free_spot(rw.get(), why);
  };
}

// The gesture of a step that acts on a target, or why there is none yet.
input::outcome build_gesture(const step& st, input::gesture& g) {
  switch (st.what) {
    case verb::popup:
      g = input::popup(input::split_path(st.target));
      return input::outcome::ready({});
    case verb::answer:
      g = input::answer(st.target);
      return input::outcome::ready({});
    default:
      break;
  }
  target t;
  input::outcome found = find_target(st, t);
  if (found.st != input::outcome::state::ready) return found;
  QWidget* w = t.widget();
  switch (st.what) {
    case verb::click:
      g = input::click(spot_of(st, t));
      break;
    case verb::dblclick:
      g = input::double_click(spot_of(st, t));
      break;
    case verb::rclick:
      g = input::click(spot_of(st, t), Qt::RightButton);
      break;
    case verb::type:
      g = t.c ? input::focus(w) : input::gesture{};
      input::append(g, input::type(w, QString::fromStdString(st.args[0])));
      break;
    case verb::key: {
      const auto k = input::key_named(trim(st.args[0]));
      g = t.c ? input::focus(w) : input::gesture{};
      input::append(g, input::key(w, *k));
      break;
    }
    case verb::select:
      if (qobject_cast<QComboBox*>(w)) {
        g = input::select_item(w, st.args[0]);
      } else if (qobject_cast<QTabWidget*>(w)) {
        g = input::select_tab(w, st.args[0]);
      } else {
        return input::outcome::fail(st.target + " is neither a drop-down list box nor a tab");
      }
      break;
    case verb::menu:
      if (t.c) return input::outcome::fail("menu takes a window class");
      g = input::menu_bar(t.w->widget(), input::split_path(st.args[0]));
      break;
    case verb::toolbar:
    case verb::cell:
    case verb::cellbutton:
    case verb::object: {
      auto it = rs().locators.find(st.what);
      if (it == rs().locators.end()) return input::outcome::fail("this program has no " + st.name + " parts");
      part_locator locate = it->second;
      ref<control> rc(t.c);
      const step copy = st;
      g = input::click([rc, copy, locate](input::outcome& why) -> std::optional<input::spot> {
        if (!rc) {
          why = input::outcome::fail("the control has gone");
          return std::nullopt;
        }
        return locate(*rc, copy, why);
      });
      break;
    }
    default:
      return input::outcome::fail("nothing to do");
  }
  return input::outcome::ready({});
}

void screenshot(const step& st) {
  target t;
  input::outcome found = find_target(st, t);
  if (found.st == input::outcome::state::fail) return fail_step(st, found.reason);
  if (found.st == input::outcome::state::wait) return keep_waiting(st, found.reason);
  const std::filesystem::path file(st.args[0]);
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!t.widget()->grab().save(QString::fromStdString(file.string()), "PNG")) {
    return fail_step(st, "cannot write " + file.string());
  }
  ok(st);
}

void run_gesture_step(const step& st) {
  auto& s = rs();
  if (!s.gesture) {
    input::gesture g;
    input::outcome built = build_gesture(st, g);
    if (built.st == input::outcome::state::fail) return fail_step(st, built.reason);
    if (built.st == input::outcome::state::wait) return keep_waiting(st, built.reason);
    s.acting = input::acting_index(g);
    s.gesture = std::move(g);
    s.action = 0;
  }
  if (s.action >= s.gesture->size()) return ok(st);
  input::outcome o = (*s.gesture)[s.action]();
  if (o.st == input::outcome::state::fail) return fail_step(st, o.reason);
  if (o.st == input::outcome::state::wait) return keep_waiting(st, o.reason);
  std::function<void()> deliver = std::move(o.deliver);
  // The step is logged before the event that does its work, so what that event opens is logged
  // after it; the releases that may follow cannot fail it.
  if (s.action == s.acting) log_step(st, "ok");
  if (s.action + 1 == s.gesture->size()) {
    next_step();
  } else {
    ++s.action;
    s.waited.restart();
  }
  // The next turn is due before the event goes in: an event that opens a response window or a
  // message box returns only when it has closed, and the steps go on inside its loop.
  schedule(pace_ms);
  if (deliver) deliver();
}

void run_step(const step& st) {
  auto& s = rs();
  switch (st.what) {
    case verb::wait_open:
    case verb::wait_close: {
      const auto cls = split_target(st.target).first;
      const bool is_open = open_window_of(cls) != nullptr;
      if (!is_open && !find_class(cls)) return fail_step(st, "unknown class " + cls);
      if (is_open == (st.what == verb::wait_open)) return ok(st);
      return keep_waiting(st, st.what == verb::wait_open ? "no window " + cls + " opened"
                                                         : "a window " + cls + " is still open");
    }
    case verb::sleep: {
      const long left = st.number - static_cast<long>(s.waited.elapsed());
      if (left <= 0) return ok(st);
      schedule(static_cast<int>(left));
      return;
    }
    case verb::log:
      log_step(st, "ok");
      automation::log_line({"note", st.target});
      next_step();
      schedule(pace_ms);
      return;
    case verb::file:
      s.file_answers.push_back(st.target);
      log_step(st, "ok");
      next_step();
      schedule(pace_ms);
      return;
    case verb::quit:
      log_step(st, "ok");
      next_step();
      stop_run();
      detail::enter([] { forms::halt_close(); });
      return;
    case verb::screenshot:
      return screenshot(st);
    default:
      return run_gesture_step(st);
  }
}

void tick() {
  auto& s = rs();
  s.tick_pending = false;
  if (!s.active) return;
  const auto& u = detail::ui();
  if (u.halting || u.ended) {
    stop_run();
    return;
  }
  // What the last event posted runs first, as it does before a person's next move.
  if (forms::dispatch_depth() == 0 && forms::posted_count() > 0) {
    schedule(pace_ms);
    return;
  }
  if (s.index >= s.steps.size()) {
    stop_run();
    return;
  }
  const step& st = s.steps[s.index];
  if (!s.begun) {
    s.begun = true;
    s.waited.restart();
  }
  run_step(st);
}

std::optional<int> timeout_of(const char* v) {
  if (!v || !*v) return 10000;
  int ms = 0;
  const char* end = v + std::char_traits<char>::length(v);
  const auto r = std::from_chars(v, end, ms);
  if (r.ec != std::errc() || r.ptr != end || ms <= 0) return std::nullopt;
  return ms;
}

}  // namespace

bool start_from_environment() {
  const char* file = std::getenv("FORMS_SCRIPT");
  if (!file || !*file) return true;
  const std::optional<int> timeout = timeout_of(std::getenv("FORMS_SCRIPT_TIMEOUT"));
  if (!timeout) {
    fail(0, "FORMS_SCRIPT_TIMEOUT", "not a number of milliseconds above 0");
    return false;
  }
  script sc = read_script_file(file);
  if (sc.error) {
    const read_error& e = *sc.error;
    automation::log_line({"step", std::to_string(e.line), e.verb, e.target, e.message});
    fail(e.line, file, e.text());
    return false;
  }
  start(std::move(sc.steps), *timeout);
  return true;
}

void start(std::vector<step> steps, int timeout_ms) {
  auto& s = rs();
  stop_run();
  s.steps = std::move(steps);
  s.index = 0;
  s.timeout_ms = timeout_ms;
  s.failed = false;
  s.begun = false;
  s.gesture.reset();
  s.opened.clear();
  s.active = true;
  detail::set_popups_shown(true);
  // No one can work a file dialog of the desktop during the run: a file step answers it, and one
  // that no step answers is cancelled.
  s.answers_files = true;
  set_file_dialog_answerer([](const file_dialog_request& r) -> std::optional<std::string> {
    auto& rs_ = rs();
    if (rs_.file_answers.empty()) {
      automation::log_line({"filedialog", r.title, "cancelled"});
      return std::nullopt;
    }
    const std::string path = std::filesystem::absolute(rs_.file_answers.front()).string();
    rs_.file_answers.pop_front();
    automation::log_line({"filedialog", r.title, path});
    return path;
  });
  s.observer = automation::add_open_observer([](window& w) {
    auto& v = rs().opened;
    v.erase(std::remove_if(v.begin(), v.end(), [](const ref<window>& r) { return !r; }), v.end());
    v.emplace_back(&w);
  });
  schedule(0);
}

bool running() { return rs().active; }
bool failed() { return rs().failed; }
int exit_status(int application_status) {
  auto& s = rs();
  // The program ended with steps left: a wait for a window to close that has closed is done, any
  // other step never ran.
  while (s.active && s.index < s.steps.size()) {
    const step& st = s.steps[s.index];
    if (st.what == verb::wait_close && !open_window_of(split_target(st.target).first)) {
      log_step(st, "ok");
      next_step();
      continue;
    }
    fail_step(st, "the program ended before this step");
  }
  if (s.active) stop_run();
  return s.failed ? 3 : application_status;
}

void reset() {
  stop_run();
  auto& s = rs();
  s.steps.clear();
  s.index = 0;
  s.failed = false;
  s.opened.clear();
  s.gesture.reset();
}

void register_part_locator(verb v, part_locator f) { rs().locators[v] = std::move(f); }

std::optional<input::spot> locate_part(verb v, control& c, const step& s, input::outcome& why) {
  auto it = rs().locators.find(v);
  if (it == rs().locators.end()) {
    why = input::outcome::fail("this program has no " + s.name + " parts");
    return std::nullopt;
  }
  return it->second(c, s, why);
}

}  // namespace forms::scripted
