// The settlement form's line grids: insertion, deletion, totals, pricing, requisition, member
// cards and the item grid's calendar.
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

// Totals are left wholly to the ancestor. The save and the print trigger this event by name and
// the order query posts it, so a change here reaches all three.
long w_repair_check_kx_hyjsd_jsd::ue_sum() { return super::ue_sum(); }

// The three deletions have empty bodies and do not call the ancestor, so triggering one removes no
// row.
void w_repair_check_kx_hyjsd_jsd::ue_deletedw2() {}
void w_repair_check_kx_hyjsd_jsd::ue_deletedw3() {}
void w_repair_check_kx_hyjsd_jsd::ue_deletedw4() {}
// The insertions add no row either. The two with a result answer 0 whatever abswitch holds, so a
// caller cannot take the result for a new row's number.
std::int16_t w_repair_check_kx_hyjsd_jsd::ue_insertdw2(bool abswitch) { return 0; }
long w_repair_check_kx_hyjsd_jsd::ue_insertdw3(bool abswitch) { return 0; }
void w_repair_check_kx_hyjsd_jsd::ue_insertdw4(bool abswitch) {}
void w_repair_check_kx_hyjsd_jsd::ue_wxpjadd() {}
void w_repair_check_kx_hyjsd_jsd::ue_wxxm_addrow() {}
void w_repair_check_kx_hyjsd_jsd::ue_wxmx_delrow() {}
void w_repair_check_kx_hyjsd_jsd::ue_qtfy_addrow() {}

// Both position functions answer 0 without reading the object, its size or the parent window.
long w_repair_check_kx_hyjsd_jsd::uf_get_x1(const std::string& arg_object, forms::alignment arg_alignment,
                                            int arg_width, forms::window* iw_parent) {
  return 0;
}
long w_repair_check_kx_hyjsd_jsd::uf_get_y1(const std::string& arg_object, int arg_height, forms::window* iw_parent) {
  return 0;
}

// The events of the dw_2 grid answer 0 and touch neither rows nor totals. Summing therefore rests
// on ue_sum above, not on the grids' own ue_sum events.
long w_repair_check_kx_hyjsd_jsd::dw_2_ue_del() { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_2_ue_keyenter() { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_2_ue_sum() { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_2_ue_dropdown() { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_2_rbuttondown(int xpos, int ypos, long row, forms::value dwo) { return 0; }
void w_repair_check_kx_hyjsd_jsd::dw_2_constructor() {}
// The changed value is neither checked nor replaced here, and no other column is worked out from
// it.
long w_repair_check_kx_hyjsd_jsd::dw_2_itemchanged(long row, forms::value dwo, std::string data) { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_2_itemchanged_user(long row, forms::value dwo, std::string data) { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_2_editchanged(long row, forms::value dwo, std::string data) { return 0; }

void w_repair_check_kx_hyjsd_jsd::cb_8_clicked() {}
long w_repair_check_kx_hyjsd_jsd::dw_3_ue_sum() { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_3_rbuttondown(int xpos, int ypos, long row, forms::value dwo) { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_3_itemchanged(long row, forms::value dwo, std::string data) { return 0; }

// The dw_4 events follow the same rule as those of dw_2 and dw_3: a result of 0 and no change to
// the order.
long w_repair_check_kx_hyjsd_jsd::dw_4_ue_sum() { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_4_rbuttondown(int xpos, int ypos, long row, forms::value dwo) { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_4_itemchanged(long row, forms::value dwo, std::string data) { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_4_itemchanged_user(long row, forms::value dwo, std::string data) { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_4_editchanged(long row, forms::value dwo, std::string data) { return 0; }

long w_repair_check_kx_hyjsd_jsd::dw_6_ue_sum() { return 0; }

void w_repair_check_kx_hyjsd_jsd::cb_11_clicked() {}
void w_repair_check_kx_hyjsd_jsd::ddlb_1_constructor() {}
void w_repair_check_kx_hyjsd_jsd::ddlb_1_modified() {}
long w_repair_check_kx_hyjsd_jsd::ddlb_1_rbuttondown(unsigned long flags, int xpos, int ypos) { return 0; }
