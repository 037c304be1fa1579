#pragma once
// Painting of a DataWindow object's bands: columns (as text, check box or picture), computed fields,
// texts, bitmaps, rectangles, round rectangles, ellipses, lines and buttons at their positions,
// with the per-row expressions of colour, background colour, border and visibility. The screen and
// the printer use the same code; positions come from dw_layout.h.
#include <QImage>
#include <QRect>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "forms/dwui/dw_layout.h"

class QFont;
class QPainter;

namespace forms {

class dw_engine;
class dw_expression;
struct dw_geometry;

class dw_painter {
 public:
  explicit dw_painter(dw_engine& e) : e_(&e) {}

  struct band_options {
    int hscroll = 0;
    bool highlight = false;    // the row is the selected entry of a drop-down list
    bool screen = true;        // false on paper: no grey grid headings
  };
  // Paints one band: its objects (of `items`, in that order) with the band's top at `top` layout
  // units. `row` is the row its columns, computed fields and property expressions show: the
  // band's own row for detail and group bands, the first row shown (on the page) for the header,
  // the last for the footer and the summary; 0 for none. Objects are clipped to `band_px`.
  void paint_band(QPainter& p, const std::vector<dw_item>& items, dw_band_ref band, long row, int top,
                  const QRect& band_px, const band_options& o);
  // The grid lines of a band of a grid presentation (after its objects).
  void paint_grid_lines(QPainter& p, dw_band band, long row, int top, const QRect& band_px, int hscroll);

  // The picture of a file named by a Windows path relative to the current directory; a null image
  // when the file is missing or is no picture.
  QImage picture(const std::string& windows_path);
  // That picture fitted into `box` (its aspect kept), scaled smoothly, so thin strokes and small
  // text stay readable; the scaled copy is kept until the file or the size changes.
  QImage fitted_picture(const std::string& windows_path, const QSize& box);
  // Forgets the loaded pictures (a file may have changed).
  void clear_pictures() { pictures_.clear(); order_.clear(); }

  // The text a computed field shows in a row.
  std::string computed_text(int index, long row, const band_options& o);

  static QFont font_of(const dw_geometry& g);
  static void draw_border(QPainter& p, const QRect& r, int code);

 private:
  void paint_item(QPainter& p, const dw_item& it, long row, int top, const band_options& o);
  long colour_of(const std::string& name, const char* prop, long row, long fallback) const;
  dw_engine* e_;
  struct picture_entry {
    QImage image;
    long long stamp = 0;
    QImage fitted;  // the last fitted_picture of the image
  };
  picture_entry* picture_entry_of(const std::string& windows_path);
  std::unordered_map<std::string, picture_entry> pictures_;
  std::list<std::string> order_;
};

}  // namespace forms
