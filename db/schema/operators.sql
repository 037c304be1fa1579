-- Operators, their grants and the function catalogue.

-- fpassword holds a password hash string, never the password. fstatus "1" or null admits the
-- operator; any other value refuses.
create table ac_operator (
  foperid varchar(20) not null primary key,
  fopername varchar(20),
  fpassword varchar(128),
  fstatus varchar(2)
);

-- One row per permission code granted to an operator.
create table sys_oper_purview (
  vch_operID varchar(20) not null,
  ch_purviewno varchar(4) not null,
  primary key (vch_operID, ch_purviewno)
);

-- The functions that lists open by class name. vch_window is a class name or "NONE";
-- ch_open_type "EDIT", "SHEE" or "ADD"; ch_purview_typeno the group of the navigation map;
-- ch_day_cue "O" keeps a function out of that map. Names are unique: pictures find codes by name.
create table sys_purview_list (
  ch_purviewno varchar(4) not null primary key,
  vch_purviewname varchar(30) not null unique,
  ch_open_type varchar(4),
  vch_window varchar(40),
  ch_purview_typeno varchar(2),
  vch_purview_typename varchar(30),
  ch_day_cue varchar(1)
);
