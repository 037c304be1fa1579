-- Car pictures of an order: the path of an image file on the workstation and a remark. xh is
-- numbered by the database; rows are identified by (yw_code, xh).
create table VN_qxqp_wtd_repair_pic (
  yw_code varchar(20) not null,
  xh {identity},
  pic varchar(200),
  bz varchar(200),
  unique (yw_code, xh)
);
