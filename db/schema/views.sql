-- Order headers as the check-out form lists them; its grid writes VN_qxqp_wtd_repair_main itself.
create view qx_jsd_main as
  select * from VN_qxqp_wtd_repair_main;

-- Customers' vehicles for the check-out form's customer picker: the same rows and codes as the
-- customer table the other order forms read.
create view fb_xskh as
  select customer_id, mc, cx, cz, address, phone, fdjhm, linkman, cjhm, mobile, pycode
  from BA_qxqp_repair_repaircustomer_info;
