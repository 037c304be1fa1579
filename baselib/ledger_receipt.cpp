/*
 * Reads an order's receivable row and adds a received amount to it without overwriting another
 * workstation's change. The row filled by find_ledger_row goes back into record_receipt, which
 * claims the order's change counter first and then updates the ledger, both in one unit of work.
 * The opener's copy of the counter moves on after the COMMIT, so a rollback leaves it matching the
 * database.
 */
#include "baselib/ledger_receipt.h"

#include "baselib/order_revision.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"

int find_ledger_row(forms::transaction& t, const std::string& yw_code, const std::string& khcode, ledger_row& out) {
  forms::query_result r;
  if (t.query("select id, coalesce(ysje, 0), coalesce(bcsk, 0), coalesce(wfje, 0) from VN_qxqp_repair_jiesuan_main "
              "where yw_code = :y and coalesce(khcode, '') = :k order by id",
              {{"y", yw_code}, {"k", khcode}}, r,
              {forms::value_type::longlong, forms::value_type::decimal, forms::value_type::decimal,
               forms::value_type::decimal}) != 0)
    return -1;
  if (r.rows.empty()) return 0;
  // Cents: a ledger written by an engine that subtracts in floating point may hold more places.
  out.id = r.rows[0][0].as_long();
  out.yw_code = yw_code;
  out.ysje = r.rows[0][1].as_decimal().round(2);
  out.bcsk = r.rows[0][2].as_decimal().round(2);
  out.wfje = r.rows[0][3].as_decimal().round(2);
  return 1;
}

receipt_result record_receipt(forms::transaction& t, const ledger_row& row, const forms::decimal& amount,
                              const std::shared_ptr<long long>& revision) {
  // An id of 0 is the default of a row that no read has filled; it ends here, before a unit of
  // work is begun.
  if (row.id == 0) return receipt_result::no_ledger;
  forms::unit_of_work uow(t);
  switch (claim_handed_revision(t, row.yw_code, revision)) {
    case revision_claim::taken:
      break;
    case revision_claim::changed:
      uow.rollback();
      return receipt_result::order_changed;
    case revision_claim::failed:
      uow.rollback();
      return receipt_result::failed;
  }
  // With bcsk read as 100.00 and an amount of 50.00, 150.00 is written only while the column still
  // equals 100.00. A null counts as 0, as it did in the read.
  if (t.execute("update VN_qxqp_repair_jiesuan_main set bcsk = :new where id = :id and coalesce(bcsk, 0) = cast(:old as numeric(14, 2))",
                {{"new", forms::value(row.bcsk + amount)}, {"id", forms::value(row.id)}, {"old", forms::value(row.bcsk)}}) !=
      0) {
    uow.rollback();
    return receipt_result::failed;
  }
  // The rollback also takes back the counter step claimed above.
  if (t.sqlnrows() != 1) {
    uow.rollback();
    return receipt_result::changed;
  }
  if (uow.commit() != 0) return receipt_result::failed;
  follow_handed_revision(revision);
  return receipt_result::stored;
}
