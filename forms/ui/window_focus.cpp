// Focus in a window: the tab order, the default and cancel buttons.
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

namespace detail {

// ---- focus --------------------------------------------------------------------------------------

namespace {
// Gathers the stops depth first. Tab orders are compared only among the children of one container,
// so a container's stops stay together at its place: controls at 10 and 30 with a group at 20
// between them give 10, the group's stops, then 30. A hidden or disabled container drops out with
// all it holds.
void collect_tab_stops(container* c, std::vector<control*>& out) {
  std::vector<control*> here;
  for (control* x : c->control_list()) {
    if (x->visible() && x->enabled()) here.push_back(x);
  }
  // Stable, so controls with equal tab orders keep the order of the control list.
  std::stable_sort(here.begin(), here.end(), [](control* a, control* b) { return a->taborder() < b->taborder(); });
  for (control* x : here) {
    if (auto* t = dynamic_cast<tab*>(x)) {
      // Only the selected page adds stops; controls on the other pages cannot be reached by Tab.
      if (tabpage* p = t->page(t->selectedtab())) collect_tab_stops(p, out);
      continue;
    }
    if (auto* ct = dynamic_cast<container*>(x)) {
      collect_tab_stops(ct, out);
      continue;
    }
    // A tab order of 0 or less means Tab passes the control over.
    if (x->taborder() > 0) out.push_back(x);
  }
}
}  // namespace

void window_runtime::focus_next(window* w, control* from) {
  std::vector<control*> stops;
  collect_tab_stops(w, stops);
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), from);
  // Wraps from the last stop to the first. A from that is no stop itself, such as a disabled
  // control, also leads to the first.
  control* next = it == stops.end() || std::next(it) == stops.end() ? stops.front() : *std::next(it);
  w->move_focus(next);
}

void window_runtime::qt_focus_changed(QWidget* now) {
  if (!now) return;
  control* c = control_of_widget(now);
  if (!c) return;
  forms::window* w = c->parent_window();
  // Without the focus_ test, Qt reporting the control that already has the focus would raise its
  // events again.
  if (!w || w->focusing_ || !w->is_open() || w->focus_ == c) return;
  ref<control> rc(c);
  ref<forms::window> rw(w);
  enter([rc, rw] {
    if (rc && rw) rw->focus_changed_by_user(rc.get());
  });
}

void window_runtime::click_default(window* w, bool cancel) {
  if (!cancel) {
    // Enter presses the focused button ahead of the default one; Escape goes straight to the
    // search.
    if (auto* b = dynamic_cast<commandbutton*>(w->focus_); b && b->visible() && b->enabled()) {
      static_cast<QAbstractButton*>(b->widget())->click();
      return;
    }
  }
  // A std::function because the search calls itself for nested containers. The first visible,
  // enabled match wins; with none, the key does nothing.
  std::function<commandbutton*(container*)> find = [&](container* c) -> commandbutton* {
    for (control* x : c->control_list()) {
      if (auto* b = dynamic_cast<commandbutton*>(x)) {
        if ((cancel ? b->is_cancel() : b->is_default()) && b->visible() && b->enabled()) return b;
      }
      if (auto* ct = dynamic_cast<container*>(x)) {
        if (commandbutton* b = find(ct)) return b;
      }
    }
    return nullptr;
  };
  if (commandbutton* b = find(w)) static_cast<QAbstractButton*>(b->widget())->click();
}

}  // namespace detail

long control::handle_message(std::uint32_t message, std::uint32_t wparam, std::int32_t) {
  // Key code 9 is Tab.
  if (message == native::wm_keydown && wparam == 9) {
    if (window* w = parent_window()) detail::window_runtime::focus_next(w, this);
  }
  return 0;
}
}  // namespace forms
