/*
 * Registers u_command as a control; the button's behaviour is all inherited.
 */
#include "baselib/u_command.h"

FORMS_REGISTER(u_command, control);
