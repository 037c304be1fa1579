/*
 * Sets up list windows on the shared query window by giving each a title, a DataWindow and a
 * caption for its parameter. w_wtd_bz alone replaces of_retrieve, because its phrases are read
 * without an argument.
 */
#include "baselib/w_history_windows.h"

FORMS_REGISTER(w_wtdmx_yyfx, window);
FORMS_REGISTER(w_repair_check_fwls, window);
FORMS_REGISTER(w_wtdmx_gzfx, window);
FORMS_REGISTER(w_wtd_bz, window);

w_wtdmx_yyfx::w_wtdmx_yyfx() { of_set_list("车辆维修档案", "d_car_history", "车牌号码："); }

w_repair_check_fwls::w_repair_check_fwls() { of_set_list("维修历史", "d_car_service_history", "车牌号码："); }

w_wtdmx_gzfx::w_wtdmx_gzfx() { of_set_list("维修备注", "d_order_remarks", "单号："); }

w_wtd_bz::w_wtd_bz() { of_set_list("常用备注", "d_remark_phrases", ""); }

long w_wtd_bz::of_retrieve() {
  const long n = dw_1->retrieve();
  // The first phrase is made current only if there is one; an empty or failed read returns its
  // count unchanged.
  if (n > 0) dw_1->set_row(1);
  return n;
}
