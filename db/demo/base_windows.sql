-- The dispatch window on the home sheet's 美容快修 page, after the page's other functions.
insert into sys_module_function (module_code, ch_purviewno, seq) values
  ('2', '0202', 5);

-- Two car pictures of the demo order W202501020001 (files of the installation folder's carpics,
-- made by assets/tools/make_car_pictures.py; paths relative to the installation folder).
insert into VN_qxqp_wtd_repair_pic (yw_code, pic, bz) values
  ('W202501020001', 'carpics\demo_front.jpg', '车头'),
  ('W202501020001', 'carpics\demo_side.bmp', '左侧车身');
