#pragma once
// gf_parsestringtoarray: splits a reply of the online-update service into its fields. The fields
// are separated by "|"; "" has no field, "a|" has the fields "a" and "".
#include <string>
#include <string_view>
#include <vector>

// Fills as_array with the fields of as_text (replacing what it held); the number of fields.
int gf_parsestringtoarray(std::string_view as_text, std::vector<std::string>& as_array);
