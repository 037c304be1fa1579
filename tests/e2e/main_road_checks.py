"""Checks of the main road: what the log shows, and a database that the road left as it was."""


def check(run):
    run.expect_in_order([
        ["open", "w_splash_mr"],
        ["close", "w_splash_mr"],
        ["open", "w_login_mr", "睿岱川汽车美容快修系统V8.0-系统登录"],
        ["messagebox", "睿岱川汽车美容管理系统V8.0", "操作员代码或操作员密码错误，请核实!"],
        # The frame's open event opens its home sheet (and the reminders): they are logged first.
        ["open", "w_back_splash_mr"],
        ["open", "w_main_navig_mr"],
        ["close", "w_login_mr"],
        ["note", "the home sheet is up"],
        ["open", "w_repair_car_yuyue", "预约报价单统计"],
        ["messagebox", "关闭系统"],
        ["close", "w_main_navig_mr"],
    ])
    run.expect(run.count(["messagebox"]) == 2, "two message boxes: the refused password and the exit question")
    run.expect(not any("123456" in f or "654321" in f for line in run.log for f in line),
               "no typed password reaches the log")
    # The sign-in wrote nothing: the demo operator keeps its password hash, and no unit of work
    # was left open (the file takes a write lock at once).
    rows = run.query("SELECT fpassword, fstatus FROM ac_operator WHERE foperid = '0001'")
    run.expect(len(rows) == 1 and rows[0][0].startswith("$argon2id$") and rows[0][1] == "1",
               "operator 0001 unchanged: %r" % (rows,))
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_splash.png", "02_sign_in.png", "03_frame_home.png", "04_function.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
