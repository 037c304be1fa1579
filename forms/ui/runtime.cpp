/*
 * Keeps the state behind ui() and carries control between Qt, the event dispatcher and the native
 * handles. ensure_runtime connects the dispatcher to this code once: error reports, posted events,
 * event raising and the watch on open database units. enter and raise_event run scripts under
 * forms::dispatch, and when the outermost one ends, after_event restores the pointer and may end
 * the main loop. A halt is a flag in the state, which throw_if_halting turns into an exception
 * while scripts run. Handles live in two maps, by number and by widget, that must change together.
 */
#include "forms/ui/runtime_p.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/ui/application.h"
#include "forms/ui/control.h"
#include "forms/ui/custom_visual.h"
#include "forms/ui/input.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/script.h"
#include "forms/ui/system.h"
#include "forms/ui/window.h"
#include "forms/ui/window_frame_p.h"

namespace forms::detail {

namespace {

// The reverse of ui().handles, filled by new_handle and emptied by drop_handle. Its keys are bare
// pointers that may outlive their widgets, so they are compared but not followed.
std::unordered_map<const QWidget*, native::handle>& handle_by_widget() {
  static std::unordered_map<const QWidget*, native::handle> m;
  return m;
}

// Follows the keyboard and the pointer for KeyDown and pointerx/pointery.
class input_watcher : public QObject {
 public:
  using QObject::QObject;
  // Installed on the application object, so it sees the events of every object in the GUI thread;
  // it records and passes each one on.
  bool eventFilter(QObject* target, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (int vk = virtual_key_of(k->key())) ui().keys_down.insert(vk);
        break;
      }
      case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        // A held key sends release and press pairs while it repeats; counting those releases would
        // make it look let go for a moment.
        if (!k->isAutoRepeat()) {
          if (int vk = virtual_key_of(k->key())) ui().keys_down.erase(vk);
        }
        break;
      }
      case QEvent::ApplicationStateChange:
        // A key released while another program has the keyboard is never seen here.
        if (static_cast<QApplicationStateChangeEvent*>(e)->applicationState() != Qt::ApplicationActive) {
          ui().keys_down.clear();
        }
        break;
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        ui().last_pointer = m->globalPosition().toPoint();
        ui().have_pointer = true;
        break;
      }
      default:
        break;
    }
    return QObject::eventFilter(target, e);
  }
};

std::string describe_error(const runtime_error& e) {
  std::string text = "运行错误：";
  text += e.what();
  auto& s = ui();
  if (s.error_context_set) {
    if (!s.last_error_context.object.empty()) text += "\n对象：" + s.last_error_context.object;
    if (!s.last_error_context.event.empty()) text += "\n事件：" + s.last_error_context.event;
  }
  return text;
}

// Shows an error to the user. A halt is an exception too but no error, and once the program is
// ending no box may open.
void report(const runtime_error& e) {
  if (dynamic_cast<const halt_signal*>(&e)) return;
  auto& s = ui();
  if (s.halting || s.ended) return;
  // A unit-of-work message already names its event, so it goes without the error prefix and the
  // object and event lines.
  std::string text = e.kind() == error_kind::unit_of_work ? std::string(e.what()) : describe_error(e);
  if (!e.aftermath().empty()) text += "\n\n" + e.aftermath();
  // Cleared before the box opens: its modal loop can run other events, and an error there needs to
  // record its own context.
  s.error_context_set = false;
  // Written out first, since messagebox does not return until the user answers.
  std::fprintf(stderr, "repairdesk: %s\n", text.c_str());
  std::fflush(stderr);
  messagebox("系统错误", text, icon::stop);
}

// Gathers any number of posts into one zero-delay timer, so the queue is drained on a later turn
// of the event loop.
void schedule_drain() {
  auto& s = ui();
  if (s.drain_scheduled || !qApp) return;
  s.drain_scheduled = true;
  QTimer::singleShot(0, qApp, [] {
    // Lowered before draining, so that an event posted during the drain can schedule another turn.
    ui().drain_scheduled = false;
    if (ui().halting || ui().ended) return;
    forms::drain_posted();
    if (dispatch_depth() == 0) after_event();
  });
}

}  // namespace

ui_state& ui() {
  static ui_state* s = new ui_state();  // lives to the very end: widgets may go after statics
  return *s;
}

