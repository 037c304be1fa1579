#pragma once
// "预约报价单统计" (function 0220): the quotations, each with the work order made of it, and
// "转为委托单", which opens the reception form on the current quotation; the list is read again
// when the form closes, so a saved conversion shows its order number.
#include "baselib/u_dw.h"
#include "forms/ui/controls.h"
#include "forms/ui/window.h"

class w_repair_car_yuyue : public forms::window {
  FORMS_CLASS(w_repair_car_yuyue, forms::window)

 public:
  u_dw* dw_1 = nullptr;                  // the quotations
  forms::commandbutton* cb_2 = nullptr;  // 转为委托单
  forms::commandbutton* cb_1 = nullptr;  // 关闭(&C)

  w_repair_car_yuyue();
  void on_open() override;

  // 转为委托单: 1 the form was opened on the current quotation, 0 without one.
  int of_convert();
};
