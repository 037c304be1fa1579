#pragma once
// The menu bar of the main frames w_main_navig_mr and w_main_navig: the system commands (settings,
// data, reminders, password, re-login, exit) and the commands of the functions the home sheet
// offers, grouped as in the main menu, each with its permission code in its tag. The frame's
// permission walk enables and disables the items below the entries.
//
// Window commands open their class through its global reference (an open window of the class is
// brought to the top); sheet commands open it as a sheet of the frame, listed under bar position 8,
// in its own size and place. Re-login opens w_login once no work sheet is active; exit closes the
// frame, whose exit question decides.
#include "forms/ui/menu.h"

class m_main : public forms::menu {
  FORMS_CLASS(m_main, forms::menu)

 public:
  void on_create() override;
};

