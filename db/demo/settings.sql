-- Reminder switches: all five rows must exist. Points (110) is off.
insert into vn_qxqp_car_repair_xxtx (id, io, shu) values
  (106, 't', 30),
  (107, 't', 100),
  (108, 't', 2),
  (109, 't', 7),
  (110, 'f', 500);

-- The SMS account row; the account is entered in the SMS settings, which store the password
-- encrypted.
insert into table_sms (id, smsuser, smspassword) values
  (101, 'demo', '');

-- Dispatch mode 1: 20.00 per dispatch hour. Only one row may have fs < 3.
insert into BA_qxqp_paigong_type_info (fs, je) values
  (1, 20.00);

-- Repair categories with their follow-up interval in days. 报价 marks a quotation.
insert into BA_qxqp_repair_type_info (mc, tybz) values
  ('常规保养', 90),
  ('美容', 15),
  ('维修', 30),
  ('报价', 0);
