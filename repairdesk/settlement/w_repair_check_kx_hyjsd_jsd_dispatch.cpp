// The settlement form's hand-overs: dispatch, car history and car pictures.
#include "forms/ui/window.h"
#include "repairdesk/orderform/commands.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

void w_repair_check_kx_hyjsd_jsd::ue_pgd() {
  // A sheet of the running frame with the current order's number (also in gst_message).
  orderform::dispatch_policy p;
  p.close_class = "w_repair_check";
  orderform::dispatch(grids()[1], p);
}

void w_repair_check_kx_hyjsd_jsd::cb_5_clicked() {
  orderform::dispatch_policy p;
  p.sheet = false;
  p.carry_in_message = false;
  p.close_class = "w_repair_check_kx";
  p.save_first = [this] { return ue_save(1); };
  p.counted = grids().pick({1, 2, 3, 6, 4});
  orderform::dispatch(grids()[1], p);
}

void w_repair_check_kx_hyjsd_jsd::ue_repair_car_beizhu() {
  const long row = dw_1->get_row();
  if (row < 1) return;
  orderform::open_car_history(dw_1->get_item_string(row, "cp"), true);
}

void w_repair_check_kx_hyjsd_jsd::cb_6_clicked() {
  const long row = dw_1->get_row();
  if (row < 1) return;
  const auto number = dw_1->get_item_string(row, "yw_code");
  if (!number || number->empty()) return;
  forms::open_with_parm("w_picture2", forms::value(*number));
}
