/*
 * Sizes and paints a toolbar button that carries an arrow, and opens its menu on the press rather
 * than on the release. Sizing and painting both branch on the control's text mode and use the same
 * picture size and caption width, so a layout change in one needs its counterpart in the other. A
 * press ends through a posted of_lbuttonup, queued before the menu opens.
 */
#include "toolbar/qdx_nvo_toolbar_menu.h"

#include "appcore/globals/globals.h"
#include "forms/ui/menu.h"
#include "toolbar/qdx_nvo_api.h"
#include "toolbar/qdx_vo_toolbar.h"

FORMS_REGISTER(qdx_nvo_toolbar_menu, nonvisual);

long qdx_nvo_toolbar_menu::of_init(qdx_vo_toolbar* aparent, us_rect r, const std::string& bmpname,
                                   const std::string& atext, const std::string& atips, forms::menu* apopmenu) {
  qdx_nvo_toolbar_button::of_init(aparent, r, bmpname, atext, "", atips);
  hm_dropdown = apopmenu;
  return 0;
}

// An unknown mode returns before of_setrect, so the old rectangle stays. In mode 1 the wider of
// caption and picture with arrow decides: 24 pixels of picture and arrow above a 36-pixel caption
// give 7 + 24 + 12 = 43.
long qdx_nvo_toolbar_menu::of_calcsize() {
  const long w = long(hl_w), h = long(hl_h);
  const long ld = w + qdx_vo_toolbar::tb_arrowwidth;  // picture and arrow area
  us_rect r = hus_r;
  r.right = hus_r.left + 7 + ld;
  r.bottom = hus_r.top + 7 + h;
  const long lw = caption_width();
  switch (h_parent->hl_textmode) {
    case 0:
      break;
    case 1:
      if (lw > ld) r.right += lw - ld;
      r.bottom += qdx_vo_toolbar::tb_textheight;
      break;
    case 2:
      r.right += lw;
      if (h < qdx_vo_toolbar::tb_textheight) r.bottom += qdx_vo_toolbar::tb_textheight - h;
      break;
    default:
      return -1;
  }
  of_setrect(r);
  return 0;
}

long qdx_nvo_toolbar_menu::of_paint(std::uint32_t dc) {
  const long w = long(hl_w), h = long(hl_h);
  constexpr long aw = qdx_vo_toolbar::tb_arrowwidth, th = qdx_vo_toolbar::tb_textheight;
  long lx = 0, ly = 0, tx = 0;
  us_rect frame = hus_r;
  if (hl_status == 1) {
    g_api->drawedge(dc, frame, qdx_nvo_api::bdr_raisedinner, qdx_nvo_api::bf_rect);
  } else if (hl_status == -1) {
    g_api->drawedge(dc, frame, qdx_nvo_api::bdr_sunkenouter, qdx_nvo_api::bf_rect);
    lx = ly = tx = 1;
  }
  ly = ly + hus_r.top + qdx_vo_toolbar::tb_border;
  // Halved terms are exact and the whole sum is truncated toward zero: (2a + b) / 2 = a + b / 2.
  switch (h_parent->hl_textmode) {
    case 0:
    case 1:
      // Centres picture and arrow as one block. With edges 10 and 50 and a block of 25, the start
      // is 35 / 2 = 17, and 37 / 2 = 18 when pressed, so the shift stays exactly one pixel.
      lx = (2 * lx + hus_r.left + hus_r.right - w - aw) / 2;
      of_drawbmp(dc, lx, ly);
      g_api->of_drawarrow(dc, lx + w, (2 * ly + h) / 2, 0, hb_enabled);
      if (h_parent->hl_textmode == 1) {
        tx = (2 * tx + hus_r.left + hus_r.right - caption_width()) / 2;
        of_drawtext(dc, tx, ly + h);
      }
      break;
    default:
      lx = lx + hus_r.left + qdx_vo_toolbar::tb_border;
      of_drawbmp(dc, lx, ly);
      if (hl_bmp != 0) {
        of_drawtext(dc, lx + w, (2 * ly + h - th) / 2);
        // Here tx holds just the press shift, 0 or 1; the arrow is placed from the right edge,
        // whatever the caption's width.
        g_api->of_drawarrow(dc, tx + hus_r.right - aw - 2, (2 * ly + h - 3) / 2, 0, hb_enabled);
      } else {
        of_drawtext(dc, lx + w, ly);
        g_api->of_drawarrow(dc, tx + hus_r.right - aw - 2, (2 * ly + th - 3) / 2, 0, hb_enabled);
      }
      break;
  }
  return 0;
}

long qdx_nvo_toolbar_menu::of_lbuttondown(long xpos, long ypos) {
  hl_status = -1;
  h_parent->of_drawbutton(this);
  // The control lets go of the press, so the coming release is no click for it.
  h_parent->of_resetflag();
  // The own release runs once the menu has closed; the item stays pressed while it shows.
  post([this, xpos, ypos] { of_lbuttonup(xpos, ypos); });
  // Without a menu nothing drops down, but the release posted above still runs.
  if (forms::menu* m = hm_dropdown.get()) {
    long lx = hus_r.left, ly = hus_r.bottom + 1;
    h_parent->of_getpopuppos(lx, ly);
    m->popmenu(std::int16_t(lx), std::int16_t(ly));
  }
  return 0;
}

long qdx_nvo_toolbar_menu::of_postevent() { return 0; }
