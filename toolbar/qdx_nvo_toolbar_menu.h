#pragma once
// A toolbar button with a drop-down arrow beside its picture that, when pressed, drops a pop-up
// menu just below itself instead of running an action. Its checked state is not shown.
#include "forms/core/ref.h"
#include "toolbar/qdx_nvo_toolbar_button.h"

class qdx_nvo_toolbar_menu : public qdx_nvo_toolbar_button {
  FORMS_CLASS(qdx_nvo_toolbar_menu, qdx_nvo_toolbar_button)

 public:
  // The menu whose items drop down; it belongs to whoever passed it.
  forms::ref<forms::menu> hm_dropdown;

  using qdx_nvo_toolbar_button::of_init;

  long of_calcsize() override;
  long of_lbuttondown(long xpos, long ypos) override;
  long of_paint(std::uint32_t dc) override;
  // Posts nothing: a menu button has no action of its own.
  long of_postevent() override;
  virtual long of_init(qdx_vo_toolbar* aparent, us_rect r, const std::string& bmpname, const std::string& atext,
                       const std::string& atips, forms::menu* apopmenu);
};
