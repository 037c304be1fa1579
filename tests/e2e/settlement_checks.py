"""Checks of the settlement form's road: the form and its questions as the log shows them, and the
order it stored (header, customer, line) in one piece, the database left unlocked."""


def check(run):
    run.expect_in_order([
        ["open", "w_main_navig_mr"],
        ["open", "w_repair_check_kx_hyjsd_jsd", "会员刷卡消费"],
        ["note", "a blank order"],
        ["messagebox", "询问", "该车牌已经有1次报修未结算!是否继续报修 "],
        ["note", "the customer is filled in"],
        ["messagebox", "正在存盘..."],
        ["messagebox", "正在存盘...", "存盘成功!"],
        ["note", "the order is saved"],
        ["close", "w_repair_check_kx_hyjsd_jsd"],
        ["messagebox", "关闭系统"],
        ["close", "w_main_navig_mr"],
    ])
    # No other box: the form's close question is not asked after the save.
    run.expect(run.count(["messagebox"]) == 4, "four message boxes: %r" % (run.lines(["messagebox"]),))
    orders = run.query("SELECT yw_code, jsd_id, cp, cz, khcode, djzt, sh FROM VN_qxqp_wtd_repair_main "
                       "WHERE jsd_id LIKE 'K%' AND cp = '川A12345'")
    if run.expect(len(orders) == 1, "one new K order of 川A12345: %r" % (orders,)):
        yw_code, jsd_id, cp, cz, khcode, djzt, sh = orders[0]
        run.expect(yw_code == jsd_id and len(jsd_id) == 19, "the order's number: %r" % (orders[0],))
        run.expect(cz == "张三" and khcode == "KH-250101-0001-0001", "the customer filled in: %r" % (orders[0],))
        run.expect(djzt == "未结算" and str(sh) in ("0", "None", ""), "saved, not approved: %r" % (orders[0],))
        lines = run.query("SELECT xlxm FROM VN_qxqp_wtd_repair_xiangmu WHERE yw_code = ?", (yw_code,))
        run.expect([l[0] for l in lines] == ["精致洗车"], "its service line: %r" % (lines,))
    # The customer was known: no customer record was added.
    customers = run.query("SELECT count(*) FROM BA_qxqp_repair_repaircustomer_info WHERE mc = '川A12345'")
    run.expect(str(customers[0][0]) == "1", "the customer stays one: %r" % (customers,))
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_blank_order.png", "02_customer_filled.png", "03_saved.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
