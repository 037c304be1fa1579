/*
 * Shows a DataWindow engine's bands in a scroll area, in one pane or two, and keeps the layout
 * object, the scroll bars and the engine agreed on what is shown. Setters, split drags and engine
 * notifications change the layout first; sync_scrollbars() then copies it to the bars, and
 * state_changed() reports it to the engine, asks for a repaint and calls on_view_changed.
 * Scrolling by the user runs the other way, from the bars into the layout. syncing_ keeps these
 * two directions from feeding each other, and detached_ stops both, and the painting, once the
 * engine is let go.
 */
#include "forms/dwui/dw_view.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "forms/dw/util.h"
#include "forms/ui/appearance.h"
#include "forms/ui/units.h"

namespace forms::detail {

namespace {

// The split box at the left end of the horizontal scroll bar: dragged to the right, it splits the
// view; the view's split bar takes over from there.
class split_box_handle : public QWidget {
 public:
  explicit split_box_handle(dw_view* view) : view_(view) {
    setCursor(Qt::SplitHCursor);
    setFixedWidth(dw_view_layout::split_bar_px + 2);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), to_qcolor(colour::button_face));
    p.setPen(QColor(128, 128, 128));
    p.drawLine(rect().topRight(), rect().bottomRight());
    p.setPen(QColor(255, 255, 255));
    p.drawLine(rect().topLeft(), rect().bottomLeft());
  }
  // QWidget's own handler ignores a press, which would pass it on to the parent widget.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    // The handle sits beside the scroll bar, not in the viewport, so the position goes through
    // global coordinates to become a viewport x.
    if (e->buttons() & Qt::LeftButton) view_->drag_split_to(view_->viewport()->mapFromGlobal(e->globalPosition().toPoint()).x());
  }
  // After a click without a move no drag has begun, and finish_split_drag() returns at once.
  void mouseReleaseEvent(QMouseEvent*) override { view_->finish_split_drag(); }

 private:
  dw_view* view_;
};

}  // namespace

// Registers as a listener last, when items_ already holds a paint order. The engine has to stay
// alive until detach() or the destructor has removed the view from it.
dw_view::dw_view(dw_engine& e, QWidget* parent)
    : QAbstractScrollArea(parent), e_(&e), layout_(e), painter_(e) {
  // paintEvent() fills the whole viewport itself.
  viewport()->setAutoFillBackground(false);
  // Moves with no button down are needed too, to change the cursor over the split bar.
  viewport()->setMouseTracking(true);
  setFrameStyle(QFrame::NoFrame);
  // The horizontal bar counts layout units and the vertical one whole rows, so one step is 64
  // units or one row.
  horizontalScrollBar()->setSingleStep(64);
  verticalScrollBar()->setSingleStep(1);
  items_ = dw_paint_order(e.definition());
  e.add_listener(this);
}

dw_view::~dw_view() { detach(); }

// The destructor calls this again after an earlier detach, when the engine may be gone; the flag
// then keeps e_ from being used.
void dw_view::detach() {
  if (detached_) return;
  e_->remove_listener(this);
  detached_ = true;
  on_view_changed = nullptr;
}

// Clamping comes before the comparison: at a limit of 500 and already there, a request for 900
// becomes 500 and returns without notifying anyone.
void dw_view::set_hscroll(int units) {
  units = std::clamp(units, 0, layout_.max_hscroll());
  if (units == layout_.hscroll()) return;
  layout_.set_hscroll(units);
  sync_scrollbars();
  state_changed();
}

void dw_view::set_hscroll2(int units) {
  units = std::clamp(units, 0, layout_.max_hscroll(2));
  if (units == layout_.hscroll2()) return;
  layout_.set_hscroll2(units);
  sync_scrollbars();
  state_changed();
}

// Built at first need and then kept; sync_scrollbars() shows or hides it.
void dw_view::make_split_box() {
  if (split_box_) return;
  split_box_ = new QWidget;
  auto* box = new QHBoxLayout(split_box_);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  left_bar_ = new QScrollBar(Qt::Horizontal);
  left_bar_->setSingleStep(64);
  left_bar_->hide();
  split_handle_ = new split_box_handle(this);
  box->addWidget(left_bar_);
  box->addWidget(split_handle_);
  // The left bar is not one of the scroll area's own bars, so its moves do not reach
  // scrollContentsBy(); this connection does that work for the left pane.
  QObject::connect(left_bar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (syncing_ || detached_) return;
    layout_.set_hscroll(v);
    state_changed();
  });
  addScrollBarWidget(split_box_, Qt::AlignLeft);
}

