"""Checks of a stale window approving an order another workstation stored at a new amount: its
approval refused with the text that says to read the order again, no receivable booked from its
copy; after 查询单据 its approval books one receivable of the stored order's amount, 200.05, of which
200 is received and then the 0.05 the receipt window offers (cents, on both engines)."""

from two_workstations_common import APPROVED, CHANGED, ORDER, SAVED

RECEIVED = ["messagebox", "提示", "收款成功！"]


def check(run):
    run.expect_in_order([["note", "A shows the order"], SAVED, ["note", "A saved the price"]])
    run.expect(run.count(CHANGED) == 0, "the first workstation was never refused")
    second = run.second
    second.expect_in_order([["note", "B shows the order"], CHANGED, ["note", "B's approval was refused"],
                            ["note", "B read the order again"], APPROVED, ["note", "B approved the order"],
                            RECEIVED, RECEIVED, ["note", "B received the order's amount"]])
    run.expect(second.count(APPROVED) == 1 and second.count(CHANGED) == 1, "one refusal, one approval")
    run.failures += second.failures
    header = run.query("SELECT sh, cast(zje as varchar(20)), cast(ysje as varchar(20)), revision "
                       "FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?", (ORDER,))
    sh, zje, ysje, revision = (str(v) for v in header[0])
    run.expect(sh == "1" and round(float(zje), 2) == round(float(ysje), 2) == 200.05, "approved at the stored 200.05: %r" % (header,))
    run.expect(revision == "4", "the first's save, the second's approval and its two receipts stored: %r" % (header,))
    ledger = run.query("SELECT cast(ysje as varchar(20)), cast(bcfse as varchar(20)), cast(bcsk as varchar(20)), "
                       "cast(wfje as varchar(20)) FROM VN_qxqp_repair_jiesuan_main WHERE yw_code = ?", (ORDER,))
    run.expect(len(ledger) == 1 and [round(float(v), 2) for v in ledger[0]] == [200.05, 200.05, 200.05, 0],
               "one receivable of the stored order, received in full: %r" % (ledger,))
    run.expect(run.screenshot("second_amount_read_again.png") and run.screenshot("second_amount_still_owed.png"),
               "the order read again and the amount still owed were shown")
    run.expect(run.database_takes_a_write_lock(), "no transaction left open")
