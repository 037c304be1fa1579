#pragma once
// The second older MDI frame on the menu bar m_main_mr, with the navigation map w_mdi_child_mr as
// its home sheet. It opens as the main frame does (status bar, permission walk, clock, sign-in
// date) and opens nothing else. For the operator "0000" its walk enables every item of the second
// level; a failed walk closes it without the exit check. It has no close handling of its own: its
// close ends the program only when it was the last window.
#include "repairdesk/frame/mdi_frame.h"

class w_main_mr : public repairdesk::mdi_frame {
  FORMS_CLASS(w_main_mr, repairdesk::mdi_frame)

 public:
  w_main_mr();
  // A right click on the frame's own surface does nothing.
  long on_rbuttondown(unsigned long, int, int) override { return 0; }
};
