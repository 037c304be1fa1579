-- Parts stock, one row per part code. kcxx is the warning level: parts below it are listed.
create table VN_qxqp_qipei_KC_kucun_main (
  pjbm varchar(30) not null primary key,
  pjmc varchar(100),
  ck varchar(30),
  dw varchar(10),
  xsj numeric(14,2),
  kcsl numeric(12,2),
  kcxx numeric(12,2),
  gys_code varchar(30),
  gys_name varchar(60)
);
