// Closing windows: closequery and close, a frame's sheets first, the tree's references ended.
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

// ---- closing --------------------------------------------------------------------------------------

int window_runtime::close(window* w) {
  // The closing_ test stops a second close of the same window, for example from its own close
  // event's script, which gets -1 instead of running the steps twice.
  if (!w || !w->alive() || !w->open_ || w->closing_) return -1;
  throw_if_halting();
  no_free_scope keep;  // a frame's sheets, and the window itself, go on being used below
  ref<window> self(w);
  const value q = raise_event(w, "closequery");
  // The closequery script may itself have closed the window. That counts as done, so the answer is
  // 1 and not the -1 given above for a window that was never open.
  if (!self || !w->open_ || w->closing_) return 1;
  // A closequery that returns 1 refuses the close; the window stays open and usable.
  if (q.as_long() == 1) return -1;
  if (is_mdi(w)) {
    // While its sheets close, the frame activates none of the others.
    w->closing_ = true;
    // A copy, because finish_close erases each closing sheet from the frame's own list while this
    // loop runs.
    std::vector<window*> sheets = w->frame_->sheets;
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
      window* s = *it;
      if (!s->alive() || !s->is_open()) continue;
      // One refusal stops everything. With sheets A, B and C, C closes first; if B then refuses, A
      // is never asked, C stays closed and the frame stays open, ready for a later close.
      if (close(s) != 1) {
        if (self) w->closing_ = false;
        return -1;
      }
      if (!self) return 1;
    }
    // Has to be cleared before the next test, which would otherwise take the frame for one being
    // closed elsewhere and return 1 without finishing.
    w->closing_ = false;
  }
  if (!self || !w->open_ || w->closing_) return 1;
  finish_close(w, true);
  return 1;
}

// Ends the window without asking closequery. With run_events false no script of the window runs.
// Each event may end the window, so self is tested after each one before w is used again.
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
  // A window closed before its opening was logged, say by its own open event, gets that entry now,
  // so the log still pairs an opening with the closing.
  if (!f->logged_open) log_window(true, *w);
  log_window(false, *w);

  // Out of its frame.
  window* frame = w->sheet_frame_;
  if (frame && frame->alive()) {
    window_frame* ff = frame->frame_.get();
    // Taken out before a successor is looked for, so neither the search below nor sheet_activated
    // can pick the closing sheet.
    ff->sheets.erase(std::remove(ff->sheets.begin(), ff->sheets.end(), w), ff->sheets.end());
    if (f->sub) {
      f->sub->hide();
      if (QMdiArea* area = f->sub->mdiArea()) area->removeSubWindow(f->sub);
    }
    // Removing the sub-window may already have made Qt activate another sheet; then active_sheet
    // is no longer w and there is nothing to choose.
    if (ff->active_sheet.get() == w || !ff->active_sheet) {
      ff->active_sheet.reset();
      if (!s.halting && frame->is_open() && !frame->closing_ && !ff->sheets.empty()) {
        QMdiArea* area = frame->mdi_client()->area();
        window* next = nullptr;
        // Qt lists the topmost sub-window last, so reading backwards finds the uppermost sheet
        // that is still open.
        const auto order = area->subWindowList(QMdiArea::StackingOrder);
        for (auto it = order.rbegin(); it != order.rend() && !next; ++it) {
          for (window* x : ff->sheets) {
            if (x->frame_->sub.data() == *it && x->is_open() && !x->closing_) next = x;
          }
        }
        if (next) activate_sheet(frame, next);
      }
    }
    // Activating the next sheet runs scripts, which may have ended the frame, hence the second
    // alive test.
    if (frame->alive()) update_window_list(frame);
  }
  w->sheet_frame_ = nullptr;
  hand_over_owned(w);
  f->hide();
  if (f->sub) f->sub->hide();
  // Cleared only after the events, so their scripts still see an open window.
  w->open_ = false;
  w->focus_ = nullptr;
  invalidate_tree(w);
  w->invalidate();
  // What the opener finds in message now that the window has really closed.
  if (w->return_value_) {
    // After close_with_return(w, 5) the opener finds 5 here. A response window closed without a
    // value clears the parameters, so its opener does not take what it passed in for an answer.
    message().clear_parms();
    put_parm(*w->return_value_);
    w->return_value_.reset();
  } else if (w->windowtype() == window_type::response) {
    message().clear_parms();
  }
  if (f->loop) {
    // Lets the exec call in open return for a response window. The loop is a local there, so the
    // pointer must not outlive this.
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
  // Copied while w is still held; check_exit_on needs the name after ownership is given up.
  const std::string cls = w->classname();
  detail::free_later(std::move(owned));
  request_program_end_check();
  if (run_events) check_exit_on("close", cls);
}

void window_runtime::invalidate_tree(container* c) {
  // Works from the innermost controls outwards. The references to c itself are left to the caller.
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
    // finish_close takes the window out of s.windows, which is what makes this loop end.
    finish_close(w, false);
  }
}

}  // namespace detail

int close(window* w) { return detail::window_runtime::close(w); }

int close_with_return(window* w, value v) { return detail::window_runtime::close_with_return(w, std::move(v)); }

int detail::window_runtime::close_with_return(window* w, value v) {
  if (!w || !w->alive() || !w->is_open() || w->closing_) return -1;
  ref<window> self(w);
  // Stored before closing because finish_close reads it on the way out.
  w->return_value_ = std::move(v);
  const int rc = close(w);
  // Kept open by closequery: nothing is handed back.
  if (rc != 1 && self) self->return_value_.reset();
  return rc;
}

}  // namespace forms
