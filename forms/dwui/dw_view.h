#pragma once
// The widget that shows a DataWindow engine: a scroll area whose viewport paints the bands from the
// definition's geometry (dw_layout.h, dw_paint.h). Horizontal scrolling is by layout units,
// vertical scrolling by whole rows. Split horizontally, it shows two panes that scroll apart. The DataWindow control puts its editor over it; a drop-down
// DataWindow's list is one too.
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <functional>
#include <vector>

#include "forms/dw/engine.h"
#include "forms/dwui/dw_layout.h"
#include "forms/dwui/dw_paint.h"

namespace forms::detail {

class dw_view : public QAbstractScrollArea, public dw_listener {
 public:
  explicit dw_view(dw_engine& e, QWidget* parent = nullptr);
  ~dw_view() override;

  dw_engine& engine() { return *e_; }
  const dw_view_layout& layout() const { return layout_; }
  const std::vector<dw_item>& items() const { return items_; }
  dw_painter& painter() { return painter_; }

  // Scrolling (clamped to what can be shown): the left (or only) pane, the right pane.
  void set_hscroll(int units);
  void set_hscroll2(int units);
  void set_first_row(long row);
  // The horizontal split: the left pane's width in layout units, 0 for one pane. With split
  // allowed, a split box at the left end of the horizontal scroll bar and the split bar itself
  // can be dragged; dragged back to the left edge, the split goes.
  void set_split(int units);
  void set_split_allowed(bool allowed);
  bool split_allowed() const { return split_allowed_; }
  bool splitting() const { return drag_from_ >= 0; }
  // The pane the current cell is edited in.
  void set_active_pane(int pane);
  // The scroll bar of the left pane while the view is split, and the split box's handle (nullptr
  // before either is needed).
  QScrollBar* left_scroll_bar() const { return left_bar_; }
  QWidget* split_handle() const { return split_handle_; }
  // Drags the split bar to a point of the viewport (pixels): what a drag of the split box or of
  // the bar does at each move; finish_split_drag() ends it.
  void drag_split_to(int viewport_x);
  void finish_split_drag();
  // Scrolls vertically so that the row is shown whole.
  void ensure_row_visible(long row);
  // A row painted as the selected entry (drop-down lists); 0: none.
  void set_highlight_row(long row);
  long highlight_row() const { return highlight_; }
  // Called whenever what is shown moved (scrolling, a new size, rows or layout changed).
  std::function<void()> on_view_changed;

  // ---- dw_listener ----
  void dw_definition_changed() override;
  void dw_reset() override;
  void dw_rows_inserted(long, long) override { rows_changed(); }
  void dw_rows_removed(long, long) override { rows_changed(); }
  void dw_rows_reordered() override { rows_changed(); }
  void dw_item_changed(long, int) override { viewport()->update(); }
  void dw_current_row_changed(long, long) override { viewport()->update(); }
  void dw_retrieve_end(long) override { rows_changed(); }
  void dw_property_changed(const std::string& object, const std::string& property) override;

  // Repaints and tells the control (after a change the listener does not see).
  void refresh();
  // Lets go of the engine (it is going away); the view paints nothing more.
  void detach();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void rows_changed();
  void sync_scrollbars();
  void state_changed();
  void paint_pane(QPainter& p, int pane);
  void make_split_box();
  dw_engine* e_;
  dw_view_layout layout_;
  dw_painter painter_;
  std::vector<dw_item> items_;
  long highlight_ = 0;
  bool syncing_ = false;
  bool detached_ = false;
  bool split_allowed_ = false;
  QWidget* split_box_ = nullptr;  // beside the horizontal scroll bar: the left pane's bar and the handle
  QScrollBar* left_bar_ = nullptr;
  QWidget* split_handle_ = nullptr;
  int drag_from_ = -1;  // a drag of the split in progress: where it began (viewport pixels)
};

}  // namespace forms::detail
