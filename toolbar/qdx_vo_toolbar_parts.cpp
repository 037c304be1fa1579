// Where the toolbar step of a scripted run clicks: the first button whose trimmed caption starts
// with the step's text, at the centre of the rectangle the toolbar keeps for it (client pixels,
// inside the control's frame).
#include <QWidget>
#include <optional>
#include <string>

#include "forms/core/text.h"
#include "forms/ui/script_runner.h"
#include "toolbar/qdx_vo_toolbar.h"

namespace {

using forms::input::outcome;

std::optional<forms::input::spot> button_spot(forms::control& c, const forms::scripted::step& s, outcome& why) {
  auto* tb = dynamic_cast<qdx_vo_toolbar*>(&c);
  if (!tb) {
    why = outcome::fail(s.target + " is no toolbar");
    return std::nullopt;
  }
  const std::string text = forms::trim(s.args[0]);
  for (long i = 1; i <= tb->hl_max; ++i) {
    qdx_nvo_toolbar_object& item = tb->item(i);
    if (!item.of_isbutton() || !item.hs_text) continue;
    const std::string caption = forms::trim(*item.hs_text);
    if (caption.compare(0, text.size(), text) != 0) continue;
    if (!item.lb_visible) {
      why = outcome::wait("the button “" + caption + "” is hidden");
      return std::nullopt;
    }
    if (!item.hb_enabled) {
      why = outcome::wait("the button “" + caption + "” is disabled");
      return std::nullopt;
    }
    us_rect r;
    item.of_getrect(r);
    if (r.right <= r.left || r.bottom <= r.top) {
      why = outcome::wait("the button “" + caption + "” has no place yet");
      return std::nullopt;
    }
    // The pointer reaches the control in layout units, which turn back into client columns other
    // than 7k + 6: the column next to the middle when the middle is one.
    int x = (r.left + r.right) / 2;
    if (x % 7 == 6) x += 1;
    const int f = tb->frame_width();
    return forms::input::spot{tb->widget(), QPoint(f + x, f + (r.top + r.bottom) / 2)};
  }
  why = outcome::wait(s.target + " has no button “" + text + "”");
  return std::nullopt;
}

const bool registered = [] {
  forms::scripted::register_part_locator(forms::scripted::verb::toolbar, button_spot);
  return true;
}();

}  // namespace
