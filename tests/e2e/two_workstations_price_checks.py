"""Checks of two workstations on one service line, the first changing its 工时费 and 折扣 so that its
实收 and the order's totals stay: the first's save stored; the second's 折扣 from its older copy
refused with the text that says to read the order again, nothing of it stored; after 查询单据 the
same 折扣 stored on the first's 工时费, the line and the header agreeing."""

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
    lines = run.query("SELECT cast(xlf as varchar(20)), cast(zk as varchar(20)), cast(ssje as varchar(20)) "
                      "FROM VN_qxqp_wtd_repair_xiangmu WHERE yw_code = ?", (ORDER,))
    run.expect(len(lines) == 1 and [float(v) for v in lines[0]] == [100, 0.9, 90],
               "the first's 工时费 with the second's 折扣, 100 × 0.9 = 90: %r" % (lines,))
    header = run.query("SELECT cast(wxfzj as varchar(20)), cast(zje as varchar(20)), cast(ysje as varchar(20)), revision "
                       "FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?", (ORDER,))
    run.expect([float(v) for v in header[0][:3]] == [90, 110, 110], "the header is its lines: %r" % (header,))
    run.expect(str(header[0][3]) == "2", "two saves stored: %r" % (header,))
    run.expect(run.screenshot("second_price_read_again.png"), "the order read again was shown")
    run.expect(run.database_takes_a_write_lock(), "no transaction left open")
