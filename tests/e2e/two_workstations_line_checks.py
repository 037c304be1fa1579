"""Checks of two workstations changing the 工种 of one service line: the first's save stored, the
second's save from its older copy refused with the text that says to read the order again and
nothing of it stored; after 查询单据 (which shows the first's 工种) the same edit stored once."""

from two_workstations_common import ORDER, refused_then_stored


def check(run):
    refused_then_stored(run, "line")
    lines = run.query("SELECT xlxm, wxgz, cast(ssje as varchar(20)) FROM VN_qxqp_wtd_repair_xiangmu WHERE yw_code = ?",
                      (ORDER,))
    run.expect(len(lines) == 1 and lines[0][0] == "精致洗车" and lines[0][1] == "钣金" and float(lines[0][2]) == 80,
               "the one line, with the second's 工种 stored after reading again: %r" % (lines,))
    revision = run.query("SELECT revision FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?", (ORDER,))
    run.expect(str(revision[0][0]) == "2", "two saves stored: %r" % (revision,))
    run.expect(run.screenshot("second_line_read_again.png"), "the order read again was shown")
    run.expect(run.database_takes_a_write_lock(), "no transaction left open")
