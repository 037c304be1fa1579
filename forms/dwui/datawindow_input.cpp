// The DataWindow control: the grid's keyboard and mouse.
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

// ---- Keyboard -------------------------------------------------------------------------------------

bool datawindow::widget_event(QWidget* target, QEvent* e) {
  // Dispatch by event type: keys and the four mouse events go to key_event and mouse_event, whose
  // answer is passed on unchanged. The hide and focus cases act and still answer false.
  switch (e->type()) {
    case QEvent::KeyPress: return key_event(target, e);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return mouse_event(target, e);
    case QEvent::Hide:
      if (target == view_) hide_list();
      return false;
    case QEvent::FocusIn:
      // When focus lands on the view while an edit is open, it is passed to the editor widget, so
      // typing continues in the cell. A hidden editor leaves the focus on the view.
      if (target == view_ && edit_.open) {
        if (QWidget* w = editor(); w && w->isVisible()) w->setFocus(Qt::OtherFocusReason);
      }
      return false;
    default: return false;
  }
}

// A key first goes to the script bound to the key notification, then to the grid's own handling.
// False leaves the key to the widget that got it, which is how ordinary typing reaches the edit.
bool datawindow::key_event(QWidget* target, QEvent* e) {
  auto* k = static_cast<QKeyEvent*>(e);
  // Keys reach the edit control while it is shown; one it leaves goes on to the viewport and the
  // view, where it is not handled again.
  const bool in_multi = target == multi_ || (multi_ && multi_->isAncestorOf(target));
  if (target != line_ && !in_multi && target != view_ && target != view_->viewport()) return false;
  if (target == view_ || target == view_->viewport()) {
    if (QWidget* w = editor(); w && w->isVisible()) return false;
  }
  // Scripts run inside raise and may destroy the control. This reference then tests false, and no
  // member may be touched after that, so a check follows the call.
  ref<control> self(this);
  if (const std::string ev = bound_notification(dw_notification::key); !ev.empty()) {
    // Shift adds 1 and Ctrl adds 2, so Ctrl+Shift passes 3 to the script.
    unsigned long flags = 0;
    if (k->modifiers() & Qt::ShiftModifier) flags |= 1;
    if (k->modifiers() & Qt::ControlModifier) flags |= 2;
    raise(ev, {value(virtual_key_of(k->key())), value(static_cast<long long>(flags))});
    if (!self) return true;
  }
  const bool alt = k->modifiers() & Qt::AltModifier;
  const bool ctrl = k->modifiers() & Qt::ControlModifier;
  switch (k->key()) {
    case Qt::Key_Tab: tab_move(!(k->modifiers() & Qt::ShiftModifier)); return true;
    case Qt::Key_Backtab: tab_move(false); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // In the multi-line edit a plain Enter belongs to the text; Ctrl+Enter takes the grid's
      // meaning there.
      if (in_multi && !ctrl) return false;
      enter_key();
      return true;
    case Qt::Key_Down:
      if (alt) {
        open_dropdown();
        return true;
      }
      // An open list has first claim on the arrow, then the multi-line edit for its caret, and
      // only then does the row change.
      if (list_shown()) list_step(1);
      else if (in_multi) return false;
      else row_move(1);
      return true;
    case Qt::Key_Up:
      if (list_shown()) list_step(-1);
      else if (in_multi) return false;
      else row_move(-1);
      return true;
    case Qt::Key_PageDown: row_move(view_->layout().rows_per_page()); return true;
    case Qt::Key_PageUp: row_move(-view_->layout().rows_per_page()); return true;
    case Qt::Key_Home:
      // Plain Home and End stay with the edit for its caret. With Ctrl they go to the first or
      // last row in the same column, through go_to, so a refused entry keeps the cursor where it
      // is.
      if (!ctrl) return false;
      go_to(1, get_column());
      return true;
    case Qt::Key_End:
      if (!ctrl) return false;
      go_to(row_count(), get_column());
      return true;
    case Qt::Key_F4: open_dropdown(); return true;
    case Qt::Key_Escape:
      // Escape is used up only when there is a list to close; otherwise it passes on.
      if (!list_shown()) return false;
      hide_list();
      return true;
    case Qt::Key_Space: {
      const dw_column* c = engine_.column(get_column());
      // The space bar flips the box only in an open checkbox column; in other columns it is left
      // to be typed.
      if (edit_.open && c && c->edit.style == "checkbox") {
        toggle_checkbox();
        return true;
      }
      return false;
    }
    default: return false;
  }
}

