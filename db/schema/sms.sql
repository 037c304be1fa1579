-- SMS gateway account; only the row with id 101 is read. smspassword holds the password encrypted
-- under the installation's key, never in clear.
create table table_sms (
  id integer not null primary key,
  smsuser varchar(60),
  smspassword varchar(512)
);
