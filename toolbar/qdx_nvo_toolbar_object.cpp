/*
 * Supplies the defaults that concrete toolbar items override: the size, paint and mouse reactions
 * do nothing, while rectangle and state handling work as they stand. Changes of the enabled or
 * checked state are stored first and then redrawn through h_parent, so of_init has to come before
 * them.
 */
#include "toolbar/qdx_nvo_toolbar_object.h"

#include "toolbar/qdx_vo_toolbar.h"

FORMS_REGISTER(qdx_nvo_toolbar_object, nonvisual);

long qdx_nvo_toolbar_object::of_calcsize() { return 0; }

long qdx_nvo_toolbar_object::of_copybmp(std::uint32_t, long, long, long, long) { return 0; }

long qdx_nvo_toolbar_object::of_getorder() { return 0; }

long qdx_nvo_toolbar_object::of_getrect(us_rect& r) {
  r = hus_r;
  return 0;
}

// The parent is stored before the virtual of_setrect runs, so an override may already use
// h_parent.
long qdx_nvo_toolbar_object::of_init(qdx_vo_toolbar* aparent, us_rect r) {
  h_parent = aparent;
  of_setrect(r);
  return 0;
}

bool qdx_nvo_toolbar_object::of_isbutton() { return true; }

long qdx_nvo_toolbar_object::of_lbuttondown(long, long) { return 0; }

long qdx_nvo_toolbar_object::of_lbuttonup(long, long) { return 0; }

long qdx_nvo_toolbar_object::of_mouseenter(long, long) { return 0; }

// With left 10 and right 30, x = 10 hits and x = 30 does not, so neighbours sharing an edge never
// both match.
bool qdx_nvo_toolbar_object::of_mousein(long xpos, long ypos) {
  return xpos >= hus_r.left && xpos < hus_r.right && ypos >= hus_r.top && ypos < hus_r.bottom;
}

long qdx_nvo_toolbar_object::of_mouseleave(long, long) { return 0; }

long qdx_nvo_toolbar_object::of_move(long xpos, long ypos) {
  hus_r.left += xpos;
  hus_r.right += xpos;
  hus_r.top += ypos;
  hus_r.bottom += ypos;
  return 0;
}

// Moves by the difference from the reported rectangle, because hus_r may be narrower: a separator
// reported at 100 and sent to 130 shifts its stored line from 102 to 132.
long qdx_nvo_toolbar_object::of_moveto(long xpos, long ypos) {
  us_rect r;
  of_getrect(r);
  of_move(xpos - r.left, ypos - r.top);
  return 0;
}

long qdx_nvo_toolbar_object::of_paint(std::uint32_t) { return 0; }

long qdx_nvo_toolbar_object::of_postevent() { return 0; }

// The equality test also ends any repeated call with the same value made while the group message
// is handled.
void qdx_nvo_toolbar_object::of_setchecked(bool ischecked) {
  if (ischecked == hb_checked) return;
  hb_checked = ischecked;
  h_parent->of_drawbutton(this);
  if (hl_group > 0) h_parent->of_message(this, qdx_vo_toolbar::tbm_groupchecked, hl_group);
}

long qdx_nvo_toolbar_object::of_setdropdownmenu(forms::menu*) { return 0; }

void qdx_nvo_toolbar_object::of_setenabled(bool isenabled) {
  if (isenabled == hb_enabled) return;
  hb_enabled = isenabled;
  h_parent->of_drawbutton(this);
}

long qdx_nvo_toolbar_object::of_setgroup(long agroupindex) {
  hl_group = agroupindex;
  return hl_group;
}

long qdx_nvo_toolbar_object::of_setmenuitem(forms::menu*) { return 0; }

long qdx_nvo_toolbar_object::of_setrect(us_rect r) {
  hus_r = r;
  return 0;
}

void qdx_nvo_toolbar_object::of_setvisible(bool fb_true) { lb_visible = fb_true; }
