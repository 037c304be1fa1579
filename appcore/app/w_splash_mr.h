#pragma once
// The start-up splash window in its least form, until the start-up screens bring their own: the
// picture p_face, a 2-second timer; when the timer fires or the picture is clicked the window
// closes and opens the sign-in window w_login_mr; a click elsewhere on the window only closes it.
#include <memory>

#include "forms/ui/controls.h"
#include "forms/ui/window.h"

class QObject;

class w_splash_mr : public forms::window {
  FORMS_CLASS(w_splash_mr, forms::window)

 public:
  forms::picture* p_face = nullptr;

  w_splash_mr();
  ~w_splash_mr() override;
  void on_open() override;
  void on_timer() override;
  // A left click on the window outside the picture.
  virtual void on_clicked();

 private:
  void to_login();
  std::unique_ptr<QObject> click_filter_;
};
