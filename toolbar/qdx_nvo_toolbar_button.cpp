/*
 * Keeps one toolbar item's picture, caption, tip and action, works out its rectangle, paints it
 * and answers the mouse. The owning toolbar supplies the text mode, the tips and the redraws, so
 * of_init has to set h_parent before anything else. Each new picture gets a mask, and painting
 * combines the two so that the background shows through. The mouse methods change hl_status, which
 * selects a raised, sunken or absent frame, and then ask the toolbar to redraw. A completed click
 * goes to the attached menu item or, without one, to the toolbar by event name.
 */
#include "toolbar/qdx_nvo_toolbar_button.h"

#include "appcore/globals/globals.h"
#include "forms/core/text.h"
#include "forms/ui/menu.h"
#include "toolbar/qdx_nvo_api.h"
#include "toolbar/qdx_vo_toolbar.h"

FORMS_REGISTER(qdx_nvo_toolbar_button, nonvisual);

namespace {

// A text that is empty without its blanks counts as none.
void null_if_blank(std::optional<std::string>& s) {
  if (s && forms::trim(*s).empty()) s.reset();
}

}  // namespace

void qdx_nvo_toolbar_button::constructor() {
  super::constructor();
  hs_tips.reset();
  hs_text.reset();
  hs_event.reset();
  hl_bmp = 0;
  hl_mask = 0;
}

void qdx_nvo_toolbar_button::destructor() {
  of_free();
  // of_init sets h_parent before it asks for a tip, so an id of 1 or more implies a parent; an
  // item that was never initialised skips this.
  if (hl_tipsid >= 1) {
    h_parent->of_deltooltip(h_parent->handle(), hl_tipsid);
    hl_tipsid = 0;
  }
  super::destructor();
}

// An estimate from a fixed width per counted unit, not a measurement on a DC; of_calcsize and
// of_paint share it so that size and centring agree.
long qdx_nvo_toolbar_button::caption_width() const {
  return hs_text ? forms::len(*hs_text) * qdx_vo_toolbar::tb_textwidth : 0;
}

void qdx_nvo_toolbar_button::reset_tip_rect() {
  if (hl_tipsid < 1) return;
  us_rect r;
  // The call is virtual, so a split button's tip also covers its arrow part.
  of_getrect(r);
  h_parent->of_resettooltiprect(h_parent->handle(), hl_tipsid, r);
}

// ---- Picture -----------------------------------------------------------------------------------

long qdx_nvo_toolbar_button::of_free() {
  // Handles and sizes go back to 0, so a second call does nothing and of_calcsize counts no room
  // for a picture.
  if (hl_bmp != 0) {
    g_api->deleteobject(hl_bmp);
    hl_bmp = 0;
    hl_w = 0;
    hl_h = 0;
  }
  if (hl_mask != 0) {
    g_api->deleteobject(hl_mask);
    hl_mask = 0;
  }
  return 0;
}

long qdx_nvo_toolbar_button::of_setbmp(const std::string& bmpname) {
  of_free();
  hl_bmp = g_api->of_loadbitmap(bmpname, hl_w, hl_h);
  // The item then has no picture or mask and can still show its caption.
  if (hl_bmp == 0) return -1;
  of_makemask();
  return 0;
}

long qdx_nvo_toolbar_button::of_copybmp(std::uint32_t bmp, long ax, long ay, long aw, long ah) {
  // Tested before of_free, so a null source leaves the present picture in place.
  if (bmp == 0) return -1;
  of_free();
  // The screen DC gives the new bitmap its colour format; a fresh memory DC holds a monochrome
  // bitmap and would yield a monochrome copy.
  const std::uint32_t screen = g_api->getdc(0);
  hl_bmp = g_api->createcompatiblebitmap(screen, aw, ah);
  g_api->releasedc(0, screen);
  if (hl_bmp == 0) return -2;
  const std::uint32_t dc1 = g_api->createcompatibledc(0);
  const std::uint32_t dc2 = g_api->createcompatibledc(0);
  const std::uint32_t old1 = g_api->selectobject(dc1, bmp);
  const std::uint32_t old2 = g_api->selectobject(dc2, hl_bmp);
  g_api->bitblt(dc2, 0, 0, aw, ah, dc1, ax, ay, qdx_nvo_api::srccopy);
  // Both bitmaps leave their DCs before these are deleted; bmp stays the caller's, and hl_bmp must
  // be free for of_makemask to select.
  g_api->selectobject(dc1, old1);
  g_api->selectobject(dc2, old2);
  g_api->deletedc(dc1);
  g_api->deletedc(dc2);
  hl_w = std::uint32_t(aw);
  hl_h = std::uint32_t(ah);
  of_makemask();
  of_calcsize();
  return 0;
}

