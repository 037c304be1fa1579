"""Checks of the older frame's road: the frame the setting names, the reminders' actions as the log
shows them, the workbook and the PDF they wrote, and a database left as it was."""
import os
import zipfile


def check(run):
    run.expect_in_order([
        ["open", "w_login_mr"],
        # The frame's open event opens the map and the reminders: they are logged first.
        ["open", "w_mdi_child_mr", "系统导航图"],
        ["open", "w_xxtx_mr", "个人提醒"],
        ["open", "w_mdi_main_mr", "岱川汽车美容系统V7.0"],
        ["close", "w_login_mr"],
        ["messagebox", "提示", "导出成功，共 2 行。"],
        ["open", "w_sms_main_new"],
        ["close", "w_sms_main_new"],
        ["print", "d_hy_hykdqtx"],
        ["note", "the reminders are done"],
        ["open", "w_car_kucun_case_search", "库存查询"],
        ["messagebox", "睿岱川汽车美容管理系统V8.0", "请先关闭窗口----【库存查询】。"],
        ["messagebox", "关闭系统"],
        ["note", "the exit label was answered No"],
        ["messagebox", "关闭系统"],
        ["close", "w_mdi_main_mr"],
    ])
    run.expect(run.count(["open", "w_main_navig_mr"]) == 0, "the main frame never opened")
    run.expect(run.count(["messagebox", "关闭系统"]) == 2, "two exit questions")
    workbook = os.path.join(run.out, "卡到期提醒.xlsx")
    if run.expect(os.path.exists(workbook), "the workbook was written"):
        z = zipfile.ZipFile(workbook)
        text = z.read("xl/sharedStrings.xml").decode() + z.read("xl/worksheets/sheet1.xml").decode()
        for word in ["卡号", "手机号码", "HY0011", "HY0001", "13900000011"]:
            run.expect(word in text, "the workbook holds " + word)
    pdfs = [f for f in os.listdir(os.path.join(run.out, "print"))] if os.path.isdir(os.path.join(run.out, "print")) else []
    run.expect(any(f.startswith("d_hy_hykdqtx") and f.endswith(".pdf") for f in pdfs), "the preview's PDF: %r" % pdfs)
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_reminders.png", "02_sms.png", "03_stock.png", "04_map_parts.png", "05_sheet.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
