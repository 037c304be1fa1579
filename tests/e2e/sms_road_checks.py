"""Checks of the SMS road: the boxes in their order, the password stored encrypted under a private
key, both numbers and the exact text at the gateway, and the password nowhere in the clear."""
import os
import stat


def check(run):
    sms = run.sms
    run.expect_in_order([
        ["open", "w_sys_sms_setup"],
        ["messagebox", "提示", "保存成功"],
        ["messagebox", "查询余额", "剩余发送量:100"],
        ["note", "the account is stored"],
        ["open", "w_sms_main_customer", "短信发送"],
        ["messagebox", "发送短信", "短信发送成功"],
        ["messagebox", "查询余额", "剩余发送量:98"],
        ["messagebox", "错误", "手机号码无效：12345"],
        ["note", "a wrong password"],
        ["messagebox", "提示", "保存成功"],
        ["messagebox", "不能创建短信接口", "错误"],
        ["messagebox", "提示", "保存成功"],
        ["note", "stop the SMS gateway"],
        ["messagebox", "不能创建短信接口", "错误"],
        ["close", "w_main_navig_mr"],
    ])
    run.expect(sms.stopped_by_note, "the gateway was stopped by the note")
    # One message reached the gateway: both numbers, the text as typed with its line break.
    messages = sms.messages()
    run.expect(len(messages) == 1, "one message at the gateway: %r" % (messages,))
    if messages:
        run.expect(messages[0]["user"] == sms.user, "the account: %r" % messages[0])
        run.expect(messages[0]["mobiles"] == ["13800000001", "13900000002"], "the numbers: %r" % messages[0])
        run.expect(messages[0]["text"] == "张先生您好：\r\n您的爱车已保养完毕，欢迎取车。", "the text: %r" % messages[0])
    # Row 101 holds the account and the password encrypted; the key is its owner's only.
    rows = run.query("SELECT smsuser, smspassword FROM table_sms WHERE id = 101")
    run.expect(len(rows) == 1 and rows[0][0] == sms.user and rows[0][1].startswith("sb1:") and
               sms.password not in rows[0][1], "row 101: %r" % (rows,))
    key = os.path.join(run.shop, "private", "sms.key")
    run.expect(os.path.exists(key) and stat.S_IMODE(os.stat(key).st_mode) == 0o600, "the key file is 0600")
    run.expect(stat.S_IMODE(os.stat(os.path.dirname(key)).st_mode) == 0o700, "its folder is 0700")
    settings = open(os.path.join(run.shop, "repairdesk.ini"), encoding="utf-8", errors="replace").read()
    run.expect(sms.base in settings, "the gateway address is in repairdesk.ini")
    # The password is nowhere in the clear: the log, the program's output, the settings, the gateway's log.
    secret = sms.password
    places = [("the log", "\n".join("\t".join(l) for l in run.log)), ("the output", run.output()),
              ("repairdesk.ini", settings), ("the gateway's log", sms.log_text())]
    # The database file and its write-ahead log, when the data is kept on the workstation.
    for name in os.listdir(run.shop):
        if name.startswith(os.path.basename(run.database_file())):
            with open(os.path.join(run.shop, name), "rb") as f:
                places.append((name, f.read().decode("utf-8", "replace")))
    for name, text in places:
        run.expect(secret not in text and "Kw8" not in text, "the password in " + name)
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_settings.png", "02_send.png", "03_invalid_number.png", "04_wrong_password.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
