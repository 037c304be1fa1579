// Opening windows and sheets: the runtime's open, activating sheets and the frame's window list, and
// the open functions scripts call.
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

namespace detail {

// ---- opening ------------------------------------------------------------------------------------

window* window_runtime::window_of_widget(const QWidget* w) {
  for (auto& p : ui().windows) {
    // Matches only the window's own widgets, the frame or a sheet's sub-window; a child widget
    // finds nothing.
    if (p->frame_.get() == w || (p->frame_->sub && p->frame_->sub.data() == w)) return p.get();
  }
  return nullptr;
}

void window_runtime::apply_tab_order(container* c) {
  std::vector<control*> order;
  for (control* x : c->control_list()) {
    QWidget* w = x->widget();
    if (!w) continue;
    // A control Tab passes over keeps the click; its own policy comes back with a tab order.
    constexpr const char* own_policy = "forms_tab_policy";
    if (x->taborder() > 0) {
      order.push_back(x);
      const QVariant p = w->property(own_policy);
      // Valid only if an earlier pass took the policy away. Clearing the property afterwards keeps
      // that old value from overriding a policy set later.
      if (p.isValid()) {
        w->setFocusPolicy(static_cast<Qt::FocusPolicy>(p.toInt()));
        w->setProperty(own_policy, QVariant());
      }
    } else if (w->focusPolicy() & Qt::TabFocus) {
      // The saved value survives repeated passes: StrongFocus (11) has the Tab bit, is saved and
      // becomes ClickFocus (2); on the next pass 2 has no Tab bit, so this branch is skipped and
      // 11 stays saved.
      w->setProperty(own_policy, static_cast<int>(w->focusPolicy()));
      w->setFocusPolicy(Qt::ClickFocus);
    }
    if (auto* ct = dynamic_cast<container*>(x)) apply_tab_order(ct);
  }
  std::stable_sort(order.begin(), order.end(), [](control* a, control* b) { return a->taborder() < b->taborder(); });
  // Chains neighbours: A, B, C gives A to B, then B to C. Nested containers have already chained
  // their own children in the recursive calls.
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1]->widget(), order[i]->widget());
}

