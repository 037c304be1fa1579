/*
 * Keeps visual controls and the containers that own them in step with their Qt widgets. A
 * container holds its controls in an owning list and a plain list in creation order, and runs
 * constructor and destructor events along the latter. A control stores its properties itself and
 * passes them to its widget when there is one; attaching to a container then places and shows that
 * widget. Qt events come in through the bridge's filter, are translated by handle_widget_event and
 * leave as script events, while the shared runtime state holds the message record. The widget is
 * found through a handle, so set_widget must come before anything that touches it.
 */
#include "forms/ui/control.h"

#include <QApplication>

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPalette>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "forms/core/text.h"
#include "forms/ui/bridge_p.h"
#include "forms/ui/runtime_p.h"
#include "forms/ui/units.h"
#include "forms/ui/window.h"
#include "forms/ui/window_frame_p.h"

namespace forms {

namespace {

// Qt leaves the button just released out of buttons(), so the flags of a left-button release lack
// mk_lbutton, while those of the press include it.
std::uint32_t key_flags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  std::uint32_t f = 0;
  if (buttons & Qt::LeftButton) f |= native::mk_lbutton;
  if (buttons & Qt::RightButton) f |= native::mk_rbutton;
  if (buttons & Qt::MiddleButton) f |= native::mk_mbutton;
  if (mods & Qt::ShiftModifier) f |= native::mk_shift;
  if (mods & Qt::ControlModifier) f |= native::mk_control;
  return f;
}

}  // namespace

namespace detail {
// True stops the event before the widget sees it. After detach() the owner is null and events pass
// through untouched. The control may be destroyed during the call; the bridge survives that
// because it is deleted later.
bool control_bridge::eventFilter(QObject* target, QEvent* e) {
  if (owner_ && target->isWidgetType()) {
    if (owner_->handle_widget_event(static_cast<QWidget*>(target), e)) return true;
  }
  return QObject::eventFilter(target, e);
}
}  // namespace detail

// ---- container ------------------------------------------------------------------------------------

container::~container() { free_controls(); }

// The control goes into both lists before attach(), and attach() before any event, so its
// constructor script already finds it by name and has a parent window.
void container::adopt(std::unique_ptr<control> c, std::string name) {
  control* p = c.get();
  owned_.push_back(std::move(c));
  list_.push_back(p);
  p->attach(this, std::move(name));
  window* w = container_window();
  if (w && w->is_open()) {
    // Added after the window opened: constructed at once.
    std::vector<control*> one{p};
    for (control* x : one) {
      if (!x->constructed_) {
        // Set before the event is raised, so that a run_constructors() started meanwhile does not
        // construct the control a second time.
        x->constructed_ = true;
        x->raise("constructor");
        x->opened();
        if (auto* ct = dynamic_cast<container*>(x)) ct->run_constructors();
      }
    }
  }
}

// Writes the fields directly instead of calling move() and resize(), so an override of resize()
// does not run here. Negative sizes become 0.
void container::place_control(control* c, int x, int y, int width, int height) {
  c->x_ = x;
  c->y_ = y;
  c->width_ = std::max(0, width);
  c->height_ = std::max(0, height);
  c->apply_geometry();
}

// Hands ownership to the caller without raising a destructor event. The control leaves both lists,
// but its parent and its widget's Qt parent stay as they were.
std::unique_ptr<control> container::take(control* c) {
  auto it = std::find_if(owned_.begin(), owned_.end(), [c](const auto& p) { return p.get() == c; });
  if (it == owned_.end()) return nullptr;
  std::unique_ptr<control> out = std::move(*it);
  owned_.erase(it);
  list_.erase(std::remove(list_.begin(), list_.end(), c), list_.end());
  return out;
}

