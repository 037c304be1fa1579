#pragma once
// The command button of the reminders and SMS windows: a plain button whose clicked runs before the
// descendant's script (it has none of its own).
#include "forms/core/object.h"
#include "forms/ui/controls.h"

class u_command : public forms::commandbutton {
  FORMS_CLASS(u_command, forms::commandbutton)
};