ref<window> window_runtime::open(std::unique_ptr<window> wp, const open_request& r) {
  ensure_runtime();
  auto& s = ui();
  throw_if_halting();
  // An empty ref tells the caller that there is no window to use. The later returns give the same
  // when a script closes the window during its opening.
  if (s.halting || s.ended || !wp) return {};
  // Its events may close it (a control's constructor, its open event): it stays allocated until
  // this is done with it.
  no_free_scope keep;
  window* w = wp.get();
  window* frame = r.frame;
  if (frame) {
    // Sheets go only into a live, open MDI frame that is not a sheet itself.
    if (!frame->alive() || !frame->is_open() || !is_mdi(frame) || frame->is_sheet())
      throw runtime_error(error_kind::other, "不能打开工作表 " + w->classname() + "：" +
                                                 (frame->alive() ? frame->classname() : std::string("?")) +
                                                 " 不是打开的MDI框架窗口");
    // A frame that is closing would never close a sheet it takes now.
    if (frame->closing_)
      throw runtime_error(error_kind::other,
                          "不能打开工作表 " + w->classname() + "：框架窗口 " + frame->classname() + " 正在关闭");
    if (w->windowtype() == window_type::response)
      throw runtime_error(error_kind::other, "不能把响应窗口 " + w->classname() + " 打开为工作表");
  }
  // The menu bar first: a menu name that names no menu class fails the open before anything shows.
  owned<menu> bar_menu;
  if (!frame && !w->menuname_.empty()) {
    owned<object> o = create_object(w->menuname_);
    auto* m = dynamic_cast<menu*>(o.get());
    if (!m) throw runtime_error(error_kind::not_found, "找不到菜单：" + w->menuname_);
    // Ownership moves only once the cast has succeeded; until then o frees an object of the wrong
    // class.
    o.release();
    bar_menu = owned<menu>(m);
  }
  // Cleared even when no parameter is passed, so the open event cannot read one left from an
  // earlier call.
  message().clear_parms();
  if (r.with_parm) put_parm(r.parm);

  window_frame* f = w->frame_.get();
  // Asked before the new window joins the list, so it cannot be its own opener. A sheet has none.
  w->opener_ = frame ? nullptr : active_window();
  w->opener_ref_ = w->opener_;
  // From here the runtime's list owns the window and wp is empty; finish_close looks it up there
  // to free it.
  s.windows.push_back(std::move(wp));
  set_last_instance(w->classname(), w);
  // Set before any script runs, because close refuses a window that is not open and the
  // constructors or the open event may want to close it.
  w->open_ = true;
  ref<window> self(w);

  if (frame) {
    window_frame* ff = frame->frame_.get();
    mdiclient* mdi = frame->mdi_client();
    QMdiArea* area = mdi->area();
    auto* sub = new sheet_window(f);
    // The runtime removes the sub-window in finish_close; Qt must not delete it on a close, as it
    // still holds the window's widget.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWidget(f);
    f->sub = sub;
    f->list_position = r.position;
    f->arrangement = r.arrangement;
    area->addSubWindow(sub);
    sub->setWindowTitle(QString::fromStdString(w->title_));
    const int width = unit_to_pixel_x(w->width_), height = unit_to_pixel_y(w->height_);
    switch (r.arrangement) {
      case arrange_open::layered:
        sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
        sub->setGeometry(area->viewport()->rect());
        break;
      case arrange_open::cascaded: {
        // Each cascaded sheet moves 20 pixels right and down: 0, 20 and so on to 180, then the
        // eleventh starts at 0 again.
        const int step = 20 * (ff->cascade++ % 10);
        sub->setGeometry(step, step, width, height);
        break;
      }
      case arrange_open::original:
      default:
        sub->setGeometry(unit_to_pixel_x(w->x_), unit_to_pixel_y(w->y_), width, height);
        break;
    }
    w->sheet_frame_ = frame;
    // Until the sheet is in this list, sheet_activated finds no match for its sub-window and
    // returns without events.
    ff->sheets.push_back(w);
  } else {
    Qt::WindowFlags flags = Qt::Window;
    if (!w->titlebar_) {
      flags |= Qt::FramelessWindowHint;
    } else {
      flags |= Qt::WindowTitleHint;
      // The close button comes with the control menu; without that the title bar has neither.
      if (w->controlmenu_) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (w->minbox_) flags |= Qt::WindowMinimizeButtonHint;
      if (w->maxbox_) flags |= Qt::WindowMaximizeButtonHint;
    }
    f->setWindowFlags(flags);
    // Set before the window is shown, since Qt does not apply a change of modality to a visible
    // window.
    if (w->windowtype() == window_type::response) f->setWindowModality(Qt::ApplicationModal);
    own_by_response(w);
    if (bar_menu) {
      f->bar_menu = std::move(bar_menu);
      f->bar = new QMenuBar(f);
      // Keeps the bar inside the window on platforms with a global menu bar; layout_children
      // counts on its height.
      f->bar->setNativeMenuBar(false);
      f->bar_menu->attach_to(f->bar, w);
      f->bar->show();
      f->layout_children();
    }
  }
  if (!self) return {};
  // An MDI window whose class brings no client area gets one here, which layout_children keeps
  // stretched over the whole client. One from the class is left where it was placed.
  if (is_mdi(w) && !w->mdi_client()) {
    f->implicit_mdi = w->add<mdiclient>("mdi_1");
    f->layout_children();
  }
  if (is_mdi(w)) {
    QMdiArea* area = w->mdi_client()->area();
    // Using f as context ends the connection with the widget; the owner test covers a frame
    // already detached from its window.
    QObject::connect(area, &QMdiArea::subWindowActivated, f,
                     [f](QMdiSubWindow* sub) { if (f->owner()) sheet_activated(f->owner(), sub); });
  }

  w->run_constructors();
  if (!self || !w->open_) return {};
  // After the constructors, so that tab orders they change are taken in.
  apply_tab_order(w);
  raise_event(w, "open");
  if (!self || !w->open_) return {};

  // Shown only after the open event, so its script can still arrange the window unseen.
  w->show();
  if (!self || !w->open_) return {};
  // Tells finish_close that the opening is already in the log.
  f->logged_open = true;
  log_window(true, *w);
  check_exit_on("open", w->classname());
  if (!self || !w->open_) return {};
  if (frame) {
    activate_sheet(frame, w);
    update_window_list(frame);
  } else {
    f->activateWindow();
  }
  if (!self || !w->open_) return {};
  notify_opened(*w);

  // Opening a response window does not return until the window has closed: the nested loop keeps
  // handling events, and finish_close ends it through f->loop.
  if (w->windowtype() == window_type::response && self && w->open_ && !s.halting) {
    QEventLoop loop;
    f->loop = &loop;
    s.loops.push_back(&loop);
    event_loop_level level;
    loop.exec(QEventLoop::DialogExec);
    // The loop is a local, so its address must leave the shared list before this function returns.
    s.loops.erase(std::remove(s.loops.begin(), s.loops.end(), &loop), s.loops.end());
    // If the loop ended for another reason than this window closing, the window is still there and
    // would keep a pointer to the dead loop.
    if (window* still = self.get()) {
      if (still->frame_) still->frame_->loop = nullptr;
    }
    throw_if_halting();
    repeat_pointer_after_modal();
    // Empty even after a normal run, because the window is over; its answer is in message().
    return {};
  }
  return self;
}

