// Where the cell, cellbutton and object steps of a scripted run click a DataWindow control: the object's
// rectangle in the row, from the control's own layout (dw_layout.h). A cell or button out of view
// is scrolled into it first, as a person moves the scroll bars before clicking.
#include <QWidget>
#include <optional>
#include <string>

#include "forms/core/text.h"
#include "forms/dw/definition.h"
#include "forms/dwui/datawindow.h"
#include "forms/dwui/dw_view.h"
#include "forms/ui/script_runner.h"
#include "forms/ui/units.h"

namespace forms {

namespace {

using input::outcome;

// Brings the rectangle of the object into the view and answers where it lies then.
std::optional<input::spot> object_spot(datawindow& dw, const dw_geometry& g, long row, const std::string& what,
                                       outcome& why) {
  detail::dw_view* view = dw.view();
  const dw_band_ref band = parse_band(g.band);
  if (band.band == dw_band::detail) view->ensure_row_visible(row);
  const dw_view_layout& lay = view->layout();
  const int width = view->viewport()->width();
  QRect r = lay.object_rect(g, lay.band_top(band.band, row));
  if (r.left() < 0 || r.right() >= width) {
    view->set_hscroll(g.x - pixel_to_unit_x(std::max(0, (width - r.width()) / 2)));
    r = lay.object_rect(g, lay.band_top(band.band, row));
  }
  const QRect shown = r.intersected(view->viewport()->rect());
  if (shown.isEmpty()) {
    why = outcome::wait(what + " is not in view");
    return std::nullopt;
  }
  return input::spot{view->viewport(), shown.center()};
}

datawindow* grid_of(control& c, const scripted::step& s, outcome& why) {
  auto* dw = dynamic_cast<datawindow*>(&c);
  if (!dw) why = outcome::fail(s.target + " is no DataWindow control");
  return dw;
}

bool row_there(datawindow& dw, const scripted::step& s, outcome& why) {
  if (s.number <= dw.row_count()) return true;
  why = outcome::wait(s.target + " has no row " + std::to_string(s.number) + " (" + std::to_string(dw.row_count()) +
                      " rows)");
  return false;
}

// cell <target> <row> <column>: a column by name or number, or a computed field of the row.
std::optional<input::spot> cell(control& c, const scripted::step& s, outcome& why) {
  datawindow* dw = grid_of(c, s, why);
  if (!dw || !row_there(*dw, s, why)) return std::nullopt;
  const dw_definition& d = dw->engine().definition();
  const std::string name = trim(s.args[1]);
  const dw_geometry* g = nullptr;
  int number = d.column_number(name);
  if (number == 0 && !name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
    number = std::stoi(name);
    if (number < 1 || number > static_cast<int>(d.columns.size())) number = 0;
  }
  if (number > 0) g = &d.columns[static_cast<std::size_t>(number - 1)].geo;
  if (!g) {
    if (const dw_computed* f = d.find_computed(name)) g = &f->geo;
  }
  if (!g) {
    why = outcome::fail(dw->dataobject() + " has no column " + name);
    return std::nullopt;
  }
  if (parse_band(g->band).band != dw_band::detail) {
    why = outcome::fail(name + " of " + dw->dataobject() + " lies in no row");
    return std::nullopt;
  }
  return object_spot(*dw, *g, s.number, "the cell " + name + " of row " + std::to_string(s.number), why);
}

// cellbutton <target> <row> <button>: a button object, in that row when it lies in the rows.
std::optional<input::spot> cell_button(control& c, const scripted::step& s, outcome& why) {
  datawindow* dw = grid_of(c, s, why);
  if (!dw) return std::nullopt;
  const dw_definition& d = dw->engine().definition();
  const std::string name = trim(s.args[1]);
  const dw_drawn* b = d.find_object(name);
  if (!b || !equals_ignoring_case(b->type, "button")) {
    why = outcome::fail(dw->dataobject() + " has no button " + name);
    return std::nullopt;
  }
  if (parse_band(b->geo.band).band == dw_band::detail && !row_there(*dw, s, why)) return std::nullopt;
  return object_spot(*dw, b->geo, s.number, "the button " + name, why);
}

// object <target> <object>: a drawn object outside the rows (the header's texts and pictures).
std::optional<input::spot> drawn_object(control& c, const scripted::step& s, outcome& why) {
  datawindow* dw = grid_of(c, s, why);
  if (!dw) return std::nullopt;
  const dw_definition& d = dw->engine().definition();
  const std::string name = trim(s.args[0]);
  const dw_drawn* o = d.find_object(name);
  if (!o) {
    why = outcome::fail(dw->dataobject() + " has no object " + name);
    return std::nullopt;
  }
  if (parse_band(o->geo.band).band == dw_band::detail) {
    why = outcome::fail(name + " of " + dw->dataobject() + " lies in the rows");
    return std::nullopt;
  }
  return object_spot(*dw, o->geo, 0, "the object " + name, why);
}

const bool registered = [] {
  scripted::register_part_locator(scripted::verb::cell, cell);
  scripted::register_part_locator(scripted::verb::cellbutton, cell_button);
  scripted::register_part_locator(scripted::verb::object, drawn_object);
  return true;
}();

}  // namespace

}  // namespace forms
