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

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool is_mdi(const window* w) {
  return w->windowtype() == window_type::mdi || w->windowtype() == window_type::mdihelp;
}

// A size read back in layout units: the value last set while the widget still has the pixels it
// gave, else the pixels converted.
int units_of(int stored, int pixels, int (*to_px)(int), int (*to_units)(int)) {
  return to_px(stored) == pixels ? stored : to_units(pixels);
}

}  // namespace

// ---- the frame widget -----------------------------------------------------------------------------

namespace detail {

void sheet_window::closeEvent(QCloseEvent* e) {
  forms::window* w = frame_ ? frame_->owner() : nullptr;
  if (!w || !w->is_open()) {
    QMdiSubWindow::closeEvent(e);
    return;
  }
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
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void window_frame::layout_children() {
  int top = 0;
  if (bar && !bar->isHidden()) {
    const int h = bar->sizeHint().height();
    bar->setGeometry(0, 0, width(), h);
    top = h;
  }
  client->setGeometry(0, top, width(), std::max(0, height() - top));
  if (implicit_mdi) {
    implicit_mdi->move(0, 0);
    implicit_mdi->resize(pixel_to_unit_x(client->width()), pixel_to_unit_y(client->height()));
  }
}

void window_frame::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layout_children();
  if (owner_ && owner_->is_open()) window_runtime::raise_resize(owner_);
}

void window_frame::closeEvent(QCloseEvent* e) {
  if (!owner_ || !owner_->is_open() || owner_->closing_) {
    QWidget::closeEvent(e);
    return;
  }
  e->ignore();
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
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    window_runtime::click_default(w, false);
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    window_runtime::click_default(w, true);
    return;
  }
  unsigned long flags = 0;
  if (e->modifiers() & Qt::ShiftModifier) flags |= 1;
  if (e->modifiers() & Qt::ControlModifier) flags |= 2;
  const int vk = virtual_key_of(e->key());
  if (vk == 0) {
    QWidget::keyPressEvent(e);
    return;
  }
  raise_event(w, "key", {value(vk), value(static_cast<long long>(flags))});
}

void window_frame::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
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
      r[0] = value(static_cast<long long>(flags | native::mk_rbutton));
      raise_event(owner_, "rbuttondown", r);
    } else if (release && m->button() == Qt::LeftButton && client->rect().contains(p)) {
      raise_event(owner_, "clicked", a);
    }
  }
  return QWidget::eventFilter(o, e);
}

// ---- opening ------------------------------------------------------------------------------------

window* window_runtime::window_of_widget(const QWidget* w) {
  for (auto& p : ui().windows) {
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
      if (p.isValid()) {
        w->setFocusPolicy(static_cast<Qt::FocusPolicy>(p.toInt()));
        w->setProperty(own_policy, QVariant());
      }
    } else if (w->focusPolicy() & Qt::TabFocus) {
      w->setProperty(own_policy, static_cast<int>(w->focusPolicy()));
      w->setFocusPolicy(Qt::ClickFocus);
    }
    if (auto* ct = dynamic_cast<container*>(x)) apply_tab_order(ct);
  }
  std::stable_sort(order.begin(), order.end(), [](control* a, control* b) { return a->taborder() < b->taborder(); });
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1]->widget(), order[i]->widget());
}

