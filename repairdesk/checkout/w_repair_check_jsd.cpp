/*
 * Registers the settlement form under a second name; all behaviour is inherited.
 */
#include "repairdesk/checkout/w_repair_check_jsd.h"

FORMS_REGISTER(w_repair_check_jsd, window);
