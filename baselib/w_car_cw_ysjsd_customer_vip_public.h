#pragma once
// Receiving money against an approved order's receivable, opened with a st_fk (order number,
// customer, amount, plate, payment state, customer code). It shows the receivable of the ledger
// row (amount due, received so far, unpaid); 收款 adds the amount typed (above 0, at most what is
// unpaid) to its bcsk in one unit of work and shows the new figures; 退出 closes. Nothing is handed
// back. Without a receivable, or when it changed on another workstation meanwhile, nothing is
// stored and a message says why.
#include "appcore/globals/structures.h"
#include "baselib/ledger_receipt.h"
#include "baselib/w_response.h"
#include "forms/ui/controls.h"

class w_car_cw_ysjsd_customer_vip_public : public w_response {
  FORMS_CLASS(w_car_cw_ysjsd_customer_vip_public, w_response)

 public:
  forms::statictext *st_1, *st_order, *st_2, *st_ysje, *st_3, *st_bcsk, *st_4, *st_wfje, *st_5;
  forms::singlelineedit* sle_je;
  forms::commandbutton *cb_1, *cb_2;
  st_fk istr_fk;

  w_car_cw_ysjsd_customer_vip_public();
  void on_open() override;
  // 收款: 1 stored, -1 not (a message has been shown).
  int of_receive();

 private:
  // Reads the receivable again and shows it; false when the read failed.
  bool show_ledger();
  ledger_row row_;
  int found_ = 0;
};
