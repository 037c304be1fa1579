#pragma once
// Internal to the windows layer: the state the runtime keeps across windows, the entry from Qt
// into the scripts, handles, halting.
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "forms/core/error.h"
#include "forms/core/object.h"
#include "forms/core/ref.h"
#include "forms/ui/appearance.h"
#include "forms/ui/native.h"

class QEventLoop;
class QWidget;

namespace forms {
class application;
class control;
class scripted_object;
class window;
}  // namespace forms

namespace forms::detail {

// Thrown to end the running script when the program halts; reported by nobody.
class halt_signal : public runtime_error {
 public:
  halt_signal() : runtime_error(error_kind::other, "halt") {}
};

struct error_context {
  std::string object, event;
};

struct ui_state {
  // Open windows, owned by the runtime, in the order they opened.
  std::vector<std::unique_ptr<window>> windows;

  // Handles: widgets and the runtime objects behind them.
  native::handle next_handle = 0x00010000;
  struct handle_entry {
    QPointer<QWidget> widget;
    object* owner = nullptr;
  };
  std::unordered_map<native::handle, handle_entry> handles;
  std::unordered_map<const QWidget*, control*> controls_by_widget;

  // The program.
  application* app = nullptr;
  bool running = false;
  bool halting = false;
  bool ended = false;
  QEventLoop* main_loop = nullptr;
  std::vector<QEventLoop*> loops;  // modal loops, innermost last

  native::message_record message;
  native::handle capture = 0;
  native::dc_hooks dc_hooks;
  bool pointer_overridden = false;
  std::string pointer_shape = pointer::arrow;
  QPoint last_pointer;
  bool have_pointer = false;
  std::set<int> keys_down;
  bool drain_scheduled = false;
  error_context last_error_context;
  bool error_context_set = false;
  // The windows of the events running now, innermost last (the reference window of pop-ups).
  std::vector<ref<object>> event_windows;
  bool close_ran = false;
  // Per outermost event running now (innermost last): whether sqlca was in a unit of work when it
  // began, and which one.
  struct unit_watch {
    bool open = false;
    unsigned long long serial = 0;
  };
  std::vector<unit_watch> unit_watches;
  // The innermost event that began the newest unit of work of sqlca: the one a report names.
  unsigned long long unit_began_serial = 0;
  std::string unit_began_in;
};

ui_state& ui();
// Installs what the runtime needs in Qt and in the object model (once).
void ensure_runtime();

// Runs fn as an event that enters the scripts from Qt (a window message, a timer, a click): the
// message long value reset, forms::dispatch, then the end-of-program check. false when a runtime
// error (or nothing, while halting) ended it.
bool enter(const std::function<void()>& fn);
// Raises an event of o as a message of its own (nested dispatch); -1 when not declared or failed.
value raise_event(scripted_object* o, std::string_view name, const args& a = {});
// Called whenever an event has ended at depth 0: restores the pointer, ends the program when its
// last window has gone.
void after_event();
// Ends the program's loops (halt or the end).
void quit_loops();
// Inside an event while halting: ends the running script.
void throw_if_halting();

// Records where a runtime error happened (the innermost event it left).
void note_error_context(const std::string& object, const std::string& event);

native::handle new_handle(QWidget* w, object* owner);
void drop_handle(native::handle h);
object* owner_of(native::handle h);
control* control_of_widget(const QWidget* w);  // the control whose widget holds w
void register_control_widget(const QWidget* w, control* c);
void unregister_control_widget(const QWidget* w);
// Forgets every widget that routes its events to c (its own, its parts, added event targets).
void unregister_control_widgets_of(const control* c);

// Frees o now when no event runs, else once none does (forms::defer_delete).
void free_later(std::unique_ptr<object> o);

// Rolls back a unit of work of sqlca that is open and was not open as `since` saw it, and reports it
// naming the innermost event that began it, else `event`. true when there was one.
bool roll_back_unit_left_open(const ui_state::unit_watch& since, const std::string& event);
// The same before the application's close: any unit of work still open.
bool roll_back_unit_before_close();

// The window layer's part of the message object: a value handed to a window.
void put_parm(const value& v);

// Run after every event: pending end of program and similar.
void request_program_end_check();

// After a response window or a message box has gone: the control now under a still pointer hears
// the pointer once more, as a move (a window system tells the window under the pointer when the
// window above it goes). Without it a toolbar that takes a press only over its hot item would
// ignore the next click made without moving, after a window closed by Enter or Esc.
void repeat_pointer_after_modal();

}  // namespace forms::detail
