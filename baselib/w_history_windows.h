#pragma once
// The history and remark windows the order forms open:
//   w_wtdmx_yyfx (parameter: a plate)          the car's orders: dates, model, owner, category,
//                                              state and total
//   w_repair_check_fwls (parameter: a plate)   the car's repair history: every service item of its
//                                              orders, with amount and worker
//   w_wtdmx_gzfx (parameter: an order number)  the order's remark lines
//   w_wtd_bz (parameter "wtd")                 the remarks used on orders so far, as phrases to reuse
#include "baselib/w_query_list.h"

class w_wtdmx_yyfx : public w_query_list {
  FORMS_CLASS(w_wtdmx_yyfx, w_query_list)

 public:
  w_wtdmx_yyfx();
};

class w_repair_check_fwls : public w_query_list {
  FORMS_CLASS(w_repair_check_fwls, w_query_list)

 public:
  w_repair_check_fwls();
};

class w_wtdmx_gzfx : public w_query_list {
  FORMS_CLASS(w_wtdmx_gzfx, w_query_list)

 public:
  w_wtdmx_gzfx();
};

class w_wtd_bz : public w_query_list {
  FORMS_CLASS(w_wtd_bz, w_query_list)

 public:
  w_wtd_bz();

 protected:
  long of_retrieve() override;
};