void ensure_runtime() {
  static bool done = false;
  // Without an application object nothing is marked as done, and a later call tries again.
  if (done || !qApp) return;
  done = true;
  // The end of the program is decided by request_program_end_check, not by Qt when a window
  // closes.
  QApplication::setQuitOnLastWindowClosed(false);
  forms::set_error_reporter(report);
  forms::set_post_notifier(schedule_drain);
  qApp->installEventFilter(new input_watcher(qApp));
  // Scripted objects take the route through raise_event for its halt checks and its window and
  // unit records; other objects are triggered directly.
  forms::set_event_raiser([](object& o, const std::string& name, const args& a) {
    if (auto* so = dynamic_cast<scripted_object*>(&o)) {
      raise_event(so, name, a);
    } else {
      o.trigger_event(name, a);
    }
  });
  // The first function notes the database unit as an event starts, the second compares it at the
  // end. The notes form a stack, so nested pairs match up.
  forms::set_event_boundary({[] {
                               const transaction& t = sqlca();
                               ui().unit_watches.push_back({t.in_unit_of_work(), t.unit_serial()});
                             },
                             [](const std::string& event) {
                               auto& w = ui().unit_watches;
                               if (w.empty()) return;
                               const ui_state::unit_watch since = w.back();
                               // Popped before the rollback, because the report may open a box
                               // whose events push and pop notes of their own.
                               w.pop_back();
                               roll_back_unit_left_open(since, event);
                             }});
  QObject::connect(qApp, &QApplication::focusChanged, qApp,
                   [](QWidget*, QWidget* now) { window_runtime::qt_focus_changed(now); });
}

// The first caller wins until the flag is cleared, so while an error unwinds through nested events
// the innermost one stays named.
void note_error_context(const std::string& object, const std::string& event) {
  auto& s = ui();
  if (s.error_context_set) return;
  s.last_error_context = {object, event};
  s.error_context_set = true;
}

// Runs fn as an event of the runtime. False means that it was not run, because of a halt or the
// program's end, or that dispatch reported failure.
bool enter(const std::function<void()>& fn) {
  ensure_runtime();
  auto& s = ui();
  if (s.halting || s.ended) return false;
  if (dispatch_depth() == 0) s.error_context_set = false;
  message().longparm = 0;
  const bool ok = forms::dispatch(fn);
  if (dispatch_depth() == 0) after_event();
  return ok;
}

// Returns the event's result, or -1 when the object is null or dead, does not declare the event,
// or the program has ended.
value raise_event(scripted_object* o, std::string_view name, const args& a) {
  if (!o || !o->alive() || !o->declares_event(name)) return value(-1);
  auto& s = ui();
  if (dispatch_depth() == 0) {
    ensure_runtime();
    if (s.ended) return value(-1);
    s.error_context_set = false;
  }
  // Inside a running script this throws, so the caller unwinds too; at depth 0 no script is there
  // to unwind and -1 is returned.
  if (s.halting) {
    throw_if_halting();
    return value(-1);
  }
  message().longparm = 0;
  value result(-1);
  object* where = nullptr;
  if (auto* w = dynamic_cast<window*>(o)) {
    where = w;
  } else if (auto* c = dynamic_cast<control*>(o)) {
    where = c->parent_window();
  }
  // One entry for each running event, null when the object is neither a window nor a control in
  // one; pop_window removes it even when the halt exception leaves this function.
  s.event_windows.emplace_back(where);
  struct pop_window {
    ~pop_window() { ui().event_windows.pop_back(); }
  } pop;
  const transaction& t = sqlca();
  // Taken before the event to tell its own unit from an outer one. If unit 5 is open now and still
  // open afterwards, the event is not named. If an inner event began unit 5, that one returned
  // first and stored serial 5, so the outer event leaves its name in place.
  const ui_state::unit_watch before{t.in_unit_of_work(), t.unit_serial()};
  forms::dispatch([&] { result = o->trigger_event(name, a); });
  // An event that began a unit of work an inner one did not: a unit left open is reported by it.
  if (t.in_unit_of_work() && t.unit_serial() != s.unit_began_serial && !(before.open && t.unit_serial() == before.serial)) {
    s.unit_began_serial = t.unit_serial();
    s.unit_began_in = o->qualified_name() + "." + std::string(name);
  }
  if (dispatch_depth() == 0) after_event();
  throw_if_halting();
  return result;
}

// Throws inside a dispatch alone; at depth 0 the exception would have no script to unwind.
void throw_if_halting() {
  if (ui().halting && dispatch_depth() > 0) throw halt_signal();
}

void free_later(std::unique_ptr<object> o) { forms::defer_delete(std::move(o)); }

namespace {
void roll_back_and_report(std::string text) {
  transaction& t = sqlca();
  // A failed rollback is added to the message, so the user learns that the changes may not have
  // been undone.
  if (t.rollback() != 0) text += "\n回滚失败：" + t.sqlerrtext();
  forms::report_error(runtime_error(error_kind::unit_of_work, text));
}
}  // namespace

