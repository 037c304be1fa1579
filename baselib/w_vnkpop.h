#pragma once
// The news pop-up (also the menu's "今日睿岱川"): the news page the online check found (is_miniweburl).
#include "baselib/w_update_notice.h"

class w_vnkpop : public w_update_notice {
  FORMS_CLASS(w_vnkpop, w_update_notice)

 public:
  w_vnkpop();
  void on_open() override;
};