// Resolves one path step per call: "tab_1.tabpage_2.dw_3" looks for tab_1 here, then asks it for
// "tabpage_2.dw_3". The first control with a matching name decides; if it is no container, the
// rest of the path finds nothing.
control* container::find_control(std::string_view path) const {
  const std::size_t dot = path.find('.');
  const std::string_view head = path.substr(0, dot);
  for (control* c : list_) {
    if (!equals_ignoring_case(c->name(), head)) continue;
    if (dot == std::string_view::npos) return c;
    if (auto* ct = dynamic_cast<container*>(c)) return ct->find_control(path.substr(dot + 1));
    return nullptr;
  }
  return nullptr;
}

// Works on a copy of the list, because a constructor script may add controls and so change list_.
// A control's own event comes before those of the controls inside it.
void container::run_constructors() {
  const std::vector<control*> snapshot = list_;
  for (control* c : snapshot) {
    if (!c->alive() || c->constructed_) continue;
    c->constructed_ = true;
    c->raise("constructor");
    // The constructor script may have ended its own control; opened() and the inner controls are
    // then skipped.
    if (!c->alive()) continue;
    c->opened();
    if (auto* ct = dynamic_cast<container*>(c)) ct->run_constructors();
  }
}

// Raises events only; the objects remain until free_controls(). Clearing constructed_ first means
// that a second run raises nothing for the same control, and one that never had its constructor
// event gets no destructor event.
void container::run_destructors() {
  const std::vector<control*> snapshot = list_;
  for (control* c : snapshot) {
    if (!c->alive() || !c->constructed_) continue;
    c->constructed_ = false;
    c->raise("destructor");
    if (auto* ct = dynamic_cast<container*>(c)) ct->run_destructors();
  }
}

// Destroys the controls in reverse creation order. Each one leaves both lists before its
// destructor runs, so a lookup made meanwhile cannot find a half-destroyed control.
void container::free_controls() {
  list_.clear();
  while (!owned_.empty()) {
    std::unique_ptr<control> c = std::move(owned_.back());
    owned_.pop_back();
    c.reset();
  }
}

// ---- control --------------------------------------------------------------------------------------

control::control() : bridge_(std::make_unique<detail::control_bridge>(this)) {
  // Runs before any other use of the runtime by this control. There is no widget yet: the subclass
  // makes it and calls set_widget().
  detail::ensure_runtime();
  event("constructor", [this] { constructor(); });
  event("destructor", [this] { destructor(); });
  event("getfocus", &control::on_getfocus);
  event("losefocus", &control::on_losefocus);
  event("rbuttondown", &control::on_rbuttondown);
}

control::~control() {
  // The widget is found through the handle, so the handle goes last.
  if (QWidget* w = widget()) {
    detail::unregister_control_widget(w);
    // Nothing of the widget (or its parts) may reach this control any more.
    w->removeEventFilter(bridge_.get());
    // Signal connections use the bridge as their context, so cutting those to the bridge stops the
    // control's handlers while the widget waits for deletion.
    w->disconnect(bridge_.get());
    for (QObject* part : w->findChildren<QObject*>()) {
      part->disconnect(bridge_.get());
      part->removeEventFilter(bridge_.get());
      if (part->isWidgetType()) detail::unregister_control_widget(static_cast<QWidget*>(part));
    }
    w->hide();
    // Deleted later because this destructor can run inside one of the widget's own events, with Qt
    // still using it further up the stack.
    w->deleteLater();
  }
  // Catches registrations that the loop over the children does not reach, such as an event target
  // outside the widget's own tree.
  detail::unregister_control_widgets_of(this);
  detail::drop_handle(handle_);
  // Detached first, so that a filter call arriving before the deferred deletion finds no owner.
  // The bridge itself may be on the call stack now, hence deleteLater().
  bridge_->detach();
  bridge_.release()->deleteLater();
}

// Null when the handle table has no entry for this control, so callers test the result.
QWidget* control::widget() const {
  const auto* e = detail::ui().handles.count(handle_) ? &detail::ui().handles.at(handle_) : nullptr;
  return e ? e->widget.data() : nullptr;
}