ref<window> window_runtime::open(std::unique_ptr<window> wp, const open_request& r) {
  ensure_runtime();
  auto& s = ui();
  throw_if_halting();
  if (s.halting || s.ended || !wp) return {};
  // Its events may close it (a control's constructor, its open event): it stays allocated until
  // this is done with it.
  no_free_scope keep;
  window* w = wp.get();
  window* frame = r.frame;
  if (frame) {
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
    o.release();
    bar_menu = owned<menu>(m);
  }
  message().clear_parms();
  if (r.with_parm) put_parm(r.parm);

  window_frame* f = w->frame_.get();
  w->opener_ = frame ? nullptr : active_window();
  w->opener_ref_ = w->opener_;
  s.windows.push_back(std::move(wp));
  set_last_instance(w->classname(), w);
  w->open_ = true;
  ref<window> self(w);

  if (frame) {
    window_frame* ff = frame->frame_.get();
    mdiclient* mdi = frame->mdi_client();
    QMdiArea* area = mdi->area();
    auto* sub = new sheet_window(f);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWidget(f);
    f->sub = sub;
    f->list_position = r.position;
    f->arrangement = r.arrangement;
    area->addSubWindow(sub);
    sub->setWindowTitle(qs(w->title_));
    const int width = unit_to_pixel_x(w->width_), height = unit_to_pixel_y(w->height_);
    switch (r.arrangement) {
      case arrange_open::layered:
        sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
        sub->setGeometry(area->viewport()->rect());
        break;
      case arrange_open::cascaded: {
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
    ff->sheets.push_back(w);
  } else {
    Qt::WindowFlags flags = Qt::Window;
    if (!w->titlebar_) {
      flags |= Qt::FramelessWindowHint;
    } else {
      flags |= Qt::WindowTitleHint;
      if (w->controlmenu_) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (w->minbox_) flags |= Qt::WindowMinimizeButtonHint;
      if (w->maxbox_) flags |= Qt::WindowMaximizeButtonHint;
    }
    f->setWindowFlags(flags);
    if (w->windowtype() == window_type::response) f->setWindowModality(Qt::ApplicationModal);
    own_by_response(w);
    if (bar_menu) {
      f->bar_menu = std::move(bar_menu);
      f->bar = new QMenuBar(f);
      f->bar->setNativeMenuBar(false);
      f->bar_menu->attach_to(f->bar, w);
      f->bar->show();
      f->layout_children();
    }
  }
  if (!self) return {};
  if (is_mdi(w) && !w->mdi_client()) {
    f->implicit_mdi = w->add<mdiclient>("mdi_1");
    f->layout_children();
  }
  if (is_mdi(w)) {
    QMdiArea* area = w->mdi_client()->area();
    QObject::connect(area, &QMdiArea::subWindowActivated, f,
                     [f](QMdiSubWindow* sub) { if (f->owner()) sheet_activated(f->owner(), sub); });
  }

  w->run_constructors();
  if (!self || !w->open_) return {};
  apply_tab_order(w);
  raise_event(w, "open");
  if (!self || !w->open_) return {};

  w->show();
  if (!self || !w->open_) return {};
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

  if (w->windowtype() == window_type::response && self && w->open_ && !s.halting) {
    QEventLoop loop;
    f->loop = &loop;
    s.loops.push_back(&loop);
    event_loop_level level;
    loop.exec(QEventLoop::DialogExec);
    s.loops.erase(std::remove(s.loops.begin(), s.loops.end(), &loop), s.loops.end());
    if (window* still = self.get()) {
      if (still->frame_) still->frame_->loop = nullptr;
    }
    throw_if_halting();
    repeat_pointer_after_modal();
    return {};
  }
  return self;
}

void window_runtime::sheet_activated(window* frame, QMdiSubWindow* sub) {
  // While the program halts, windows go without events: a sheet that goes activates no other.
  if (!sub || ui().halting || !frame->alive() || frame->closing_ || !frame->open_) return;
  window_frame* ff = frame->frame_.get();
  window* sheet = nullptr;
  for (window* x : ff->sheets) {
    if (x->frame_->sub.data() == sub) sheet = x;
  }
  if (!sheet || !sheet->is_open() || sheet->closing_) return;
  window* old = ff->active_sheet.get();
  if (old != sheet) {
    ff->active_sheet = sheet;
    ref<window> rs(sheet);
    if (old && old->is_open()) raise_event(old, "deactivate");
    if (rs) raise_event(sheet, "activate");
    if (!rs) return;
  }
  if (!sheet->bringtotop_) {
    sub->lower();
    // Qt may raise an activated sub-window after telling of it: lower it again afterwards.
    ref<forms::window> rs(sheet);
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
  if (frame->frame_->active_sheet.get() != sheet) sheet_activated(frame, sub);
  if (rs && !sheet->bringtotop_) sub->lower();
}

void window_runtime::update_window_list(window* frame) {
  window_frame* ff = frame->frame_.get();
  for (QAction* a : ff->list_actions) {
    if (auto* m = qobject_cast<QMenu*>(a->parent())) m->removeAction(a);
    a->deleteLater();
  }
  ff->list_actions.clear();
  menu* root = ff->bar_menu.get();
  if (!root || root->upper_bound() == 0) return;
  std::vector<std::vector<window*>> lists(root->upper_bound() + 1);
  for (window* s : ff->sheets) {
    const int pos = s->frame_->list_position;
    if (pos <= 0 || !s->is_open()) continue;
    lists[std::min(pos, root->upper_bound())].push_back(s);
  }
  for (int i = 1; i <= root->upper_bound(); ++i) {
    if (lists[i].empty()) continue;
    QMenu* m = root->item(i)->submenu();
    QAction* sep = m->addSeparator();
    sep->setParent(m);
    ff->list_actions.push_back(sep);
    int n = 0;
    for (window* s : lists[i]) {
      auto* a = new QAction(QString("&%1 %2").arg(++n).arg(qs(s->title())), m);
      a->setCheckable(true);
      a->setChecked(ff->active_sheet.get() == s);
      ref<window> rs(s), rf(frame);
      QObject::connect(a, &QAction::triggered, a, [rs, rf] {
        if (rs && rf) enter([rs, rf] {
            if (rs && rf) activate_sheet(rf.get(), rs.get());
          });
      });
      m->addAction(a);
      ff->list_actions.push_back(a);
    }
  }
}

void window_runtime::raise_resize(window* w) {
  const unsigned long type = w->frame_->isMaximized() ? 2 : w->frame_->isMinimized() ? 1 : 0;
  raise_event(w, "resize",
              {value(static_cast<long long>(type)), value(w->workspacewidth()), value(w->workspaceheight())});
}

// ---- closing --------------------------------------------------------------------------------------

int window_runtime::close(window* w) {
  if (!w || !w->alive() || !w->open_ || w->closing_) return -1;
  throw_if_halting();
  no_free_scope keep;  // a frame's sheets, and the window itself, go on being used below
  ref<window> self(w);
  const value q = raise_event(w, "closequery");
  if (!self || !w->open_ || w->closing_) return 1;
  if (q.as_long() == 1) return -1;
  if (is_mdi(w)) {
    // While its sheets close, the frame activates none of the others.
    w->closing_ = true;
    std::vector<window*> sheets = w->frame_->sheets;
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
      window* s = *it;
      if (!s->alive() || !s->is_open()) continue;
      if (close(s) != 1) {
        if (self) w->closing_ = false;
        return -1;
      }
      if (!self) return 1;
    }
    w->closing_ = false;
  }
  if (!self || !w->open_ || w->closing_) return 1;
  finish_close(w, true);
  return 1;
}

void window_runtime::finish_close(window* w, bool run_events) {
  auto& s = ui();
  no_free_scope keep;
  window_frame* f = w->frame_.get();
  ref<window> self(w);
  w->closing_ = true;
  if (run_events) raise_event(w, "close");
  if (!self) return;
  if (f->timer) f->timer->stop();
  w->timer_seconds_ = 0;
  if (run_events) raise_event(w, "destroy");
  if (!self) return;
  if (run_events) w->run_destructors();
  if (!self) return;
  if (f->bar_menu) {
    // Its destroy runs now; it is freed once no event (its own clicked) can still be running.
    menu* m = f->bar_menu.release();
    m->detach();
    if (run_events) m->destructor();
    detail::free_later(std::unique_ptr<object>(m));
  }
  if (!f->logged_open) log_window(true, *w);
  log_window(false, *w);

  // Out of its frame.
  window* frame = w->sheet_frame_;
  if (frame && frame->alive()) {
    window_frame* ff = frame->frame_.get();
    ff->sheets.erase(std::remove(ff->sheets.begin(), ff->sheets.end(), w), ff->sheets.end());
    if (f->sub) {
      f->sub->hide();
      if (QMdiArea* area = f->sub->mdiArea()) area->removeSubWindow(f->sub);
    }
    if (ff->active_sheet.get() == w || !ff->active_sheet) {
      ff->active_sheet.reset();
      if (!s.halting && frame->is_open() && !frame->closing_ && !ff->sheets.empty()) {
        QMdiArea* area = frame->mdi_client()->area();
        window* next = nullptr;
        const auto order = area->subWindowList(QMdiArea::StackingOrder);
        for (auto it = order.rbegin(); it != order.rend() && !next; ++it) {
          for (window* x : ff->sheets) {
            if (x->frame_->sub.data() == *it && x->is_open() && !x->closing_) next = x;
          }
        }
        if (next) activate_sheet(frame, next);
      }
    }
    if (frame->alive()) update_window_list(frame);
  }
  w->sheet_frame_ = nullptr;
  hand_over_owned(w);
  f->hide();
  if (f->sub) f->sub->hide();
  w->open_ = false;
  w->focus_ = nullptr;
  invalidate_tree(w);
  w->invalidate();
  // What the opener finds in message now that the window has really closed.
  if (w->return_value_) {
    message().clear_parms();
    put_parm(*w->return_value_);
    w->return_value_.reset();
  } else if (w->windowtype() == window_type::response) {
    message().clear_parms();
  }
  if (f->loop) {
    f->loop->exit(0);
    f->loop = nullptr;
  }
  std::unique_ptr<window> owned;
  for (auto it = s.windows.begin(); it != s.windows.end(); ++it) {
    if (it->get() == w) {
      owned = std::move(*it);
      s.windows.erase(it);
      break;
    }
  }
  const std::string cls = w->classname();
  detail::free_later(std::move(owned));
  request_program_end_check();
  if (run_events) check_exit_on("close", cls);
}

void window_runtime::invalidate_tree(container* c) {
  for (control* x : c->control_list()) {
    if (auto* ct = dynamic_cast<container*>(x)) invalidate_tree(ct);
    x->invalidate_refs();
  }
}

void window_runtime::fit_layered(forms::window* sheet) {
  window_frame* f = sheet->frame_.get();
  if (!f->sub || f->arrangement != arrange_open::layered) return;
  if (QMdiArea* area = f->sub->mdiArea()) f->sub->setGeometry(area->viewport()->rect());
}

void window_runtime::discard_all() {
  auto& s = ui();
  // Newest first, so sheets go before their frames.
  while (!s.windows.empty()) {
    window* w = s.windows.back().get();
    finish_close(w, false);
  }
}

// ---- focus --------------------------------------------------------------------------------------

namespace {
void collect_tab_stops(container* c, std::vector<control*>& out) {
  std::vector<control*> here;
  for (control* x : c->control_list()) {
    if (x->visible() && x->enabled()) here.push_back(x);
  }
  std::stable_sort(here.begin(), here.end(), [](control* a, control* b) { return a->taborder() < b->taborder(); });
  for (control* x : here) {
    if (auto* t = dynamic_cast<tab*>(x)) {
      if (tabpage* p = t->page(t->selectedtab())) collect_tab_stops(p, out);
      continue;
    }
    if (auto* ct = dynamic_cast<container*>(x)) {
      collect_tab_stops(ct, out);
      continue;
    }
    if (x->taborder() > 0) out.push_back(x);
  }
}
}  // namespace

void window_runtime::focus_next(window* w, control* from) {
  std::vector<control*> stops;
  collect_tab_stops(w, stops);
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), from);
  control* next = it == stops.end() || std::next(it) == stops.end() ? stops.front() : *std::next(it);
  w->move_focus(next);
}

