"""Checks of the reminders' hand-over to the SMS window: the message of the card-expiry list at the
gateway, under the demo account, to the list's numbers."""


def check(run):
    run.expect_in_order([
        ["open", "w_xxtx_mr", "个人提醒"],
        ["open", "w_sms_main_new", "预约修车短信发送"],
        ["messagebox", "发送短信", "短信发送成功"],
        ["close", "w_sms_main_new"],
        ["note", "the message is sent"],
        ["open", "w_sms_main_new"],
        ["close", "w_sms_main_new"],
        ["close", "w_mdi_main_mr"],
    ])
    phones = sorted(r[0] for r in run.query("SELECT phone FROM hykb WHERE hykb_kh IN ('HY0001', 'HY0011')"))
    messages = run.sms.messages()
    run.expect(len(messages) == 1, "one message at the gateway: %r" % (messages,))
    if messages:
        run.expect(messages[0]["user"] == "demo", "the demo account: %r" % messages[0])
        run.expect(sorted(messages[0]["mobiles"]) == phones, "the list's numbers %r: %r" % (phones, messages[0]))
        run.expect(messages[0]["text"].startswith("您好，您预约的修车时间为："), "the appointment text: %r" % messages[0])
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_handed.png", "02_handed_again.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
