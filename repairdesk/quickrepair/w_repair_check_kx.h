#pragma once
// "快速修车" as the main menu opens it (function 0210): the quick-repair form under the window
// name the other order windows close after a dispatch.
#include "repairdesk/quickrepair/w_repair_check_mrkx.h"

class w_repair_check_kx : public w_repair_check_mrkx {
  FORMS_CLASS(w_repair_check_kx, w_repair_check_mrkx)

 public:
  w_repair_check_kx() = default;
};
