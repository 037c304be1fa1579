#pragma once
// The message pop-up: the message page the online check found (is_minimessageurl).
#include "baselib/w_update_notice.h"

class w_vnkmessage : public w_update_notice {
  FORMS_CLASS(w_vnkmessage, w_update_notice)

 public:
  w_vnkmessage();
  void on_open() override;
};
