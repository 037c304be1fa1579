#pragma once
// The arguments of the grid events as one record each, for scripts that take them whole instead of
// spelling out the long signatures (datawindow.h lists the events):
//
//     dw_1->script("itemchanged", [this](const forms::dw_item_event& e) -> long {
//       if (e.column() == "cp") return check_plate(e.row, e.data);
//       return 0;
//     });
//     dw_1->script("dberror", [](const forms::dw_dberror_event& e) -> long { ...; return 1; });
#include <string>

#include "forms/core/object.h"
#include "forms/core/value.h"
#include "forms/dw/dwobject.h"

namespace forms {

// itemchanged, editchanged (long row, dwobject dwo, string data); itemfocuschanged (row, dwo) with
// data empty.
struct dw_item_event {
  long row = 0;
  value dwo;
  std::string data;
  dwobject object() const { return dwobject_of(dwo); }
  std::string column() const { return object().name; }
  static dw_item_event from_args(const args& a) {
    return {static_cast<long>(arg(a, 0).as_long()), arg(a, 1), arg(a, 2).as_string()};
  }
};

// clicked, doubleclicked, rbuttondown and the bound mousemove (int xpos, int ypos, long row,
// dwobject dwo): layout units from the top left of the client area; row 0 outside the rows.
struct dw_mouse_event {
  int xpos = 0, ypos = 0;
  long row = 0;
  value dwo;
  dwobject object() const { return dwobject_of(dwo); }
  static dw_mouse_event from_args(const args& a) {
    return {static_cast<int>(arg(a, 0).as_long()), static_cast<int>(arg(a, 1).as_long()),
            static_cast<long>(arg(a, 2).as_long()), arg(a, 3)};
  }
};

// buttonclicked (long row, long actionreturncode, dwobject dwo).
struct dw_button_event {
  long row = 0;
  long actionreturncode = 0;
  value dwo;
  dwobject object() const { return dwobject_of(dwo); }
  static dw_button_event from_args(const args& a) {
    return {static_cast<long>(arg(a, 0).as_long()), static_cast<long>(arg(a, 1).as_long()), arg(a, 2)};
  }
};

// dberror (long sqldbcode, string sqlerrtext, string sqlsyntax, dwbuffer buffer, long row); the
// result 1 suppresses the runtime's box.
struct dw_dberror_event {
  long sqldbcode = 0;
  std::string sqlerrtext, sqlsyntax;
  long buffer = 0;
  long row = 0;
  static dw_dberror_event from_args(const args& a) {
    return {static_cast<long>(arg(a, 0).as_long()), arg(a, 1).as_string(), arg(a, 2).as_string(),
            static_cast<long>(arg(a, 3).as_long()), static_cast<long>(arg(a, 4).as_long())};
  }
};

}  // namespace forms
