// Ownership of top-level windows by the response window that is open.
//
// A response window is application-modal: Qt blocks input to every other window, except the
// windows it owns (those transient for it, at any depth). What a response window opens — a picker
// of its own, a history window, a picture window, also from its open event before it shows — would
// otherwise take no click; so each top-level window opened while a response window is open is
// made transient for the newest one. When that response window closes first, its windows go to
// its own owner (or to none) and stay open.
#include <QWidget>
#include <QWindow>

#include "forms/ui/runtime_p.h"
#include "forms/ui/window.h"
#include "forms/ui/window_frame_p.h"

namespace forms::detail {

namespace {

QWindow* native_window(window_frame* f) {
  if (!f) return nullptr;
  f->winId();  // the native window, made now when the widget is not shown yet
  return f->windowHandle();
}

}  // namespace

void window_runtime::own_by_response(forms::window* w) {
  if (!w || w->is_sheet()) return;
  auto& windows = ui().windows;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    forms::window* r = it->get();
    if (r == w || r->is_sheet() || !r->is_open() || r->is_closing()) continue;
    if (r->windowtype() != window_type::response) continue;
    QWindow* owner = native_window(r->frame_.get());
    QWindow* own = native_window(w->frame_.get());
    if (owner && own && owner != own) own->setTransientParent(owner);
    return;
  }
}

void window_runtime::hand_over_owned(forms::window* w) {
  if (!w || w->is_sheet()) return;
  QWindow* gone = w->frame_->windowHandle();
  if (!gone) return;
  QWindow* next = gone->transientParent();
  for (auto& p : ui().windows) {
    if (p.get() == w || p->is_sheet()) continue;
    QWindow* h = p->frame_->windowHandle();
    if (h && h->transientParent() == gone) h->setTransientParent(next);
  }
}

}  // namespace forms::detail