// Rolls back a unit begun since the note was taken. With unit 7 open at the start, finding 7 still
// open leaves it to the outer event; if 7 was ended and 8 begun meanwhile, the serials differ and
// 8 is rolled back.
bool roll_back_unit_left_open(const ui_state::unit_watch& since, const std::string& event) {
  const transaction& t = sqlca();
  if (!t.in_unit_of_work() || (since.open && t.unit_serial() == since.serial)) return false;
  // The name stored by raise_event counts if it belongs to this very unit; otherwise the event
  // that is ending is named.
  const std::string& began_in = t.unit_serial() == ui().unit_began_serial ? ui().unit_began_in : event;
  roll_back_and_report((began_in.empty() ? std::string("一个事件") : "事件 " + began_in) +
                       " 结束时，它开始的数据库操作既未提交也未回滚，已全部回滚。");
  return true;
}

// Needs no earlier note: at the end of the program no outer event is left to finish a unit, so any
// open one is rolled back.
bool roll_back_unit_before_close() {
  if (!sqlca().in_unit_of_work()) return false;
  roll_back_and_report("程序结束时数据库操作既未提交也未回滚，已全部回滚。");
  return true;
}

void after_event() {
  auto& s = ui();
  // Qt stacks override cursors, so the whole stack is taken off to get back to the normal pointer.
  if (s.pointer_overridden && qApp) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    s.pointer_overridden = false;
    s.pointer_shape = pointer::arrow;
  }
  request_program_end_check();
}

void request_program_end_check() {
  auto& s = ui();
  // Inside a script the check does nothing, since the script may still open a window; after_event
  // repeats it when the outermost event ends.
  if (!s.running || s.halting || s.ended || dispatch_depth() > 0) return;
  if (s.windows.empty() && s.main_loop) s.main_loop->exit(0);
}

