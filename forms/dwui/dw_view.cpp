#include "forms/dwui/dw_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "forms/dw/util.h"
#include "forms/ui/appearance.h"
#include "forms/ui/units.h"

namespace forms::detail {

dw_view::dw_view(dw_engine& e, QWidget* parent)
    : QAbstractScrollArea(parent), e_(&e), layout_(e), painter_(e) {
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  setFrameStyle(QFrame::NoFrame);
  horizontalScrollBar()->setSingleStep(64);
  verticalScrollBar()->setSingleStep(1);
  items_ = dw_paint_order(e.definition());
  e.add_listener(this);
}

dw_view::~dw_view() { detach(); }

void dw_view::detach() {
  if (detached_) return;
  e_->remove_listener(this);
  detached_ = true;
  on_view_changed = nullptr;
}

void dw_view::set_hscroll(int units) {
  units = std::clamp(units, 0, layout_.max_hscroll());
  if (units == layout_.hscroll()) return;
  layout_.set_hscroll(units);
  sync_scrollbars();
  state_changed();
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
  items_ = dw_paint_order(e_->definition());
  layout_.set_hscroll(0);
  layout_.set_first_row(1);
  highlight_ = 0;
  sync_scrollbars();
  state_changed();
}

void dw_view::dw_reset() {
  layout_.set_first_row(1);
  rows_changed();
}

void dw_view::dw_property_changed(const std::string& object, const std::string& property) {
  if (dwu::iequal(object, "datawindow") && dwu::iequal(property, "horizontalscrollposition")) {
    const std::string v = e_->describe("datawindow.horizontalscrollposition");
    layout_.set_hscroll(std::clamp(std::atoi(v.c_str()), 0, std::max(0, layout_.max_hscroll())));
    sync_scrollbars();
    state_changed();
    return;
  }
  // A band, a size or a position may have moved: the paint order follows the bands.
  items_ = dw_paint_order(e_->definition());
  sync_scrollbars();
  state_changed();
}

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
  e_->set_view_state(layout_.hscroll(), e_->row_count() ? layout_.first_row() : 0, layout_.last_row_on_page());
  viewport()->update();
  if (on_view_changed) on_view_changed();
}

void dw_view::sync_scrollbars() {
  if (detached_) return;
  syncing_ = true;
  layout_.set_view_size(viewport()->size());
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, layout_.max_hscroll());
  h->setPageStep(std::max(1, pixel_to_unit_x(viewport()->width())));
  h->setValue(layout_.hscroll());
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, static_cast<int>(layout_.max_first_row() - 1));
  v->setPageStep(static_cast<int>(std::max(1L, layout_.rows_per_page())));
  v->setValue(static_cast<int>(layout_.first_row() - 1));
  syncing_ = false;
}

void dw_view::scrollContentsBy(int, int) {
  if (syncing_ || detached_) return;
  layout_.set_hscroll(horizontalScrollBar()->value());
  layout_.set_first_row(verticalScrollBar()->value() + 1);
  state_changed();
}

void dw_view::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  if (detached_) return;
  layout_.set_view_size(viewport()->size());
  if (layout_.hscroll() > layout_.max_hscroll()) layout_.set_hscroll(layout_.max_hscroll());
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
  const QRect all = viewport()->rect();
  p.fillRect(all, Qt::white);
  const auto& d = e_->definition();
  const bool grid = d.style == "grid";
  dw_painter::band_options o;
  o.hscroll = layout_.hscroll();
  painter_.paint_band(p, items_, {dw_band::background, 0}, 0, 0, all, o);
  if (layout_.header_height() > 0) {
    const QRect hr = layout_.band_rect(dw_band::header);
    if (grid) p.fillRect(hr, to_qcolor(colour::button_face));
    painter_.paint_band(p, items_, {dw_band::header, 0}, e_->row_count() ? layout_.first_row() : 0, 0, hr, o);
    if (grid) painter_.paint_grid_lines(p, dw_band::header, 0, 0, hr, o.hscroll);
  }
  const long last = layout_.last_row_on_page();
  for (long r = layout_.first_row(); r >= 1 && r <= last; ++r) {
    const QRect br = layout_.band_rect(dw_band::detail, r);
    if (br.top() >= all.bottom() + 1) break;
    dw_painter::band_options ro = o;
    ro.highlight = r == highlight_;
    painter_.paint_band(p, items_, {dw_band::detail, 0}, r, layout_.band_top(dw_band::detail, r), br, ro);
    if (grid) painter_.paint_grid_lines(p, dw_band::detail, r, layout_.band_top(dw_band::detail, r), br, o.hscroll);
  }
  // The header shows the first row shown, the footer and the summary the last.
  if (layout_.summary_shown())
    painter_.paint_band(p, items_, {dw_band::summary, 0}, last, layout_.band_top(dw_band::summary),
                        layout_.band_rect(dw_band::summary), o);
  if (layout_.footer_height() > 0)
    painter_.paint_band(p, items_, {dw_band::footer, 0}, last, layout_.band_top(dw_band::footer),
                        layout_.band_rect(dw_band::footer), o);
  painter_.paint_band(p, items_, {dw_band::foreground, 0}, 0, 0, all, o);
}

}  // namespace forms::detail
