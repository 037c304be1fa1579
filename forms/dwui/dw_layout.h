#pragma once
// Where a DataWindow object's bands and objects lie when it is shown. Everything is computed from
// the definition's own geometry in layout units and converted to pixels with the runtime's one
// conversion (units.h), so what describe answers and what is painted agree:
//   object left   = unit_to_pixel_x(x − horizontal scroll position)
//   detail row r  = header height + (r − first row on page) × detail height
//   object top    = unit_to_pixel_y(band top + y)
// Right and bottom edges are converted the same way, so objects that touch in units touch on screen.
//
// Bands from the top of the view: the header, the detail band once per row from the first row on
// the page, the summary after the last row (when it is in view), the footer at the bottom of the
// view. With a horizontal split, each pane shows all of this from its own scroll position. Objects of the bands "background" and "foreground" lie under and over all bands, measured
// from the top of the view. Objects are clipped to their band.
#include <QPoint>
#include <QRect>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

class dw_engine;
struct dw_definition;
struct dw_geometry;

enum class dw_band { none, background, header, detail, summary, footer, foreground, group_header, group_trailer };

struct dw_band_ref {
  dw_band band = dw_band::none;
  int group = 0;  // group bands: the group's number, from 1
  friend bool operator==(const dw_band_ref&, const dw_band_ref&) = default;
};
// "header", "detail", "summary", "footer", "background", "foreground", "header.1", "trailer.1".
dw_band_ref parse_band(std::string_view name);

// One object as the presentation paints it.
struct dw_item {
  enum class source { column, computed, drawn, heading };
  source src = source::drawn;
  int index = 0;  // 0-based into the columns, computed fields or drawn objects (heading: its column)
  dw_band_ref band;

  const dw_geometry& geometry(const dw_definition& d) const;
  // The object's name and type ("column", "compute", "text", "bitmap" ...); a grid heading that
  // the definition does not hold as a text object has no name.
  std::string name(const dw_definition& d) const;
  std::string type(const dw_definition& d) const;
};

// The objects in the order they are painted (later ones lie on top): per band, shapes, bitmaps,
// lines, columns, computed fields, texts, buttons, each in definition order. In grid style a column
// whose heading is not a text object named <column>_t gets a heading from its header text.
std::vector<dw_item> dw_paint_order(const dw_definition& d);

// Pixels of a rectangle given in layout units, horizontal scroll position subtracted from x.
QRect dw_units_to_pixels(int x, int y, int width, int height, int hscroll = 0);

// The view of an engine: its scroll state and the size of the area that shows it.
class dw_view_layout {
 public:
  explicit dw_view_layout(const dw_engine& e) : e_(&e) {}

  const dw_engine& engine() const { return *e_; }
  int hscroll() const { return hscroll_; }
  long first_row() const { return first_row_; }
  QSize view_size() const { return size_; }
  void set_hscroll(int units) { hscroll_ = units < 0 ? 0 : units; }
  void set_first_row(long row) { first_row_ = row < 1 ? 1 : row; }
  void set_view_size(QSize px) { size_ = px; }

  // ---- Horizontal split: two panes side by side, scrolled apart, rows in step ----
  // split(): the left pane's width in layout units (0: one pane). hscroll() is the position of
  // the left (or only) pane, hscroll2() of the right pane. Between them lies the split bar.
  static constexpr int split_bar_px = 4;
  int split() const { return split_; }
  void set_split(int units) { split_ = units < 0 ? 0 : units; }
  int hscroll2() const { return hscroll2_; }
  void set_hscroll2(int units) { hscroll2_ = units < 0 ? 0 : units; }
  int pane_count() const { return split_ > 0 ? 2 : 1; }
  // A pane's area (the whole height); pane 2 is empty without a split.
  QRect pane_rect(int pane) const;
  QRect split_bar_rect() const;
  int pane_hscroll(int pane) const { return pane == 2 ? hscroll2_ : hscroll_; }
  // The pane at a point: 1 or 2, 0 on the split bar.
  int pane_at(QPoint px) const;
  // The pane the current cell is edited in (the one last clicked); cell_rect() lies in it.
  int active_pane() const { return pane_count() == 2 ? active_pane_ : 1; }
  void set_active_pane(int pane) { active_pane_ = pane == 2 ? 2 : 1; }
  // The pixel x of a layout x in a pane (its scroll position subtracted, its left edge added).
  int x_in_pane(int units, int pane) const;

  int header_height() const;
  int detail_height() const;
  int summary_height() const;
  int footer_height() const;
  // The view's height in layout units.
  int view_height() const;
  // Rows whose detail band fits whole between header and footer (at least 1).
  long rows_per_page() const;
  // The last row shown (also when only partly), 0 when no row is shown.
  long last_row_on_page() const;
  // The first row on page that shows the last rows at the bottom (the end of vertical scrolling).
  long max_first_row() const;
  // The widest right edge of the objects (layout units): the width that scrolls.
  int content_width() const;
  // The last scroll position of a pane (1: the left or only one).
  int max_hscroll(int pane = 1) const;

  // The top of a band in layout units from the top of the view; the detail band of `row`.
  int band_top(dw_band b, long row = 0) const;
  // Whether the summary band is in view.
  bool summary_shown() const;
  // The row a band's columns and computed fields show: the first row shown for the header, the
  // last row shown for the footer and the summary (0 without rows; 0 for the other bands).
  long band_row(dw_band b) const;
  // A band's area in pixels (the whole width of the view).
  QRect band_rect(dw_band b, long row = 0) const;
  // An object's area in pixels in a pane (0: the active pane), given the top of its band.
  QRect object_rect(const dw_geometry& g, int band_top, int pane = 0) const;
  // The area of a column in a row (also when the row is not in view), in pixels, in a pane (0:
  // the active pane).
  QRect cell_rect(long row, int column, int pane = 0) const;

  // What lies at a point of the view (pixels): the band, the row (detail rows only, else 0) and
  // the topmost object there (an index into `items`, -1 when none). Invisible objects are skipped.
  struct hit {
    dw_band_ref band;
    long row = 0;
    int item = -1;
  };
  hit hit_test(QPoint px, const std::vector<dw_item>& items) const;

 private:
  bool visible_in_row(const dw_item& it, long row) const;
  const dw_engine* e_;
  int hscroll_ = 0;
  int split_ = 0, hscroll2_ = 0, active_pane_ = 1;
  long first_row_ = 1;
  QSize size_{0, 0};
};

}  // namespace forms
