#pragma once
// The database server of an installation whose data is not in the folder's database file:
// [database] server = postgresql://host[:port]/dbname in repairdesk.ini.
//
//   postgresql://db.shop.lan/repairdesk            a host on the network, port 5432
//   postgresql://192.168.1.20:5433/repairdesk      an address and a port
//   postgresql://[fd00::20]/repairdesk             an IPv6 address
//   postgresql:///var/run/postgresql/repairdesk    a Unix-socket folder on this computer
//   postgresql://%2Fvar%2Frun%2Fpostgresql:5433/repairdesk   the same folder, written encoded
//
// The account is not part of the address: it is [database] uid with pwd or password_file. An
// address that carries one ("user@host"), options ("?sslmode=…") or characters that cannot go into
// a data source is no address.
#include <optional>
#include <string>
#include <string_view>

namespace appcore_db {

struct database_server {
  std::string host;  // a host name or address, or a socket folder (starting with "/")
  int port = 5432;
  std::string database;

  bool local_socket() const { return !host.empty() && host.front() == '/'; }
};

// nullopt when the text is not such an address (blanks around it are ignored).
std::optional<database_server> parse_database_server(std::string_view text);

// The PostgreSQL ODBC driver where Debian installs it: the default of [database] odbc_driver when a
// server is set.
inline constexpr std::string_view postgresql_odbc_driver = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so";

}  // namespace appcore_db
