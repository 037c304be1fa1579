"""Checks of the print road: the cause of the failed print in its box, no job logged, and the click
under the open preview refused with the runner's blocked message."""


def check(run):
    run.expect_in_order([
        ["open", "win_report_choose_ckdj"],
        ["messagebox", "错误",
         "打印失败！\\n系统没有默认打印机：请在系统的打印机设置中把一台打印机设为默认打印机后再打印。", "stop"],
        ["step", "34", "click", "win_report_choose_ckdj.cb_preview", "ok"],
        ["step", "36", "click", "win_report_choose_ckdj.cb_close"],
        ["script-failed", "36"],
    ])
    failed = run.lines(["step", "36"])
    run.expect(len(failed) == 1 and "its window is blocked by the window" in failed[0][4],
               "the click under the preview waits for it: %r" % (failed,))
    run.expect(run.count(["print"]) == 0, "no print job is logged")
    # The chooser closes only with the halt after the failed step, not by the click.
    at = [i for i, l in enumerate(run.log) if l[:2] == ["close", "win_report_choose_ckdj"]]
    stop = [i for i, l in enumerate(run.log) if l[:1] == ["script-failed"]]
    run.expect(len(at) == 1 and stop and at[0] > stop[0], "the click did not close the chooser")
