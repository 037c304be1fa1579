/*
 * Turns the configured frame class into a name that can be opened: the text is trimmed and
 * lower-cased, then let through only when it is in a fixed list.
 */
#include "repairdesk/frame/frame_class.h"

#include "forms/core/text.h"
#include "forms/sys/settings.h"

namespace repairdesk {

namespace {
constexpr std::string_view default_frame = "w_main_navig_mr";
}

bool is_frame_class(std::string_view class_name) {
  for (std::string_view c : {default_frame, std::string_view("w_main_navig"), std::string_view("w_mdi_main_mr"),
                             std::string_view("w_main_mr")})
    if (class_name == c) return true;
  return false;
}

std::string signin_frame_class() {
  // Lower-casing has to come before the check, which compares exact letters: " W_Main_MR " passes
  // as w_main_mr.
  const std::string c = forms::lower(forms::trim(forms::settings().get("frame", "class", default_frame)));
  return is_frame_class(c) ? c : std::string(default_frame);
}

}  // namespace repairdesk