void window_runtime::sheet_activated(window* frame, QMdiSubWindow* sub) {
  // While the program halts, windows go without events: a sheet that goes activates no other.
  if (!sub || ui().halting || !frame->alive() || frame->closing_ || !frame->open_) return;
  window_frame* ff = frame->frame_.get();
  window* sheet = nullptr;
  // Qt names only the sub-window, so the sheet is found by comparing pointers.
  for (window* x : ff->sheets) {
    if (x->frame_->sub.data() == sub) sheet = x;
  }
  if (!sheet || !sheet->is_open() || sheet->closing_) return;
  window* old = ff->active_sheet.get();
  if (old != sheet) {
    // Recorded before the events, so a nested call for the same sheet from one of their scripts
    // raises nothing twice.
    ff->active_sheet = sheet;
    ref<window> rs(sheet);
    if (old && old->is_open()) raise_event(old, "deactivate");
    // The old sheet's deactivate may have closed the new one, which then gets no activate.
    if (rs) raise_event(sheet, "activate");
    if (!rs) return;
  }
  if (!sheet->bringtotop_) {
    sub->lower();
    // Qt may raise an activated sub-window after telling of it: lower it again afterwards.
    ref<forms::window> rs(sheet);
    // With sub as context the call is dropped if the sub-window is deleted first.
    QTimer::singleShot(0, sub, [rs, sub] {
      if (rs && !rs->bringtotop()) sub->lower();
    });
  }
  update_window_list(frame);
}

void window_runtime::activate_sheet(window* frame, window* sheet) {
  QMdiSubWindow* sub = sheet->frame_->sub.data();
  if (!sub) return;
  ref<forms::window> rs(sheet);
  frame->mdi_client()->area()->setActiveSubWindow(sub);
  if (!rs || !frame->alive()) return;
  // Qt sends no signal when the sub-window was already the active one, so the runtime's side is
  // then brought up to date directly.
  if (frame->frame_->active_sheet.get() != sheet) sheet_activated(frame, sub);
  if (rs && !sheet->bringtotop_) sub->lower();
}

void window_runtime::update_window_list(window* frame) {
  window_frame* ff = frame->frame_.get();
  // The list is rebuilt from nothing each time. The actions are deleted later, not at once,
  // because a click on one of them can lead here while its signal is still being delivered.
  for (QAction* a : ff->list_actions) {
    if (auto* m = qobject_cast<QMenu*>(a->parent())) m->removeAction(a);
    a->deleteLater();
  }
  ff->list_actions.clear();
  menu* root = ff->bar_menu.get();
  if (!root || root->upper_bound() == 0) return;
  // Menu positions count from 1, so slot 0 stays empty.
  std::vector<std::vector<window*>> lists(root->upper_bound() + 1);
  for (window* s : ff->sheets) {
    const int pos = s->frame_->list_position;
    if (pos <= 0 || !s->is_open()) continue;
    // A position past the end falls to the last menu: with 3 items, position 9 lands in 3. Sheets
    // opened with position 0 or less are not listed.
    lists[std::min(pos, root->upper_bound())].push_back(s);
  }
  for (int i = 1; i <= root->upper_bound(); ++i) {
    if (lists[i].empty()) continue;
    QMenu* m = root->item(i)->submenu();
    QAction* sep = m->addSeparator();
    // The parent is how the removal loop above finds the menu that holds the entry.
    sep->setParent(m);
    ff->list_actions.push_back(sep);
    int n = 0;
    for (window* s : lists[i]) {
      // Numbering restarts in each menu, and the ampersand makes the digit a shortcut: the first
      // sheet titled Orders reads "&1 Orders".
      auto* a = new QAction(QString("&%1 %2").arg(++n).arg(QString::fromStdString(s->title())), m);
      a->setCheckable(true);
      a->setChecked(ff->active_sheet.get() == s);
      ref<window> rs(s), rf(frame);
      QObject::connect(a, &QAction::triggered, a, [rs, rf] {
        if (rs && rf) enter([rs, rf] {
            // Tested again inside enter, as either window may have ended since the click.
            if (rs && rf) activate_sheet(rf.get(), rs.get());
          });
      });
      m->addAction(a);
      ff->list_actions.push_back(a);
    }
  }
}

