"""Checks of the settlement road: the order, its walk-in customer, its receivable and follow-up, the
day the car left, and the two printed PDFs."""
import glob
import os


def check(run):
    run.expect_in_order([
        ["note", "the home sheet is up"],
        ["open", "w_repair_check_kx_hyjsd_jsd"],
        ["messagebox", "正在存盘..."],
        ["messagebox", "正在存盘...", "存盘成功!"],
        ["messagebox", "提示！", "已审核成功"],
        ["messagebox", "询问"],
        ["open", "win_report_choose_ckdj"],
        ["close", "w_repair_check_kx_hyjsd_jsd"],
        ["close", "w_main_navig_mr"],
    ])
    orders = run.query("SELECT yw_code, khcode, sh, djzt, cc_date FROM VN_qxqp_wtd_repair_main WHERE cp = ?",
                       ("川A99999",))
    run.expect(len(orders) == 1, "one order of 川A99999: %r" % (orders,))
    if len(orders) != 1:
        return
    number, code, sh, djzt, cc_date = orders[0]
    run.expect(str(sh) == "1" and djzt == "完工未结算", "the order is approved: %r" % (orders[0],))
    run.expect(bool(cc_date), "the day the car left is stored")
    customers = run.query("SELECT mc, 录入人 FROM BA_qxqp_repair_repaircustomer_info WHERE customer_id = ?", (code,))
    run.expect(code.startswith("QXKH-") and code.endswith("-0001-0001") and customers == [("川A99999", "0001")],
               "the walk-in registered as %s by 0001: %r" % (code, customers))
    ledger = run.query("SELECT count(*) FROM VN_qxqp_repair_jiesuan_main WHERE yw_code = ?", (number,))
    run.expect(ledger == [("1",)] or ledger == [(1,)], "one receivable: %r" % (ledger,))
    follow = run.query("SELECT count(*) FROM VN_qxqp_repair_shouhou_service WHERE by_2 = ?", (number,))
    run.expect(follow == [("1",)] or follow == [(1,)], "one follow-up: %r" % (follow,))
    pdfs = glob.glob(os.path.join(run.out, "print", "*.pdf"))
    run.expect(len(pdfs) == 2, "the sheet and the pass printed: %r" % (pdfs,))
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_settlement_order.png", "02_settlement_approved.png", "03_chooser.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
