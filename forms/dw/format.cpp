/*
 * Turns a value into display text; null gives an empty string whatever the mask.
 */
#include "forms/dw/format.h"

#include "forms/core/format.h"

namespace forms {

std::string dw_format(const value& v, std::string_view mask) {
  if (v.is_null()) return {};
  if (mask == "[general]") return string_of(v);
  return string_of(v, mask);
}

}  // namespace forms
