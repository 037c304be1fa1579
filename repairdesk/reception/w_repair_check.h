#pragma once
// "客户接待" as the main menu opens it (function 0201): the reception form under the window name
// the other order windows close after a dispatch.
#include "repairdesk/reception/w_repair_check_mr.h"

class w_repair_check : public w_repair_check_mr {
  FORMS_CLASS(w_repair_check, w_repair_check_mr)

 public:
  w_repair_check() = default;
};
