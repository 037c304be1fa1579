/*
 * Lets a program run unattended: it answers message boxes and pop-ups, writes a tab-separated log,
 * tells observers about opened windows and halts on a chosen condition. All of this rests on one
 * state object, filled from environment variables at its first use and changed afterwards by the
 * setters. The detail functions consult that state, and callbacks set by code come before the
 * answers file. reset_runtime puts the shared runtime state back for the next test and makes the
 * environment be read again.
 */
#include "forms/ui/automation.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "forms/core/text.h"
#include "forms/core/datetime.h"
#include "forms/core/message.h"
#include "forms/ui/application.h"
#include "forms/ui/automation_p.h"
#include "forms/ui/menu.h"
#include "forms/ui/runtime_p.h"
#include "forms/ui/system.h"
#include "forms/ui/window.h"
#include "forms/ui/window_frame_p.h"

namespace forms {

namespace {

struct automation_state {
  bool loaded = false;
  std::filesystem::path log;
  // Kept apart from the list because an empty answers file still counts: every box it has to
  // answer then gets its default button.
  bool answers_set = false;
  std::vector<std::string> answers;
  std::size_t next_answer = 0;
  std::optional<std::filesystem::path> print_to;
  std::string exit_on;
  automation::messagebox_answerer answerer;
  automation::popup_answerer popup;
  // Ordered by id, so observers are called in the order they were added.
  std::map<int, std::function<void(window&)>> observers;
  bool popups_shown = false;
  int next_observer = 1;
};

automation_state& st() {
  static automation_state s;
  // The setters also come through here, so the environment is read before their value is stored
  // and cannot overwrite it later.
  if (!s.loaded) {
    s.loaded = true;
    if (const char* v = std::getenv("FORMS_LOG"); v && *v) s.log = v;
    if (const char* v = std::getenv("FORMS_ANSWERS"); v && *v) {
      s.answers_set = true;
      std::ifstream in(v);
      std::string line;
      while (std::getline(in, line)) {
        // A file with Windows line ends leaves a carriage return on each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines are kept: each one uses up a box and gives it the default button.
        s.answers.push_back(line);
      }
    }
    if (const char* v = std::getenv("FORMS_PRINT_TO"); v && *v) s.print_to = std::filesystem::path(v);
    if (const char* v = std::getenv("FORMS_EXIT_ON"); v) s.exit_on = v;
  }
  return s;
}

}  // namespace

namespace automation {

// Keeps a record on one line and its tabs as separators only. The backslash is doubled as well, so
// a real tab and a typed backslash followed by t stay distinguishable.
std::string escape_field(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c; break;
    }
  }
  return out;
}

void log_line(std::initializer_list<std::string_view> fields) {
  const auto& file = st().log;
  if (file.empty()) return;
  std::string line;
  for (std::string_view f : fields) {
    line += escape_field(f);
    // Each field is followed by a tab, so the uptime is the last field on the line.
    line += '\t';
  }
  line += std::to_string(uptime_ms());
  line += '\n';
  // Opened anew for each line, so the text reaches the file before the call returns and a changed
  // log path takes effect at the next line. Binary mode keeps the line end a single newline.
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line;
}

void log_print(std::string_view dataobject, std::string_view output_file) {
  log_line({"print", dataobject, output_file});
}

std::filesystem::path log_file() { return st().log; }
void set_log_file(std::filesystem::path file) { st().log = std::move(file); }

std::optional<std::filesystem::path> print_to_folder() { return st().print_to; }
void set_print_to_folder(std::optional<std::filesystem::path> folder) { st().print_to = std::move(folder); }

void set_exit_on(std::string condition) { st().exit_on = std::move(condition); }

void set_messagebox_answerer(messagebox_answerer a) { st().answerer = std::move(a); }

int add_open_observer(std::function<void(window&)> f) {
  auto& s = st();
  const int id = s.next_observer++;
  s.observers[id] = std::move(f);
  return id;
}

void remove_open_observer(int id) { st().observers.erase(id); }

void set_popup_answerer(popup_answerer a) { st().popup = std::move(a); }

}  // namespace automation

