#pragma once
// The twin of the main frame under another title; everything else as w_main_navig_mr.
#include "repairdesk/frame/w_main_navig_mr.h"

class w_main_navig : public w_main_navig_mr {
  FORMS_CLASS(w_main_navig, w_main_navig_mr)

 public:
  w_main_navig();
};
