#pragma once
// The part catalogue picker (opened with "M"): check the parts wanted, searched by code, name and
// 规格 (size and grade). It always hands back a str_select: s_code holds the catalogue codes
// (配件编码) in the order they were checked, empty when nothing was picked or on 取消.
#include "baselib/w_pick_list.h"

class w_car_part_select_jcsp : public w_pick_list {
  FORMS_CLASS(w_car_part_select_jcsp, w_pick_list)

 public:
  w_car_part_select_jcsp();
  void on_open() override;
  void of_ok() override;
  void of_cancel() override;
};

// The stock picker (opened with "M"): the same over the parts in stock (VN_qxqp_qipei_KC_kucun_main),
// handing back their pjbm.
class w_type_query : public w_car_part_select_jcsp {
  FORMS_CLASS(w_type_query, w_car_part_select_jcsp)

 public:
  w_type_query();
};
