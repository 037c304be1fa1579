#pragma once
// The splash window, the first window of a run: the product picture for two seconds, or until it
// is clicked, then the sign-in window. The picture covers the whole window, so every click on the
// window is a click on the picture.
#include "forms/ui/controls.h"
#include "forms/ui/window.h"

class w_splash_mr : public forms::window {
  FORMS_CLASS(w_splash_mr, forms::window)

 public:
  forms::picture* p_face = nullptr;

  w_splash_mr();
  void on_open() override;
  void on_timer() override;

 private:
  // Closes the splash, then opens the sign-in window (modal: this waits until it has closed).
  void hand_over();
};
