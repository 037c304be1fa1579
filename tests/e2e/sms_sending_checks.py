"""Checks of the SMS road: the boxes in their order, row 101 with the password encrypted under a
key file of its owner's, the gateway's log of the one message sent, and the password nowhere in
the clear."""
import json
import os
import stat

PASSWORD = "Kw8 &+%=9q"
TEXT = "张先生您好：\r\n您的爱车已保养完毕，欢迎取车。"


def check(run):
    box = lambda title, text: ["messagebox", title, text]
    run.expect_in_order([
        ["open", "w_sys_sms_setup"],
        box("提示", "保存成功"),
        box("查询余额", "剩余发送量:100"),
        ["close", "w_sys_sms_setup"],
        ["open", "w_sms_main_customer", "短信发送"],
        box("发送短信", "短信发送成功"),
        box("查询余额", "剩余发送量:98"),
        box("错误", "手机号码无效：12345"),
        ["close", "w_sms_main_customer"],
        box("提示", "保存成功"),  # the wrong password
        box("不能创建短信接口", "错误"),
        box("提示", "保存成功"),  # the right one again
        ["note", "stop gateway"],
        box("不能创建短信接口", "错误"),
        ["messagebox", "关闭系统"],
        ["close", "w_main_navig_mr"],
    ])
    run.expect(run.count(["messagebox"]) == 10, "ten message boxes, not %d" % run.count(["messagebox"]))

    # Row 101: the account, the password encrypted (sb1:), never the password itself.
    rows = run.query("SELECT smsuser, smspassword FROM table_sms WHERE id = 101")
    run.expect(len(rows) == 1 and rows[0][0] == "shop", "row 101 holds the account: %r" % (rows,))
    stored = rows[0][1] if rows else ""
    run.expect(stored.startswith("sb1:") and PASSWORD not in stored, "the stored password is encrypted: %r" % stored)
    key = os.path.join(run.shop, "private", "sms.key")
    run.expect(os.path.exists(key) and stat.S_IMODE(os.stat(key).st_mode) == 0o600, "the key file is 0600")
    run.expect(stat.S_IMODE(os.stat(os.path.dirname(key)).st_mode) == 0o700, "its folder is 0700")
    port = run.fixtures["gateway"]["port"]
    with open(os.path.join(run.shop, "repairdesk.ini"), encoding="utf-8", errors="replace") as f:
        ini = f.read()
    run.expect("http://127.0.0.1:%s/cgi/" % port in ini, "the address is in repairdesk.ini")

    # The gateway took one message: both numbers, the text byte for byte.
    with open(os.path.join(run.out, "gateway.jsonl"), encoding="utf-8") as f:
        sent = [json.loads(line) for line in f if line.strip()]
    run.expect(len(sent) == 1, "one message in the gateway's log: %r" % sent)
    if sent:
        run.expect(sent[0]["user"] == "shop", "sent as shop")
        run.expect(sent[0]["mobiles"] == ["13800000001", "13900000002"], "both numbers: %r" % sent[0]["mobiles"])
        run.expect(sent[0]["text"] == TEXT, "the exact text: %r" % sent[0]["text"])

    # The password in the clear nowhere: the log, the output, the gateway's log, the settings,
    # the database file.
    places = {"FORMS_LOG": "\n".join("\t".join(l) for l in run.log), "the output": run.output, "repairdesk.ini": ini}
    with open(os.path.join(run.out, "gateway.jsonl"), encoding="utf-8") as f:
        places["the gateway's log"] = f.read()
    for name in os.listdir(run.shop):
        if name.startswith(os.path.basename(run.database_file())):
            with open(os.path.join(run.shop, name), "rb") as f:
                places[name] = f.read().decode("utf-8", "replace")
    for where, text in places.items():
        run.expect(PASSWORD not in text and "Kw8" not in text, "no password in %s" % where)
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_settings.png", "02_send.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
