"""Checks of a run that stops at a failed step: the halt, and a database left as it was."""


def check(run):
    run.expect_in_order([
        ["open", "w_main_navig_mr"],
        ["open", "w_repair_car_yuyue", "预约报价单统计"],
        ["step", "16", "click", "w_repair_car_yuyue.cb_no_such_button"],
        ["script-failed", "16"],
    ])
    # Halting asks nothing: no exit question, the sheet is never closed by its own button.
    run.expect(run.count(["messagebox", "关闭系统"]) == 0, "no exit question on a halt")
    rows = run.query("SELECT fpassword, fstatus FROM ac_operator WHERE foperid = '0001'")
    run.expect(len(rows) == 1 and rows[0][0].startswith("$argon2id$") and rows[0][1] == "1",
               "operator 0001 unchanged: %r" % (rows,))
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
