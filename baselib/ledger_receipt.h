#pragma once
// Money received against an order's receivable: the ledger row of VN_qxqp_repair_jiesuan_main for
// (yw_code, khcode) gets the amount added to bcsk (its unpaid amount wfje follows by itself), in
// one unit of work whose UPDATE and COMMIT are tested. The payment and the receipt windows share it.
#include <memory>
#include <optional>
#include <string>

#include "forms/core/decimal.h"

namespace forms {
class transaction;
}

struct ledger_row {
  long long id = 0;
  std::string yw_code;
  forms::decimal ysje, bcsk, wfje;
};

// The order's ledger row (the first, should there be several): 1 found, 0 none, -1 the read failed.
int find_ledger_row(forms::transaction& t, const std::string& yw_code, const std::string& khcode, ledger_row& out);

enum class receipt_result {
  stored,      // the amount is in bcsk
  no_ledger,   // the order has no ledger row: nothing to record
  changed,     // another workstation changed the row since it was read: nothing stored
  order_changed,  // the order was written since its window read it (`revision`): nothing stored
  failed,      // a statement or the COMMIT failed: rolled back, sqlca's status says why
};
// Adds `amount` to bcsk of the row as read (`row`); `changed` when bcsk is no longer what was read.
// The order's change counter moves on in the same unit: compared with `revision` when the order's
// window handed one (which then follows), without comparing otherwise.
receipt_result record_receipt(forms::transaction& t, const ledger_row& row, const forms::decimal& amount,
                              const std::shared_ptr<long long>& revision = nullptr);
