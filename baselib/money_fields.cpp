/*
 * Both helpers add a static text in a fixed column and return it for further settings: captions
 * span x 80 to 500, value boxes start at 540.
 */
#include "baselib/money_fields.h"

forms::statictext* add_field_caption(forms::window& w, const char* name, int y, const char* text) {
  auto* s = w.add<forms::statictext>(name, 80, y, 420, 80);
  s->set_text(text);
  s->set_textalign(forms::alignment::right);
  return s;
}

forms::statictext* add_field_value(forms::window& w, const char* name, int y) {
  auto* s = w.add<forms::statictext>(name, 540, y, 1500, 80);
  s->set_border(true);
  s->set_borderstyle(5);
  s->set_backcolor(16777215);
  return s;
}
