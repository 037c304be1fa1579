-- Catalogues the order forms price their lines from. code and pycode feed the drop-down lists.

create table BA_qxqp_repair_xiangmu_info (
  mc varchar(60) not null primary key,
  wxgz varchar(30),
  xlf numeric(14,2),
  pgzje numeric(14,2),
  code varchar(20),
  pycode varchar(20)
);

create table BA_qxqp_otherfree_shezhi_info (
  fymc varchar(60) not null primary key,
  fy numeric(14,2),
  cb numeric(14,2),
  code varchar(20)
);

create table ba_car_partinfo_list (
  配件编码 varchar(30) not null primary key,
  配件名称 varchar(100),
  配件名称规格 varchar(150),
  所属车型 varchar(40),
  单位 varchar(10),
  销售价格 numeric(14,2),
  进价 numeric(14,2)
);
