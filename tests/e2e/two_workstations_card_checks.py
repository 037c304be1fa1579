"""Checks of a stale window booking a member card into an order another workstation approved and
received in full: the booking, the save and the approval's save refused with the text that says
to read the order again; no card use, no card line, the order's customer and its one paid
receivable as they were; after 查询单据 the booking does nothing and 反审核 is refused as the order
is paid."""

from two_workstations_common import APPROVED, CHANGED, ORDER

PAID = ["messagebox", "提示", "该单已经有付款记录，不能反审核，如要更改费用，请到财务管理客户费用中进行平账处理。"]


def check(run):
    run.expect_in_order([["note", "A shows the order"], APPROVED,
                         ["messagebox", "提示", "收款成功！"], ["note", "A approved and paid the order"]])
    second = run.second
    second.expect_in_order([["note", "B shows the order"], CHANGED, ["note", "B's card booking was refused"], CHANGED,
                            ["note", "B's save was refused"], CHANGED, ["note", "B's approval was refused"],
                            ["note", "B read the order again"],
                            ["note", "B's card booking did nothing"], PAID, ["note", "B's reversal was refused"]])
    run.expect(second.count(["open", "w_hygl_hyxx"]) == 1, "the card's services offered to the stale window only")
    run.expect(second.count(APPROVED) == 0, "the second workstation approved nothing")
    run.failures += second.failures
    header = run.query("SELECT sh, khcode, coalesce(hykh, ''), cast(ysje as varchar(20)), revision "
                       "FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?", (ORDER,))
    sh, khcode, hykh, ysje, revision = (str(v) for v in header[0])
    run.expect(sh == "1" and khcode == "QXKH-250103-0001-0001" and hykh == "",
               "approved, its customer as it was, no card: %r" % (header,))
    run.expect(revision == "2", "the approval and the receipt were the only writes: %r" % (header,))
    uses = run.query("SELECT count(*) FROM hykckxfmx WHERE cz_id = ?", (ORDER,))
    run.expect(str(uses[0][0]) == "0", "no card use: %r" % (uses,))
    lines = run.query("SELECT xlxm FROM VN_qxqp_wtd_repair_xiangmu WHERE yw_code = ?", (ORDER,))
    run.expect([l[0] for l in lines] == ["精致洗车"], "no card line: %r" % (lines,))
    ledger = run.query("SELECT khcode, cast(ysje as varchar(20)), cast(bcsk as varchar(20)) "
                       "FROM VN_qxqp_repair_jiesuan_main WHERE yw_code = ?", (ORDER,))
    run.expect(len(ledger) == 1 and ledger[0][0] == khcode and float(ledger[0][1]) == float(ysje) == 100
               and float(ledger[0][2]) == 100, "one receivable, received in full: %r" % (ledger,))
    run.expect(run.screenshot("second_card_read_again.png"), "the order read again was shown")
    run.expect(run.database_takes_a_write_lock(), "no transaction left open")