// Disallowing does not undo a split that is already there: the box stays visible until the split
// is gone.
void dw_view::set_split_allowed(bool allowed) {
  split_allowed_ = allowed;
  if (allowed) make_split_box();
  sync_scrollbars();
}

void dw_view::set_split(int units) {
  units = std::max(0, units);
  // The right pane keeps at least the bar and a little room.
  const int most = pixel_to_unit_x(std::max(0, viewport()->width() - dw_view_layout::split_bar_px - 8));
  if (units > most) units = most;
  if (units == layout_.split()) return;
  const bool was_split = layout_.split() > 0;
  layout_.set_split(units);
  if (units > 0 && !was_split) layout_.set_hscroll2(layout_.hscroll());  // the new pane starts where the view was
  // The second pane is gone, so editing falls back to the first. The callback is told by
  // state_changed() below.
  if (units == 0) layout_.set_active_pane(1);
  // A split can be set without being allowed for dragging, and the left pane still needs its
  // scroll bar.
  if (units > 0) make_split_box();
  // Both positions are cut back only after the new split is in the layout, because each pane's
  // limit belongs to its new width.
  layout_.set_hscroll(std::min(layout_.hscroll(), layout_.max_hscroll(1)));
  layout_.set_hscroll2(std::min(layout_.hscroll2(), layout_.max_hscroll(2)));
  sync_scrollbars();
  state_changed();
}

// Nothing scrolls here, so only the callback is told; the bars, the engine and the painting stay
// as they are.
void dw_view::set_active_pane(int pane) {
  if (pane < 1 || pane == layout_.active_pane()) return;
  layout_.set_active_pane(pane);
  if (on_view_changed) on_view_changed();
}

// Each move sets the split from the absolute position, so drag_from_ marks that a drag is on and
// no distance is measured from it.
void dw_view::drag_split_to(int viewport_x) {
  if (drag_from_ < 0) drag_from_ = viewport_x;
  set_split(pixel_to_unit_x(std::max(0, viewport_x)));
}

// Let go at about 5 pixels, the split is removed; at 20 it stays where the last move put it.
void dw_view::finish_split_drag() {
  if (drag_from_ < 0) return;
  drag_from_ = -1;
  // Back at the left edge: no split.
  if (unit_to_pixel_x(layout_.split()) < 8) set_split(0);
}

void dw_view::mousePressEvent(QMouseEvent* e) {
  // A 0 from pane_at() means the point is in neither pane but on the split bar.
  if (e->button() == Qt::LeftButton && layout_.split() > 0 && layout_.pane_at(e->position().toPoint()) == 0) {
    drag_from_ = e->position().toPoint().x();
    e->accept();
    return;
  }
  QAbstractScrollArea::mousePressEvent(e);
}

void dw_view::mouseMoveEvent(QMouseEvent* e) {
  if (splitting()) {
    drag_split_to(e->position().toPoint().x());
    e->accept();
    return;
  }
  if (!e->buttons()) viewport()->setCursor(layout_.split() > 0 && layout_.pane_at(e->position().toPoint()) == 0
                                                ? Qt::SplitHCursor
                                                : viewport()->cursor().shape());
  QAbstractScrollArea::mouseMoveEvent(e);
}

void dw_view::mouseReleaseEvent(QMouseEvent* e) {
  if (splitting()) {
    finish_split_drag();
    e->accept();
    return;
  }
  QAbstractScrollArea::mouseReleaseEvent(e);
}

void dw_view::set_first_row(long row) {
  row = std::clamp(row, 1L, layout_.max_first_row());
  if (row == layout_.first_row()) return;
  layout_.set_first_row(row);
  sync_scrollbars();
  state_changed();
}

void dw_view::ensure_row_visible(long row) {
  if (row < 1) return;
  if (row < layout_.first_row()) {
    set_first_row(row);
  } else {
    // With first row 11 and 10 rows a page, the last whole row is 20. Row 23 then makes 14 the
    // first row, so that 23 is the last one shown whole.
    const long last_whole = layout_.first_row() + layout_.rows_per_page() - 1;
    if (row > last_whole) set_first_row(row - layout_.rows_per_page() + 1);
  }
}

void dw_view::set_highlight_row(long row) {
  if (row == highlight_) return;
  highlight_ = row;
  viewport()->update();
}

void dw_view::dw_definition_changed() {
  // The items come from the former definition and must be rebuilt before the next paint.
  items_ = dw_paint_order(e_->definition());
  layout_.set_hscroll(0);
  layout_.set_hscroll2(0);
  layout_.set_first_row(1);
  highlight_ = 0;
  sync_scrollbars();
  state_changed();
}

void dw_view::dw_reset() {
  layout_.set_first_row(1);
  rows_changed();
}