void window_runtime::qt_focus_changed(QWidget* now) {
  if (!now) return;
  control* c = control_of_widget(now);
  if (!c) return;
  forms::window* w = c->parent_window();
  if (!w || w->focusing_ || !w->is_open() || w->focus_ == c) return;
  ref<control> rc(c);
  ref<forms::window> rw(w);
  enter([rc, rw] {
    if (rc && rw) rw->focus_changed_by_user(rc.get());
  });
}

void window_runtime::click_default(window* w, bool cancel) {
  if (!cancel) {
    if (auto* b = dynamic_cast<commandbutton*>(w->focus_); b && b->visible() && b->enabled()) {
      static_cast<QAbstractButton*>(b->widget())->click();
      return;
    }
  }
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
  if (message == native::wm_keydown && wparam == 9) {
    if (window* w = parent_window()) detail::window_runtime::focus_next(w, this);
  }
  return 0;
}

// ---- window ---------------------------------------------------------------------------------------

window::window() : frame_(std::make_unique<detail::window_frame>(this)) {
  detail::ensure_runtime();
  handle_ = detail::new_handle(frame_.get(), this);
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
  set_backcolor(backcolor_);
}

window::~window() {
  focus_ = nullptr;
  free_controls();
  detail::drop_handle(handle_);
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
  frame_->setWindowTitle(qs(title_));
  if (frame_->sub) frame_->sub->setWindowTitle(qs(title_));
  if (sheet_frame_ && sheet_frame_->alive()) detail::window_runtime::update_window_list(sheet_frame_);
}

