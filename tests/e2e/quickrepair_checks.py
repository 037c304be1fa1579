"""Checks of the quick-repair road: the order's number, customer, lines and totals as stored, the two
card uses, the requisitioned part, the audit, the posting, the car-out day and the printed PDFs."""
import datetime
import glob
import os


def one(rows):
    return str(rows[0][0]) if rows else None


def check(run):
    run.expect_in_order([
        ["note", "the home sheet is up"],
        ["open", "w_repair_check_mrkx"],
        ["note", "the customer is filled"],
        ["note", "the card's services are booked"],
        ["note", "the order is saved"],
        ["messagebox", "提示", "单据审核成功，您可以进行入账操作了"],
        ["messagebox", "询问", "是否导入维修跟踪信息？"],
        ["messagebox", "操作提示", "没有修改数据，不能保存！"],
        ["open", "w_repair_check_jsd_fukuan"],
        ["messagebox", "提示", "已反审核"],
        ["close", "w_main_navig_mr"],
    ])
    number = "W" + datetime.date.today().strftime("%Y%m%d") + "0001"
    orders = run.query("SELECT cp, cz, sh, djzt, jsfs, cc_date, hykh FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?",
                       (number,))
    run.expect(len(orders) == 1, "the order %s is stored: %r" % (number, orders))
    if len(orders) != 1:
        return
    cp, cz, sh, djzt, jsfs, cc_date, hykh = orders[0]
    run.expect((cp, cz, hykh) == ("川A12345", "张三", "HY0001"), "the card holder's order: %r" % (orders[0],))
    run.expect(str(sh) == "1" and djzt == "完工已结算" and jsfs == "已付清", "audited and paid: %r" % (orders[0],))
    run.expect(bool(cc_date), "the day the car left is stored")
    items = run.query("SELECT xlxm, wxgz, ssje FROM VN_qxqp_wtd_repair_xiangmu WHERE yw_code = ? ORDER BY xh, id",
                      (number,))
    names = sorted(r[0] for r in items)
    run.expect(names == sorted(["全车打蜡", "精致洗车", "更换机油"]), "the item lines: %r" % (items,))
    oil = [r for r in items if r[0] == "更换机油"]
    run.expect(oil and float(oil[0][2]) == 40.0, "更换机油 at 0.8: %r" % (oil,))
    uses = run.query("SELECT count(*) FROM hykckxfmx WHERE cz_id = ? AND czy = '演示员'", (number,))
    run.expect(one(uses) == "2", "two card uses by 演示员: %r" % (uses,))
    fees = run.query("SELECT fymc, je, cb, zk, ssje FROM VN_qxqp_wtd_repair_otherfree WHERE yw_code = ?", (number,))
    run.expect(len(fees) == 1 and fees[0][0] == "拖车费" and float(fees[0][4]) == 100.0, "the fee: %r" % (fees,))
    parts = run.query("SELECT pjbm, sl FROM vn_qxqp_car_repair_part WHERE yw_code = ?", (number,))
    run.expect(len(parts) >= 2, "the parts, the requisitioned one among them: %r" % (parts,))
    totals = run.query("SELECT zje, wxfzj, clfzj, fjfzj FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?", (number,))
    part_sum = run.query("SELECT sum(je) FROM vn_qxqp_car_repair_part WHERE yw_code = ?", (number,))
    run.expect(totals and float(totals[0][2]) == float(part_sum[0][0] or 0),
               "the stored part total is the lines' sum: %r %r" % (totals, part_sum))
    follow = run.query("SELECT count(*) FROM VN_qxqp_repair_shouhou_service WHERE by_2 = ?", (number,))
    run.expect(one(follow) == "1", "one follow-up: %r" % (follow,))
    pdfs = glob.glob(os.path.join(run.out, "print", "*.pdf"))
    run.expect(len(pdfs) == 2, "the sheet and the pass printed: %r" % (pdfs,))
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_blank_order.png", "03_items.png", "05b_line_deleted.png", "06_saved.png", "08_audited.png", "09_payment.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
