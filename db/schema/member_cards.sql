-- Member cards. hykb_zt 1 = in use; yxq_date, ye, sr_date and jf drive the member reminders; zk is
-- the card's discount factor on service items (null or 0: none, read as 1).
create table hykb (
  hykb_kh varchar(30) not null primary key,
  hykb_zt integer default 1 not null,
  cz varchar(40),
  cp varchar(20),
  cx varchar(40),
  phone varchar(30),
  dz varchar(100),
  customer_id varchar(40),
  yxq_date date,
  ye numeric(14,2),
  sr_date date,
  jf numeric(12,0),
  zk numeric(5,2)
);

-- Services held on a card; sycs is the number of uses bought. Uses are never counted down here:
-- what remains is sycs less the card's consumption rows for that service.
create table hykxmhz (
  hykb_kh varchar(30) not null,
  xmbh varchar(20) not null,
  xmmc varchar(60),
  sycs integer,
  primary key (hykb_kh, xmbh)
);

-- One row per service used against a card on an order (cz_id = the order's jsd_id); czy is the
-- operator's name.
create table hykckxfmx (
  id {identity},
  hykb_kh varchar(30),
  cz_id varchar(20),
  cz_date date,
  xmbh varchar(20),
  xmmc varchar(60),
  czy varchar(40)
);
create index ix_hykckxfmx_card on hykckxfmx (hykb_kh, xmbh);
