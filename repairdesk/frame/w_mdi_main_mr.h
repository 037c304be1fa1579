#pragma once
// The older MDI frame on the menu bar m_main_mr, with the navigation map w_mdi_child_mr as its
// home sheet. It opens as the main frame does (status bar, permission walk, clock, sign-in date),
// then opens the reminders window w_xxtx_mr when a reminder switch is on. It has no online check.
// Closing it ends the program.
#include "repairdesk/frame/mdi_frame.h"

class w_mdi_main_mr : public repairdesk::mdi_frame {
  FORMS_CLASS(w_mdi_main_mr, repairdesk::mdi_frame)

 public:
  w_mdi_main_mr();

 protected:
  bool of_open_last() override;
};