window_state window::windowstate() const { return state_; }

void window::set_windowstate(window_state s) {
  state_ = s;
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
  if (!icon_.empty() && icon_.back() != '!') {
    if (auto p = resolve_path(icon_)) qi = QIcon(QString::fromStdString(p->string()));
  }
  frame_->setWindowIcon(qi.isNull() ? QApplication::windowIcon() : qi);
}

menu* window::menuid() const { return frame_->bar_menu.get(); }

void window::set_bringtotop(bool b) {
  bringtotop_ = b;
  if (frame_->sub) {
    if (b) {
      frame_->sub->raise();
    } else {
      frame_->sub->lower();
    }
  }
}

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
  return pixel_to_unit_x(frame_->client->mapFromGlobal(g).x());
}

int window::pointery() const {
  const QPoint g = native::pointer_position();
  return pixel_to_unit_y(frame_->client->mapFromGlobal(g).y());
}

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
      const int px = avail.x() + (avail.width() - f->width()) / 2;
      const int py = avail.y() + (avail.height() - f->height()) / 2;
      f->move(px, py);
      x_ = pixel_to_unit_x(px);
      y_ = pixel_to_unit_y(py);
    } else {
      f->move(unit_to_pixel_x(x_), unit_to_pixel_y(y_));
    }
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
  f->layout_children();
  for (window* s : f->sheets) detail::window_runtime::fit_layered(s);
  return 1;
}

