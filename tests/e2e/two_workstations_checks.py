"""Checks of two workstations on one order: the first's remark stored, the second's save from its
older copy refused with the text that says to read the order again and nothing of it stored, then
stored after 查询单据; the order's change counter moved on by the two stored saves only."""

from two_workstations_common import ORDER, refused_then_stored


def check(run):
    refused_then_stored(run, "remark")
    remarks = run.query("SELECT nr2 FROM VN_qxqp_wtd_beizhu WHERE yw_code = ?", (ORDER,))
    run.expect([r[0] for r in remarks] == ["乙的备注"], "the second workstation's remark, stored once: %r" % (remarks,))
    revision = run.query("SELECT revision FROM VN_qxqp_wtd_repair_main WHERE yw_code = ?", (ORDER,))
    run.expect(str(revision[0][0]) == "2", "two saves stored: %r" % (revision,))
    run.expect(run.database_takes_a_write_lock(), "no transaction left open")
