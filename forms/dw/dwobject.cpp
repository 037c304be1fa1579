/*
 * Looks a name up in a definition, columns before computed fields before drawn objects, and
 * carries the description found through an event argument as a value.
 */
#include "forms/dw/dwobject.h"

#include <any>

#include "forms/dw/definition.h"

namespace forms {

dwobject dwobject_named(const dw_definition& d, std::string_view name) {
  dwobject o;
  if (int c = d.column_number(name); c > 0) {
    // Column numbers start at 1, so number 3 is columns[2].
    const auto& col = d.columns[static_cast<std::size_t>(c - 1)];
    return {col.name, "column", col.geo.band, c};
  }
  if (const auto* k = d.find_computed(name)) return {k->name, "compute", k->geo.band, 0};
  if (const auto* x = d.find_object(name)) return {x->name, x->type, x->geo.band, 0};
  return o;
}

value to_value(const dwobject& o) { return value::structure_of(o); }

dwobject dwobject_of(const value& v) {
  if (const std::any* a = v.structure())
    if (const auto* o = std::any_cast<dwobject>(a)) return *o;
  return {};
}

}  // namespace forms
