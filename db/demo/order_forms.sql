-- The order forms' demo: dispatch (维修派工) on the home sheet's 美容快修 page, and two car pictures
-- taken at reception for the open order of 川A12345 (the files are made by
-- assets/tools/make_car_pictures.py and installed under resvnpic\car).
insert into sys_module_function (module_code, ch_purviewno, seq) values
  ('2', '0202', 5);

insert into VN_qxqp_wtd_repair_pic (yw_code, pic, bz) values
  ('W202501020001', 'resvnpic\car\front.jpg', '车头'),
  ('W202501020001', 'resvnpic\car\side.jpg', '左侧');
