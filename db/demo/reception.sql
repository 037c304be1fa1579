-- An unfinished work order taken in at reception on an earlier day: 川A90909's oil change with its
-- estimated part, a fee, a remark, its claims row and two car pictures. It may still be deleted.
insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, yw_date, js_date, cp, cx, cz, khdz, czdh, lxdh, lxr, fdjhm, cjhm, khcode, xllb, jcr, djzt, sh, jsfs, llzt, pgzt, zje, wxfzj, clfzj, fjfzj, ysje, fjfcb, wxcb) values
  ('W202412290001', 'W202412290001', '2024-12-29 14:10:00', '2024-12-29 17:00:00', '川A90909', '别克君威', '孙八', '成都市成华区五路5号', '13800000009', '13800000009', '孙八', 'E0009', 'LVIN0009', null, '常规保养', '演示员', '未结算', 0, '未结算', null, 0, 250.00, 50.00, 180.00, 20.00, 250.00, 0.00, 0.00);

insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, wxgz, xlf, zk, ssje, wxnature, wg_date, jz_bj) values
  (1, 'W202412290001', '更换机油', '机修', 50.00, 1, 50.00, '', null, null);

insert into vn_qxqp_car_repair_part (xh, yw_code, pjbm, pjmc, dw, sl, ssj, cb, zk, je, by_1, ck) values
  (1, 'W202412290001', 'P0001', '机油', '桶', 1, 180.00, 120.00, 1, 180.00, '', '主仓库');

insert into VN_qxqp_wtd_repair_otherfree (xh, yw_code, fymc, je, cb, zk, ssje) values
  (1, 'W202412290001', '材料费', 20.00, 0.00, 1, 20.00);

insert into VN_qxqp_wtd_beizhu (yw_code, nr2) values
  ('W202412290001', '客户要求用原厂机油');

insert into VN_qxqp_wtd_repair_baoxian (yw_code, bx_lp, sb_sp) values
  ('W202412290001', 0.00, 0.00);

insert into VN_qxqp_wtd_repair_pic (yw_code, pic, bz) values
  ('W202412290001', 'carpics\demo_front.jpg', '车头'),
  ('W202412290001', 'carpics\demo_side.bmp', '左侧车身');
