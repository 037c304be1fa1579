#pragma once
// The customer picker of the order forms (opened with "S"): the customer register (which is also
// what fb_xskh shows), searched by plate, owner, customer code, pinyin code and phone. 确定 hands
// back a str_select whose s_code[1] is the chosen customer_id; 取消 hands back nothing. A customer
// deleted meanwhile is refused with a message and the list is read again.
#include "baselib/w_pick_list.h"

class w_bus_sel : public w_pick_list {
  FORMS_CLASS(w_bus_sel, w_pick_list)

 public:
  w_bus_sel();
  void on_open() override;
  void of_ok() override;
};
