"""Checks of two workstations on one order: the first's remark stored, the second's save from its
older copy refused with the text that says to read the order again and nothing of it stored, then
stored after 查询单据; the order's change counter moved on by the two stored saves only."""

ORDER = "K202501031000000000"
SAVED = ["messagebox", "正在存盘...", "存盘成功!"]
CHANGED = ["messagebox", "提示", "该单据已被其他用户修改，请重新查询后再操作!"]


def check(run):
    run.expect_in_order([["note", "A shows the order"], SAVED, ["note", "A saved the remark"]])
    run.expect(run.count(CHANGED) == 0, "the first workstation was never refused")
    second = run.second
    second.expect_in_order([["note", "B shows the order"], CHANGED, ["note", "B was refused"],
                            ["note", "B read the order again"], SAVED, ["note", "B saved the remark"]])
    refused_at = next(i for i, l in enumerate(second.log) if l[:3] == CHANGED)
    noted_at = next(i for i, l in enumerate(second.log) if l[:2] == ["note", "B was refused"])
    run.expect(not any(l[:3] == SAVED for l in second.log[refused_at:noted_at]), "the refused save said nothing else")
    run.expect(not any(l[:1] == ["messagebox"] and "存盘失败" in "".join(l) for l in second.log),
               "the refusal is not the retry text")
    run.failures += second.failures
    remarks = run.query("SELECT nr2 FROM VN_qxqp_wtd_beizhu WHERE yw_code = ?", (ORDER,))
    run.expect([r[0] for r in remarks] == ["乙的备注"], "the second workstation's remark, stored once: %r" % (remarks,))
    revision = run.query("SELECT revision FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?", (ORDER,))
    run.expect(str(revision[0][0]) == "2", "two saves stored: %r" % (revision,))
    run.expect(run.database_takes_a_write_lock(), "no transaction left open")
