-- The member-card settlement form's demo. Two customers share the plate 川A66666, so typing it asks
-- which one is meant. 赵六 (川A77777), a customer of this form, has two unapproved "K" orders: the
-- first with a service item, a fee, a remark, its claims row and a car picture, which the form can
-- delete; the second with a part issued from the store, which it refuses to delete.
insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, cx, cz, address, phone, fdjhm, cjhm, linkman, mobile, 录入人, pycode) values
  ('QXKH-250102-0001-0001', '川A66666', '五菱宏光', '孙七', '成都市青羊区三路3号', '13800000004', 'E0004', 'LVIN0004', '孙七', '13800000004', '0001', 'SQ'),
  ('QXKH-250102-0001-0002', '川A66666', '五菱宏光', '孙八', '成都市青羊区三路5号', '13800000005', 'E0005', 'LVIN0005', '孙八', '13800000005', '0001', 'SB'),
  ('QXKH-250103-0001-0001', '川A77777', '比亚迪秦', '赵六', '成都市金牛区四路4号', '13800000006', 'E0006', 'LVIN0006', '赵六', '13800000006', '0001', 'ZL');

insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, yw_date, cp, cx, cz, khdz, czdh, lxdh, lxr, fdjhm, cjhm, khcode, xllb, jcr, djzt, sh, zje, wxfzj, clfzj, fjfzj, ysje, fjfcb, wxcb) values
  ('K202501031000000000', 'K202501031000000000', '2025-01-03 10:00:00', '川A77777', '比亚迪秦', '赵六', '成都市金牛区四路4号', '13800000006', '13800000006', '赵六', 'E0006', 'LVIN0006', 'QXKH-250103-0001-0001', '美容', '演示员', '未结算', 0, 100.00, 80.00, 0.00, 20.00, 100.00, 0.00, 0.00),
  ('K202501031100000000', 'K202501031100000000', '2025-01-03 11:00:00', '川A77777', '比亚迪秦', '赵六', '成都市金牛区四路4号', '13800000006', '13800000006', '赵六', 'E0006', 'LVIN0006', 'QXKH-250103-0001-0001', '维修', '演示员', '未结算', 0, 120.00, 0.00, 120.00, 0.00, 120.00, 0.00, 0.00);

insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, wxgz, xlf, zk, ssje, wxnature, jz_bj) values
  (1, 'K202501031000000000', '精致洗车', '美容', 80.00, 1, 80.00, '', 'O');

insert into VN_qxqp_wtd_repair_otherfree (xh, yw_code, fymc, je, cb, zk, ssje) values
  (1, 'K202501031000000000', '停车费', 20.00, 0.00, 1, 20.00);

insert into VN_qxqp_wtd_beizhu (yw_code, nr2) values
  ('K202501031000000000', '客户自带脚垫，洗后放回后备箱');

insert into VN_qxqp_wtd_repair_baoxian (yw_code, bx_lp, sb_sp) values
  ('K202501031000000000', 0.00, 0.00),
  ('K202501031100000000', 0.00, 0.00);

insert into VN_qxqp_wtd_repair_pic (yw_code, pic, bz) values
  ('K202501031000000000', 'carpics\demo_front.jpg', '洗车前');

insert into vn_qxqp_car_repair_part (xh, yw_code, pjbm, pjmc, dw, sl, ssj, cb, zk, je, by_1, ck) values
  (1, 'K202501031100000000', 'P0003', '雨刮片', '对', 2, 60.00, 30.00, 1, 120.00, '', '主仓库');

insert into VN_qxqp_repair_lingliao_detail (yw_code, pjbm, sl, ck, czy, ll_date) values
  ('K202501031100000000', 'P0003', 2, '主仓库', '演示员', '2025-01-03 11:10:00');
