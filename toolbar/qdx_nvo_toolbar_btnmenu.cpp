/*
 * Adds an arrow strip with its own pressed state to the right of a button's face. A press on the
 * face is left to the base class; a press on the strip sinks it, queues a release and opens the
 * menu. That release finds hl_menubarstatus still set, which tells it to restore the strip and not
 * to run the face's action.
 */
#include "toolbar/qdx_nvo_toolbar_btnmenu.h"

#include "appcore/globals/globals.h"
#include "forms/ui/menu.h"
#include "toolbar/qdx_nvo_api.h"
#include "toolbar/qdx_vo_toolbar.h"

FORMS_REGISTER(qdx_nvo_toolbar_btnmenu, nonvisual);

long qdx_nvo_toolbar_btnmenu::of_init(qdx_vo_toolbar* aparent, us_rect r, const std::string& bmpname,
                                      const std::string& atext, const std::string& aevent, const std::string& atips,
                                      forms::menu* amenu) {
  qdx_nvo_toolbar_button::of_init(aparent, r, bmpname, atext, aevent, atips);
  hm_dropdown = amenu;
  return 0;
}

long qdx_nvo_toolbar_btnmenu::of_getrect(us_rect& r) {
  r = hus_r;
  r.right += qdx_vo_toolbar::tb_menubarwidth;
  return 0;
}

bool qdx_nvo_toolbar_btnmenu::of_mousein(long xpos, long ypos) {
  return xpos >= hus_r.left && xpos < hus_r.right + qdx_vo_toolbar::tb_menubarwidth && ypos >= hus_r.top &&
         ypos < hus_r.bottom;
}

long qdx_nvo_toolbar_btnmenu::of_paint(std::uint32_t dc) {
  qdx_nvo_toolbar_button::of_paint(dc);
  of_drawmenubar(dc);
  return 0;
}

long qdx_nvo_toolbar_btnmenu::of_drawmenubar(std::uint32_t dc) {
  us_rect r = hus_r;
  r.left = r.right;
  r.right = r.right + qdx_vo_toolbar::tb_menubarwidth;
  // Centred in the strip and on the item's height; halved terms truncated as a whole.
  long lx = (r.left + r.right - qdx_vo_toolbar::tb_arrowwidth) / 2 + 1;
  long ly = (r.top + r.bottom - 3) / 2;
  // The strip's own press wins; otherwise it follows the face, so both parts rise and sink
  // together.
  const long status = hl_menubarstatus != 0 ? hl_menubarstatus : hl_status;
  if (status == 1) {
    g_api->drawedge(dc, r, qdx_nvo_api::bdr_raisedinner, qdx_nvo_api::bf_rect);
  } else if (status == -1) {
    g_api->drawedge(dc, r, qdx_nvo_api::bdr_sunkenouter, qdx_nvo_api::bf_rect);
    // The arrow moves by one pixel with the sunken edge.
    lx += 1;
    ly += 1;
  }
  g_api->of_drawarrow(dc, lx, ly, 0, hb_enabled);
  return 0;
}

long qdx_nvo_toolbar_btnmenu::of_lbuttondown(long xpos, long ypos) {
  if (xpos < hus_r.right) return qdx_nvo_toolbar_button::of_lbuttondown(xpos, ypos);
  hl_menubarstatus = -1;
  h_parent->of_drawbutton(this);
  h_parent->of_resetflag();
  // The own release runs once the menu has closed; the arrow part stays sunken while it shows.
  post([this, xpos, ypos] { of_lbuttonup(xpos, ypos); });
  // Without a menu nothing opens, and the queued release still lifts the strip.
  if (forms::menu* m = hm_dropdown.get()) {
    long lx = hus_r.left, ly = hus_r.bottom + 1;
    h_parent->of_getpopuppos(lx, ly);
    m->popmenu(std::int16_t(lx), std::int16_t(ly));
  }
  return 0;
}

long qdx_nvo_toolbar_btnmenu::of_lbuttonup(long xpos, long ypos) {
  hl_status = 0;
  // Zero means that the press began on the face. of_mousein covers the strip too, so letting go
  // over the arrow still runs the action.
  if (hl_menubarstatus == 0) {
    if (of_mousein(xpos, ypos)) {
      h_parent->of_drawbutton(this);
      of_postevent();
    }
  } else {
    hl_menubarstatus = 0;
    h_parent->of_drawbutton(this);
  }
  return 0;
}
