"""Checks of two workstations changing the 工种 of one service line: the first's save stored, the
second's save from its older copy refused with the text that says to read the order again and
nothing of it stored; after 查询单据 (which shows the first's 工种) the same edit stored once."""

ORDER = "K202501031000000000"
SAVED = ["messagebox", "正在存盘...", "存盘成功!"]
CHANGED = ["messagebox", "提示", "该单据已被其他用户修改，请重新查询后再操作!"]


def check(run):
    run.expect_in_order([["note", "A shows the order"], SAVED, ["note", "A saved the line"]])
    run.expect(run.count(CHANGED) == 0, "the first workstation was never refused")
    second = run.second
    second.expect_in_order([["note", "B shows the order"], CHANGED, ["note", "B was refused"],
                            ["note", "B read the order again"], SAVED, ["note", "B saved the line"]])
    refused_at = next((i for i, l in enumerate(second.log) if l[:3] == CHANGED), len(second.log))
    noted_at = next((i for i, l in enumerate(second.log) if l[:2] == ["note", "B was refused"]), 0)
    run.expect(not any(l[:3] == SAVED for l in second.log[refused_at:noted_at]), "the refused save said nothing else")
    run.expect(not any(l[:1] == ["messagebox"] and "存盘失败" in "".join(l) for l in second.log),
               "the refusal is not the retry text")
    run.failures += second.failures
    lines = run.query("SELECT xlxm, wxgz, cast(ssje as varchar(20)) FROM VN_qxqp_wtd_repair_xiangmu WHERE yw_code = ?",
                      (ORDER,))
    run.expect(len(lines) == 1 and lines[0][0] == "精致洗车" and lines[0][1] == "钣金" and float(lines[0][2]) == 80,
               "the one line, with the second's 工种 stored after reading again: %r" % (lines,))
    revision = run.query("SELECT revision FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?", (ORDER,))
    run.expect(str(revision[0][0]) == "2", "two saves stored: %r" % (revision,))
    run.expect(run.screenshot("second_line_read_again.png"), "the order read again was shown")
    run.expect(run.database_takes_a_write_lock(), "no transaction left open")
