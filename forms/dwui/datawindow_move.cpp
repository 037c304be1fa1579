// The DataWindow control: moving between cells and rows, and keeping the current cell in view.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <algorithm>

#include "forms/core/text.h"
#include "forms/dw/format.h"
#include "forms/dw/util.h"
#include "forms/dwui/datawindow.h"
#include "forms/dwui/datawindow_edit_p.h"
#include "forms/dwui/dw_view.h"
#include "forms/ui/application.h"
#include "forms/ui/controls.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/system.h"
#include "forms/ui/units.h"


namespace forms {

using namespace dwedit;

// ---- Moving between cells -------------------------------------------------------------------------

bool datawindow::go_to(long row, int col) {
  // Moves the cursor after the current entry is accepted. False means the entry was refused or the
  // control was destroyed; a col of 0 or less keeps the column.
  ref<control> self(this);
  const long r0 = get_row();
  const int c0 = get_column();
  // With nothing to move, the entry is not accepted and no event is raised; callers that need the
  // accept run it themselves.
  if (row == r0 && (col == c0 || col <= 0)) {
    sync_editor();
    return true;
  }
  // The count is taken before run_accept, since the scripts that may place the cursor run inside
  // it.
  const unsigned long placed = placements_;
  const accept_result a = run_accept();
  if (!self) return false;
  if (a == accept_result::rejected_stay || a == accept_result::invalid) return false;
  // A script that placed the cursor while the cell was left (set_column in itemchanged, after a
  // question, say) has the last word: the key's own move is not made on top of it.
  if (placements_ != placed) return true;
  hide_list();
  navigating_ = true;
  // A row outside 1 to row_count() is ignored, not clamped; the column change is still tried.
  if (row != get_row() && row >= 1 && row <= row_count()) engine_.set_row(row);
  if (!self) return false;
  if (col > 0 && col != get_column()) engine_.set_column(col);
  navigating_ = false;
  view_->ensure_row_visible(get_row());
  scroll_column_into_view(get_column());
  sync_editor();
  // The real position is compared, not the one asked for, so a move the engine did not make raises
  // no event.
  if (get_row() != r0 || get_column() != c0) raise_itemfocuschanged();
  return static_cast<bool>(self);
}

// Walks the detail columns with a tab order above 0 and wraps at the row's end: with three such
// columns, Tab in the last one at row 2 goes to the first at row 3.
void datawindow::tab_move(bool forward) {
  std::vector<const dw_column*> order;
  const auto& d = engine_.definition();
  for (const auto& c : d.columns)
    if (c.tab_order > 0 && parse_band(c.geo.band).band == dw_band::detail) order.push_back(&c);
  // A stable sort keeps columns with equal tab order in the order they are defined.
  std::stable_sort(order.begin(), order.end(), [](const dw_column* a, const dw_column* b) { return a->tab_order < b->tab_order; });
  if (order.empty() || row_count() == 0) {
    run_accept();
    return;
  }
  long row = std::max(1L, get_row());
  const int col = get_column();
  int idx = -1;
  for (std::size_t i = 0; i < order.size(); ++i)
    if (engine_.column_number(order[i]->name) == col) idx = static_cast<int>(i);
  // If the current column is not a tab stop, Tab starts at the first stop and Shift+Tab at the
  // last, both in the same row.
  int next = idx < 0 ? (forward ? 0 : static_cast<int>(order.size()) - 1) : idx + (forward ? 1 : -1);
  if (next >= static_cast<int>(order.size())) {
    // There is no row to wrap to, so the key only accepts the entry and the cursor stays.
    if (row >= row_count()) {
      run_accept();
      return;
    }
    ++row;
    next = 0;
  } else if (next < 0) {
    if (row <= 1) {
      run_accept();
      return;
    }
    --row;
    next = static_cast<int>(order.size()) - 1;
  }
  go_to(row, engine_.column_number(order[static_cast<std::size_t>(next)]->name));
}

void datawindow::row_move(long delta) {
  const long n = row_count();
  // Without rows the clamp below would have an upper bound of 0 under a lower bound of 1, which
  // std::clamp does not allow.
  if (n == 0) return;
  const long target = std::clamp(get_row() + delta, 1L, n);
  // At the first or last row go_to would return without accepting, so the entry is accepted here.
  if (target == get_row()) {
    run_accept();
    return;
  }
  go_to(target, get_column());
}

void datawindow::enter_key() {
  if (list_shown()) {
    list_step(0);
    return;
  }
  ref<control> self(this);
  const std::string ev = bound_notification(dw_notification::enter);
  if (!ev.empty()) {
    // A script that returns 1 keeps Enter from going to the next row.
    const value r = raise(ev);
    if (!self || r.as_long() == 1) return;
  }
  row_move(1);
}

void datawindow::scroll_column_into_view(int col) {
  const dw_column* c = engine_.column(col);
  if (!c || !view_) return;
  // In the pane being edited.
  const auto& lay = view_->layout();
  // Scrolls as little as needed. With a 500-unit pane at scroll 0, a column at 400 of width 300
  // gives 200; of width 800 it gives 400, as a column too wide for the pane shows its left edge.
  const int pane = lay.active_pane();
  const int view_units = pixel_to_unit_x(lay.pane_rect(pane).width());
  const int h = lay.pane_hscroll(pane);
  int to = h;
  if (c->geo.x < h) to = c->geo.x;
  else if (c->geo.x + c->geo.width > h + view_units) to = std::min(c->geo.x, c->geo.x + c->geo.width - view_units);
  if (to == h) return;
  if (pane == 2) view_->set_hscroll2(to);
  else view_->set_hscroll(to);
}


}  // namespace forms