long qdx_nvo_toolbar_button::of_makemask() {
  hl_mask = g_api->createbitmap(std::int32_t(hl_w), std::int32_t(hl_h), 1, 1, 0);
  const std::uint32_t maskdc = g_api->createcompatibledc(0);
  const std::uint32_t memdc = g_api->createcompatibledc(maskdc);
  const std::uint32_t oldmem = g_api->selectobject(memdc, hl_bmp);
  const std::uint32_t oldmask = g_api->selectobject(maskdc, hl_mask);
  // Copying colour to monochrome gives 1 for the background colour: the top-left pixel's.
  const std::uint32_t oldbk = g_api->setbkcolor(memdc, g_api->getpixel(memdc, 0, 0));
  // The inverted copy gives 0 for the background and 1 for the picture, the form that the AND
  // below needs.
  g_api->bitblt(maskdc, 0, 0, hl_w, hl_h, memdc, 0, 0, qdx_nvo_api::notsrccopy);
  // Restored before the next copy: from monochrome to colour, 1 bits take this DC's background
  // colour, and only white lets the AND keep the picture's pixels.
  g_api->setbkcolor(memdc, oldbk);
  // The transparent pixels of the picture turn black, then the mask turns white there.
  g_api->bitblt(memdc, 0, 0, hl_w, hl_h, maskdc, 0, 0, qdx_nvo_api::srcand);
  g_api->bitblt(maskdc, 0, 0, hl_w, hl_h, maskdc, 0, 0, qdx_nvo_api::dstinvert);
  g_api->selectobject(memdc, oldmem);
  g_api->selectobject(maskdc, oldmask);
  g_api->deletedc(memdc);
  g_api->deletedc(maskdc);
  return 0;
}

// ---- Size and painting -------------------------------------------------------------------------

