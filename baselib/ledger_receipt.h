#pragma once
// Money received against an order's receivable: the ledger row of VN_qxqp_repair_jiesuan_main for
// (yw_code, khcode) gets the amount added to bcsk (its unpaid amount wfje follows by itself), in
// one unit of work whose UPDATE and COMMIT are tested. The payment and the receipt windows share it.
#include <optional>
#include <string>

#include "forms/core/decimal.h"

namespace forms {
class transaction;
}

struct ledger_row {
  long long id = 0;
  forms::decimal ysje, bcsk, wfje;
};

// The order's ledger row (the first, should there be several): 1 found, 0 none, -1 the read failed.
int find_ledger_row(forms::transaction& t, const std::string& yw_code, const std::string& khcode, ledger_row& out);

enum class receipt_result {
  stored,      // the amount is in bcsk
  no_ledger,   // the order has no ledger row: nothing to record
  changed,     // another workstation changed the row since it was read: nothing stored
  failed,      // a statement or the COMMIT failed: rolled back, sqlca's status says why
};
// Adds `amount` to bcsk of the row as read (`row`); `changed` when bcsk is no longer what was read.
receipt_result record_receipt(forms::transaction& t, const ledger_row& row, const forms::decimal& amount);
