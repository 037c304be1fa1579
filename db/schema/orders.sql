-- Repair orders: one header row per order, and the small tables the order forms read with it.

-- yw_code identifies the order; a form that leaves it empty copies jsd_id into it before the insert.
-- jsd_id is "K" + 18 digits of server time in the settlement form, "W" + date + sequence elsewhere.
create table VN_qxqp_wtd_repair_main (
  yw_code varchar(20) not null primary key,
  jsd_id varchar(20) unique,
  yw_date timestamp,
  gjwg_date timestamp,
  js_date timestamp,
  cc_date date,
  cp varchar(20),
  cx varchar(40),
  cz varchar(40),
  khdz varchar(100),
  czdh varchar(30),
  lxdh varchar(30),
  lxr varchar(40),
  fdjhm varchar(40),
  cjhm varchar(40),
  khcode varchar(40),
  hykh varchar(30),
  xllb varchar(30),
  jcr varchar(40),
  djzt varchar(20),
  sh integer,
  jsfs varchar(20),
  llzt varchar(20),
  pgzt integer,
  zt varchar(10),
  zje numeric(14,2),
  wxfzj numeric(14,2),
  clfzj numeric(14,2),
  fjfzj numeric(14,2),
  ysje numeric(14,2),
  fjfcb numeric(14,2),
  wxcb numeric(14,2),
  gjljfy numeric(14,2),
  -- how many times the order has been written: every unit of work that writes a row of the order
  -- compares it with the value its window read and adds one, so a window never writes over a
  -- change it has not seen
  revision integer not null default 0
);
-- open orders of a plate
create index ix_repair_main_cp on VN_qxqp_wtd_repair_main (cp, djzt);

-- Parts issued to an order; one row keeps the order from being deleted.
create table VN_qxqp_repair_lingliao_detail (
  id {identity},
  yw_code varchar(20) not null,
  pjbm varchar(30),
  sl numeric(12,2),
  ck varchar(30),
  czy varchar(40),
  ll_date timestamp
);
create index ix_lingliao_yw_code on VN_qxqp_repair_lingliao_detail (yw_code);

-- Parts returned from an order; the same rule.
create table VN_qxqp_repair_tuiliao_detail (
  id {identity},
  yw_code varchar(20) not null,
  pjbm varchar(30),
  sl numeric(12,2),
  ck varchar(30),
  czy varchar(40),
  ll_date timestamp
);
create index ix_tuiliao_yw_code on VN_qxqp_repair_tuiliao_detail (yw_code);

-- Dispatch mode: 1 = hours times je, 2 = ratio, other = none. The forms read the one row with fs < 3.
create table BA_qxqp_paigong_type_info (
  fs integer not null primary key,
  je numeric(14,2)
);
