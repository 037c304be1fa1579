"""Checks of the maintenance road: the windows and messages in their order, and what the database
holds afterwards (the operator with only a password hash, its two grants, the reminder switches)."""


def check(run):
    run.expect_in_order([
        ["open", "w_b_hyk_tx_setup", "系统提醒设置"],
        ["open", "w_sys_user_list", "操作员设置"],
        ["open", "w_sys_user_password", "设置密码"],
        ["open", "w_s_purview2", "操作权限设置"],
        ["open", "w_basic_car_repair_xiangmu_list_new", "修理项目设置"],
        ["open", "w_login"],
        ["close", "w_login"],
        ["messagebox", "睿岱川汽车美容管理系统V8.0", "您没有权限，不能打开，请在权限设置里面先授权!"],
        ["open", "w_hygl_kk", "会员开卡"],
        ["open", "w_change_password2", "修改密码"],
        ["messagebox", "提示", "密码修改成功！下次登录请使用新密码。"],
        ["open", "w_login"],
        ["messagebox", "睿岱川汽车美容管理系统V8.0", "操作员代码或操作员密码错误，请核实!"],
        # The new frame's open event opens the reminders: logged before the sign-in closes.
        ["open", "w_xxtx"],
        ["close", "w_login"],
        ["messagebox", "关闭系统"],
    ])
    # Only the last sign-in finds a reminder on.
    run.expect(run.count(["open", "w_xxtx"]) == 2, "the reminders window opens at the first and the last sign-in")
    run.expect(run.count(["messagebox"]) == 4,
               "four message boxes: a function refused, the password changed, the old one refused, exit")
    run.expect(run.count(["open", "w_repair_check_kx_hyjsd_jsd"]) == 0, "the function 0101 lacks never opens")
    run.expect(not any(p in f for p in ("654321", "111111", "$argon2") for line in run.log for f in line),
               "no password and no hash reaches the log")
    rows = run.query("SELECT fopername, fstatus, fpassword FROM ac_operator WHERE foperid = '0101'")
    run.expect(len(rows) == 1 and rows[0][0] == "测试员" and rows[0][1] == "1" and rows[0][2].startswith("$argon2id$"),
               "operator 0101 stored with a hash: %r" % ([(r[0], r[1]) for r in rows],))
    grants = sorted(r[0] for r in run.query("SELECT ch_purviewno FROM sys_oper_purview WHERE vch_operID = '0101'"))
    run.expect(grants == ["0815", "0G08"], "0101 holds its two functions: %r" % (grants,))
    # As text, whichever engine answers.
    switches = [tuple(str(v) for v in r)
                for r in run.query("SELECT id, io, CAST(shu AS INTEGER) FROM vn_qxqp_car_repair_xxtx ORDER BY id")]
    run.expect(switches == [("106", "t", "30"), ("107", "f", "100"), ("108", "f", "2"), ("109", "f", "7"),
                            ("110", "f", "500")],
               "the card-expiry reminder alone is on, 30 days ahead: %r" % (switches,))
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_reminder_switches.png", "02_operators.png", "03_grants.png", "04_service_items.png",
                 "05_frame_of_0101.png", "06_member_cards.png", "07_reminders.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
