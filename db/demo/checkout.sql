-- The check-out form's demo. W202501020001 carries a remark. W202501030001 is finished and unpaid:
-- items of the insurer (100.00), without a nature (60.00) and of the customer (40.00), a part under
-- warranty, a fee with its cost and its claims row. W202501030002 is not finished, with a line of
-- each kind, a remark, its claims row and a car picture, so the form can delete it whole.
-- W202501030003 is settled and paid, flagged 是, so the order look-up still lists it.
insert into VN_qxqp_wtd_beizhu (yw_code, nr2) values
  ('W202501020001', '客户要求保留旧机油滤芯'),
  ('W202501030002', '左前门有划痕，接车时已告知车主');

insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, yw_date, gjwg_date, js_date, cp, cx, cz, khdz, czdh, lxdh, lxr, fdjhm, cjhm, khcode, xllb, jcr, djzt, sh, jsfs, llzt, pgzt, zt, zje, wxfzj, clfzj, fjfzj, ysje, fjfcb, wxcb, gjljfy) values
  ('W202501030001', 'W202501030001', '2025-01-03 09:00:00', '2025-01-03 10:00:00', '2025-01-03 10:00:00', '川A30001', '本田雅阁', '周九', '成都市成华区五路5号', '13800000008', '13800000008', '周九', 'E0008', 'LVIN0008', null, '维修', '演示员', '完工未结算', 0, '未付款', '已领料', 0, null, 265.00, 200.00, 35.00, 30.00, 130.00, 10.00, 0.00, 265.00),
  ('W202501030002', 'W202501030002', '2025-01-03 11:00:00', null, null, '川A30002', '日产轩逸', '吴十', '成都市高新区六路6号', '13800000009', '13800000009', '吴十', 'E0009', 'LVIN0009', null, '美容', '演示员', '未结算', 0, null, '已领料', 0, null, 160.00, 80.00, 60.00, 20.00, 160.00, 5.00, 0.00, 160.00),
  ('W202501030003', 'W202501030003', '2025-01-03 08:00:00', '2025-01-03 09:30:00', '2025-01-03 09:30:00', '川A30003', '福特福克斯', '郑十一', '成都市双流区七路7号', '13800000010', '13800000010', '郑十一', 'E0010', 'LVIN0010', null, '美容', '演示员', '完工已结算', 0, '付讫', null, 0, '是', 120.00, 120.00, 0.00, 0.00, 120.00, 0.00, 0.00, 120.00);

insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, wxgz, xlf, zk, ssje, wxnature, wg_date, jz_bj) values
  (1, 'W202501030001', '更换前保险杠', '钣金', 100.00, 1, 100.00, '保险', '2025-01-03 09:40:00', 'O'),
  (2, 'W202501030001', '四轮定位', '机修', 60.00, 1, 60.00, null, '2025-01-03 09:45:00', 'O'),
  (3, 'W202501030001', '空调检查', '机修', 40.00, 1, 40.00, '', '2025-01-03 09:50:00', 'O'),
  (1, 'W202501030002', '精致洗车', '美容', 80.00, 1, 80.00, '', null, 'O'),
  (1, 'W202501030003', '全车打蜡', '美容', 120.00, 1, 120.00, '', '2025-01-03 09:00:00', 'R');

insert into vn_qxqp_car_repair_part (xh, yw_code, pjbm, pjmc, dw, sl, ssj, cb, zk, je, by_1, ck) values
  (1, 'W202501030001', 'P0002', '机油滤清器', '个', 1, 35.00, 18.00, 1, 35.00, '索赔', '主仓库'),
  (1, 'W202501030002', 'P0003', '雨刮片', '对', 1, 60.00, 30.00, 1, 60.00, '', '主仓库');

insert into VN_qxqp_wtd_repair_otherfree (xh, yw_code, fymc, je, cb, zk, ssje) values
  (1, 'W202501030001', '救援费', 30.00, 10.00, 1, 30.00),
  (1, 'W202501030002', '停车费', 20.00, 5.00, 1, 20.00);

insert into VN_qxqp_wtd_repair_baoxian (yw_code, bx_lp, sb_sp) values
  ('W202501030001', 100.00, 35.00),
  ('W202501030002', 0.00, 0.00),
  ('W202501030003', 0.00, 0.00);

insert into VN_qxqp_wtd_repair_pic (yw_code, pic, bz) values
  ('W202501030002', 'carpics\demo_side.bmp', '接车时车身');
