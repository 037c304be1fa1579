#pragma once
// The dwobject argument of the DataWindow events: the object of the DataWindow object that an event
// is about (the column being changed, the object clicked ...). Scripts receive it as a value holding
// this structure and read it with dwobject_of(dwo).name.
#include <string>
#include <string_view>

#include "forms/core/value.h"

namespace forms {

struct dw_definition;

struct dwobject {
  // The object's name as the definition spells it; "datawindow" for the DataWindow itself (a click
  // on no object).
  std::string name = "datawindow";
  // "column", "compute", "text", "bitmap", "button", "rectangle", "roundrectangle", "line",
  // "ellipse", or "datawindow".
  std::string type = "datawindow";
  // The band the object lies in ("header", "detail", "summary", "footer", "header.1" ...); empty
  // for the DataWindow itself.
  std::string band;
  int column = 0;  // the column number for a column, else 0

  friend bool operator==(const dwobject&, const dwobject&) = default;
};

// The object of that name in a definition: a column, a computed field or a drawn object; the
// DataWindow itself when there is none of that name.
dwobject dwobject_named(const dw_definition& d, std::string_view name);

// As an event argument, and back: a value that holds no dwobject reads as the DataWindow itself.
value to_value(const dwobject& o);
dwobject dwobject_of(const value& v);

}  // namespace forms
