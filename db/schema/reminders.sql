-- Member-card reminder switches: 106 card expiry, 107 balance, 108 remaining uses, 109 birthdays,
-- 110 points. io 't' = on; shu = days ahead (106, 109) or the threshold (107, 108, 110).
create table vn_qxqp_car_repair_xxtx (
  id integer not null primary key,
  io varchar(2),
  shu numeric(10,2)
);
