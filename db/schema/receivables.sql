-- Receivables ledger: one row per approved order, found by (yw_code, khcode).
-- wfje, the amount still unpaid, follows the amount due and the amount received by itself, so a
-- fresh entry shows its whole amount as unpaid and a payment recorded in bcsk lowers it. It is
-- rounded to cents: SQLite subtracts in floating point.
create table VN_qxqp_repair_jiesuan_main (
  id {identity},
  yw_date timestamp,
  kh varchar(40),
  khcode varchar(40),
  cp varchar(20),
  yw_code varchar(20),
  qc numeric(14,2),
  bcfse numeric(14,2),
  bcsk numeric(14,2),
  bcye numeric(14,2),
  qm numeric(14,2),
  zt varchar(10),
  xszt varchar(20),
  bz varchar(200),
  by_1 varchar(20),
  by_2 varchar(40),
  by_3 numeric(14,2),
  by_4 varchar(40),
  by_5 varchar(40),
  rzfangshi varchar(20),
  ysje numeric(14,2),
  wfje numeric(14,2) generated always as (round(coalesce(ysje, 0) - coalesce(bcsk, 0), 2)) stored
);
create index ix_jiesuan_order on VN_qxqp_repair_jiesuan_main (yw_code, khcode);
create index ix_jiesuan_khcode on VN_qxqp_repair_jiesuan_main (khcode);

-- After-sales follow-up, at most one row per plate and order number (by_2) from each approval.
create table VN_qxqp_repair_shouhou_service (
  id {identity},
  by_2 varchar(20),
  cp varchar(20),
  cz varchar(40),
  cx varchar(40),
  lxr varchar(40),
  dh varchar(30),
  czdh varchar(30),
  gz_date date,
  fdjhm varchar(40),
  cjhm varchar(40),
  js_date timestamp,
  xllb varchar(30)
);
create index ix_shouhou_cp on VN_qxqp_repair_shouhou_service (cp, by_2);

-- Repair categories: mc matches the order's xllb; tybz is the follow-up interval in days.
create table BA_qxqp_repair_type_info (
  mc varchar(30) not null primary key,
  tybz numeric(6,0)
);
