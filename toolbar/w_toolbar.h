#pragma once
// A window to try the toolbar control on: one bar that follows the window's width, and a user
// event that turns the bar's text mode round and fits its height to its first button. It adds no
// buttons itself; nothing in the system opens it.
#include "forms/ui/window.h"

class qdx_vo_toolbar;

class w_toolbar : public forms::window {
  FORMS_CLASS(w_toolbar, forms::window)

 public:
  qdx_vo_toolbar* dw_toolbar = nullptr;

  w_toolbar();
  void on_open() override;
  long on_resize(unsigned long sizetype, int newwidth, int newheight) override;
  // Text mode 0 → 1 → 2 → 0 …, the bar as high as button 1 and 4 pixels, repainted.
  FORMS_EVENT(void, ue_textmode);
};
