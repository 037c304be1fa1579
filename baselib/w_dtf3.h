#pragma once
// The online update window (also the menu's "在线升级"): the installed version and the update page.
#include "baselib/w_update_notice.h"

class w_dtf3 : public w_update_notice {
  FORMS_CLASS(w_dtf3, w_update_notice)

 public:
  w_dtf3();
  void on_open() override;
};
