#pragma once
// The control-resize service of a window: registered controls keep their distance to the right or
// bottom edge of the window's client area, or grow with it, as their rule says. The window calls
// sf_resize from its resize event with the new client size (layout units).
//
// Rules (letter case ignored): "FixedToRight", "FixedToBottom", "FixedToRight&Bottom" move the
// control with the edges; "ScaleToRight", "ScaleToBottom", "ScaleToRight&Bottom" grow it;
// "FixedToRight&ScaleToBottom", "FixedToBottom&ScaleToRight" combine the two; "Scale" scales
// position and size in proportion to the client area.
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/object.h"
#include "forms/core/ref.h"

namespace forms {
class control;
class window;
}  // namespace forms

class n_cst_resize : public forms::object {
  FORMS_CLASS(n_cst_resize, forms::object)

 public:
  // The client area the registrations are measured from is the window's at the time of each
  // registration.
  explicit n_cst_resize(forms::window* w = nullptr) : window_(w) {}

  // 1, or -1 for a control that is not on the window or a rule that is none of the above.
  // Registering a control again replaces its rule and takes its place and size anew.
  int of_register(forms::control* c, std::string_view rule);
  // Forgets a control: 1, or -1 when it was not registered.
  int of_unregister(forms::control* c);
  // Moves and sizes every registered control for the new client size.
  void sf_resize(int newwidth, int newheight);

  struct entry {
    forms::ref<forms::control> ctl;
    bool move_x = false, move_y = false, scale_w = false, scale_h = false, scale_all = false;
    int x0 = 0, y0 = 0, w0 = 0, h0 = 0;        // place and size at registration
    int base_w = 0, base_h = 0;                // client area at registration
  };
  const std::vector<entry>& registered() const { return entries_; }

 private:
  forms::window* window_;
  std::vector<entry> entries_;
};
