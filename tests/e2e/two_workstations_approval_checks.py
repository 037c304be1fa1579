"""Checks of a stale window on an order approved on another workstation: its save and its approval
refused with the text that says to read the order again, its line edit stored nowhere, one
receivable booked with the stored order's amount, and the approved order shown after 查询单据."""

from two_workstations_common import APPROVED, CHANGED, ORDER


def check(run):
    run.expect_in_order([["note", "A shows the order"], APPROVED,
                         ["note", "A approved the order"]])
    second = run.second
    second.expect_in_order([["note", "B shows the order"], CHANGED, ["note", "B's save was refused"], CHANGED,
                            ["note", "B's approval was refused"], ["note", "B read the order again"]])
    run.expect(second.count(APPROVED) == 0, "the stale window approved nothing")
    run.failures += second.failures
    header = run.query("SELECT sh, cast(ysje as varchar(20)), revision FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?",
                       (ORDER,))
    sh, ysje, revision = (str(v) for v in header[0])
    run.expect(sh == "1", "the order is approved: %r" % (header,))
    run.expect(revision == "1", "the approval was the only write: %r" % (header,))
    ledger = run.query("SELECT cast(ysje as varchar(20)), cast(coalesce(bcsk, 0) as varchar(20)) "
                       "FROM VN_qxqp_repair_jiesuan_main WHERE yw_code = ?", (ORDER,))
    run.expect(len(ledger) == 1 and float(ledger[0][0]) == float(ysje), "one receivable of the stored amount: %r / %r"
               % (ledger, ysje))
    lines = run.query("SELECT cast(xlf as varchar(20)) FROM VN_qxqp_wtd_repair_xiangmu WHERE yw_code = ?", (ORDER,))
    run.expect(all(float(l[0]) != 90 for l in lines), "the stale window's price is stored nowhere: %r" % (lines,))
    run.expect(run.database_takes_a_write_lock(), "no transaction left open")
