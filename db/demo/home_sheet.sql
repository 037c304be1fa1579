-- Modules of the home sheet and the functions drawn on each module's page.
insert into sys_module (module_id, name, seq) values
  ('1', '基础数据', 1),
  ('2', '美容快修', 2),
  ('3', '会员管理', 3),
  ('4', '系统管理', 4),
  ('EXIT', '退出系统', 9);

insert into sys_module_function (module_code, ch_purviewno, seq) values
  ('1', '0107', 1),
  ('1', '0108', 2),
  ('1', '0126', 3),
  ('1', '0127', 4),
  ('1', '0601', 5),
  ('2', '0201', 1),
  ('2', '0210', 2),
  ('2', '0205', 3),
  ('2', '0220', 4),
  ('3', '0G11', 1),
  ('3', '0G08', 2),
  ('4', '0802', 1),
  ('4', '0803', 2),
  ('4', '0812', 3),
  ('4', '0814', 4),
  ('4', '0816', 5),
  ('4', '0998', 6);

-- Tips for every operator; each is listed only to operators who hold its function.
insert into sys_tips (vch_operID, tip, ch_purviewno, seq) values
  (null, '今日会员提醒', '0814', 1),
  (null, '快速开单', '0210', 2),
  (null, '在线培训(未提供)', '0998', 3);
