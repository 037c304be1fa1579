// The settlement form's saves, approval, reversal, posting, receipts, printing and car-out pass.
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

long w_repair_check_kx_hyjsd_jsd::ue_save(std::int16_t abswitch) { return super::ue_save(abswitch); }
long w_repair_check_kx_hyjsd_jsd::ue_print() { return super::ue_print(); }

void w_repair_check_kx_hyjsd_jsd::ue_fukuan() {}
void w_repair_check_kx_hyjsd_jsd::ue_sh() {}
void w_repair_check_kx_hyjsd_jsd::ue_fsh() {}
void w_repair_check_kx_hyjsd_jsd::ue_saveprint() {}
long w_repair_check_kx_hyjsd_jsd::ue_save1(std::int16_t abswitch) { return 0; }
void w_repair_check_kx_hyjsd_jsd::ue_shoukuan() {}
void w_repair_check_kx_hyjsd_jsd::ue_fb() {}

void w_repair_check_kx_hyjsd_jsd::cb_10_clicked() {}
void w_repair_check_kx_hyjsd_jsd::cb_9_clicked() {}
void w_repair_check_kx_hyjsd_jsd::cb_7_clicked() {}
