-- A quotation for 川A12345 not yet turned into a work order. Its category is not 报价, because the
-- category is copied into the work order and 报价 could not be dispatched.
insert into VN_qxqp_bjd_repair_main (yw_code, cp, cx, cz, lxdh, lxr, czdh, jcr, xllb, bz, jsd_id) values
  ('BJ202501030001', '川A12345', '大众朗逸', '张三', '13800000001', '张三', '13800000001', '演示员', '常规保养', '客户要求先报价', null);

insert into VN_qxqp_bjd_repair_xiangmu (yw_code, xlxm, wxgz, xlf, zk, ssje, wxnature, bz) values
  ('BJ202501030001', '四轮定位', '机修', 80.00, 1, 80.00, '', '');

insert into VN_qxqp_bjd_repair_part (yw_code, pjbm, pjmc, cx, dw, sl, dj, zk, je, bz, by_1) values
  ('BJ202501030001', 'P0003', '雨刮片', '通用', '对', 1, 60.00, 1, 60.00, '', '');

insert into VN_qxqp_bjd_repair_otherfree (yw_code, fymc, je, zk, ssje, bz) values
  ('BJ202501030001', '材料费', 20.00, 1, 20.00, '');

insert into VN_qxqp_bjd_beizhu (yw_code, nr2) values
  ('BJ202501030001', '客户要求先报价');
