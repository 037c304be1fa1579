#pragma once
// The parts requisition of an order, opened with the form's str_select: plate (is_chepaino_kx),
// owner (is_chezhuname_kx) and order number (ls_ywcode, the header's jsd_id). It lists the parts in
// stock; the user checks the parts to issue and types each quantity. 确定 stores, in one unit of
// work, a parts line of the order (vn_qxqp_car_repair_part, numbered after its last line, priced at
// the stock's sale price) and an issue row (VN_qxqp_repair_lingliao_detail, by the signed-in
// operator, now) for each part, on the order as the form read it (its change counter), and closes with "M" so that the form reads its parts again; 取消
// closes with "". Nothing is stored for an order that is not stored (or was deleted meanwhile) or
// is approved or settled, for a quantity that is not above 0, or when a statement or the COMMIT fails.
#include <string>

#include "appcore/globals/structures.h"
#include "baselib/w_pick_list.h"

class w_wtd_repair_wxll_main_kx : public w_pick_list {
  FORMS_CLASS(w_wtd_repair_wxll_main_kx, w_pick_list)

 public:
  forms::statictext* st_order = nullptr;
  str_select istr_select;

  w_wtd_repair_wxll_main_kx();
  void on_open() override;
  void of_ok() override;
  void of_cancel() override;
  bool of_can_check(long row) override { return true; }

  // Stores the checked parts: 1, or -1 (a message has been shown, nothing is stored).
  int of_save();
  // Whether the stored order is approved, which no part may be issued into: "该单据已经审核，不能
  // 领料!" (or the database's error) has been shown then. The form asks before it opens the window.
  static bool refuses_approved(forms::transaction& t, const std::string& order);
};
