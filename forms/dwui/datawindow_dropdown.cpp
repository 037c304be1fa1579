// The DataWindow control: drop-down lists of a cell (its child, the list shown and chosen from).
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

// ---- Drop-down lists ------------------------------------------------------------------------------

void datawindow::open_dropdown() {
  if (!edit_.open) return;
  const dw_column* c = engine_.column(edit_.col);
  if (!c) return;
  const bool list = c->edit.style == "ddlb" || c->edit.style == "dddw";
  if (!list && c->type.kind != dw_coltype::date && c->type.kind != dw_coltype::datetime) return;
  ref<control> self(this);
  const std::string ev = bound_notification(dw_notification::dropdown);
  if (!ev.empty()) {
    const value r = raise(ev);
    // The script may close the window and destroy the control, so self is tested before any member
    // is touched again.
    if (!self || r.as_long() == 1) return;
  }
  if (list) show_list();
}

bool datawindow::list_shown() const { return dropdown_list() != nullptr; }

void datawindow::hide_list() {
  if (ddlb_list_) ddlb_list_->hide();
  if (dddw_list_) dddw_list_->hide();
}

// The popup is a child of the top-level window, not of the grid, so it can reach beyond the grid's
// edges. Which entry is highlighted changes nothing in the cell; only pick_from_list does that.
void datawindow::show_list() {
  if (!edit_.open) return;
  const dw_column* c = engine_.column(edit_.col);
  QWidget* top = widget() ? widget()->window() : nullptr;
  if (!c || !top) return;
  const QRect cell = view_->layout().cell_rect(edit_.row, edit_.col);
  QWidget* popup = nullptr;
  QSize size;
  if (c->edit.style == "ddlb") {
    // A control that now sits in another window needs a new list there. The old one may still be
    // handling an event, hence deleteLater.
    if (!ddlb_list_ || ddlb_list_->parentWidget() != top) {
      if (ddlb_list_) ddlb_list_->deleteLater();
      ddlb_list_ = new QListWidget(top);
      ddlb_list_->setFocusPolicy(Qt::NoFocus);
      ddlb_list_->setFrameStyle(QFrame::Box | QFrame::Plain);
      add_event_target(ddlb_list_->viewport());
    }
    ddlb_list_->clear();
    int current = -1;
    const std::string data = edit_.picked ? *edit_.picked : engine_.get_item(edit_.row, edit_.col).as_string();
    for (std::size_t i = 0; i < c->edit.values.size(); ++i) {
      ddlb_list_->addItem(qs(c->edit.values[i].display));
      if (c->edit.values[i].data == data) current = static_cast<int>(i);
    }
    ddlb_list_->setFont(dw_painter::font_of(c->geo));
    ddlb_list_->setCurrentRow(current < 0 ? 0 : current);
    // At most ten entries are in view and the rest scroll: 25 values at 18 pixels give 10 * 18 + 4
    // = 184. An empty list has no row hint, so the floors of one row and 12 pixels give 16.
    const int rows = std::clamp(static_cast<int>(c->edit.values.size()), 1, 10);
    const int rh = std::max(12, ddlb_list_->sizeHintForRow(0));
    size = QSize(std::max(cell.width(), 60), rows * rh + 4);
    popup = ddlb_list_;
    if (dddw_list_) dddw_list_->hide();
  } else if (c->edit.style == "dddw") {
    dw_engine* child = engine_.child_for(edit_.col);
    if (!child) return;
    if (!dddw_list_ || dddw_child_ != child || dddw_list_->parentWidget() != top) {
      if (dddw_list_) {
        dddw_list_->detach();
        dddw_list_->deleteLater();
      }
      dddw_list_ = new detail::dw_view(*child, top);
      dddw_list_->setFocusPolicy(Qt::NoFocus);
      dddw_list_->viewport()->setFocusPolicy(Qt::NoFocus);
      dddw_list_->setFrameStyle(QFrame::Box | QFrame::Plain);
      dddw_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      dddw_child_ = child;
      add_event_target(dddw_list_->viewport());
    }
    const auto& lay = dddw_list_->layout();
    const int lines = c->edit.dddw_lines > 0 ? c->edit.dddw_lines : 8;
    const long shown_rows = std::clamp<long>(child->row_count(), 1, lines);
    const int hh = unit_to_pixel_y(lay.header_height());
    const int rowpx = std::max(1, unit_to_pixel_y(lay.detail_height()));
    const int width = std::max(cell.width(), unit_to_pixel_x(c->edit.dddw_width > 0 ? c->edit.dddw_width : lay.content_width()));
    // With 30 rows, no line count set, a 20 pixel header and 18 pixel rows, 8 rows show: the
    // height is 20 + 8 * 18 + 2 = 166, and the width grows by the scroll bar so that the bar takes
    // no room from the columns.
    const int bar = child->row_count() > lines ? dddw_list_->verticalScrollBar()->sizeHint().width() : 0;
    size = QSize(width + bar + 2, hh + static_cast<int>(shown_rows) * rowpx + 2);
    // The entry of the cell's value is the selected one; else the first.
    long sel = 0;
    if (child->row_count() > 0) {
      const value cur = edit_.picked ? value(*edit_.picked) : engine_.get_item(edit_.row, edit_.col);
      sel = cur.is_null() ? 0 : child->find_value(c->edit.dddw_data, cur, 1, child->row_count());
      // Only a column that allows typing falls back to the first row. In the others a null or
      // unknown value leaves no row highlighted, and list_step(0) then closes the list without a
      // pick.
      if (sel <= 0 && c->edit.allow_edit) sel = 1;
    }
    dddw_list_->set_highlight_row(sel);
    popup = dddw_list_;
    if (ddlb_list_) ddlb_list_->hide();
  }
  if (!popup) return;
  QPoint at = view_->viewport()->mapTo(top, cell.bottomLeft() + QPoint(0, 1));
  // Below the cell is preferred; the list goes above only when it would run past the window and
  // fits there. In a window 600 high, a cell from 560 to 579 and a 166 pixel list give 580 + 166 =
  // 746, too far, so y becomes 560 - 166 = 394.
  if (at.y() + size.height() > top->height()) {
    const QPoint above = view_->viewport()->mapTo(top, cell.topLeft());
    if (above.y() - size.height() >= 0) at.setY(above.y() - size.height());
  }
  // The inner max keeps the upper bound from falling below 0, which clamp forbids, when the list
  // is wider than the window.
  at.setX(std::clamp(at.x(), 0, std::max(0, top->width() - size.width())));
  popup->setGeometry(QRect(at, size));
  popup->show();
  popup->raise();
  if (popup == dddw_list_) {
    dddw_list_->refresh();
    if (dddw_list_->highlight_row() > 0) dddw_list_->ensure_row_visible(dddw_list_->highlight_row());
  }
}

