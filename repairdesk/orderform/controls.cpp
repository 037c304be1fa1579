/*
 * Builds fonts and command buttons for the order forms from plain arguments, so that a constructor
 * can place, caption and show a button in one call.
 */
#include "repairdesk/orderform/controls.h"

#include "forms/ui/control.h"
#include "forms/ui/controls.h"

namespace orderform {

forms::font_spec control_font(int points, const std::string& face, int weight) {
  forms::font_spec f;
  f.face = face;
  f.points = points;
  f.weight = weight;
  return f;
}

forms::commandbutton* add_button(forms::container& c, const std::string& name, const std::string& text, int x, int y,
                                 int w, int h, bool visible, int points, const std::string& face) {
  auto* b = c.add<forms::commandbutton>(name, x, y, w, h);
  b->set_text(text);
  // No weight is passed, so each button gets control_font's default of 400.
  b->set_font(control_font(points, face));
  b->set_visible(visible);
  return b;
}

}  // namespace orderform
