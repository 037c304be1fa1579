/*
 * Keeps the resize service in two members that change together: resize_service_ owns it and tells
 * whether it is on, and inv_resize is the reference descendants use.
 */
#include "baselib/win_respones_base.h"

FORMS_REGISTER(win_respones_base, window);

win_respones_base::win_respones_base() {
  set_windowtype(forms::window_type::response);
  set_titlebar(true);
  set_controlmenu(true);
  set_minbox(false);
  set_maxbox(false);
  set_resizable(true);
  set_backcolor(67108864);
}

win_respones_base::~win_respones_base() = default;

int win_respones_base::of_setresize(bool enable) {
  // Switching on twice keeps the existing service, and with it the controls already registered
  // there.
  if (enable == bool(resize_service_)) return 0;
  if (enable) {
    resize_service_ = forms::create<n_cst_resize>(this);
    inv_resize = resize_service_.get();
  } else {
    resize_service_.reset();
    inv_resize.reset();
  }
  return 1;
}

long win_respones_base::on_resize(unsigned long sizetype, int newwidth, int newheight) {
  super::on_resize(sizetype, newwidth, newheight);
  // Minimized: the controls keep their places for the restore.
  if (inv_resize && sizetype != 1) inv_resize->sf_resize(newwidth, newheight);
  return 0;
}
