#pragma once
// The widget that shows a DataWindow engine: a scroll area whose viewport paints the bands from the
// definition's geometry (dw_layout.h, dw_paint.h). Horizontal scrolling is by layout units,
// vertical scrolling by whole rows. The DataWindow control puts its editor over it; a drop-down
// DataWindow's list is one too.
#include <QAbstractScrollArea>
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

  // Scrolling (clamped to what can be shown).
  void set_hscroll(int units);
  void set_first_row(long row);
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

 private:
  void rows_changed();
  void sync_scrollbars();
  void state_changed();
  dw_engine* e_;
  dw_view_layout layout_;
  dw_painter painter_;
  std::vector<dw_item> items_;
  long highlight_ = 0;
  bool syncing_ = false;
  bool detached_ = false;
};

}  // namespace forms::detail
