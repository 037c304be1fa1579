#pragma once
// Where a pop-up (the calendar) opens under a grid cell, and when a date cell gets one.
//
// Positions are layout units in the window: the cell's left edge (the column's x less the grid's
// horizontal scroll, plus the grid's x and each container's up to the window) and the cell's bottom
// edge in the current row (detail band) or 16 under a header-band column. A pop-up that does not fit
// moves inside the work area, 4 from its edge, never below 1.
#include <functional>
#include <optional>
#include <string>

#include "forms/core/ref.h"

namespace forms {
class datawindow;
class window;
}  // namespace forms

class uo_comctl_month_fordw_time;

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

// The one calendar of the program: opening it under any grid of any form closes the one open
// before.
forms::ref<uo_comctl_month_fordw_time>& calendar();

// The drop-down of a grid's current cell (the grids' ue_dropdown): for a column that gets the
// calendar, the open calendar is closed and a new one of `calendar_class` opens on `parent` at
// (x(column, width), y(column, height)) for the calendar's own size, given the grid, the column and
// the current row's value (a date, or a date and time), raised over the other controls and shown:
// 1. Any other column: nothing is opened or closed, nullopt (the event's default result).
using place_fn = std::function<long(const std::string& column, int size)>;
std::optional<long> calendar_drop_down(forms::datawindow& grid, forms::window& parent, const place_fn& x,
                                       const place_fn& y,
                                       const std::string& calendar_class = "uo_comctl_month_fordw_time");

}  // namespace orderform
