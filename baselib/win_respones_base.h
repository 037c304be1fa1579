#pragma once
// Ancestor of the look-up windows: a modal window with the control-resize service. A descendant
// switches the service on with of_setresize(true) and registers its controls with
// inv_resize->of_register(control, rule); the service then follows the window's resize event.
// Using inv_resize while the service is off is the null-object error.
#include "baselib/n_cst_resize.h"
#include "forms/core/object.h"
#include "forms/core/ref.h"
#include "forms/ui/window.h"

class win_respones_base : public forms::window {
  FORMS_CLASS(win_respones_base, forms::window)

 public:
  forms::ref<n_cst_resize> inv_resize;

  win_respones_base();
  ~win_respones_base() override;

  // true creates the service (measuring from the client area as it is now), false drops it:
  // 1, or 0 when nothing changed.
  int of_setresize(bool enable);

  long on_resize(unsigned long sizetype, int newwidth, int newheight) override;
  // Posted by descendants once they have opened; nothing of its own.
  FORMS_EVENT(virtual void, ue_open) {}

 private:
  forms::owned<n_cst_resize> resize_service_;
};
