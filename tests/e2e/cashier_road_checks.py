"""Checks of the cashier's road: the receiver typed after the open-order question, the one card use
of the stored order, none of the orders left unstored, and the order query opened after each way of
closing it."""


def check(run):
    run.expect_in_order([
        ["open", "w_repair_check_kx_hyjsd_jsd"],
        ["messagebox", "询问", "该车牌已经有1次报修未结算!是否继续报修 "],
        ["note", "the receiver typed after the question"],
        ["note", "the order and its card use are stored"],
        ["note", "a booked order replaced by a new one"],
        ["open", "w_wtd_repair_wtd_query_new"],
        ["close", "w_wtd_repair_wtd_query_new"],
        ["note", "the order query closed by Enter"],
        ["open", "w_wtd_repair_wtd_query_new"],
        ["close", "w_wtd_repair_wtd_query_new"],
        ["note", "the order query closed by Esc"],
        ["open", "w_wtd_repair_wtd_query_new"],
        ["note", "the order query opened again"],
        ["messagebox", "关闭", "保存所做的改变?"],
        ["close", "w_repair_check_kx_hyjsd_jsd"],
        ["note", "a booked order closed unsaved"],
    ])
    orders = run.query("SELECT yw_code, cx, cz, jcr, hykh FROM VN_qxqp_wtd_repair_main WHERE yw_code LIKE 'K%' "
                       "AND cp = ? AND yw_code NOT LIKE 'K20250103%'", ("川A12345",))
    run.expect(len(orders) == 1, "one new order of 川A12345: %r" % (orders,))
    if len(orders) != 1:
        return
    number, cx, cz, jcr, hykh = orders[0]
    # The text typed after 是 is the receiver; the model the customer brought stays.
    run.expect(jcr == "钱七" and cx == "大众朗逸" and cz == "张三", "the receiver typed after the question: %r" % (orders[0],))
    run.expect(hykh == "HY0001", "the card on the order: %r" % (hykh,))
    uses = run.query("SELECT hykb_kh, cz_id, xmbh FROM hykckxfmx ORDER BY id")
    run.expect(uses == [("HY0001", number, "X001")],
               "only the stored order's card use remains (the three left unstored gave theirs back): %r" % (uses,))
    for shot in ["01_new_order.png", "02_order_query.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
