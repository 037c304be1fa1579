#pragma once
// What the order forms' constructors build alike: the font of their controls and a command button
// placed, captioned and shown or hidden in one call.
#include <string>

#include "forms/ui/appearance.h"

namespace forms {
class commandbutton;
class container;
}  // namespace forms

namespace orderform {

forms::font_spec control_font(int points = 9, const std::string& face = "宋体", int weight = 400);

forms::commandbutton* add_button(forms::container& c, const std::string& name, const std::string& text, int x, int y,
                                 int w, int h, bool visible = true, int points = 9, const std::string& face = "宋体");

}  // namespace orderform
