"""Checks of the server restart under a typed order: the first save failed with the form's
message, the second stored the whole order once, and the driver left no log of its own."""
import glob
import os
import re


def check(run):
    run.expect(run.cluster.restarted, "the server was restarted")
    run.expect_in_order([
        ["note", "the order is typed"],
        ["note", "the server is back"],
        ["messagebox", "正在存盘...", "存盘失败，请稍后再存!"],
        ["note", "the first save is over"],
        ["messagebox", "正在存盘...", "存盘成功!"],
        ["note", "the second save is over"],
        ["close", "w_repair_check_kx_hyjsd_jsd"],
    ])
    run.expect(run.count(["messagebox", "正在存盘...", "存盘失败，请稍后再存!"]) == 1,
               "one failed save: %r" % (run.lines(["messagebox"]),))
    orders = run.query("SELECT yw_code, cz, khcode FROM VN_qxqp_wtd_repair_main WHERE jsd_id LIKE 'K%' AND cp = '川A12345'")
    if run.expect(len(orders) == 1, "one new K order of 川A12345: %r" % (orders,)):
        yw_code, cz, khcode = orders[0]
        run.expect(cz == "张三" and khcode == "KH-250101-0001-0001", "the customer typed: %r" % (orders[0],))
        lines = run.query("SELECT xlxm FROM VN_qxqp_wtd_repair_xiangmu WHERE yw_code = ?", (yw_code,))
        run.expect([l[0] for l in lines] == ["精致洗车"], "the line typed before the restart: %r" % (lines,))
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    # The driver names its logs ..._<user><pid>.log: the program's pid whole, not the end of another's,
    # in a log written since the program started (an older process may have had the same pid).
    left = [f for f in glob.glob("/tmp/psqlodbc_*.log") + glob.glob("/tmp/mylog_*.log")
            if re.search(r"\D%d\.log$" % run.pid, f) and os.path.getmtime(f) >= run.started - 1]
    run.expect(not left, "the driver's logs are off: %r" % (left,))
    for shot in ["01_first_save.png", "02_second_save.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
