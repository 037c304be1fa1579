"""Checks of the settlement form's scenario: the questions, refusals and messages in their order, the
deleted order gone with every row of it, the other orders and customers as they were."""

ORDER = "K202501031000000000"


def check(run):
    run.expect_in_order([
        ["open", "w_repair_check_kx_hyjsd_jsd", "会员刷卡消费"],
        ["messagebox", "询问", "客户已经有200元欠款未付!是否继续报修 "],
        ["note", "the debt refused the plate"],
        ["messagebox", "询问", "该车牌在客户基本资料中有2条记录!是否手动选择客户信息 "],
        ["open", "w_bus_sel"],
        ["close", "w_bus_sel"],
        ["note", "nobody chosen"],
        ["note", "an unknown plate"],
        ["open", "w_bus_sel"],
        ["close", "w_bus_sel"],
        ["messagebox", "提示", "单号为空不能删除"],
        ["messagebox", "提示", "车型不能为空"],
        ["messagebox", "提示", "该单是新增加的单号，未保存数据，不用删除"],
        ["note", "the new order was not deleted"],
        ["open", "w_wtd_repair_wtd_query_new"],
        ["note", "the approved order is shown"],
        ["messagebox", "提示", "数据删除成功"],
        ["note", "the stored order is deleted"],
        ["close", "w_repair_check_kx_hyjsd_jsd"],
        ["close", "w_main_navig_mr"],
    ])
    between = [l for l in run.log if l[:1] == ["messagebox"]]
    run.expect(not any(l[1:2] == ["询问"] and "川A99999" in "".join(l) for l in between), "no question on an unknown plate")
    for table in ["VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "VN_qxqp_wtd_repair_otherfree",
                  "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian", "VN_qxqp_wtd_repair_pic"]:
        rows = run.query("SELECT count(*) FROM %s WHERE yw_code = ?" % table, (ORDER,))
        run.expect(str(rows[0][0]) == "0", "%s holds no row of the deleted order: %r" % (table, rows))
    # The approved order and the other unapproved one stay; nothing new was stored.
    kept = run.query("SELECT yw_code FROM VN_qxqp_wtd_repair_main WHERE yw_code IN ('W202501020001', "
                     "'K202501031100000000') ORDER BY yw_code")
    run.expect([k[0] for k in kept] == ["K202501031100000000", "W202501020001"], "the other orders stay: %r" % (kept,))
    new = run.query("SELECT count(*) FROM VN_qxqp_wtd_repair_main WHERE cx = '五菱宏光' OR cp IN ('川A99999', '川A66666')")
    run.expect(str(new[0][0]) == "0", "the unsaved changes were not stored: %r" % (new,))
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_customer_picker.png", "02_approved_order.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
