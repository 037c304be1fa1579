#pragma once
// The check-out settlement form under the name the menus and the claim receipts use: the form as
// it is, nothing added.
#include "repairdesk/checkout/w_repair_check_jsd_mr.h"

class w_repair_check_jsd : public w_repair_check_jsd_mr {
  FORMS_CLASS(w_repair_check_jsd, w_repair_check_jsd_mr)
};