namespace detail {

void check_exit_on(std::string_view kind, std::string_view name) {
  const std::string& cond = st().exit_on;
  // Once the program is halting, further matches are ignored.
  if (cond.empty() || ui().halting) return;
  // Split at the first colon, so the name may contain more: messagebox:Save: failed gives the kind
  // messagebox and the name Save: failed. A condition without a colon never matches.
  const std::size_t colon = cond.find(':');
  if (colon == std::string::npos) return;
  const std::string_view k = std::string_view(cond).substr(0, colon);
  const std::string_view v = std::string_view(cond).substr(colon + 1);
  if (k != kind) return;
  // Message box names must match exactly; for other kinds the case is ignored.
  const bool match = kind == "messagebox" ? v == name : equals_ignoring_case(v, name);
  if (match) forms::halt();
}

void log_window(bool opened, const window& w) {
  automation::log_line({opened ? "open" : "close", w.classname(), w.title()});
}

void notify_opened(window& w) {
  // Copies: an observer may remove itself.
  auto observers = st().observers;
  ref<window> r(&w);
  for (auto& [id, f] : observers) {
    // An observer may close the window, and the later ones must not be handed a window that is
    // gone.
    if (!r) break;
    // Skips an observer that an earlier one removed during this round. One added during the round
    // is not in the copy and waits for the next window.
    if (st().observers.count(id)) f(w);
  }
}

// With an answers file in use nobody is there to pick an item, so pop-ups close by themselves
// unless set_popups_shown asked for them.
bool popups_close_unanswered() { return st().answers_set && !st().popups_shown; }
void set_popups_shown(bool shown) { st().popups_shown = shown; }

bool answer_popup(menu& popup, int x, int y, menu*& chosen) {
  if (!st().popup) return false;
  // A null choice still counts as answered, so callers must look at the return value and not at
  // chosen, which is left untouched when no answerer is set.
  chosen = st().popup(popup, x, y);
  return true;
}

// The answer of the answerers, or nullopt to show the box.
std::optional<int> answer_messagebox(const automation::messagebox_request& r) {
  auto& s = st();
  if (s.answerer) {
    // An answerer that returns nothing passes the box on to the answers file; a number out of
    // range becomes the default button.
    if (auto a = s.answerer(r)) return *a >= 1 && *a <= r.button_count ? *a : r.default_button;
  }
  if (s.answers_set) {
    if (s.next_answer < s.answers.size()) {
      // The line is used up even when it cannot serve. For a box of three buttons, 2 gives button
      // 2, while 7, an empty line or a word gives the default.
      const std::string& line = s.answers[s.next_answer++];
      char* end = nullptr;
      const long v = std::strtol(line.c_str(), &end, 10);
      if (end != line.c_str() && v >= 1 && v <= r.button_count) return static_cast<int>(v);
    }
    return r.default_button;
  }
  return std::nullopt;
}

}  // namespace detail

namespace automation {

bool run_as_event(const std::function<void()>& fn) { return detail::enter(fn); }

value raise(scripted_object& o, std::string_view name, const args& a) { return detail::raise_event(&o, name, a); }

void discard_all_windows() { detail::window_runtime::discard_all(); }

void reset_runtime() {
  detail::ensure_runtime();
  auto& s = detail::ui();
  // Windows go first, while the runtime state they belong to is still in place; posted calls
  // follow, so none of them runs in the next test.
  discard_all_windows();
  discard_posted();
  s.halting = false;
  s.ended = false;
  s.running = false;
  s.close_ran = false;
  s.app = nullptr;
  s.event_windows.clear();
  s.unit_watches.clear();
  s.unit_began_serial = 0;
  s.unit_began_in.clear();
  s.error_context_set = false;
  native::release_capture();
  set_pointer(pointer::arrow);
  reset_key_state();
  message().clear_parms();
  message().longparm = 0;
  // The headless settings are read from the environment again when next needed.
  automation_state& a = st();
  // Clearing the flag alone would not do: the next load appends to the answers and sets the other
  // values only when their variable exists, so old ones would remain. The answerers and observers
  // are left as they are, since their owners remove them.
  a.loaded = false;
  a.log.clear();
  a.answers_set = false;
  a.answers.clear();
  a.next_answer = 0;
  a.print_to.reset();
  a.exit_on.clear();
  a.popups_shown = false;
}

}  // namespace automation

}  // namespace forms
