#pragma once
// Where a pop-up (the calendar) opens under a grid cell, and when a date cell gets one.
//
// Positions are layout units in the window: the cell's left edge (the column's x less the grid's
// horizontal scroll, plus the grid's x and each container's up to the window) and the cell's bottom
// edge in the current row (detail band) or 16 under a header-band column. A pop-up that does not fit
// moves inside the work area, 4 from its edge, never below 1.
#include <string>

namespace forms {
class datawindow;
class window;
}  // namespace forms

namespace orderform {

long popup_x(const forms::datawindow& grid, const std::string& column, int width, const forms::window* parent);
// Detail band: -1 when the column's y, its height or the detail height is not a number, and, with
// header_nan_refuses (the settlement form's item grid and the quick-repair header), when the header
// height is not one either; otherwise such a header height counts 0.
long popup_y(const forms::datawindow& grid, const std::string& column, int height, const forms::window* parent,
             bool header_nan_refuses);

// Whether the current column gets the calendar: a DATE column with the drop-down list style, or a
// DATETIME column of any style.
bool calendar_wanted(const forms::datawindow& grid, const std::string& column);

// The drop-down of a grid's date cell: for a column that wants it, the calendar open on the window
// (of the class given: uo_comctl_month_fordw_time, or uo_comctl_month_fordw on the check-out form)
// is closed, a new one is placed under the cell and opened with the grid, the column and the
// cell's value, and brought to the front. One calendar is open at a time in the application.
// 1 when it opened, 0 for a column without one.
int calendar_drop_down(forms::datawindow& grid, forms::window& host, const std::string& calendar_class,
                       bool header_nan_refuses);

// Where a picker button ("...") stands beside a header cell, in layout units of the grid's parent:
// 4 right of the cell, level with its top, as high as the cell; whatever the header object's layout.
struct cell_place {
  int x = 0, y = 0, height = 0;
};
cell_place beside_cell(const forms::datawindow& header, const std::string& column);

}  // namespace orderform
