#pragma once
// String(x, mask) of the expression language and the display formats of columns, on the runtime's
// masks ("[general]" is the plain text form).
#include <string>
#include <string_view>

#include "forms/core/value.h"

namespace forms {

std::string dw_format(const value& v, std::string_view mask);

}  // namespace forms