// Built from the parent downwards: dw_3 on a tab_1 that has no parent itself gives "tab_1.dw_3".
// Without a scripted parent it is the bare name, or the class name if that is empty.
std::string control::qualified_name() const {
  if (auto* p = dynamic_cast<const scripted_object*>(parent_)) return p->qualified_name() + "." + name_;
  return name_.empty() ? classname() : name_;
}

// The handle must be stored first, since apply_appearance() finds the widget through it. Called
// from a constructor, so an apply_appearance() override in a class derived further does not run
// yet.
void control::set_widget(QWidget* w) {
  handle_ = detail::new_handle(w, this);
  detail::register_control_widget(w, this);
  w->installEventFilter(bridge_.get());
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  apply_appearance();
  w->setEnabled(enabled_);
  w->setCursor(to_qcursor(pointer_));
}

// Qt filters events per object, so a child widget's mouse events do not pass through the filter on
// the main widget; each extra target needs its own.
void control::add_event_target(QWidget* w) {
  if (!w) return;
  detail::register_control_widget(w, this);
  w->installEventFilter(bridge_.get());
}

void control::remove_event_target(QWidget* w) {
  if (!w) return;
  detail::unregister_control_widget(w);
  w->removeEventFilter(bridge_.get());
}

void control::attach(container* owner, std::string name) {
  owner_ = owner;
  name_ = std::move(name);
  parent_ = owner->container_object();
  if (QWidget* w = widget()) {
    // setParent() hides the widget and resets its position, so the geometry and visibility are
    // applied after it, and the raise last, among the new siblings.
    w->setParent(owner->client_widget());
    apply_geometry();
    w->setVisible(visible_);
    if (bringtotop_) w->raise();
  }
}

QRect control::pixel_geometry() const {
  return QRect(unit_to_pixel_x(x_), unit_to_pixel_y(y_), std::max(0, unit_to_pixel_x(width_)),
               std::max(0, unit_to_pixel_y(height_)));
}

void control::apply_geometry() {
  if (QWidget* w = widget()) w->setGeometry(pixel_geometry());
}

int control::move(int x, int y) {
  x_ = x;
  y_ = y;
  apply_geometry();
  return 1;
}

// Negative sizes are stored as 0. set_width() and set_height() come through here too, so an
// override sees every such change.
int control::resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  apply_geometry();
  return 1;
}

void control::set_visible(bool v) {
  visible_ = v;
  // A widget without a parent would appear as a window of its own. The flag is kept, and attach()
  // applies it.
  if (QWidget* w = widget(); w && w->parentWidget()) w->setVisible(v);
}

void control::set_enabled(bool v) {
  enabled_ = v;
  if (QWidget* w = widget()) w->setEnabled(v);
}

// Before the window opens, or while it closes, only the number is stored.
void control::set_taborder(int v) {
  taborder_ = v;
  if (window* w = parent_window(); w && w->is_open() && !w->is_closing()) detail::window_runtime::apply_tab_order(w);
}

void control::set_font(font_spec f) {
  font_ = std::move(f);
  apply_appearance();
}

void control::set_textcolor(long c) {
  textcolor_ = c;
  apply_appearance();
}

void control::set_backcolor(long c) {
  backcolor_ = c;
  apply_appearance();
}

void control::set_border(bool b) {
  border_ = b;
  apply_appearance();
}

void control::set_borderstyle(int s) {
  borderstyle_ = s;
  apply_appearance();
}

// Setting false leaves the stacking order as it is; the flag then only matters in attach().
void control::set_bringtotop(bool b) {
  bringtotop_ = b;
  if (QWidget* w = widget(); b && w) w->raise();
}

void control::set_pointer(std::string name) {
  pointer_ = std::move(name);
  if (QWidget* w = widget()) w->setCursor(to_qcursor(pointer_));
}

