"""Checks of the check-out road: the paid order's quantity, totals, marks and state, its follow-up
and car-out day, its remark stored on closing; the order booked on account without marks; the
deleted order gone from every table; the printed PDFs and the pictures."""
import glob
import os


def one(rows):
    return rows[0][0] if rows else None


def check(run):
    run.expect_in_order([
        ["note", "the home sheet is up"],
        ["open", "w_wtd_repair_wtd_query_new_jsd"],
        ["open", "w_repair_check_jsd_mr"],
        ["note", "W202501020001 is open"],
        ["messagebox", "正在存盘...", "存盘成功!"],
        ["open", "w_repair_check_jsd_fukuan"],
        ["messagebox", "正在存盘...", "存盘成功!"],
        ["messagebox", "询问", "是否导入维修跟踪信息？"],
        ["messagebox", "提示", "已审核，数据不能再调整"],
        ["messagebox", "提示", "已反审核"],
        ["messagebox", "提示", "已入账单据不允许再次入账"],
        ["open", "win_report_choose_ckdj"],
        ["messagebox", "正在关闭...", "保存所做的改变吗?"],
        ["close", "w_repair_check_jsd_mr"],
        ["note", "W202501030001 is on account"],
        ["messagebox", "删除确认...", "真的要删除这条委托单吗?"],
        ["note", "W202501030002 is deleted"],
        ["open", "w_repair_check_jsd"],
        ["open", "w_repair_check_jsd_bx"],
        ["note", "the claim receipt left the form open"],
        ["close", "w_repair_check_jsd"],
        ["close", "w_main_navig_mr"],
    ])
    run.expect(run.count(["messagebox", "正在存盘...", "存盘失败，请稍后再存!"]) == 0, "no save failed")
    part = run.query("SELECT sl, je FROM vn_qxqp_car_repair_part WHERE yw_code = ?", ("W202501020001",))
    run.expect(len(part) == 1 and float(part[0][0]) == 2 and float(part[0][1]) == 360, "the oil line: %r" % (part,))
    head = run.query("SELECT zje, ysje, djzt, jsfs, cc_date FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?",
                     ("W202501020001",))
    run.expect(len(head) == 1, "the order is there: %r" % (head,))
    if head:
        zje, ysje, djzt, jsfs, cc_date = head[0]
        run.expect(float(zje) == 410 and float(ysje) == 410, "the totals: %r" % (head[0],))
        run.expect(djzt == "完工已结算" and jsfs == "付讫", "paid in full: %r" % (head[0],))
        run.expect(bool(cc_date), "the day the car left is stored")
    marks = run.query("SELECT jz_bj FROM VN_qxqp_wtd_repair_xiangmu WHERE yw_code = ?", ("W202501020001",))
    run.expect(marks == [("R",)], "the item is posted: %r" % (marks,))
    follow = run.query("SELECT gz_date FROM VN_qxqp_repair_shouhou_service WHERE by_2 = ?", ("W202501020001",))
    run.expect(len(follow) == 1 and str(follow[0][0]).startswith("2025-04-02"), "one follow-up due 2025-04-02: %r" % (follow,))
    remark = run.query("SELECT nr2 FROM VN_qxqp_wtd_beizhu WHERE yw_code = ?", ("W202501020001",))
    run.expect(remark == [("旧滤芯已交车主",)], "the remark is stored: %r" % (remark,))
    account = run.query("SELECT jsfs, djzt FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?", ("W202501030001",))
    run.expect(account == [("挂帐", "完工未结算")], "W202501030001 on account: %r" % (account,))
    unmarked = run.query("SELECT count(*) FROM VN_qxqp_wtd_repair_xiangmu WHERE yw_code = ? AND jz_bj = 'R'",
                         ("W202501030001",))
    run.expect(str(one(unmarked)) == "0", "no marks on account: %r" % (unmarked,))
    for table in ["VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part",
                  "VN_qxqp_wtd_repair_otherfree", "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian",
                  "VN_qxqp_wtd_repair_pic"]:
        left = run.query("SELECT count(*) FROM " + table + " WHERE yw_code = ?", ("W202501030002",))
        run.expect(str(one(left)) == "0", "W202501030002 gone from %s: %r" % (table, left))
    scratch = run.query("SELECT count(*) FROM VN_qxqp_wtd_repair_main WHERE yw_code NOT LIKE 'W%' AND yw_code NOT LIKE 'K%'")
    run.expect(str(one(scratch)) == "0", "no scratch order stored: %r" % (scratch,))
    pdfs = glob.glob(os.path.join(run.out, "print", "*.pdf"))
    run.expect(len(pdfs) == 2, "the sheet and the pass printed: %r" % (pdfs,))
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_lookup.png", "02_items.png", "03_parts.png", "04_payment.png", "05_paid.png", "06_locked.png",
                 "07_chooser.png", "08_paid_order.png", "09_claims.png", "10_after_claim.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
