"""Checks of two workstations on one service line, the first changing its 工时费 and 折扣 so that its
实收 and the order's totals stay: the first's save stored; the second's 折扣 from its older copy
refused with the text that says to read the order again, nothing of it stored; after 查询单据 the
same 折扣 stored on the first's 工时费, the line and the header agreeing."""

from two_workstations_common import ORDER, refused_then_stored


def check(run):
    refused_then_stored(run, "line")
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