int window::hide() {
  widget()->hide();
  return 1;
}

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
  return s && s->is_open() && !s->closing_ ? s : nullptr;
}

ref<window> window::parentwindow() const {
  if (sheet_frame_) return sheet_frame_;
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
  if (seconds <= 0) {
    if (f->timer) f->timer->stop();
    timer_seconds_ = 0;
    return 1;
  }
  if (!f->timer) {
    f->timer = new QTimer(f);
    ref<window> self(this);
    QObject::connect(f->timer, &QTimer::timeout, f, [self] {
      if (window* w = self.get(); w && w->is_open() && !w->closing_) detail::raise_event(w, "timer");
    });
  }
  timer_seconds_ = seconds;
  f->timer->start(std::max(1, static_cast<int>(seconds * 1000 + 0.5)));
  return 1;
}

void window::move_focus(control* to) {
  if (to && !to->alive()) return;
  ref<window> self(this);
  const unsigned serial = ++focus_serial_;
  control* from = focus_;
  if (from != to) {
    // The control that loses the focus keeps it while its losefocus runs; a script that moves the
    // focus in there (back to it, or elsewhere) decides where it goes.
    if (from && from->alive() && losing_ != from) {
      control* outer = losing_;
      losing_ = from;
      from->raise("losefocus");
      if (!self) return;
      losing_ = outer;
      if (focus_serial_ != serial) return;
    }
    focus_ = to;
    if (to && to->alive()) to->raise("getfocus");
    if (!self || focus_serial_ != serial) return;
  }
  if (focus_ && focus_->widget()) {
    focusing_ = true;
    focus_->widget()->setFocus(Qt::OtherFocusReason);
    focusing_ = false;
  }
}

