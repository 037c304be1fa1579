#pragma once
// Which frame the sign-in opens: the setting [frame] class of repairdesk.ini names one of the four
// frame classes (w_main_navig_mr, the default; w_main_navig; w_mdi_main_mr; w_main_mr). Any other
// value gives the default, so that a mistyped setting never leaves the operator without a frame.
#include <string>
#include <string_view>

namespace repairdesk {

// Whether `class_name` is one of the four frame classes (exact letters).
bool is_frame_class(std::string_view class_name);
// The frame class of the setting.
std::string signin_frame_class();

}  // namespace repairdesk
