-- Customers, one row per customer (several may share a plate). Every column holds text.
-- Codes are numbered per day and per operator from the codes that operator entered (录入人).
create table BA_qxqp_repair_repaircustomer_info (
  customer_id varchar(40) not null primary key,
  mc varchar(20),
  cx varchar(40),
  cz varchar(40),
  address varchar(100),
  phone varchar(30),
  fdjhm varchar(40),
  cjhm varchar(40),
  linkman varchar(40),
  mobile varchar(30),
  录入人 varchar(20),
  pycode varchar(20)
);
create index ix_customer_mc on BA_qxqp_repair_repaircustomer_info (mc);
-- the customer-code numbering reads the greatest code of an operator's day by this index
create index ix_customer_operator on BA_qxqp_repair_repaircustomer_info (录入人, customer_id);