void window::focus_changed_by_user(control* to) { move_focus(to); }

// ---- user objects -------------------------------------------------------------------------------

user_object* window::open_user_object_impl(std::unique_ptr<user_object> uo, value parm, bool with_parm, int x, int y) {
  detail::throw_if_halting();
  message().clear_parms();
  if (with_parm) detail::put_parm(parm);
  user_object* p = uo.get();
  const std::string cls = p->classname();
  set_last_instance(cls, p);
  p->move(x, y);
  adopt(std::move(uo), cls);
  if (p->alive() && p->widget()) p->widget()->raise();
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
    uo->constructed_ = false;
    uo->raise("destructor");
    uo->run_destructors();
  }
  if (w && w->focus_) {
    for (control* c = w->focus_; c;) {
      if (c == uo) {
        w->focus_ = nullptr;
        break;
      }
      c = dynamic_cast<control*>(c->parent());
    }
  }
  std::unique_ptr<control> taken = owner->take(uo);
  if (!taken) return -1;
  detail::window_runtime::invalidate_tree(uo);
  uo->invalidate_refs();
  if (QWidget* wd = uo->widget()) wd->hide();
  detail::free_later(std::move(taken));
  return 1;
}

// ---- opening and closing --------------------------------------------------------------------------

namespace detail {

ref<window> open_window(std::unique_ptr<window> w, const open_request& r) {
  return window_runtime::open(std::move(w), r);
}

window* reopen_existing(std::string_view class_name, const open_request& r) {
  ref<window> last = last_instance(class_name).cast<window>();
  window* w = last.get();
  if (!w || !w->is_open() || w->is_closing()) return nullptr;
  if (r.frame && w->parentwindow().get() != r.frame) return nullptr;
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
  o.release();
  return std::unique_ptr<window>(w);
}

}  // namespace detail

ref<window> open(std::string_view class_name) {
  return detail::open_window(detail::make_window(class_name), detail::open_request{});
}

ref<window> open_with_parm(std::string_view class_name, value parm) {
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
  if (window* w = detail::reopen_existing(class_name, r)) return w;
  return open_sheet(class_name, frame, position, arrangement);
}

ref<window> open_class_sheet(std::string_view class_name, window& frame, int position, int arrangement) {
  return open_class_sheet(class_name, frame, position, static_cast<arrange_open>(arrangement));
}

int close(window* w) { return detail::window_runtime::close(w); }

int close_with_return(window* w, value v) { return detail::window_runtime::close_with_return(w, std::move(v)); }

int detail::window_runtime::close_with_return(window* w, value v) {
  if (!w || !w->alive() || !w->is_open() || w->closing_) return -1;
  ref<window> self(w);
  w->return_value_ = std::move(v);
  const int rc = close(w);
  // Kept open by closequery: nothing is handed back.
  if (rc != 1 && self) self->return_value_.reset();
  return rc;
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
