/*
 * Registers w_repair_check so that the form can be opened by name.
 */
#include "repairdesk/reception/w_repair_check.h"

FORMS_REGISTER(w_repair_check, window);