// ---- Mouse ----------------------------------------------------------------------------------------

void datawindow::raise_right_button(std::uint32_t, int, int) {
  // The press's place in client pixels is in the message record (lParam = y << 16 | x).
  const auto& m = native::current_message();
  // Each half of lParam is a signed 16-bit number, so the cast restores negative places: a low
  // word of 0xFFFF is x = -1, not 65535.
  const QPoint px(static_cast<std::int16_t>(m.lparam & 0xFFFF), static_cast<std::int16_t>((m.lparam >> 16) & 0xFFFF));
  const auto h = view_->layout().hit_test(px, view_->items());
  // Row 0 tells the script that the press fell outside the detail band.
  const long row = h.band.band == dw_band::detail ? h.row : 0;
  raise("rbuttondown", {value::integer(static_cast<std::int16_t>(pixel_to_unit_x(px.x()))),
                        value::integer(static_cast<std::int16_t>(pixel_to_unit_y(px.y()))),
                        value::long_(static_cast<std::int32_t>(row)), dwo_value(h)});
}

// Gives the number, from 1, of the column whose right edge is within 2 pixels of px, or 0 for
// none. Only the header of a grid-style DataWindow has such edges.
int datawindow::resize_zone(QPoint px) const {
  const auto& d = engine_.definition();
  if (d.style != "grid" || d.bands.header <= 0) return 0;
  const QRect hr = view_->layout().band_rect(dw_band::header);
  if (px.y() < hr.top() || px.y() > hr.bottom()) return 0;
  // The search runs through to the end, so the later column wins when two edges are in reach: with
  // edges at 100 and 102, a pointer at 101 takes the second.
  int found = 0;
  for (std::size_t i = 0; i < d.columns.size(); ++i) {
    const auto& c = d.columns[i];
    if (parse_band(c.geo.band).band != dw_band::detail || c.geo.width <= 0) continue;
    // A column hidden by a fixed setting has no edge to grab; one whose visibility is an
    // expression still counts.
    if (!truthy(value(c.geo.visible.text)) && !c.geo.visible.has_expr()) continue;
    const int right = view_->layout().x_in_pane(c.geo.x + c.geo.width, view_->layout().pane_at(px));
    if (std::abs(px.x() - right) <= 2) found = static_cast<int>(i) + 1;
  }
  return found;
}

// Changes the width and shifts whatever starts at or beyond the old right edge by the same amount.
// For a column at x 100 going from width 200 to 250, delta is 50 and edge is 300, so an object at
// 300 moves to 350.
void datawindow::resize_column(int col, int new_width) {
  const dw_column* c = engine_.column(col);
  if (!c) return;
  new_width = std::max(0, new_width);
  const int old_width = c->geo.width, delta = new_width - old_width;
  if (delta == 0) return;
  // The old position, edge and name are taken before modify runs, because modify changes the very
  // geometry they are read from.
  const int x0 = c->geo.x, edge = c->geo.x + old_width;
  const std::string name = c->name;
  const auto& d = engine_.definition();
  std::string m = name + ".width=" + std::to_string(new_width);
  for (const auto& o : d.columns)
    if (o.name != name && o.geo.x >= edge) m += " " + o.name + ".x=" + std::to_string(o.geo.x + delta);
  for (const auto& o : d.computed)
    if (o.geo.x >= edge) m += " " + o.name + ".x=" + std::to_string(o.geo.x + delta);
  for (const auto& o : d.objects) {
    if (o.name.empty()) continue;
    // The column's heading, named after it with "_t" and starting at the same x, is widened with
    // it instead of being moved.
    if (dwu::iequal(o.name, name + "_t") && o.geo.x == x0) {
      m += " " + o.name + ".width=" + std::to_string(std::max(0, o.geo.width + delta));
    } else if (o.geo.x >= edge) {
      m += " " + o.name + ".x=" + std::to_string(o.geo.x + delta);
      // A line has a second end in x2; moving x alone would change its length or slope.
      if (o.type == "line") m += " " + o.name + ".x2=" + std::to_string(o.x2 + delta);
    }
  }
  // The whole change goes to the engine as one modify text, and the view is refreshed once
  // afterwards.
  engine_.modify(m);
  view_->refresh();
}

