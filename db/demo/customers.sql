-- Two customers entered by operator 0001 on an earlier day, so today's codes start at 0001.
insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, cx, cz, address, phone, fdjhm, cjhm, linkman, mobile, 录入人, pycode) values
  ('KH-250101-0001-0001', '川A12345', '大众朗逸', '张三', '成都市武侯区一路1号', '13800000001', 'E0001', 'LVIN0001', '张三', '13800000001', '0001', 'ZS'),
  ('KH-250101-0001-0002', '川A54321', '丰田卡罗拉', '李四', '成都市锦江区二路2号', '13800000002', 'E0002', 'LVIN0002', '王五', '13800000003', '0001', 'LS');

-- HY0001 is in use, gives 10% off service items (zk 0.90) and is due for every reminder: it
-- expires in 20 days, its balance is under 100,
-- two uses of 全车打蜡 remain and the holder's birthday is three days away. HY0002 is no longer in
-- use, so the card list does not offer it. HY0011 is due for the expiry (5 days), birthday (6 days),
-- balance and remaining-uses reminders; HY0012 is due for none of them.
insert into hykb (hykb_kh, hykb_zt, cz, cp, cx, phone, dz, customer_id, yxq_date, ye, sr_date, jf, zk) values
  ('HY0001', 1, '张三', '川A12345', '大众朗逸', '13800000001', '成都市武侯区一路1号', 'KH-250101-0001-0001', '{today+20}', 80.00, '{birthday+3}', 600, 0.90),
  ('HY0002', 0, '李四', '川A54321', '丰田卡罗拉', '13800000002', '成都市锦江区二路2号', 'KH-250101-0001-0002', '{today-30}', 0.00, null, 0, null),
  ('HY0011', 1, '王五', '川A66666', '本田雅阁', '13900000011', '成都市青羊区三路3号', null, '{today+5}', 50.00, '{birthday+6}', 200, null),
  ('HY0012', 1, '赵六', '川A88888', '别克君威', '13900000012', '成都市成华区四路4号', null, '{today+200}', 800.00, '{birthday+120}', 100, null);

insert into hykxmhz (hykb_kh, xmbh, xmmc, sycs) values
  ('HY0001', 'X001', '精致洗车', 10),
  ('HY0001', 'X002', '全车打蜡', 2),
  ('HY0011', 'X001', '精致洗车', 1),
  ('HY0012', 'X001', '精致洗车', 20);
