// The window object: its properties, showing it, its focus and timer, the user objects it opens,
// and the open windows.
#include "forms/ui/window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "forms/core/message.h"
#include "forms/sys/paths.h"
#include "forms/ui/automation_p.h"
#include "forms/ui/controls.h"
#include "forms/ui/menu.h"
#include "forms/ui/runtime_p.h"
#include "forms/ui/system.h"
#include "forms/ui/tab.h"
#include "forms/ui/units.h"
#include "forms/ui/user_object.h"
#include "forms/ui/window_frame_p.h"

namespace forms {

namespace {

using detail::ui;
using detail::window_frame;
using detail::window_runtime;

// A size read back in layout units: the value last set while the widget still has the pixels it
// gave, else the pixels converted.
int units_of(int stored, int pixels, int (*to_px)(int), int (*to_units)(int)) {
  // A width set to 2871 gives 628 pixels, and 628 converts back to 2870. Comparing in pixels lets
  // the getter still answer 2871 until the widget really changes.
  return to_px(stored) == pixels ? stored : to_units(pixels);
}

}  // namespace

// ---- window ---------------------------------------------------------------------------------------

window::window() : frame_(std::make_unique<detail::window_frame>(this)) {
  detail::ensure_runtime();
  handle_ = detail::new_handle(frame_.get(), this);
  // Ties each event name to a virtual function. Raising an event by name, as timer() does with
  // "timer", therefore ends in the derived window's override.
  event("open", &window::on_open);
  event("close", &window::on_close);
  event("destroy", &window::on_destroy);
  event("closequery", &window::on_closequery);
  event("activate", &window::on_activate);
  event("deactivate", &window::on_deactivate);
  event("resize", &window::on_resize);
  event("timer", &window::on_timer);
  event("key", &window::on_key);
  event("rbuttondown", &window::on_rbuttondown);
  event("clicked", &window::on_clicked);
  // The member's default value alone does not colour anything; this call puts it into the client
  // widget's palette.
  set_backcolor(backcolor_);
}

window::~window() {
  // Cleared before the controls are freed, so that nothing run on the way finds a focus pointer to
  // a freed control.
  focus_ = nullptr;
  free_controls();
  detail::drop_handle(handle_);
  // The frame leaves the unique_ptr because it must outlive this object: Qt may still be
  // delivering an event to it, so deleteLater() frees it from the event loop. Until then it is
  // detached, hidden and has its timer stopped, since it can no longer call back into the window.
  detail::window_frame* f = frame_.release();
  f->detach();
  f->bar_menu.reset();
  if (f->timer) f->timer->stop();
  if (f->sub) {
    f->sub->detach();
    f->sub->hide();
    f->sub->deleteLater();
  }
  f->hide();
  f->deleteLater();
}

QWidget* window::widget() const {
  if (frame_->sub) return frame_->sub.data();
  return frame_.get();
}

QWidget* window::client_widget() const { return frame_->client; }

void window::set_title(std::string t) {
  title_ = std::move(t);
  frame_->setWindowTitle(QString::fromStdString(title_));
  if (frame_->sub) frame_->sub->setWindowTitle(QString::fromStdString(title_));
  if (sheet_frame_ && sheet_frame_->alive()) detail::window_runtime::update_window_list(sheet_frame_);
}

window_state window::windowstate() const { return state_; }

void window::set_windowstate(window_state s) {
  state_ = s;
  // Before the window is open and visible only state_ changes; for a top-level window show()
  // applies it later.
  if (!open_ || !widget()->isVisible()) return;
  switch (s) {
    case window_state::maximized:
      widget()->showMaximized();
      break;
    case window_state::minimized:
      widget()->showMinimized();
      break;
    case window_state::normal:
      widget()->showNormal();
      break;
  }
}

void window::set_titlebar(bool b) { titlebar_ = b; }
void window::set_controlmenu(bool b) { controlmenu_ = b; }
void window::set_minbox(bool b) { minbox_ = b; }
void window::set_maxbox(bool b) { maxbox_ = b; }
void window::set_resizable(bool b) { resizable_ = b; }

void window::set_backcolor(long c) {
  backcolor_ = c;
  QPalette pal = frame_->client->palette();
  pal.setColor(QPalette::Window, to_qcolor(c));
  frame_->client->setPalette(pal);
}

void window::set_icon(std::string i) {
  icon_ = std::move(i);
  QIcon qi;
  // An empty name, a name ending in '!' such as "AppIcon!" and a path that does not resolve all
  // leave qi null, and the application's icon is used below.
  if (!icon_.empty() && icon_.back() != '!') {
    if (auto p = resolve_path(icon_)) qi = QIcon(QString::fromStdString(p->string()));
  }
  frame_->setWindowIcon(qi.isNull() ? QApplication::windowIcon() : qi);
}

menu* window::menuid() const { return frame_->bar_menu.get(); }

void window::set_bringtotop(bool b) {
  bringtotop_ = b;
  // Only a sheet is restacked here; for a top-level window the value is just stored.
  if (frame_->sub) {
    if (b) {
      frame_->sub->raise();
    } else {
      frame_->sub->lower();
    }
  }
}

// Until the window is open the stored position is the answer, whatever place the widget has. The
// size getters below compare with the widget in either case.
int window::x() const { return open_ ? units_of(x_, widget()->x(), unit_to_pixel_x, pixel_to_unit_x) : x_; }
int window::y() const { return open_ ? units_of(y_, widget()->y(), unit_to_pixel_y, pixel_to_unit_y) : y_; }
int window::width() const {
  return units_of(width_, widget()->width(), unit_to_pixel_x, pixel_to_unit_x);
}
int window::height() const {
  return units_of(height_, widget()->height(), unit_to_pixel_y, pixel_to_unit_y);
}

int window::move(int x, int y) {
  x_ = x;
  y_ = y;
  widget()->move(unit_to_pixel_x(x), unit_to_pixel_y(y));
  return 1;
}

int window::resize(int width, int height) {
  // Negative sizes become 0 before they are stored, so width() and height() never read back a
  // negative value set here.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  widget()->resize(unit_to_pixel_x(width_), unit_to_pixel_y(height_));
  frame_->layout_children();
  return 1;
}

int window::workspacewidth() const { return pixel_to_unit_x(frame_->client->width()); }
int window::workspaceheight() const { return pixel_to_unit_y(frame_->client->height()); }

int window::pointerx() const {
  const QPoint g = native::pointer_position();
  // Mapped into the client area, so the result is negative when the pointer is left of it;
  // pointery() does the same for a pointer above it.
  return pixel_to_unit_x(frame_->client->mapFromGlobal(g).x());
}

int window::pointery() const {
  const QPoint g = native::pointer_position();
  return pixel_to_unit_y(frame_->client->mapFromGlobal(g).y());
}

// A sheet is shown inside its MDI sub-window and takes the short path. A top-level window gets its
// size, place and icon on the first show only, so hiding and showing it again leaves it where the
// user put it.
int window::show() {
  if (!open_) return -1;
  detail::window_frame* f = frame_.get();
  if (f->sub) {
    f->show();
    f->sub->show();
    detail::window_runtime::fit_layered(this);
    return 1;
  }
  if (!f->shown_once) {
    f->shown_once = true;
    f->resize(unit_to_pixel_x(width_), unit_to_pixel_y(height_));
    f->layout_children();
    if (center_) {
      QScreen* screen = QGuiApplication::primaryScreen();
      const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
      // A window larger than the screen starts at its top left, so that its title bar and the
      // top of its work area stay on the screen.
      const int px = avail.x() + std::max(0, (avail.width() - f->width()) / 2);
      // With 768 pixels available, a window 278 high starts 245 below the top of the area; one 900
      // high would give -66, which becomes 0.
      const int py = avail.y() + std::max(0, (avail.height() - f->height()) / 2);
      f->move(px, py);
      // The computed place is stored, so that x() and y() report the centred position and not the
      // one set at design time.
      x_ = pixel_to_unit_x(px);
      y_ = pixel_to_unit_y(py);
    } else {
      f->move(unit_to_pixel_x(x_), unit_to_pixel_y(y_));
    }
    // This pins the current size as both minimum and maximum, so it has to follow the resize
    // above.
    if (!resizable_) f->setFixedSize(f->size());
    set_icon(icon_);
  }
  switch (state_) {
    case window_state::maximized:
      f->showMaximized();
      break;
    case window_state::minimized:
      f->showMinimized();
      break;
    default:
      f->show();
      break;
  }
  // Showing can change the size, as maximizing does, so the children are laid out again, and the
  // sheets are fitted after the frame.
  f->layout_children();
  for (window* s : f->sheets) detail::window_runtime::fit_layered(s);
  return 1;
}

int window::hide() {
  widget()->hide();
  return 1;
}

// isHidden() tells whether the widget itself was hidden, so a sheet whose frame is hidden still
// counts as visible.
bool window::visible() const { return open_ && !widget()->isHidden(); }

int window::setredraw(bool on) {
  widget()->setUpdatesEnabled(on);
  if (on) widget()->update();
  return 1;
}

int window::setfocus() {
  if (!open_) return -1;
  if (sheet_frame_) {
    detail::window_runtime::activate_sheet(sheet_frame_, this);
    // An active sheet whose keyboard focus had moved elsewhere in the frame takes it back: to the
    // control of the sheet that had it last.
    if (QMdiSubWindow* sub = frame_->sub.data()) {
      QWidget* inside = sub->widget();
      QWidget* now = QApplication::focusWidget();
      // Focus that is already on the sheet or on one of its descendants is left alone, so
      // activating the sheet again does not move the user to another control.
      if (inside && now != inside && !inside->isAncestorOf(now)) {
        QWidget* target = inside->focusWidget();
        (target ? target : inside)->setFocus(Qt::OtherFocusReason);
      }
    }
  } else {
    frame_->raise();
    frame_->activateWindow();
  }
  return 1;
}

ref<window> window::getactivesheet() const {
  window* s = frame_->active_sheet.get();
  // A sheet that is not open or is already closing is not reported, even while the frame still
  // holds it as active.
  return s && s->is_open() && !s->closing_ ? s : nullptr;
}

ref<window> window::parentwindow() const {
  if (sheet_frame_) return sheet_frame_;
  // The opener is read through a reference, so one that has been closed since gives an invalid
  // result and not a dangling pointer.
  return opener_ref_.get();
}

mdiclient* window::mdi_client() const {
  for (control* c : control_list()) {
    if (auto* m = dynamic_cast<mdiclient*>(c)) return m;
  }
  return nullptr;
}

std::vector<window*> window::sheets() const { return frame_->sheets; }

int window::timer(double seconds) {
  detail::window_frame* f = frame_.get();
  // Zero or a negative interval stops the timer but keeps the QTimer, which a later call starts
  // again.
  if (seconds <= 0) {
    if (f->timer) f->timer->stop();
    timer_seconds_ = 0;
    return 1;
  }
  if (!f->timer) {
    f->timer = new QTimer(f);
    // The callback holds a reference, not the bare pointer, because the frame that owns the timer
    // can outlive the window. A tick during the close raises nothing.
    ref<window> self(this);
    QObject::connect(f->timer, &QTimer::timeout, f, [self] {
      if (window* w = self.get(); w && w->is_open() && !w->closing_) detail::raise_event(w, "timer");
    });
  }
  timer_seconds_ = seconds;
  // Rounded to the nearest millisecond: 0.25 gives 250. The minimum of 1 matters for tiny values:
  // 0.0001 would round to 0, and a QTimer with interval 0 fires on every pass of the event loop.
  f->timer->start(std::max(1, static_cast<int>(seconds * 1000 + 0.5)));
  return 1;
}

// Raises losefocus on the old control and getfocus on the new one, then moves Qt's focus. Either
// script may move the focus again, and the innermost move wins. Say a move from a to b has serial
// 5 and a's losefocus moves to c: that call takes serial 6 and completes, and the outer one sees
// the mismatch and returns, so b never gets getfocus. A null target clears the focus.
void window::move_focus(control* to) {
  if (to && !to->alive()) return;
  ref<window> self(this);
  const unsigned serial = ++focus_serial_;
  control* from = focus_;
  if (from != to) {
    // The control that loses the focus keeps it while its losefocus runs; a script that moves the
    // focus in there (back to it, or elsewhere) decides where it goes.
    if (from && from->alive() && losing_ != from) {
      // The previous value is kept for nested moves. While losing_ names a control, a move made
      // from its losefocus does not raise that event again, which would otherwise recurse.
      control* outer = losing_;
      losing_ = from;
      from->raise("losefocus");
      // The script may have destroyed the window, so this test comes before any member is touched,
      // losing_ included.
      if (!self) return;
      losing_ = outer;
      if (focus_serial_ != serial) return;
    }
    // Set before getfocus is raised, so that focused_control() already names the new control
    // inside that script.
    focus_ = to;
    if (to && to->alive()) to->raise("getfocus");
    if (!self || focus_serial_ != serial) return;
  }
  if (focus_ && focus_->widget()) {
    // Qt delivers focus events from within setFocus(), so the flag is up during the call to mark
    // this change as the runtime's own.
    focusing_ = true;
    focus_->widget()->setFocus(Qt::OtherFocusReason);
    focusing_ = false;
  }
}

void window::focus_changed_by_user(control* to) { move_focus(to); }

// ---- user objects -------------------------------------------------------------------------------

user_object* window::open_user_object_impl(std::unique_ptr<user_object> uo, value parm, bool with_parm, int x, int y) {
  detail::throw_if_halting();
  // The parameters are cleared and filled before adopt() takes the object in, so that code run
  // from there can read them.
  message().clear_parms();
  if (with_parm) detail::put_parm(parm);
  // The pointer and the class name are taken now because uo is empty once it has been moved into
  // adopt().
  user_object* p = uo.get();
  const std::string cls = p->classname();
  set_last_instance(cls, p);
  p->move(x, y);
  adopt(std::move(uo), cls);
  if (p->alive() && p->widget()) p->widget()->raise();
  // The object may have been closed while it was being adopted, so the caller gets nullptr in that
  // case.
  return p->alive() ? p : nullptr;
}

user_object* window::open_user_object(std::string_view class_name, int x, int y) {
  return open_user_object_with_parm(class_name, value(), x, y);
}

user_object* window::open_user_object_with_parm(std::string_view class_name, value parm, int x, int y) {
  owned<object> o;
  const class_info* ci = find_class(class_name);
  if (!ci) throw runtime_error(error_kind::not_found, "找不到用户对象：" + std::string(class_name));
  std::unique_ptr<object> made = ci->make();
  auto* uo = dynamic_cast<user_object*>(made.get());
  if (!uo) throw runtime_error(error_kind::not_found, "不是可视用户对象：" + std::string(class_name));
  // Ownership is given up only after the cast has succeeded; when it fails, made still frees the
  // object as the exception leaves.
  made.release();
  return open_user_object_impl(std::unique_ptr<user_object>(uo), std::move(parm), true, x, y);
}

int window::close_user_object(user_object* uo) {
  if (!uo || !uo->alive()) return -1;
  no_free_scope keep;  // its destructor events may close the window it lives on
  auto* owner = uo->owner_;
  if (!owner) return -1;
  window* w = uo->parent_window();
  if (uo->constructed_) {
    // Cleared before the event is raised, so that a destructor script that closes the object again
    // does not run the destructors twice.
    uo->constructed_ = false;
    uo->raise("destructor");
    uo->run_destructors();
  }
  if (w && w->focus_) {
    // Walks up from the focused control through its parents, because the focus may be on a control
    // nested inside uo. The walk ends at the first parent that is no control, such as the window.
    for (control* c = w->focus_; c;) {
      if (c == uo) {
        w->focus_ = nullptr;
        break;
      }
      c = dynamic_cast<control*>(c->parent());
    }
  }
  // The owner hands back its ownership here; a null result means it no longer held the object, for
  // instance because a destructor script closed it first.
  std::unique_ptr<control> taken = owner->take(uo);
  if (!taken) return -1;
  detail::window_runtime::invalidate_tree(uo);
  // References turn invalid at once, while the object itself is freed later, because the call may
  // come from one of its own events.
  uo->invalidate_refs();
  if (QWidget* wd = uo->widget()) wd->hide();
  detail::free_later(std::move(taken));
  return 1;
}

std::vector<window*> open_windows() {
  std::vector<window*> r;
  for (auto& w : ui().windows) {
    if (w->is_open()) r.push_back(w.get());
  }
  return r;
}

window* active_window() {
  auto& s = ui();
  // Searched from the newest entry back, so the window of the innermost running event wins over
  // the one Qt considers active.
  for (auto it = s.event_windows.rbegin(); it != s.event_windows.rend(); ++it) {
    if (auto* w = dynamic_cast<window*>(it->get()); w && w->is_open()) return w;
  }
  if (QWidget* a = QApplication::activeWindow()) {
    if (window* w = detail::window_runtime::window_of_widget(a)) {
      if (w->is_open()) {
        if (window* sheet = w->getactivesheet().get()) return sheet;
        return w;
      }
    }
  }
  // Reached when Qt has no active window of ours, as when another application is in front. The
  // newest visible top-level window is taken, and sheets are found through their frame.
  for (auto it = s.windows.rbegin(); it != s.windows.rend(); ++it) {
    window* w = it->get();
    if (w->is_open() && !w->is_sheet() && w->visible()) {
      if (window* sheet = w->getactivesheet().get()) return sheet;
      return w;
    }
  }
  return nullptr;
}

}  // namespace forms
