/*
 * Registers the derived quick-repair window class, which adds no behaviour here.
 */
#include "repairdesk/quickrepair/w_repair_check_kx.h"

FORMS_REGISTER(w_repair_check_kx, window);
