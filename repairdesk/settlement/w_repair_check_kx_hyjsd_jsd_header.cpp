// The settlement form's header: new order and numbering, the order query, the customer match and
// the header's calendar.
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

long w_repair_check_kx_hyjsd_jsd::ue_insert() { return super::ue_insert(); }
void w_repair_check_kx_hyjsd_jsd::ue_insertdw1() {}
void w_repair_check_kx_hyjsd_jsd::ue_f_insert(bool abswitch) {}
std::string w_repair_check_kx_hyjsd_jsd::wf_get_code() { return ls_return; }
long w_repair_check_kx_hyjsd_jsd::ue_find() { return super::ue_find(); }
void w_repair_check_kx_hyjsd_jsd::wf_dataobject() {}

long w_repair_check_kx_hyjsd_jsd::dw_1_rowfocuschanged(long currentrow) { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_1_itemchanged(long row, forms::value dwo, std::string data) { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_1_ue_enchange() { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_1_editchanged(long row, forms::value dwo, std::string data) { return 0; }
long w_repair_check_kx_hyjsd_jsd::dw_1_ue_enter() { return 0; }
void w_repair_check_kx_hyjsd_jsd::cb_select_clicked() {}

long w_repair_check_kx_hyjsd_jsd::dw_1_ue_dropdown() { return 0; }
long w_repair_check_kx_hyjsd_jsd::uf_get_x(const std::string& arg_object, forms::alignment arg_alignment,
                                           int arg_width, forms::window* iw_parent) {
  return 0;
}
long w_repair_check_kx_hyjsd_jsd::uf_get_y(const std::string& arg_object, int arg_height, forms::window* iw_parent) {
  return 0;
}
