/*
 * Works out where a calendar fits near a grid cell and opens it there. Grid properties arrive as
 * text from describe, are turned into numbers, and are summed with the grid's and its containers'
 * offsets before the result is fitted to the window. calendar_drop_down ties this together: it
 * tests the column, closes the previous calendar, measures the new one, places it and hands it the
 * cell's value. The reference to the open calendar is shared by calls from different windows.
 */
#include "repairdesk/orderform/popup.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "baselib/uo_comctl_month_fordw_time.h"
#include "forms/core/ref.h"
#include "forms/core/text.h"
#include "forms/core/value.h"
#include "forms/dwui/datawindow.h"
#include "forms/ui/control.h"
#include "forms/ui/user_object.h"
#include "forms/ui/window.h"

namespace orderform {

namespace {

// An empty result keeps "not a number" apart from a real 0, which popup_y needs in order to refuse
// bad geometry.
std::optional<long> number(const std::string& text) {
  if (!forms::is_number(text)) return std::nullopt;
  return static_cast<long>(forms::to_long(text));
}
long number_or_0(const std::string& text) { return number(text).value_or(0); }

// Adds the x or y of every container between the grid and its window.
template <class F>
long containers(const forms::datawindow& grid, F coordinate) {
  long sum = 0;
  // The walk ends at the window without adding its own position, because the result is relative to
  // that window. A parent that is not a control also ends it.
  for (forms::object* p = grid.getparent(); p && !dynamic_cast<forms::window*>(p);) {
    auto* c = dynamic_cast<forms::control*>(p);
    if (!c) break;
    sum += coordinate(*c);
    p = c->getparent();
  }
  return sum;
}

// With v 900, size 300 and room 1000 only 100 is left, so v becomes 1000 - 300 - 4 = 696. With
// room 200 the same size would give -104, which is raised to 1. A pop-up that fits exactly is not
// moved.
long fit(long v, int size, int room) {
  if (room - v < size) {
    v = room - size - 4;
    if (v < 1) v = 1;
  }
  return v;
}

}  // namespace

long popup_x(const forms::datawindow& grid, const std::string& column, int width, const forms::window* parent) {
  // Scrolling right moves the column left on screen: grid x 20, column x 500 and scroll 120 give
  // 400.
  long x = grid.x() + number_or_0(grid.describe(column + ".x")) -
           number_or_0(grid.describe("DataWindow.HorizontalScrollPosition"));
  x += containers(grid, [](const forms::control& c) { return c.x(); });
  if (parent) x = fit(x, width, parent->workspacewidth());
  return x;
}

long popup_y(const forms::datawindow& grid, const std::string& column, int height, const forms::window* parent,
             bool header_nan_refuses) {
  // Lower case makes the comparisons below independent of how the band is spelled. For a band
  // other than these two, y starts at 0 and gets just the container offsets and the fit.
  const std::string band = forms::lower(grid.describe(column + ".band"));
  long y = 0;
  if (band == "detail") {
    const auto cy = number(grid.describe(column + ".Y"));
    const auto ch = number(grid.describe(column + ".Height"));
    const auto rh = number(grid.describe("DataWindow.Detail.Height"));
    const auto hh = number(grid.describe("DataWindow.Header.Height"));
    // This test must precede the sum, which dereferences cy, ch and rh.
    if (!cy || !ch || !rh || (header_nan_refuses && !hh)) return -1;
    const long first = number_or_0(grid.describe("datawindow.firstrowonpage"));
    // Rows scrolled off the top take no space, hence the row less the first visible one. With grid
    // y 100, header 80, row 5, first row 3, detail height 90, column y 8 and height 70: 100 + 80 +
    // 2 * 90 + 8 + 70 = 438.
    y = grid.y() + hh.value_or(0) + (grid.get_row() - first) * *rh + *cy + *ch;
  } else if (band == "header") {
    y = grid.y() + number_or_0(grid.describe(column + ".Y")) + (number_or_0(grid.describe(column + ".height")) + 8) + 8;
  }
  y += containers(grid, [](const forms::control& c) { return c.y(); });
  if (parent) y = fit(y, height, parent->workspaceheight());
  return y;
}

bool calendar_wanted(const forms::datawindow& grid, const std::string& column) {
  const std::string style = grid.describe(column + ".Edit.Style");
  const std::string type = forms::upper(grid.describe(column + ".ColType"));
  // The style matters for DATE alone; a DATETIME column qualifies before its style is considered.
  return (style == "ddlb" && type == "DATE") || type == "DATETIME";
}

int calendar_drop_down(forms::datawindow& grid, forms::window& host, const std::string& calendar_class,
                       bool header_nan_refuses) {
  const std::string column = grid.get_column_name();
  if (!calendar_wanted(grid, column)) return 0;
  // The application's one calendar reference.
  static forms::ref<forms::user_object> open_calendar;
  // The old calendar may belong to another window than host, so it is closed through its own
  // parent window.
  if (forms::user_object* old = open_calendar.get())
    if (forms::window* w = old->parent_window()) w->close_user_object(old);
  // Its size is the class's own, read before it opens.
  forms::owned<forms::object> probe = forms::create_object(calendar_class);
  const auto* design = dynamic_cast<forms::user_object*>(probe.get());
  // The size is needed for fitting before the calendar exists. If the class is not a user object,
  // 0 is used and the fit moves just a point lying beyond the work area.
  const int width = design ? design->width() : 0, height = design ? design->height() : 0;
  const long x = popup_x(grid, column, width, &host);
  const long y = popup_y(grid, column, height, &host, header_nan_refuses);
  forms::owned<nvo_month_dw> parm = forms::create<nvo_month_dw>();
  parm->iw_parent = forms::ref<forms::window>(&host);
  parm->idw_datawindow = forms::ref<forms::datawindow>(&grid);
  parm->ls_colname = column;
  const long row = grid.get_row();
  // The flag tells which of the two value fields is filled below.
  parm->bl_isdate = forms::upper(grid.describe(column + ".ColType")) == "DATE";
  // Without a current row there is no cell to read, and the value fields keep their initial state.
  if (row >= 1) {
    if (parm->bl_isdate) parm->ld_date = grid.get_item_date(row, column);
    else parm->ld_datetime = grid.get_item_datetime(row, column);
  }
  forms::user_object* cal = host.open_user_object_with_parm(
      calendar_class, forms::value(forms::ref<nvo_month_dw>(parm.get())), static_cast<std::int16_t>(x),
      static_cast<std::int16_t>(y));
  open_calendar = forms::ref<forms::user_object>(cal);
  if (cal) {
    cal->setposition(forms::position::to_top);
    cal->set_visible(true);
  }
  return 1;
}

cell_place beside_cell(const forms::datawindow& header, const std::string& column) {
  // Unlike the file's number(), this reads leading digits and ignores what follows: "120abc" gives
  // 120. Text that is empty or starts with another character, a minus sign included, gives 0.
  const auto number = [&](const char* property) {
    const std::string v = header.describe(column + "." + property);
    return !v.empty() && std::isdigit(static_cast<unsigned char>(v[0])) ? std::atoi(v.c_str()) : 0;
  };
  // Container offsets are left out because the result is relative to the grid's parent. Header x
  // 10, column x 200 and width 300 give 10 + 200 + 300 + 4 = 514.
  return {header.x() + number("x") + number("width") + 4, header.y() + number("y"), number("height")};
}

}  // namespace orderform
