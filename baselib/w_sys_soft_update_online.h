#pragma once
// The forced online update: a newer version must be installed; the button opens the update page.
#include "baselib/w_update_notice.h"

class w_sys_soft_update_online : public w_update_notice {
  FORMS_CLASS(w_sys_soft_update_online, w_update_notice)

 public:
  w_sys_soft_update_online();
  void on_open() override;
};
