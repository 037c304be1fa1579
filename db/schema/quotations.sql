-- Quotations, entered outside the order forms. A quotation becomes a work order in the reception
-- form, which then stores the new order's number in the quotation's jsd_id.

create table VN_qxqp_bjd_repair_main (
  yw_code varchar(20) not null primary key,
  cp varchar(20),
  cx varchar(40),
  cz varchar(40),
  lxdh varchar(30),
  lxr varchar(40),
  czdh varchar(30),
  jcr varchar(40),
  xllb varchar(30),
  bz varchar(200),
  jsd_id varchar(20)
);

create table VN_qxqp_bjd_repair_xiangmu (
  id {identity},
  yw_code varchar(20) not null,
  xlxm varchar(60),
  wxgz varchar(30),
  xlf numeric(14,2),
  zk numeric(8,4),
  ssje numeric(14,2),
  wxnature varchar(10),
  bz varchar(200)
);
create index ix_bjd_xiangmu_yw_code on VN_qxqp_bjd_repair_xiangmu (yw_code);

create table VN_qxqp_bjd_repair_part (
  id {identity},
  yw_code varchar(20) not null,
  pjbm varchar(30),
  pjmc varchar(150),
  cx varchar(40),
  dw varchar(10),
  sl numeric(12,2),
  dj numeric(14,2),
  zk numeric(8,4),
  je numeric(14,2),
  bz varchar(200),
  by_1 varchar(10)
);
create index ix_bjd_part_yw_code on VN_qxqp_bjd_repair_part (yw_code);

create table VN_qxqp_bjd_repair_otherfree (
  id {identity},
  yw_code varchar(20) not null,
  fymc varchar(60),
  je numeric(14,2),
  zk numeric(8,4),
  ssje numeric(14,2),
  bz varchar(200)
);
create index ix_bjd_otherfree_yw_code on VN_qxqp_bjd_repair_otherfree (yw_code);

create table VN_qxqp_bjd_beizhu (
  id {identity},
  yw_code varchar(20) not null,
  nr2 varchar(500)
);
create index ix_bjd_beizhu_yw_code on VN_qxqp_bjd_beizhu (yw_code);
