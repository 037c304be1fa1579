-- Lines of an order, all keyed by a surrogate id and found by yw_code (= the header's jsd_id).
-- xh is the line number the grids show first; it may be null and deletions renumber it.
-- jsd_id is carried for the grids that name it; no form writes it.

create table VN_qxqp_wtd_repair_xiangmu (
  id {identity},
  xh integer,
  yw_code varchar(20) not null,
  jsd_id varchar(20),
  xlxm varchar(60),
  wxgz varchar(30),
  xlf numeric(14,2),
  zk numeric(8,4),
  ssje numeric(14,2),
  wxnature varchar(10),
  pggs numeric(10,2),
  pgje numeric(14,2),
  pgzje numeric(14,2),
  pgbl numeric(8,4),
  wg_date timestamp,
  xlg varchar(40),
  jz_bj varchar(2),
  xlz varchar(30),
  bz varchar(200)
);
create index ix_xiangmu_yw_code on VN_qxqp_wtd_repair_xiangmu (yw_code);

create table vn_qxqp_car_repair_part (
  id {identity},
  xh integer,
  yw_code varchar(20) not null,
  jsd_id varchar(20),
  pjbm varchar(30),
  pjmc varchar(150),
  dw varchar(10),
  sl numeric(12,2),
  ssj numeric(14,2),
  cb numeric(14,2),
  zk numeric(8,4),
  je numeric(14,2),
  by_1 varchar(10),
  cx varchar(40),
  ck varchar(30),
  bz varchar(200)
);
create index ix_part_yw_code on vn_qxqp_car_repair_part (yw_code);

create table VN_qxqp_wtd_repair_otherfree (
  id {identity},
  xh integer,
  yw_code varchar(20) not null,
  jsd_id varchar(20),
  fymc varchar(60),
  je numeric(14,2),
  cb numeric(14,2),
  zk numeric(8,4),
  ssje numeric(14,2),
  qt_date date,
  bz varchar(200)
);
create index ix_otherfree_yw_code on VN_qxqp_wtd_repair_otherfree (yw_code);

create table VN_qxqp_wtd_beizhu (
  id {identity},
  yw_code varchar(20) not null,
  nr2 varchar(500)
);
create index ix_beizhu_yw_code on VN_qxqp_wtd_beizhu (yw_code);

-- Claim amounts, one row per order: the totals write the claims grid's current row.
create table VN_qxqp_wtd_repair_baoxian (
  id {identity},
  yw_code varchar(20) not null unique,
  bx_lp numeric(14,2),
  sb_sp numeric(14,2)
);
