-- The home sheet's modules, the functions drawn on each module's page, and the tips list.

-- The first character of module_id is the module code; the row "EXIT" is the exit entry.
create table sys_module (
  module_id varchar(10) not null primary key,
  name varchar(30),
  seq integer
);

create table sys_module_function (
  module_code varchar(1) not null,
  ch_purviewno varchar(4) not null,
  seq integer,
  primary key (module_code, ch_purviewno)
);

-- A tip opens its function (ch_purviewno) and is listed only to operators who hold that function,
-- and only to vch_operID when that is set.
create table sys_tips (
  id {identity},
  vch_operID varchar(20),
  tip varchar(100) not null,
  ch_purviewno varchar(4) not null,
  seq integer
);
