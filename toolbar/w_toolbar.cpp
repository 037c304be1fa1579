/*
 * Builds a window holding one toolbar, keeps the bar as wide as the window on each resize, and
 * lets a user event step the bar's text mode and refit its height.
 */
#include "toolbar/w_toolbar.h"

#include "appcore/globals/window_center.h"
#include "forms/ui/units.h"
#include "toolbar/qdx_vo_toolbar.h"

FORMS_REGISTER(w_toolbar, window);

w_toolbar::w_toolbar() {
  set_title("工具条测试");
  resize(1979, 1100);
  set_titlebar(true);
  set_controlmenu(true);
  set_minbox(true);
  set_maxbox(true);
  set_resizable(true);
  set_backcolor(67108864);
  set_icon(forms::app_icon);
  set_toolbarvisible(true);
  set_center(true);

  // The class's own place and width, 176 units high.
  dw_toolbar = add<qdx_vo_toolbar>("dw_toolbar", 0, 0, 2592, 176);

  // Declared for the buttons a developer may add; they do nothing.
  for (const char* name : {"ue_add", "ue_modify", "ue_del", "ue_close", "ue_print", "ue_save", "ue_cancel",
                           "ue_addcomm", "ue_dellevel", "ue_modilevel", "ue_addnext", "ue_insertrow", "ue_deleterow",
                           "ue_sort", "ue_filter", "ue_query", "ue_refresh", "ue_first", "ue_prior", "ue_next",
                           "ue_last", "ue_modifyrow"})
    event(name, [] {});
}

void w_toolbar::on_open() {
  super::on_open();
  window_center(this);
}

long w_toolbar::on_resize(unsigned long sizetype, int newwidth, int newheight) {
  super::on_resize(sizetype, newwidth, newheight);
  // Only the width follows the window; the height passed is the current one, so a height fitted by
  // ue_textmode is kept.
  dw_toolbar->of_resize(newwidth, dw_toolbar->height());
  return 0;
}

void w_toolbar::ue_textmode() {
  long k = dw_toolbar->hl_textmode + 1;
  if (k > 2) k = 0;
  dw_toolbar->of_settextmode(k);
  us_rect r;
  dw_toolbar->of_getrect(1, r);
  // The rectangle is in pixels while resize takes layout units. A button 22 pixels high makes the
  // bar 26 pixels; if there is no button 1, r stays zero and the bar gets 4.
  dw_toolbar->resize(dw_toolbar->width(), forms::pixel_to_unit_y(r.bottom - r.top + 4));
  dw_toolbar->of_refresh();
}
