#pragma once
// A development check: while gb_debug is TRUE, a condition that is FALSE shows the "DEBUG" box
// with the message and ends the program at once. A null gb_debug counts as not TRUE; a null
// condition counts as passed.
#include <optional>
#include <string_view>

void debug_assert(std::optional<bool> ab_assert, std::string_view as_message);
