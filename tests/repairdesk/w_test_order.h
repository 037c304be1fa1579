#pragma once
// A test order form on the order forms' ancestor and the core: a quick-repair order (W numbers,
// member pricing, catalogue parts by name and 规格, card services on top of the items) in
// the forms' own DataWindow objects. It exists only for the tests, which drive it as a person would.
#include <string>

#include "appcore/globals/structures.h"
#include "baselib/u_dw.h"
#include "baselib/w_public_window.h"
#include "forms/ui/controls.h"
#include "forms/ui/tab.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/order_grids.h"

class w_test_order : public w_public_window {
  FORMS_CLASS(w_test_order, w_public_window)

 public:
  u_dw* dw_1 = nullptr;
  forms::tab* tab_1 = nullptr;
  u_dw *dw_2 = nullptr, *dw_3 = nullptr, *dw_4 = nullptr, *dw_6 = nullptr, *dw_7 = nullptr, *dw_5 = nullptr;
  forms::datawindow* dw_8 = nullptr;
  forms::dropdownlistbox* ddlb_1 = nullptr;
  forms::commandbutton* cb_6 = nullptr;  // "..." books the card's services
  forms::commandbutton* cb_7 = nullptr;  // "放行条"
  forms::commandbutton* cb_select = nullptr;

  orderform::order_grids g;
  str_select istr_select;
  std::string is_yw_code;
  orderform::dispatch_mode mode;

  w_test_order();
  void on_open() override;

  long ue_insert() override;
  long ue_save(forms::value abswitch) override;
  long ue_find() override;
  long ue_print() override;
  long ue_sum() override;
  long ue_delete() override;
  long ue_wxpjadd();
  long ue_insertdw2();
};