// A delta of 0 takes the highlighted entry; any other moves the highlight, stopping at the ends
// without wrapping.
void datawindow::list_step(int delta) {
  if (ddlb_list_ && ddlb_list_->isVisible()) {
    const int n = ddlb_list_->count();
    if (n == 0) return;
    if (delta == 0) {
      // currentRow counts from 0 and is -1 without a current entry, while pick_from_list counts
      // from 1: -1 and 0 both pick entry 1.
      pick_from_list(std::max(0, ddlb_list_->currentRow()) + 1);
      return;
    }
    ddlb_list_->setCurrentRow(std::clamp(ddlb_list_->currentRow() + delta, 0, n - 1));
    return;
  }
  if (dddw_list_ && dddw_list_->isVisible()) {
    const long n = dddw_child_ ? dddw_child_->row_count() : 0;
    if (n == 0) return;
    if (delta == 0) {
      if (dddw_list_->highlight_row() > 0) pick_from_list(dddw_list_->highlight_row());
      else hide_list();
      return;
    }
    const long r = std::clamp(dddw_list_->highlight_row() + delta, 1L, n);
    dddw_list_->set_highlight_row(r);
    dddw_list_->ensure_row_visible(r);
  }
}

void datawindow::pick_from_list(long index) {
  if (!edit_.open) return;
  const dw_column* c = engine_.column(edit_.col);
  if (!c) return;
  std::string data, display;
  if (c->edit.style == "ddlb") {
    if (index < 1 || index > static_cast<long>(c->edit.values.size())) return;
    data = c->edit.values[static_cast<std::size_t>(index - 1)].data;
    display = c->edit.values[static_cast<std::size_t>(index - 1)].display;
  } else if (c->edit.style == "dddw" && dddw_child_) {
    if (index < 1 || index > dddw_child_->row_count()) return;
    data = dddw_child_->get_item(index, c->edit.dddw_data).as_string();
    display = dddw_child_->get_item(index, c->edit.dddw_display).as_string();
  } else {
    return;
  }
  hide_list();
  loading_ = true;
  line_->setText(qs(display));
  loading_ = false;
  edit_.modified = true;
  // edit_data prefers picked to the text, so of two entries with the same display text the chosen
  // one's data is taken.
  edit_.picked = data;
  run_accept();  // a pick is taken at once
}

void datawindow::toggle_checkbox() {
  if (!edit_.open) return;
  const dw_column* c = engine_.column(edit_.col);
  if (!c || c->edit.style != "checkbox") return;
  const std::string cur = edit_.picked ? *edit_.picked : engine_.get_item(edit_.row, edit_.col).as_string();
  // Any value other than on turns on: with on 1 and off 0, a stored 2 becomes 1, and 1 becomes 0.
  edit_.picked = cur == c->edit.on ? c->edit.off : c->edit.on;
  edit_.modified = true;
  // The click takes the same path as typed text, so itemchanged can refuse it. modified must be
  // set first, or run_accept returns at once.
  run_accept();
  if (view_) view_->viewport()->update();
}


}  // namespace forms