long qdx_nvo_toolbar_button::of_calcsize() {
  // The border adds 7 to each dimension. For a 16 x 16 picture at (0, 0) and a caption 30 wide,
  // mode 0 gives 23 x 23; mode 1 widens to 7 + max(16, 30) = 37 and adds a text line below; mode 2
  // widens to 7 + 16 + 30 = 53. An unknown mode leaves the rectangle as it was.
  const long w = long(hl_w), h = long(hl_h);
  us_rect r = hus_r;
  r.right = hus_r.left + 7 + w;
  r.bottom = hus_r.top + 7 + h;
  const long lw = caption_width();
  switch (h_parent->hl_textmode) {
    case 0:
      break;
    case 1:
      if (w < lw) r.right += lw - w;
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

long qdx_nvo_toolbar_button::of_paint(std::uint32_t dc) {
  const long w = long(hl_w), h = long(hl_h);
  long lx = 0, ly = 0;
  // A copy, because drawedge writes its rectangle back and hus_r must not change while painting.
  us_rect frame = hus_r;
  if (hb_checked || hl_status == -1) {
    g_api->drawedge(dc, frame, qdx_nvo_api::bdr_sunkenouter, qdx_nvo_api::bf_rect);
    lx = 1;
    ly = 1;
  } else if (hl_status == 1) {
    g_api->drawedge(dc, frame, qdx_nvo_api::bdr_raisedinner, qdx_nvo_api::bf_rect);
  }
  ly = ly + hus_r.top + qdx_vo_toolbar::tb_border;
  // Halved terms are exact and the whole sum is truncated toward zero: (2a + b) / 2 = a + b / 2.
  switch (h_parent->hl_textmode) {
    case 0:
      lx = (2 * lx + hus_r.left + hus_r.right - w) / 2;
      of_drawbmp(dc, lx, ly);
      break;
    case 1: {
      lx = (2 * lx + hus_r.left + hus_r.right - w) / 2;
      of_drawbmp(dc, lx, ly);
      const long lt = w;
      // Centres the caption under the picture. With left 0, right 37, a picture 16 wide and a
      // caption of 30, the picture starts at (37 - 16) / 2 = 10 and the caption at (20 + 16 - 30)
      // / 2 = 3.
      lx = (2 * lx + lt - caption_width()) / 2;
      of_drawtext(dc, lx, ly + h);
      break;
    }
    default:
      lx = lx + hus_r.left + qdx_vo_toolbar::tb_border;
      of_drawbmp(dc, lx, ly);
      // Beside a picture the text is centred on its height; without one it starts at the border.
      if (hl_bmp != 0) ly = (2 * ly + h - qdx_vo_toolbar::tb_textheight) / 2;
      of_drawtext(dc, lx + w, ly);
      break;
  }
  return 0;
}

long qdx_nvo_toolbar_button::of_drawbmp(std::uint32_t dc, long lx, long ly) {
  if (hl_bmp == 0) return -1;
  if (!hb_enabled) {
    // Drawn from the mask alone, so a disabled item shows the picture's shape and not its colours.
    g_api->drawstate(dc, 0, 0, hl_mask, 0, lx, ly, hl_w, hl_h, qdx_nvo_api::dst_bitmap | qdx_nvo_api::dss_disabled);
    return 0;
  }
  const std::uint32_t memdc = g_api->createcompatibledc(dc);
  const std::uint32_t oldmem = g_api->selectobject(memdc, hl_mask);
  // The AND keeps the background where the mask is white and blackens the picture's area; the OR
  // below then fills that area, since the picture is black wherever it is transparent.
  g_api->bitblt(dc, lx, ly, hl_w, hl_h, memdc, 0, 0, qdx_nvo_api::srcand);
  g_api->selectobject(memdc, hl_bmp);
  g_api->bitblt(dc, lx, ly, hl_w, hl_h, memdc, 0, 0, qdx_nvo_api::srcpaint);
  // oldmem is still the DC's first bitmap, so one restore releases both the mask and the picture.
  g_api->selectobject(memdc, oldmem);
  g_api->deletedc(memdc);
  return 0;
}

long qdx_nvo_toolbar_button::of_drawtext(std::uint32_t dc, long lx, long ly) {
  if (!hs_text) return 0;
  const long len = forms::len(*hs_text);
  const std::uint32_t oldcolor = g_api->gettextcolor(dc);
  if (hb_enabled) {
    g_api->settextcolor(dc, 0);
    g_api->textout(dc, lx, ly, *hs_text, len);
  } else {
    // The highlight copy goes first, one pixel down and right, so that the shadow text lies on top
    // and looks engraved.
    g_api->settextcolor(dc, g_api->getsyscolor(qdx_nvo_api::color_btnhighlight));
    g_api->textout(dc, lx + 1, ly + 1, *hs_text, len);
    g_api->settextcolor(dc, g_api->getsyscolor(qdx_nvo_api::color_btnshadow));
    g_api->textout(dc, lx, ly, *hs_text, len);
  }
  g_api->settextcolor(dc, oldcolor);
  return 0;
}

// ---- Initialisation ----------------------------------------------------------------------------

long qdx_nvo_toolbar_button::of_init(qdx_vo_toolbar* aparent, us_rect r, const std::string& bmpname,
                                     const std::string& atext, const std::string& aevent, const std::string& atips) {
  h_parent = aparent;
  of_setrect(r);
  of_setbmp(bmpname);
  hs_text = atext;
  hs_event = aevent;
  hs_tips = atips;
  // Blank texts are dropped before of_calcsize, so they take no room, and the tip is added last,
  // when the rectangle is final.
  null_if_blank(hs_text);
  null_if_blank(hs_event);
  null_if_blank(hs_tips);
  of_calcsize();
  if (hs_tips) hl_tipsid = h_parent->of_addtooltip(h_parent->handle(), hus_r, *hs_tips);
  return 0;
}

// ---- Mouse and action --------------------------------------------------------------------------

long qdx_nvo_toolbar_button::of_mouseenter(long, long) {
  // Counting rather than assigning preserves a press: from -1, leaving gives -2, which draws no
  // pressed frame, and entering again gives -1, which sinks the item once more.
  hl_status = hl_status + 1;
  h_parent->of_drawbutton(this);
  return 0;
}

long qdx_nvo_toolbar_button::of_mouseleave(long, long) {
  hl_status = hl_status - 1;
  h_parent->of_drawbutton(this);
  return 0;
}

long qdx_nvo_toolbar_button::of_lbuttondown(long, long) {
  hl_status = -1;
  h_parent->of_drawbutton(this);
  return 0;
}

long qdx_nvo_toolbar_button::of_lbuttonup(long xpos, long ypos) {
  hl_status = 0;
  // A release outside the item cancels the click: neither the redraw nor the action happens here.
  if (of_mousein(xpos, ypos)) {
    h_parent->of_drawbutton(this);
    of_postevent();
  }
  return 0;
}

long qdx_nvo_toolbar_button::of_postevent() {
  // An attached menu item takes precedence, and hs_event is then not used. The click is posted, so
  // it runs after the mouse handling.
  if (forms::menu* m = hm_item.get()) {
    m->post_event("clicked");
    return 0;
  }
  if (hs_event) h_parent->of_postevent(*hs_event);
  return 0;
}

// ---- State -------------------------------------------------------------------------------------

void qdx_nvo_toolbar_button::of_setenabled(bool isenabled) {
  super::of_setenabled(isenabled);
  // The state is passed on to the menu item so that both agree; nothing here carries a change the
  // other way.
  if (forms::menu* m = hm_item.get()) m->set_enabled(isenabled);
}

void qdx_nvo_toolbar_button::of_setchecked(bool ischecked) {
  super::of_setchecked(ischecked);
  if (forms::menu* m = hm_item.get()) m->set_checked(ischecked);
}

long qdx_nvo_toolbar_button::of_setmenuitem(forms::menu* amenuitem) {
  hm_item = amenuitem;
  return 0;
}

long qdx_nvo_toolbar_button::of_getorder() {
  if (forms::menu* m = hm_item.get()) return std::int16_t(m->toolbaritemorder());
  return 0;
}

// ---- Geometry ----------------------------------------------------------------------------------

long qdx_nvo_toolbar_button::of_setrect(us_rect r) {
  // The rectangle changes first, since the tip's area is read back from it.
  hus_r = r;
  reset_tip_rect();
  return 0;
}

long qdx_nvo_toolbar_button::of_move(long xpos, long ypos) {
  super::of_move(xpos, ypos);
  reset_tip_rect();
  return 0;
}