void control::apply_appearance() {
  QWidget* w = widget();
  if (!w) return;
  w->setFont(to_qfont(font_));
  QPalette pal = w->palette();
  const QColor text = to_qcolor(textcolor_);
  // setColor() without a group also writes the disabled group, so the greyed colours have to be
  // put back after these three calls.
  pal.setColor(QPalette::WindowText, text);
  pal.setColor(QPalette::Text, text);
  pal.setColor(QPalette::ButtonText, text);
  // A disabled control keeps the desktop's greyed text, so that it shows it takes no input.
  const QPalette desktop = QApplication::palette(w);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    pal.setColor(QPalette::Disabled, role, desktop.color(QPalette::Disabled, role));
  if (!is_transparent(backcolor_)) {
    const QColor back = to_qcolor(backcolor_);
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::Button, back);
    pal.setColor(QPalette::Base, back);
  }
  w->setPalette(pal);
  // Only widgets derived from QFrame show a border. Styles other than 5 and 6 are drawn as a plain
  // one-pixel box.
  if (auto* f = qobject_cast<QFrame*>(w)) {
    if (!border_) {
      f->setFrameStyle(QFrame::NoFrame);
    } else if (borderstyle_ == 5) {
      f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      f->setLineWidth(2);
    } else if (borderstyle_ == 6) {
      f->setFrameStyle(QFrame::Panel | QFrame::Raised);
      f->setLineWidth(2);
    } else {
      f->setFrameStyle(QFrame::Box | QFrame::Plain);
      f->setLineWidth(1);
    }
  }
}

// Looks at this control's own flags only, not at those of its parents.
int control::setfocus() {
  window* w = parent_window();
  if (!w || !visible_ || !enabled_) return -1;
  w->move_focus(this);
  return 1;
}

// Compares with the window's own record of the focus, not Qt's, so it also holds before the window
// is shown.
bool control::has_focus() const {
  window* w = parent_window();
  return w && w->focus_ == this;
}

int control::setposition(position p, const control* other) {
  QWidget* w = widget();
  if (!w) return -1;
  switch (p) {
    case position::to_top:
      w->raise();
      break;
    case position::to_bottom:
      w->lower();
      break;
    case position::behind:
      if (!other || !other->widget()) return -1;
      // Qt restacks only among siblings, so both widgets need the same parent.
      w->stackUnder(other->widget());
      break;
  }
  return 1;
}

int control::setredraw(bool on) {
  if (QWidget* w = widget()) {
    w->setUpdatesEnabled(on);
    if (on) w->update();
  }
  return 1;
}

// The origin lies inside the frame: with a frame of 2 and the pointer 12 pixels from the area's
// left edge, 10 pixels are converted. Left of the origin the result is negative; without a client
// area it is 0.
int control::pointerx() const {
  QWidget* area = client_area();
  if (!area) return 0;
  const QPoint g = native::pointer_position();
  return pixel_to_unit_x(area->mapFromGlobal(g).x() - frame_width());
}

int control::pointery() const {
  QWidget* area = client_area();
  if (!area) return 0;
  const QPoint g = native::pointer_position();
  return pixel_to_unit_y(area->mapFromGlobal(g).y() - frame_width());
}

// Climbs the parents through nested controls; a parent that is neither window nor control ends the
// search with nullptr.
window* control::parent_window() const {
  for (object* p = parent_; p;) {
    if (auto* w = dynamic_cast<window*>(p)) return w;
    auto* c = dynamic_cast<control*>(p);
    if (!c) return nullptr;
    p = c->parent_;
  }
  return nullptr;
}

// A message has one event at most: binding it again replaces the name.
void control::bind_message(std::uint32_t message, std::string event_name) {
  auto it = std::find_if(bound_.begin(), bound_.end(), [message](const auto& b) { return b.first == message; });
  if (it != bound_.end()) {
    it->second = std::move(event_name);
  } else {
    bound_.emplace_back(message, std::move(event_name));
  }
  if (message == native::wm_mousemove) {
    // Without tracking, Qt reports moves only while a button is held. The widget must exist by now
    // for this to take effect.
    if (QWidget* w = widget()) w->setMouseTracking(true);
  }
}

