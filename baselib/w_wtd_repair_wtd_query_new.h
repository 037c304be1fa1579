#pragma once
// The order query of the order forms: every stored order (number, plate, owner, model, date,
// order and payment state), searched by number, plate and owner. 确定 hands back a fresh str_select
// whose ls_code is the chosen order's yw_code; 取消, or 确定 with no row, hands back nothing. An
// order that another workstation deleted since the list was read is refused with a message and the
// list is read again.
#include <string>

#include "baselib/w_pick_list.h"

class w_wtd_repair_wtd_query_new : public w_pick_list {
  FORMS_CLASS(w_wtd_repair_wtd_query_new, w_pick_list)

 public:
  w_wtd_repair_wtd_query_new();
  void on_open() override;
  void of_ok() override;

 protected:
  // The table or view the list reads, for the check that the order is still stored.
  std::string is_table = "VN_qxqp_wtd_repair_main";
};

// The check-out form's order query: the same over qx_jsd_main, listing only orders not settled.
class w_wtd_repair_wtd_query_new_jsd : public w_wtd_repair_wtd_query_new {
  FORMS_CLASS(w_wtd_repair_wtd_query_new_jsd, w_wtd_repair_wtd_query_new)

 public:
  w_wtd_repair_wtd_query_new_jsd();
};
