"""Checks of the dispatch road: the windows in their order, the one box of the save, and the worker
stored on the order's first item line with the order's dispatch state."""


def check(run):
    run.expect_in_order([
        ["open", "w_main_navig_mr"],
        # The dispatch window asks for the order while it opens: it is logged once the query closed.
        ["open", "w_wtd_repair_wtd_query_new"],
        ["close", "w_wtd_repair_wtd_query_new"],
        ["open", "w_wtd_repair_pgd", "维修派工"],
        ["note", "the order is chosen"],
        ["messagebox", "提示", "派工保存成功！"],
        ["close", "w_wtd_repair_pgd"],
        ["close", "w_main_navig_mr"],
    ])
    rows = run.query("SELECT xh, xlg FROM VN_qxqp_wtd_repair_xiangmu WHERE yw_code = 'W202501020001' ORDER BY xh")
    run.expect(len(rows) >= 1 and rows[0][1] == "王师傅", "the worker on line 1: %r" % (rows,))
    rows = run.query("SELECT pgzt FROM VN_qxqp_wtd_repair_main WHERE jsd_id = 'W202501020001'")
    run.expect(len(rows) == 1 and str(rows[0][0]) == "1", "the order is dispatched: %r" % (rows,))
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_order_query.png", "02_dispatch.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