// The target decides the path: drop-down lists first, then a double click on the edit, then the
// viewport. Any other widget is left alone, and lists never reach the grid's code.
bool datawindow::mouse_event(QWidget* target, QEvent* e) {
  auto* m = static_cast<QMouseEvent*>(e);
  const QPoint px = m->position().toPoint();
  ref<control> self(this);
  // The lists of drop-down columns.
  if (dddw_list_ && target == dddw_list_->viewport()) {
    const auto h = dddw_list_->layout().hit_test(px, dddw_list_->items());
    if (e->type() == QEvent::MouseMove && h.row > 0) dddw_list_->set_highlight_row(h.row);
    if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton && h.row > 0) pick_from_list(h.row);
    return true;
  }
  if (ddlb_list_ && target == ddlb_list_->viewport()) {
    if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
      // List widget rows count from 0 and pick_from_list from 1, so the first entry is passed as
      // 1.
      if (QListWidgetItem* it = ddlb_list_->itemAt(px)) pick_from_list(ddlb_list_->row(it) + 1);
      return true;
    }
    return false;
  }
  // The edit lies over its cell: the second click of a double click on a cell lands on the edit
  // that the first one opened, and is the grid's double click there.
  if (e->type() == QEvent::MouseButtonDblClick && m->button() == Qt::LeftButton &&
      (target == line_ || target == multi_ || target == multi_->viewport())) {
    // The point is relative to the edit; it is mapped to the viewport so that the hit test and the
    // script get the same place as for a click on the bare grid.
    const QPoint at = target->mapTo(view_->viewport(), px);
    const auto h = view_->layout().hit_test(at, view_->items());
    const long row = h.band.band == dw_band::detail ? h.row : 0;
    raise("doubleclicked", {value::integer(static_cast<std::int16_t>(pixel_to_unit_x(at.x()))),
                            value::integer(static_cast<std::int16_t>(pixel_to_unit_y(at.y()))),
                            value::long_(static_cast<std::int32_t>(row)), dwo_value(h)});
    // The edit still gets its own double click, unless the script destroyed the control and with
    // it the widget.
    return !self;
  }
  // A press the viewport leaves goes on to the view: the runtime has seen it once already.
  if (target == view_) return true;
  if (target != view_->viewport()) return false;

  const auto& lay = view_->layout();
  // The split bar and a drag of it belong to the view.
  if (view_->splitting() || (lay.split() > 0 && lay.pane_at(px) == 0)) return false;
  // Arguments shared by the click, double click and mouse move events: x and y in units, the row
  // or 0 outside the detail band, and the object hit.
  auto hit_args = [&](const dw_view_layout::hit& h) {
    const long row = h.band.band == dw_band::detail ? h.row : 0;
    return args{value::integer(static_cast<std::int16_t>(pixel_to_unit_x(px.x()))),
                value::integer(static_cast<std::int16_t>(pixel_to_unit_y(px.y()))),
                value::long_(static_cast<std::int32_t>(row)), dwo_value(h)};
  };
  switch (e->type()) {
    case QEvent::MouseMove: {
      // While a column edge is dragged, each move sets the width at once and is used up here, so
      // no mouse move event is raised. The width is the pointer's place in the pane plus its
      // scroll, less the column's x: 300 + 100 - 150 gives 250.
      if (resizing_col_ > 0) {
        const dw_column* c = engine_.column(resizing_col_);
        const int pane = std::max(1, resizing_pane_);
        if (c)
          resize_column(resizing_col_,
                        pixel_to_unit_x(px.x() - lay.pane_rect(pane).left()) + lay.pane_hscroll(pane) - c->geo.x);
        return true;
      }
      view_->viewport()->setCursor(resize_zone(px) ? Qt::SizeHorCursor : Qt::ArrowCursor);
      if (const std::string ev = bound_notification(dw_notification::mousemove); !ev.empty()) {
        raise(ev, hit_args(lay.hit_test(px, view_->items())));
        if (!self) return true;
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (m->button() == Qt::LeftButton && resizing_col_ > 0) {
        // Column numbers start at 1, so 0 means that no drag is going on.
        resizing_col_ = 0;
        return true;
      }
      return false;
    case QEvent::MouseButtonDblClick: {
      if (m->button() != Qt::LeftButton) return false;
      raise("doubleclicked", hit_args(lay.hit_test(px, view_->items())));
      return !self;
    }
    case QEvent::MouseButtonPress: break;
    default: return false;
  }
  if (m->button() == Qt::RightButton) return false;  // raise_right_button, from the runtime
  if (m->button() != Qt::LeftButton) return false;
  // A press on a column edge only starts the drag: it raises no clicked event and moves neither
  // focus nor row.
  if (int col = resize_zone(px)) {
    resizing_col_ = col;
    resizing_pane_ = lay.pane_at(px);
    press_at_ = px;
    return true;
  }
  // A press in a pane of a split view edits there.
  view_->set_active_pane(lay.pane_at(px));
  if (!has_focus()) setfocus();
  if (!self) return true;
  const auto h = lay.hit_test(px, view_->items());
  const dw_item* item = h.item >= 0 ? &view_->items()[static_cast<std::size_t>(h.item)] : nullptr;
  const auto& d = engine_.definition();
  // A button raises buttonclicked in place of clicked, and the press does not go on to the row
  // change below.
  if (item && item->type(d) == "button") {
    const long row = h.band.band == dw_band::detail ? h.row : 0;
    raise("buttonclicked", {value::long_(static_cast<std::int32_t>(row)), value::long_(0), dwo_value(h)});
    return true;
  }
  if (h.band.band == dw_band::detail && h.row > 0) {
    const long r0 = get_row();
    const int c0 = get_column();
    bool moved = false;
    // The entry in the old row must be accepted before the row changes. A refusal ends the press
    // here, so clicked is not raised either.
    if (h.row != r0) {
      const accept_result a = run_accept();
      if (!self) return true;
      if (a == accept_result::rejected_stay || a == accept_result::invalid) return true;
      hide_list();
      navigating_ = true;
      engine_.set_row(h.row);
      navigating_ = false;
      if (!self) return true;
      view_->ensure_row_visible(get_row());
      sync_editor();
      moved = true;
    }
    // The script runs after the row change but before the column change: it sees the new row with
    // the old column, and returning 1 stops the column change.
    const value r = raise("clicked", hit_args(h));
    if (!self) return true;
    // Stays 0 unless the press hit a column with a tab order above 0. Item indexes count from 0
    // and column numbers from 1, so index 2 becomes column 3.
    int col = 0;
    if (item && item->src == dw_item::source::column) {
      const dw_column& c = d.columns[static_cast<std::size_t>(item->index)];
      if (c.tab_order > 0) col = item->index + 1;
    }
    // The row is compared again because the clicked script may have moved the cursor elsewhere.
    if (r.as_long() != 1 && col > 0 && get_row() == h.row) {
      if (col != get_column()) {
        go_to(get_row(), col);
        if (!self) return true;
      } else if (moved) {
        // Same column, new row: go_to would find nothing to move and raise nothing, so the event
        // is raised here. In the branch above go_to raises it itself.
        raise_itemfocuschanged();
        if (!self) return true;
      }
      const dw_column* c = engine_.column(col);
      if (c && c->edit.style == "checkbox" && editable(get_row(), col)) toggle_checkbox();
    } else if (moved || get_column() != c0) {
      // No column was entered, but the row changed or a script changed the column, so the focus
      // event is still due.
      raise_itemfocuschanged();
    }
    if (!self) return true;
    if (QWidget* w = editor(); w && w->isVisible()) w->setFocus(Qt::MouseFocusReason);
    return false;
  }
  // Outside the detail rows a press only raises clicked; the current cell stays.
  raise("clicked", hit_args(h));
  return !self;
}


}  // namespace forms
