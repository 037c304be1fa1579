#pragma once
// The claim windows: an order's insurance claim (bx_lp) and warranty claim (sb_sp) as its claims row
// holds them, with the plate, owner and settlement time. Opened with an order number they show
// that order; opened without one (from the menu) every order with such a claim, with the totals.
//   w_repair_check_jsd_bx  保险理赔结算 (insurance claims)
//   w_repair_check_jsd_sp  三包索赔结算 (warranty claims)
//   w_repair_check_jsd_fb  保险与索赔结算 (both)
#include "baselib/w_query_list.h"

class w_repair_check_jsd_claims : public w_query_list {
  FORMS_CLASS(w_repair_check_jsd_claims, w_query_list)

 protected:
  // The filter that keeps the orders with a claim of the window's kind, when no order is given.
  explicit w_repair_check_jsd_claims(const char* title, const char* claimed);
  long of_retrieve() override;

 private:
  const char* claimed_;
};

class w_repair_check_jsd_bx : public w_repair_check_jsd_claims {
  FORMS_CLASS(w_repair_check_jsd_bx, w_repair_check_jsd_claims)

 public:
  w_repair_check_jsd_bx();
};

class w_repair_check_jsd_sp : public w_repair_check_jsd_claims {
  FORMS_CLASS(w_repair_check_jsd_sp, w_repair_check_jsd_claims)

 public:
  w_repair_check_jsd_sp();
};

class w_repair_check_jsd_fb : public w_repair_check_jsd_claims {
  FORMS_CLASS(w_repair_check_jsd_fb, w_repair_check_jsd_claims)

 public:
  w_repair_check_jsd_fb();
};
