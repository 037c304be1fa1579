"""What the checks of two programs on one order share: the order, the boxes, and the second
program's edit refused as stale and then stored after 查询单据."""

ORDER = "K202501031000000000"
SAVED = ["messagebox", "正在存盘...", "存盘成功!"]
CHANGED = ["messagebox", "提示", "该单据已被其他用户修改，请重新查询后再操作!"]
APPROVED = ["messagebox", "提示！", "已审核成功"]


def refused_then_stored(run, what):
    """The first program stored its edit of `what` and was never refused; the second's save from
    its older copy was refused with the text that says to read the order again (nothing else said,
    never the retry text), and after 查询单据 its same edit was stored."""
    run.expect_in_order([["note", "A shows the order"], SAVED, ["note", "A saved the " + what]])
    run.expect(run.count(CHANGED) == 0, "the first workstation was never refused")
    second = run.second
    second.expect_in_order([["note", "B shows the order"], CHANGED, ["note", "B was refused"],
                            ["note", "B read the order again"], SAVED, ["note", "B saved the " + what]])
    refused_at = next((i for i, l in enumerate(second.log) if l[:3] == CHANGED), len(second.log))
    noted_at = next((i for i, l in enumerate(second.log) if l[:2] == ["note", "B was refused"]), 0)
    run.expect(not any(l[:3] == SAVED for l in second.log[refused_at:noted_at]), "the refused save said nothing else")
    run.expect(not any(l[:1] == ["messagebox"] and "存盘失败" in "".join(l) for l in second.log),
               "the refusal is not the retry text")
    run.failures += second.failures