// When a modal loop closes, the widget uncovered under a resting pointer gets no move of its own,
// so one is made from the last known position.
void repeat_pointer_after_modal() {
  if (!qApp || !ui().have_pointer) return;
  // Posted: the move arrives after the event that ran the modal loop has ended, as the system's does.
  QTimer::singleShot(0, qApp, [] {
    auto& s = ui();
    // Looked at again when the timer fires, as another box or menu may have opened in between.
    if (s.halting || !s.have_pointer || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
    const QPoint global = s.last_pointer;
    QWidget* w = QApplication::widgetAt(global);
    // The widget that follows the pointer without a button down (its control hears moves).
    while (w && !w->hasMouseTracking() && !w->isWindow()) w = w->parentWidget();
    if (!w || !w->hasMouseTracking() || input::blocker(w)) return;
    QMouseEvent move(QEvent::MouseMove, QPointF(w->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
    QApplication::sendEvent(w, &move);
  });
}

// exit marks a loop to return but does not wait for it; each one returns as the calls above it on
// the stack finish, hence the innermost first.
void quit_loops() {
  auto& s = ui();
  // A pop-up menu or a message box open now returns at once.
  while (QWidget* p = QApplication::activePopupWidget()) p->close();
  if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
  for (auto it = s.loops.rbegin(); it != s.loops.rend(); ++it) (*it)->exit(0);
  if (s.main_loop) s.main_loop->exit(0);
}

native::handle new_handle(QWidget* w, object* owner) {
  auto& s = ui();
  // The counter just goes up, so a dropped handle is not given to a later widget.
  const native::handle h = s.next_handle++;
  s.handles[h] = {w, owner};
  if (w) handle_by_widget()[w] = h;
  return h;
}

// Removes a handle from both maps. An unknown or already dropped handle is ignored, so a second
// call does no harm.
void drop_handle(native::handle h) {
  auto& s = ui();
  auto it = s.handles.find(h);
  if (it == s.handles.end()) return;
  if (it->second.widget) {
    handle_by_widget().erase(it->second.widget.data());
  } else {
    // The widget went first: find its entry by the handle.
    for (auto i = handle_by_widget().begin(); i != handle_by_widget().end();) {
      i = i->second == h ? handle_by_widget().erase(i) : std::next(i);
    }
  }
  s.handles.erase(it);
  if (s.capture == h) native::release_capture();
}

object* owner_of(native::handle h) {
  auto& s = ui();
  auto it = s.handles.find(h);
  return it == s.handles.end() ? nullptr : it->second.owner;
}

void register_control_widget(const QWidget* w, control* c) { ui().controls_by_widget[w] = c; }
void unregister_control_widget(const QWidget* w) { ui().controls_by_widget.erase(w); }
// Searches by control because the widgets may be gone already; a control can have several
// registered.
void unregister_control_widgets_of(const control* c) {
  auto& m = ui().controls_by_widget;
  for (auto it = m.begin(); it != m.end();) it = it->second == c ? m.erase(it) : std::next(it);
}

// Climbs from w to the nearest registered ancestor, so an event on an inner part, such as a scroll
// area's viewport, finds its control.
control* control_of_widget(const QWidget* w) {
  auto& m = ui().controls_by_widget;
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    auto it = m.find(p);
    if (it != m.end()) return it->second;
  }
  return nullptr;
}

// Stores a value in the message field for its type: a long 42 goes to doubleparm as 42.0, and a
// number without a value as 0. The other two fields keep what they held.
void put_parm(const value& v) {
  auto& m = message();
  switch (v.type()) {
    case value_type::string:
    case value_type::none:
      m.stringparm = v.as_string();
      break;
    case value_type::integer:
    case value_type::long_:
    case value_type::longlong:
    case value_type::decimal:
    case value_type::double_:
      m.doubleparm = v.get_double().value_or(0);
      break;
    default:
      m.powerobjectparm = v;
      break;
  }
}

}  // namespace forms::detail

// ---- The native interface ----------------------------------------------------------------------

namespace forms::native {

using forms::detail::ui;

QWidget* widget_of(handle h) {
  if (h == 0) return nullptr;
  auto it = ui().handles.find(h);
  // The stored pointer empties itself when Qt destroys the widget, so a handle not yet dropped
  // gives nullptr as well.
  return it == ui().handles.end() ? nullptr : it->second.widget.data();
}

handle handle_of(const QWidget* w) {
  if (!w) return 0;
  auto& m = forms::detail::handle_by_widget();
  auto it = m.find(w);
  return it == m.end() ? 0 : it->second;
}

QImage* backing_of(handle h) {
  // owner_of gives null for an unknown handle, and a dynamic_cast of null is null, so no separate
  // check is needed.
  auto* cv = dynamic_cast<custom_visual*>(forms::detail::owner_of(h));
  return cv ? &cv->backing() : nullptr;
}

int frame_width(handle h) {
  auto* c = dynamic_cast<control*>(forms::detail::owner_of(h));
  return c ? c->frame_width() : 0;
}

void flush(handle h, const QRect& r) {
  if (auto* cv = dynamic_cast<custom_visual*>(forms::detail::owner_of(h))) {
    cv->flush(r);
  } else if (QWidget* w = widget_of(h)) {
    w->update(r);
  }
}

void invalidate(handle h, const QRect* r, bool erase) {
  if (auto* cv = dynamic_cast<custom_visual*>(forms::detail::owner_of(h))) {
    cv->invalidate(r, erase);
    return;
  }
  auto* c = dynamic_cast<control*>(forms::detail::owner_of(h));
  if (!c) return;
  if (erase && !c->bound_event(wm_erasebkgnd).empty()) {
    // The message runs on a later turn, when the control may be gone; the reference then gives
    // null and nothing is raised.
    ref<control> rc(c);
    QTimer::singleShot(0, qApp, [rc] {
      if (control* cc = rc.get()) {
        forms::detail::enter([cc] {
          const auto& hooks = current_dc_hooks();
          // Without installed hooks the event still runs, with device context 0, and there is
          // nothing to release after it.
          const std::uint32_t dc = hooks.get_dc ? hooks.get_dc(cc->handle()) : 0;
          cc->raise_message(wm_erasebkgnd, dc, 0, {value(static_cast<long long>(dc))});
          if (hooks.release_dc && dc) hooks.release_dc(cc->handle(), dc);
        });
      }
    });
  }
  if (QWidget* w = c->widget()) {
    if (r) {
      w->update(*r);
    } else {
      w->update();
    }
  }
}

handle module_instance() { return 0x00400000; }

QPoint pointer_position() { return ui().have_pointer ? ui().last_pointer : QCursor::pos(); }

// Moves the capture to h. The old holder lets go of the mouse before the new one grabs it; a
// hidden control gets no grab from Qt but is recorded as the holder.
void set_capture(handle h) {
  auto& s = ui();
  if (s.capture == h) return;
  // The offscreen platform has no pointer to grab; the runtime's capture holds all the same.
  const bool grabs = QGuiApplication::platformName() != QLatin1String("offscreen");
  if (QWidget* old = widget_of(s.capture); old && grabs) old->releaseMouse();
  s.capture = h;
  if (QWidget* w = widget_of(h); w && w->isVisible() && grabs) w->grabMouse();
}

void release_capture() { set_capture(0); }

handle capture() {
  auto& s = ui();
  // A holder whose widget was destroyed counts as none, and its handle is forgotten here.
  if (s.capture && !widget_of(s.capture)) s.capture = 0;
  return s.capture;
}

void set_dc_hooks(dc_hooks hooks) { ui().dc_hooks = std::move(hooks); }
const dc_hooks& current_dc_hooks() { return ui().dc_hooks; }

const message_record& current_message() { return ui().message; }

}  // namespace forms::native
