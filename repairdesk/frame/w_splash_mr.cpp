#include "repairdesk/frame/w_splash_mr.h"

#include "repairdesk/frame/w_login_mr.h"

FORMS_REGISTER(w_splash_mr, window);

w_splash_mr::w_splash_mr() {
  set_windowtype(forms::window_type::response);
  set_titlebar(false);
  set_controlmenu(false);
  set_minbox(false);
  set_maxbox(false);
  set_resizable(false);
  set_center(true);
  set_icon(forms::app_icon);
  set_backcolor(forms::colour::button_face);
  resize(2002, 1144);

  p_face = add<forms::picture>("p_face", 0, 0, 2002, 1144);
  // The splash shows at every start before anything else: its picture is kept decoded.
  p_face->set_keep_decoded(true);
  p_face->set_picturename("resvnpic\\win\\splash_mr.jpg");
  p_face->set_focusrectangle(false);
  p_face->script("clicked", [this] { hand_over(); });
}

void w_splash_mr::on_open() {
  super::on_open();
  timer(2);
}

void w_splash_mr::on_timer() {
  super::on_timer();
  hand_over();
}

void w_splash_mr::hand_over() {
  if (!is_open() || is_closing()) return;
  // Closing stops the timer, so the sign-in window opens once.
  forms::close(this);
  forms::open<w_login_mr>();
}
