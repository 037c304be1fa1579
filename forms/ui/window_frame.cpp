// A window's Qt widgets: the frame and a sheet's MDI window, their events.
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

}  // namespace

// ---- the frame widget -----------------------------------------------------------------------------

namespace detail {

void sheet_window::closeEvent(QCloseEvent* e) {
  forms::window* w = frame_ ? frame_->owner() : nullptr;
  if (!w || !w->is_open()) {
    QMdiSubWindow::closeEvent(e);
    return;
  }
  // Qt must not close the sheet by itself: closequery may refuse, and finish_close hides and
  // removes the sub-window when the close goes through.
  e->ignore();
  ref<forms::window> r(w);
  enter([r] {
    if (forms::window* x = r.get()) forms::close(x);
  });
}

window_frame::window_frame(forms::window* owner) : owner_(owner) {
  client = new QWidget(this);
  client->setAutoFillBackground(true);
  client->installEventFilter(this);
  // The window holds this widget through frame_, so Qt must not delete it on a close.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void window_frame::layout_children() {
  int top = 0;
  if (bar && !bar->isHidden()) {
    const int h = bar->sizeHint().height();
    bar->setGeometry(0, 0, width(), h);
    top = h;
  }
  // The maximum keeps the height from going negative: a 15 pixel window under a 22 pixel bar gives
  // the client 0, not -7.
  client->setGeometry(0, top, width(), std::max(0, height() - top));
  if (implicit_mdi) {
    implicit_mdi->move(0, 0);
    // The control is sized in units, not pixels, unlike the plain Qt widgets above.
    implicit_mdi->resize(pixel_to_unit_x(client->width()), pixel_to_unit_y(client->height()));
  }
}

void window_frame::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layout_children();
  // Raised after the layout, so the script reads the new workspace size.
  if (owner_ && owner_->is_open()) window_runtime::raise_resize(owner_);
}

void window_frame::closeEvent(QCloseEvent* e) {
  // Qt handles the close alone only when no open window is behind the widget or its closing is
  // already under way.
  if (!owner_ || !owner_->is_open() || owner_->closing_) {
    QWidget::closeEvent(e);
    return;
  }
  e->ignore();
  // A ref and not the pointer, so that a window which has ended by the time the call runs is left
  // alone.
  ref<forms::window> r(owner_);
  enter([r] {
    if (forms::window* x = r.get()) forms::close(x);
  });
}

void window_frame::keyPressEvent(QKeyEvent* e) {
  if (!owner_ || !owner_->is_open()) {
    QWidget::keyPressEvent(e);
    return;
  }
  forms::window* w = owner_;
  // Enter and Escape end here and raise no key event, even when no button answers them.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    window_runtime::click_default(w, false);
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    window_runtime::click_default(w, true);
    return;
  }
  // Shift adds 1 and Control adds 2, so both together give 3.
  unsigned long flags = 0;
  if (e->modifiers() & Qt::ShiftModifier) flags |= 1;
  if (e->modifiers() & Qt::ControlModifier) flags |= 2;
  const int vk = virtual_key_of(e->key());
  // A key without a virtual key code is left to Qt and raises no event.
  if (vk == 0) {
    QWidget::keyPressEvent(e);
    return;
  }
  raise_event(w, "key", {value(vk), value(static_cast<long long>(flags))});
}

void window_frame::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Keeps state_ in step when the user maximizes, minimizes or restores the window through the
  // desktop.
  if (e->type() == QEvent::WindowStateChange && owner_ && owner_->is_open()) {
    owner_->state_ = isMaximized() ? window_state::maximized
                     : isMinimized() ? window_state::minimized
                                     : window_state::normal;
  }
}

bool window_frame::event(QEvent* e) {
  // While the program halts, windows go without events: hiding one must not raise another's.
  if (owner_ && owner_->is_open() && !owner_->is_sheet() && !ui().halting) {
    if (e->type() == QEvent::WindowActivate) raise_event(owner_, "activate");
    if (e->type() == QEvent::WindowDeactivate) raise_event(owner_, "deactivate");
  }
  return QWidget::event(e);
}

// Turns mouse events on the client area into window events, with the position in units. The event
// is then passed on to the base class, so the client still receives it.
bool window_frame::eventFilter(QObject* o, QEvent* e) {
  const bool press = e->type() == QEvent::MouseButtonPress, release = e->type() == QEvent::MouseButtonRelease;
  if (o == client && owner_ && owner_->is_open() && (press || release)) {
    auto* m = static_cast<QMouseEvent*>(e);
    const QPoint p = m->position().toPoint();
    unsigned long flags = 0;
    if (m->modifiers() & Qt::ShiftModifier) flags |= native::mk_shift;
    if (m->modifiers() & Qt::ControlModifier) flags |= native::mk_control;
    const args a{value(static_cast<long long>(flags)), value(pixel_to_unit_x(p.x())), value(pixel_to_unit_y(p.y()))};
    if (press && m->button() == Qt::RightButton) {
      args r = a;
      // Only rbuttondown reports the right button in its flags; clicked carries just Shift and
      // Control.
      r[0] = value(static_cast<long long>(flags | native::mk_rbutton));
      raise_event(owner_, "rbuttondown", r);
    } else if (release && m->button() == Qt::LeftButton && client->rect().contains(p)) {
      raise_event(owner_, "clicked", a);
    }
  }
  return QWidget::eventFilter(o, e);
}


}  // namespace detail

}  // namespace forms