std::string control::bound_event(std::uint32_t message) const {
  for (const auto& [m, name] : bound_) {
    if (m == message) return name;
  }
  return {};
}

value control::raise(std::string_view event_name, args a) { return detail::raise_event(this, event_name, a); }

value control::raise_message(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam, args a) {
  // A copy, so the name stays valid even if the script rebinds the message.
  const std::string name = bound_event(message);
  if (name.empty() || !declares_event(name)) return value(-1);
  auto& s = detail::ui();
  const native::message_record saved = s.message;
  s.message = {handle_, message, wparam, lparam};
  // Restores the previous record on every way out, exceptions included, so an outer event gets its
  // own message back. It goes through the runtime state, not this control, which the event may
  // destroy.
  struct restore {
    native::message_record saved;
    ~restore() { detail::ui().message = saved; }
  } r{saved};
  return detail::raise_event(this, name, a);
}

bool control::widget_event(QWidget*, QEvent*) { return false; }

void control::raise_right_button(std::uint32_t flags, int xpos, int ypos) {
  raise("rbuttondown", {value(static_cast<long long>(flags)), value(xpos), value(ypos)});
}

bool control::handle_widget_event(QWidget* target, QEvent* e) {
  if (!alive()) return false;
  ref<control> guard(this);
  if (widget_event(target, e)) return true;
  if (!guard) return true;  // the control went inside its own event
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      QWidget* area = client_area();
      if (!area) return false;
      const QPoint at = m->position().toPoint();
      // Positions in an inner widget are mapped to the client area; those from the area itself, or
      // from a widget outside it, are taken as they are. The frame is then subtracted.
      const QPoint p = (target == area || !area->isAncestorOf(target) ? at : target->mapTo(area, at)) -
                       QPoint(frame_width(), frame_width());
      const std::uint32_t flags = key_flags(m->buttons(), m->modifiers());
      // Packs pixels, y in the high and x in the low 16 bits: (10, 20) gives 20 * 65536 + 10 =
      // 1310730. The mask keeps a negative x from spilling into y. The script arguments below
      // carry layout units instead.
      const std::int32_t lparam =
          static_cast<std::int32_t>((static_cast<std::uint32_t>(p.y() & 0xFFFF) << 16) | (p.x() & 0xFFFF));
      const args a{value(static_cast<long long>(flags)), value(pixel_to_unit_x(p.x())), value(pixel_to_unit_y(p.y()))};
      ref<control> self(this);
      if (e->type() == QEvent::MouseMove) {
        raise_message(native::wm_mousemove, flags, lparam, a);
      } else if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
        raise_message(native::wm_lbuttondown, flags, lparam, a);
      } else if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
        raise_message(native::wm_lbuttonup, flags, lparam, a);
      } else if (e->type() == QEvent::MouseButtonDblClick && m->button() == Qt::LeftButton) {
        raise_message(native::wm_lbuttondblclk, flags, lparam, a);
      } else if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::RightButton) {
        // A right press raises two events: the one bound to the message, if any, then rbuttondown,
        // unless the first destroyed the control.
        raise_message(native::wm_rbuttondown, flags, lparam, a);
        if (self) {
          auto& s = detail::ui();
          const native::message_record saved = s.message;
          // raise_message() has already put the old record back, so it is set again for the second
          // event.
          s.message = {handle_, native::wm_rbuttondown, flags, lparam};
          raise_right_button(flags, pixel_to_unit_x(p.x()), pixel_to_unit_y(p.y()));
          detail::ui().message = saved;
        }
      } else if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::RightButton) {
        raise_message(native::wm_rbuttonup, flags, lparam, a);
      }
      // The scripts' results are not used: Qt goes on handling the event unless the control is
      // gone, when the event is eaten.
      return !self.valid();
    }
    default:
      return false;
  }
}

}  // namespace forms

namespace forms {
// Defined here because the conversion to QObject needs the full bridge type, which the header only
// declares.
QObject* control::bridge_of() const { return bridge_.get(); }
}  // namespace forms
