#pragma once
// The item interface of the toolbar control: everything in its item list (buttons, separators,
// menu buttons, split buttons) derives from this class. It holds the item's rectangle (client
// pixels of the control), its enabled, checked, visible and group state, and the owning control;
// sizing, painting and the mouse reactions are the concrete items'.
#include <cstdint>
#include <optional>
#include <string>

#include "forms/core/object.h"
#include "forms/core/ref.h"
#include "toolbar/us_structures.h"

namespace forms {
class menu;
}
class qdx_vo_toolbar;

class qdx_nvo_toolbar_object : public forms::object {
  FORMS_CLASS(qdx_nvo_toolbar_object, forms::object)

 public:
  // The caption; null for a button given none (the control matches items by it).
  std::optional<std::string> hs_text = std::string();
  us_rect hus_r;
  us_rect old_r;
  // The enabled state last asked for by caption through the control.
  bool lb_enabled = true;
  // false: hidden; the control's layout pass takes the item out of view.
  bool lb_visible = true;
  // Group number, 0 for none; a change of the checked state is reported to the control with it.
  long hl_group = 0;
  bool hb_enabled = true;
  bool hb_checked = false;
  // The owning control, set by of_init; using it before is the runtime's null-object error.
  forms::ref<qdx_vo_toolbar> h_parent;

  virtual long of_calcsize();
  virtual long of_copybmp(std::uint32_t bmp, long ax, long ay, long aw, long ah);
  virtual long of_getorder();
  virtual long of_getrect(us_rect& r);
  virtual long of_init(qdx_vo_toolbar* aparent, us_rect r);
  virtual bool of_isbutton();
  virtual long of_lbuttondown(long xpos, long ypos);
  virtual long of_lbuttonup(long xpos, long ypos);
  virtual long of_mouseenter(long xpos, long ypos);
  // Half-open hit test on hus_r.
  virtual bool of_mousein(long xpos, long ypos);
  virtual long of_mouseleave(long xpos, long ypos);
  // Shifts the rectangle by (xpos, ypos).
  virtual long of_move(long xpos, long ypos);
  // Moves the item so that the rectangle of_getrect reports starts at (xpos, ypos).
  virtual long of_moveto(long xpos, long ypos);
  virtual long of_paint(std::uint32_t dc);
  virtual long of_postevent();
  virtual void of_setchecked(bool ischecked);
  virtual long of_setdropdownmenu(forms::menu* amenu);
  virtual void of_setenabled(bool isenabled);
  virtual long of_setgroup(long agroupindex);
  virtual long of_setmenuitem(forms::menu* amenuitem);
  virtual long of_setrect(us_rect r);
  virtual void of_setvisible(bool fb_true);
};
