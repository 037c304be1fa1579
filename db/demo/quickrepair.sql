-- An unfinished quick-repair order of an earlier day: 川A70707's wash, a parking fee, a remark, its
-- claims row and a car picture. The order query lists it, and it may still be deleted.
insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, yw_date, js_date, cp, cx, cz, khdz, czdh, lxdh, lxr, fdjhm, cjhm, khcode, xllb, jcr, djzt, sh, jsfs, llzt, pgzt, zje, wxfzj, clfzj, fjfzj, ysje, fjfcb, wxcb) values
  ('W202412280001', 'W202412280001', '2024-12-28 09:30:00', '2024-12-28 10:00:00', '川A70707', '本田雅阁', '钱七', '成都市青羊区三路3号', '13800000007', '13800000007', '钱七', 'E0007', 'LVIN0007', null, '美容', '演示员', '未结算', 0, '未结算', null, 0, 130.00, 30.00, 0.00, 100.00, 130.00, 60.00, 30.00);

insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, wxgz, xlf, zk, ssje, wxnature, wg_date, jz_bj) values
  (1, 'W202412280001', '精致洗车', '美容', 30.00, 1, 30.00, '', '2024-12-28 10:00:00', 'O');

insert into VN_qxqp_wtd_repair_otherfree (xh, yw_code, fymc, je, cb, zk, ssje) values
  (1, 'W202412280001', '停车费', 100.00, 60.00, 1, 100.00);

insert into VN_qxqp_wtd_beizhu (yw_code, nr2) values
  ('W202412280001', '客户自带机油');

insert into VN_qxqp_wtd_repair_baoxian (yw_code, bx_lp, sb_sp) values
  ('W202412280001', 0.00, 0.00);

insert into VN_qxqp_wtd_repair_pic (yw_code, pic, bz) values
  ('W202412280001', 'carpics\demo_front.jpg', '车头');
