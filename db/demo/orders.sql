-- Two stored orders. W202501010001 is settled on account and its receivable of 200.00 is unpaid,
-- which warns about 川A54321's debt. W202501020001 is finished but not settled, so it is open at
-- check-out and counts as an unsettled order of 川A12345.
insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, yw_date, gjwg_date, js_date, cp, cx, cz, khdz, czdh, lxdh, lxr, fdjhm, cjhm, khcode, xllb, jcr, djzt, sh, jsfs, llzt, pgzt, zje, wxfzj, clfzj, fjfzj, ysje, fjfcb, wxcb) values
  ('W202501010001', 'W202501010001', '2025-01-01 09:12:00', '2025-01-01 15:40:00', '2025-01-01 15:40:00', '川A54321', '丰田卡罗拉', '李四', '成都市锦江区二路2号', '13800000002', '13800000003', '王五', 'E0002', 'LVIN0002', 'KH-250101-0001-0002', '维修', '演示员', '完工已结算', 1, '挂帐', '已领料', 0, 200.00, 80.00, 120.00, 0.00, 200.00, 0.00, 0.00),
  ('W202501020001', 'W202501020001', '2025-01-02 10:05:00', '2025-01-02 11:30:00', '2025-01-02 11:30:00', '川A12345', '大众朗逸', '张三', '成都市武侯区一路1号', '13800000001', '13800000001', '张三', 'E0001', 'LVIN0001', 'KH-250101-0001-0001', '常规保养', '演示员', '完工未结算', 1, null, '已领料', 0, 230.00, 50.00, 180.00, 0.00, 230.00, 0.00, 0.00);

insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, wxgz, xlf, zk, ssje, wxnature, wg_date, jz_bj) values
  (1, 'W202501010001', '四轮定位', '机修', 80.00, 1, 80.00, '', '2025-01-01 15:00:00', 'O'),
  (1, 'W202501020001', '更换机油', '机修', 50.00, 1, 50.00, '', '2025-01-02 11:00:00', 'O');

insert into vn_qxqp_car_repair_part (xh, yw_code, pjbm, pjmc, dw, sl, ssj, cb, zk, je, by_1, ck) values
  (1, 'W202501010001', 'P0003', '雨刮片', '对', 2, 60.00, 30.00, 1, 120.00, '', '主仓库'),
  (1, 'W202501020001', 'P0001', '机油', '桶', 1, 180.00, 120.00, 1, 180.00, '', '主仓库');

insert into VN_qxqp_wtd_repair_baoxian (yw_code, bx_lp, sb_sp) values
  ('W202501010001', 0.00, 0.00),
  ('W202501020001', 0.00, 0.00);

insert into VN_qxqp_repair_jiesuan_main (yw_date, kh, khcode, cp, yw_code, qc, bcfse, bcsk, bcye, qm, zt, xszt, bz, by_1, by_2, by_3, by_4, by_5, rzfangshi, ysje) values
  ('2025-01-01 15:40:00', '李四', 'KH-250101-0001-0002', '川A54321', 'W202501010001', 200.00, 200.00, 0.00, 0.00, 0.00, 'jsd', null, null, '挂账', null, 0.00, null, null, '现金', 200.00);
