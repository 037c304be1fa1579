/*
 * Registers the reminders window under a second class name, without behaviour of its own.
 */
#include "repairdesk/frame/w_xxtx.h"

FORMS_REGISTER(w_xxtx, window);
