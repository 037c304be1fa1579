#pragma once
// Display formats and String(x, mask) of the expression language: number masks ("00", "0000",
// "#,##0.00", "0.##"), date and time masks ("yyyy-mm-dd", "yyyymmddhhmmssffff", "hh:mm:ss",
// "h:mam/pm").
#include <string>
#include <string_view>

#include "forms/core/value.h"

namespace forms {

std::string dw_format(const value& v, std::string_view mask);

}  // namespace forms
