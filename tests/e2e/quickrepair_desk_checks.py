"""Checks of the quick-repair desk: the refusals, the walk-in registered with its code, the demo
order deleted whole, the finished order kept, the close question."""
import datetime


def one(rows):
    return str(rows[0][0]) if rows else None


def check(run):
    run.expect_in_order([
        ["open", "w_repair_check_kx"],
        ["messagebox", "提示", "请先录入维修客户信息!"],
        ["messagebox", "提示", "单号为空不能删除"],
        ["messagebox", "提示信息", "新增加客户自动添加到客户信息中吗?"],
        ["note", "the walk-in is saved"],
        ["messagebox", "提示", "数据删除成功"],
        ["messagebox", "提示", "该条记录已经完工不能删除"],
        ["messagebox", "关闭", "保存所做的改变?"],
        ["messagebox", "关闭", "保存所做的改变?"],
        ["close", "w_repair_check_kx"],
    ])
    day = datetime.date.today()
    code = "KH-" + day.strftime("%y%m%d") + "-0001-0001"
    customers = run.query("SELECT customer_id, 录入人, cz FROM BA_qxqp_repair_repaircustomer_info WHERE mc = ?",
                          ("川A88888",))
    run.expect(customers == [(code, "0001", "孙八")], "the walk-in as %s: %r" % (code, customers))
    number = "W" + day.strftime("%Y%m%d") + "0001"
    order = run.query("SELECT cp, cx FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?", (number,))
    run.expect(order == [("川A88888", "别克君威")], "the walk-in's order %s: %r" % (number, order))
    oil = run.query("SELECT ssje FROM VN_qxqp_wtd_repair_xiangmu WHERE yw_code = ? AND xlxm = ?", (number, "更换机油"))
    run.expect(len(oil) == 1 and float(oil[0][0]) == 50.0, "更换机油 at 50 after the card's order: %r" % (oil,))
    uses = run.query("SELECT count(*) FROM hykckxfmx")
    run.expect(one(uses) == "0", "the card's order was never saved: no card use stored: %r" % (uses,))
    for table in ["VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "VN_qxqp_wtd_repair_otherfree",
                  "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian", "VN_qxqp_wtd_repair_pic"]:
        left = run.query("SELECT count(*) FROM " + table + " WHERE yw_code = ?", ("W202412280001",))
        run.expect(one(left) == "0", "the demo order is gone from %s: %r" % (table, left))
    kept = run.query("SELECT count(*) FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?", ("W202501020001",))
    run.expect(one(kept) == "1", "the finished order is kept")
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    run.expect(run.screenshot("01_found_order.png"), "screenshot of the found order")
