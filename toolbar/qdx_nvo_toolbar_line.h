#pragma once
// The separator between groups of toolbar buttons: an etched vertical line in a slot 6 pixels
// wide. The control places and asks for the slot; the item keeps the 2-pixel line it draws (2
// pixels in from the slot's left edge, 3 from its top and bottom) as its rectangle.
#include "toolbar/qdx_nvo_toolbar_object.h"

class qdx_nvo_toolbar_line : public qdx_nvo_toolbar_object {
  FORMS_CLASS(qdx_nvo_toolbar_line, qdx_nvo_toolbar_object)

 public:
  // The slot, rebuilt from the line: always 6 pixels wide.
  long of_getrect(us_rect& r) override;
  bool of_isbutton() override;
  long of_paint(std::uint32_t dc) override;
  // r is the slot; only its left edge and its height are used.
  long of_setrect(us_rect r) override;
};
