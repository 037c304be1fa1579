#pragma once
// A bar the user drags to share space between the controls on its two sides: left and right,
// above and below, or both pairs. Dragging moves the bar and resizes the registered neighbours so
// that they follow it, never closer than il_distance pixels to a neighbour's far edge; after every
// effective move the bar triggers its user event ue_drag.
#include "forms/core/ref.h"
#include "forms/ui/controls.h"

class qdx_vo_splitter : public forms::statictext {
  FORMS_CLASS(qdx_vo_splitter, forms::statictext)

 public:
  bool mousedown = false;
  // Where the pointer was inside the bar at the press, pixels.
  long oldxpos = 0;
  long oldypos = 0;
  forms::ref<forms::control> dw_left;
  forms::ref<forms::control> dw_right;
  forms::ref<forms::control> dw_up;
  forms::ref<forms::control> dw_down;
  long il_distance = 6;

  qdx_vo_splitter();

  FORMS_EVENT(long, ue_lbuttondown, unsigned long flags, int xpos, int ypos);
  FORMS_EVENT(long, ue_lbuttonup, unsigned long flags, int xpos, int ypos);
  FORMS_EVENT(long, ue_mousemove, unsigned long flags, int xpos, int ypos);

  // Either side may be nullptr, to register one side only.
  void of_setleftright(forms::control* dw_l, forms::control* dw_r);
  void of_setupdown(forms::control* dw_u, forms::control* dw_d);
  // The pointer shape from the registered sides: both pairs pointer::size, left-right size_we,
  // up-down size_ns, none arrow.
  void of_setpointer();

  void constructor() override;

 private:
  static std::uint32_t setcapture(std::uint32_t hwnd);
  static std::uint32_t releasecapture();
};
