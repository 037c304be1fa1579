#pragma once
// The stock of one part: a read-only grid of stock rows for a supplier, a warehouse and a part,
// with a switch between the caller's warehouse (当前仓库) and all warehouses (所有仓库), a print
// button and an exit button. Opened with a str_kccx as the object parameter.
#include "appcore/globals/structures.h"
#include "baselib/u_dw.h"
#include "baselib/win_respones_base.h"
#include "forms/ui/controls.h"

class w_help_kucun : public win_respones_base {
  FORMS_CLASS(w_help_kucun, win_respones_base)

 public:
  str_kccx istr_kccx;

  u_dw* dw_1 = nullptr;
  forms::commandbutton* cb_1 = nullptr;
  forms::picture* p_1 = nullptr;
  forms::radiobutton* rb_1 = nullptr;
  forms::radiobutton* rb_2 = nullptr;
  forms::commandbutton* cb_2 = nullptr;
  forms::picture* p_2 = nullptr;

  w_help_kucun();
  void on_open() override;
  void ue_open() override;
};
