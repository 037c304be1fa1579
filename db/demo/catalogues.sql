-- Service items, other fees, parts and their stock.
insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf, pgzje, code, pycode) values
  ('精致洗车', '美容', 30.00, 30.00, 'X001', 'JZXC'),
  ('全车打蜡', '美容', 120.00, 120.00, 'X002', 'QCDL'),
  ('更换机油', '机修', 50.00, 50.00, 'X003', 'GHJY'),
  ('四轮定位', '机修', 80.00, 80.00, 'X004', 'SLDW');

insert into BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) values
  ('拖车费', 100.00, 60.00, 'F001'),
  ('材料费', 20.00, 10.00, 'F002');

insert into ba_car_partinfo_list (配件编码, 配件名称, 配件名称规格, 所属车型, 单位, 销售价格, 进价) values
  ('P0001', '机油', '机油 5W-30 4L', '通用', '桶', 180.00, 120.00),
  ('P0002', '机油滤清器', '机油滤清器 W712', '大众', '个', 35.00, 18.00),
  ('P0003', '雨刮片', '雨刮片 24寸', '通用', '对', 60.00, 30.00);

-- P0002 is below its warning level, so the stock warning lists it.
insert into VN_qxqp_qipei_KC_kucun_main (pjbm, pjmc, ck, dw, xsj, kcsl, kcxx, gys_code, gys_name) values
  ('P0001', '机油', '主仓库', '桶', 180.00, 20, 5, 'G01', '演示供应商'),
  ('P0002', '机油滤清器', '主仓库', '个', 35.00, 3, 5, 'G01', '演示供应商'),
  ('P0003', '雨刮片', '主仓库', '对', 60.00, 10, 2, 'G02', '示例配件行');