// The engine reports only which property changed, so the value is read back with describe(). Text
// that is not a number counts as 0 through atoi.
void dw_view::dw_property_changed(const std::string& object, const std::string& property) {
  if (dwu::iequal(object, "datawindow") && dwu::iequal(property, "horizontalscrollposition")) {
    const std::string v = e_->describe("datawindow.horizontalscrollposition");
    // Goes to the layout directly, since set_hscroll() would return early on an unchanged
    // position. If 900 was asked for and the limit is 500, the engine gets 500 back even when the
    // view was already there.
    layout_.set_hscroll(std::clamp(std::atoi(v.c_str()), 0, std::max(0, layout_.max_hscroll(1))));
    sync_scrollbars();
    state_changed();
    return;
  }
  if (dwu::iequal(object, "datawindow") && dwu::iequal(property, "horizontalscrollposition2")) {
    const std::string v = e_->describe("datawindow.horizontalscrollposition2");
    layout_.set_hscroll2(std::clamp(std::atoi(v.c_str()), 0, std::max(0, layout_.max_hscroll(2))));
    sync_scrollbars();
    state_changed();
    return;
  }
  if (dwu::iequal(object, "datawindow") && dwu::iequal(property, "horizontalscrollsplit")) {
    set_split(std::atoi(e_->describe("datawindow.horizontalscrollsplit").c_str()));
    state_changed();  // the engine holds what the view took (a split fits in the view)
    return;
  }
  // A band, a size or a position may have moved: the paint order follows the bands.
  items_ = dw_paint_order(e_->definition());
  sync_scrollbars();
  state_changed();
}

// Fewer rows can leave the first row past its limit or the highlight on a row that is gone:
// highlight 12 with 10 rows left becomes 0.
void dw_view::rows_changed() {
  if (layout_.first_row() > layout_.max_first_row()) layout_.set_first_row(layout_.max_first_row());
  if (highlight_ > e_->row_count()) highlight_ = 0;
  sync_scrollbars();
  state_changed();
}

void dw_view::refresh() {
  sync_scrollbars();
  state_changed();
}

void dw_view::state_changed() {
  if (detached_) return;
  // The engine is told first row 0 when there are no rows, although the layout keeps its own first
  // row.
  e_->set_view_state(layout_.hscroll(), e_->row_count() ? layout_.first_row() : 0, layout_.last_row_on_page());
  e_->set_view_split(layout_.split(), layout_.split() > 0 ? layout_.hscroll2() : 0);
  viewport()->update();
  if (on_view_changed) on_view_changed();
}

void dw_view::sync_scrollbars() {
  if (detached_) return;
  // Setting a range or value makes the bars signal a change; acting on it would read bars that are
  // only half updated back into the layout.
  syncing_ = true;
  // The limits and pane widths read below depend on this size.
  layout_.set_view_size(viewport()->size());
  // Split: the left pane's bar in the split box, the main bar for the right pane.
  const bool split = layout_.split() > 0;
  const int main_pane = split ? 2 : 1;
  QScrollBar* h = horizontalScrollBar();
  // The range goes before the value, because a bar cuts a value to its present range: 300 would
  // stop at 100 if the old range still ended there.
  h->setRange(0, layout_.max_hscroll(main_pane));
  h->setPageStep(std::max(1, pixel_to_unit_x(layout_.pane_rect(main_pane).width())));
  h->setValue(layout_.pane_hscroll(main_pane));
  if (split_box_) {
    split_box_->setVisible(split_allowed_ || split);
    left_bar_->setVisible(split);
    if (split) {
      // The left bar is as wide as its pane and the handle as wide as the split bar, so both line
      // up with what is above them.
      left_bar_->setFixedWidth(std::max(1, layout_.pane_rect(1).width()));
      left_bar_->setRange(0, layout_.max_hscroll(1));
      left_bar_->setPageStep(std::max(1, pixel_to_unit_x(layout_.pane_rect(1).width())));
      left_bar_->setValue(layout_.hscroll());
    }
    split_handle_->setFixedWidth(split ? dw_view_layout::split_bar_px : dw_view_layout::split_bar_px + 2);
  }
  QScrollBar* v = verticalScrollBar();
  // The bar counts from 0 and rows from 1: a last possible first row of 41 gives the range 0 to
  // 40, and scrollContentsBy() adds the 1 again.
  v->setRange(0, static_cast<int>(layout_.max_first_row() - 1));
  v->setPageStep(static_cast<int>(std::max(1L, layout_.rows_per_page())));
  v->setValue(static_cast<int>(layout_.first_row() - 1));
  syncing_ = false;
}

