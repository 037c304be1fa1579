#pragma once
// A split button: a face that behaves as a button (its click runs its action) and, right of it, an
// arrow part 13 pixels wide that drops a pop-up menu. The face is hus_r; the item as a whole
// (layout, background, tip) is the face plus the arrow part.
#include "forms/core/ref.h"
#include "toolbar/qdx_nvo_toolbar_button.h"

class qdx_nvo_toolbar_btnmenu : public qdx_nvo_toolbar_button {
  FORMS_CLASS(qdx_nvo_toolbar_btnmenu, qdx_nvo_toolbar_button)

 public:
  forms::ref<forms::menu> hm_dropdown;
  // 0: the arrow part looks as the face does; −1: the arrow part is pressed.
  long hl_menubarstatus = 0;

  using qdx_nvo_toolbar_button::of_init;

  long of_getrect(us_rect& r) override;
  long of_lbuttondown(long xpos, long ypos) override;
  long of_lbuttonup(long xpos, long ypos) override;
  bool of_mousein(long xpos, long ypos) override;
  long of_paint(std::uint32_t dc) override;
  virtual long of_init(qdx_vo_toolbar* aparent, us_rect r, const std::string& bmpname, const std::string& atext,
                       const std::string& aevent, const std::string& atips, forms::menu* amenu);
  long of_drawmenubar(std::uint32_t dc);
};
