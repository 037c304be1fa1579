"""Checks of a stale window asking for parts for an order approved on another workstation: refused
with the text that says to read the order again or with the approved order's refusal, before the
parts window opens; nothing issued, the order's lines and receivable as the approval left them;
after 查询单据 the approved order's refusal."""

from two_workstations_common import CHANGED, ORDER

APPROVED = ["messagebox", "提示", "该单据已经审核，不能领料!"]


def check(run):
    run.expect_in_order([["note", "A shows the order"], ["messagebox", "提示！", "已审核成功"],
                         ["note", "A approved the order"]])
    second = run.second
    second.expect_in_order([["note", "B shows the order"], ["note", "B's requisition was refused"],
                            ["note", "B read the order again"], APPROVED, ["note", "B's second requisition was refused"]])
    notes = [i for i, l in enumerate(second.log) if l[:1] == ["note"]]
    first_refusal = [l[:3] for l in second.log[notes[1] + 1:notes[2]]] if len(notes) > 2 else []
    run.expect(CHANGED in first_refusal or APPROVED in first_refusal,
               "the stale window's requisition was refused: %r" % (first_refusal,))
    run.expect(second.count(["open", "w_wtd_repair_wxll_main_kx"]) == 0, "the parts window never opened")
    run.failures += second.failures
    issued = run.query("SELECT count(*) FROM VN_qxqp_repair_lingliao_detail WHERE yw_code = ?", (ORDER,))
    run.expect(str(issued[0][0]) == "0", "nothing issued: %r" % (issued,))
    header = run.query("SELECT sh, cast(ysje as varchar(20)), revision FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?",
                       (ORDER,))
    sh, ysje, revision = (str(v) for v in header[0])
    run.expect(sh == "1", "the order is approved: %r" % (header,))
    run.expect(revision == "1", "the approval was the only write: %r" % (header,))
    ledger = run.query("SELECT cast(ysje as varchar(20)) FROM VN_qxqp_repair_jiesuan_main WHERE yw_code = ?", (ORDER,))
    run.expect(len(ledger) == 1 and float(ledger[0][0]) == float(ysje), "one receivable of the stored amount: %r / %r"
               % (ledger, ysje))
    run.expect(run.database_takes_a_write_lock(), "no transaction left open")
