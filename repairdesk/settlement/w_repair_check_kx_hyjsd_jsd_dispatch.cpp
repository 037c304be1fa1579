// The settlement form's hand-overs: dispatch, car history and car pictures.
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

void w_repair_check_kx_hyjsd_jsd::ue_pgd() {}
void w_repair_check_kx_hyjsd_jsd::cb_5_clicked() {}
void w_repair_check_kx_hyjsd_jsd::ue_repair_car_beizhu() {}
void w_repair_check_kx_hyjsd_jsd::cb_6_clicked() {}
