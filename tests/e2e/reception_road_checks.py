"""Checks of the reception road: the first order with its picked customer and item, the second with
its new customer, the finished order kept, the old order deleted with its rows (its picture files
kept), the unsaved edit lost, the quotation converted twice and marked with the last order, the
printed work orders."""
import glob
import os


def one(rows):
    return rows[0][0] if rows and rows[0] else None


def check(run):
    run.expect_in_order([
        ["note", "the home sheet is up"],
        ["open", "w_repair_check_mr"],
        ["open", "w_bus_sel"],
        ["note", "an item is typed"],
        ["messagebox", "正在存盘..."],
        ["messagebox", "提示", "存盘成功!"],
        ["note", "the first order is saved"],
        ["open", "win_report_choose_ckdj"],
        ["messagebox", "提示信息", "新增加客户自动添加到客户信息中吗?"],
        ["messagebox", "正在存盘..."],
        ["open", "win_report_choose_ckdj"],
        ["note", "the second order is saved and printed"],
        ["messagebox", "提示", "该条记录已经完工不能删除"],
        ["note", "the finished order is kept"],
        ["messagebox", "删除确认..."],
        ["messagebox", "提示", "数据删除成功"],
        ["note", "the old order is deleted"],
        ["messagebox", "温馨提示", "请填写委托单保存后再进行派工"],
        ["open", "w_repair_check_fwls"],
        ["messagebox", "关闭"],
        ["messagebox", "关闭"],
        ["close", "w_repair_check_mr"],
        ["open", "w_repair_car_yuyue"],
        ["open", "w_repair_check_mr"],
        ["note", "the quotation is converted"],
        ["close", "w_main_navig_mr"],
    ])
    # One chooser per print run: the toolbar's 打印 and the save's Yes.
    run.expect(run.count(["open", "win_report_choose_ckdj"]) == 2, "two print runs, one chooser each")
    first = run.query("SELECT yw_code, cz, djzt FROM VN_qxqp_wtd_repair_main WHERE cp = ? AND yw_code > ? "
                      "ORDER BY yw_code", ("川A12345", "W20250103"))
    run.expect(len(first) >= 1, "orders of 川A12345 stored: %r" % (first,))
    if first:
        number = first[0][0]
        items = run.query("SELECT xlxm FROM VN_qxqp_wtd_repair_xiangmu WHERE yw_code = ?", (number,))
        run.expect(("精致洗车",) in items, "the first order's item: %r" % (items,))
        run.expect(first[0][1] == "张三" and first[0][2] == "未结算", "the picked customer: %r" % (first[0],))
    second = run.query("SELECT yw_code, cx FROM VN_qxqp_wtd_repair_main WHERE cp = ?", ("川A88888",))
    run.expect(len(second) == 1 and second[0][1] == "别克君威", "the second order: %r" % (second,))
    customer = run.query("SELECT customer_id, 录入人 FROM BA_qxqp_repair_repaircustomer_info WHERE mc = ?", ("川A88888",))
    run.expect(len(customer) == 1 and customer[0][0].startswith("KH-") and customer[0][0].endswith("-0001-0001")
               and customer[0][1] == "0001", "the new customer: %r" % (customer,))
    run.expect(len(run.query("SELECT yw_code FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?", ("W202501020001",))) == 1,
               "the finished order is kept")
    for table in ["VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part",
                  "VN_qxqp_wtd_repair_otherfree", "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian",
                  "VN_qxqp_wtd_repair_pic"]:
        left = run.query("SELECT count(*) FROM " + table + " WHERE yw_code = ?", ("W202412290001",))
        run.expect(str(one(left)) == "0", "the old order's rows of %s are gone: %r" % (table, left))
    for picture in ["demo_front.jpg", "demo_side.bmp"]:
        run.expect(os.path.exists(os.path.join(run.shop, "carpics", picture)), "the picture file %s is kept" % picture)
    run.expect(not run.query("SELECT yw_code FROM VN_qxqp_wtd_repair_main WHERE cz = ?", ("未保存的车主",)),
               "the edit answered No is not stored")
    mark = one(run.query("SELECT jsd_id FROM VN_qxqp_bjd_repair_main WHERE yw_code = ?", ("BJ202501030001",)))
    converted = run.query("SELECT yw_code FROM VN_qxqp_wtd_repair_main WHERE cp = ? AND xllb = ? AND yw_code > ? "
                          "ORDER BY yw_code", ("川A12345", "常规保养", "W20250103"))
    run.expect(len(converted) >= 2 and mark == converted[-1][0],
               "the quotation converted twice, marked with the last order: %r %r" % (mark, converted))
    pdfs = glob.glob(os.path.join(run.out, "print", "*.pdf"))
    run.expect(len(pdfs) == 2, "two work orders printed: %r" % (pdfs,))
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_blank_order.png", "02_chooser.png", "03_converted_quotation.png", "04_quotations.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