void window_runtime::raise_resize(window* w) {
  // The script gets 2 for maximized, 1 for minimized and 0 for any other size.
  const unsigned long type = w->frame_->isMaximized() ? 2 : w->frame_->isMinimized() ? 1 : 0;
  raise_event(w, "resize",
              {value(static_cast<long long>(type)), value(w->workspacewidth()), value(w->workspaceheight())});
}

}  // namespace detail

// ---- opening and closing --------------------------------------------------------------------------

namespace detail {

ref<window> open_window(std::unique_ptr<window> w, const open_request& r) {
  return window_runtime::open(std::move(w), r);
}

window* reopen_existing(std::string_view class_name, const open_request& r) {
  ref<window> last = last_instance(class_name).cast<window>();
  window* w = last.get();
  // Only the latest instance of the class is considered. If it is closed or closing, or below
  // turns out to sit in another frame, null tells the caller to open a new window.
  if (!w || !w->is_open() || w->is_closing()) return nullptr;
  if (r.frame && w->parentwindow().get() != r.frame) return nullptr;
  // The message is refilled as in a real opening, but the open event does not run again.
  message().clear_parms();
  if (r.with_parm) put_parm(r.parm);
  w->setfocus();
  return w;
}

std::unique_ptr<window> make_window(std::string_view class_name) {
  const class_info* ci = find_class(class_name);
  if (!ci) throw runtime_error(error_kind::not_found, "找不到窗口：" + std::string(class_name));
  std::unique_ptr<object> o = ci->make();
  auto* w = dynamic_cast<window*>(o.get());
  if (!w) throw runtime_error(error_kind::not_found, "找不到窗口：" + std::string(class_name));
  // Released only after the cast, so an object that is no window is freed by o when the error is
  // thrown.
  o.release();
  return std::unique_ptr<window>(w);
}

}  // namespace detail

ref<window> open(std::string_view class_name) {
  return detail::open_window(detail::make_window(class_name), detail::open_request{});
}

ref<window> open_with_parm(std::string_view class_name, value parm) {
  // The true marks the parameter as given, so even an empty value is put into message().
  return detail::open_window(detail::make_window(class_name), detail::open_request{std::move(parm), true});
}

ref<window> open_sheet(std::string_view class_name, window& frame, int position, arrange_open a) {
  return detail::open_window(detail::make_window(class_name), detail::open_request{value(), false, &frame, position, a});
}

ref<window> open_sheet_with_parm(std::string_view class_name, value parm, window& frame, int position, arrange_open a) {
  return detail::open_window(detail::make_window(class_name),
                             detail::open_request{std::move(parm), true, &frame, position, a});
}

ref<window> open_class(std::string_view class_name) {
  detail::open_request r;
  if (window* w = detail::reopen_existing(class_name, r)) return w;
  return open(class_name);
}

ref<window> open_class_sheet(std::string_view class_name, window& frame, int position, arrange_open arrangement) {
  detail::open_request r{value(), false, &frame, position, arrangement};
  // A sheet found this way keeps its old list position and arrangement; the arguments count only
  // for a new one.
  if (window* w = detail::reopen_existing(class_name, r)) return w;
  return open_sheet(class_name, frame, position, arrangement);
}

ref<window> open_class_sheet(std::string_view class_name, window& frame, int position, int arrangement) {
  // A number that matches no arrangement reaches the default case in open and acts like original.
  return open_class_sheet(class_name, frame, position, static_cast<arrange_open>(arrangement));
}

}  // namespace forms