// Takes the positions from the bars rather than from the deltas. The bars are already right, so
// sync_scrollbars() is not needed.
void dw_view::scrollContentsBy(int, int) {
  if (syncing_ || detached_) return;
  // While split, the main bar belongs to the right pane.
  if (layout_.split() > 0) layout_.set_hscroll2(horizontalScrollBar()->value());
  else layout_.set_hscroll(horizontalScrollBar()->value());
  layout_.set_first_row(verticalScrollBar()->value() + 1);
  state_changed();
}

void dw_view::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  if (detached_) return;
  layout_.set_view_size(viewport()->size());
  // A larger view leaves less to scroll, so old positions can lie past the new limits.
  if (layout_.hscroll() > layout_.max_hscroll(1)) layout_.set_hscroll(layout_.max_hscroll(1));
  if (layout_.hscroll2() > layout_.max_hscroll(2)) layout_.set_hscroll2(layout_.max_hscroll(2));
  if (layout_.first_row() > layout_.max_first_row()) layout_.set_first_row(layout_.max_first_row());
  sync_scrollbars();
  state_changed();
}

void dw_view::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  if (detached_) {
    p.fillRect(viewport()->rect(), Qt::white);
    return;
  }
  layout_.set_view_size(viewport()->size());
  p.fillRect(viewport()->rect(), Qt::white);
  for (int pane = 1; pane <= layout_.pane_count(); ++pane) paint_pane(p, pane);
  if (layout_.split() > 0) {
    const QRect bar = layout_.split_bar_rect();
    p.fillRect(bar, to_qcolor(colour::button_face));
    p.setPen(QColor(128, 128, 128));
    p.drawLine(bar.topRight(), bar.bottomRight());
    p.setPen(QColor(255, 255, 255));
    p.drawLine(bar.topLeft(), bar.bottomLeft());
  }
}

// One pane: every band from the pane's own scroll position, clipped to the pane.
void dw_view::paint_pane(QPainter& p, int pane) {
  const QRect area = layout_.pane_rect(pane);
  if (area.isEmpty()) return;
  // Without the matching restore(), the split bar drawn after the panes would be clipped to the
  // last one.
  p.save();
  p.setClipRect(area);
  p.translate(area.left(), 0);
  // Band rectangles in the pane's own pixels.
  auto local = [&](QRect r) { return QRect(0, r.top(), area.width(), r.height()); };
  const QRect all(0, 0, area.width(), area.height());
  const auto& d = e_->definition();
  const bool grid = d.style == "grid";
  dw_painter::band_options o;
  o.hscroll = layout_.pane_hscroll(pane);
  // The background goes under all other bands and the foreground, painted last, over them.
  painter_.paint_band(p, items_, {dw_band::background, 0}, 0, 0, all, o);
  if (layout_.header_height() > 0) {
    const QRect hr = local(layout_.band_rect(dw_band::header));
    // Fill, objects, then lines: another order would hide the header's objects or its grid lines.
    if (grid) p.fillRect(hr, to_qcolor(colour::button_face));
    painter_.paint_band(p, items_, {dw_band::header, 0}, layout_.band_row(dw_band::header), 0, hr, o);
    if (grid) painter_.paint_grid_lines(p, dw_band::header, 0, 0, hr, o.hscroll);
  }
  const long last = layout_.last_row_on_page();
  for (long r = layout_.first_row(); r >= 1 && r <= last; ++r) {
    const QRect br = local(layout_.band_rect(dw_band::detail, r));
    // QRect::bottom() is the last pixel inside: at height 200 it is 199, so a row whose top is 200
    // ends the loop.
    if (br.top() >= all.bottom() + 1) break;
    dw_painter::band_options ro = o;
    ro.highlight = r == highlight_;
    painter_.paint_band(p, items_, {dw_band::detail, 0}, r, layout_.band_top(dw_band::detail, r), br, ro);
    if (grid) painter_.paint_grid_lines(p, dw_band::detail, r, layout_.band_top(dw_band::detail, r), br, o.hscroll);
  }
  if (layout_.summary_shown())
    painter_.paint_band(p, items_, {dw_band::summary, 0}, layout_.band_row(dw_band::summary),
                        layout_.band_top(dw_band::summary), local(layout_.band_rect(dw_band::summary)), o);
  if (layout_.footer_height() > 0)
    painter_.paint_band(p, items_, {dw_band::footer, 0}, layout_.band_row(dw_band::footer),
                        layout_.band_top(dw_band::footer), local(layout_.band_rect(dw_band::footer)), o);
  painter_.paint_band(p, items_, {dw_band::foreground, 0}, 0, 0, all, o);
  p.restore();
}

}  // namespace forms::detail
