// Deleting a whole order from the settlement form.
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

long w_repair_check_kx_hyjsd_jsd::ue_delete() { return super::ue_delete(); }
void w_repair_check_kx_hyjsd_jsd::ue_deletedw1() {}
