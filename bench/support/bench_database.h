#pragma once
// The benchmarks' database: a new folder under the system's temporary folder (named after the
// benchmark and the process), HOME set to a folder inside it, the SQLite ODBC driver that the
// system installs, and sqlca connected to a new database file there holding the schema and the demo
// data (passwords hashed at libsodium's minimum cost). Throws std::runtime_error when any of it
// fails.
#include <filesystem>
#include <string>

namespace bench {

// The folder made; the database file is <folder>/<name>.db.
std::filesystem::path demo_database(const std::string& name);
// The same holding the schema only, for a benchmark that writes its own rows.
std::filesystem::path schema_database(const std::string& name);

// The throw-away PostgreSQL cluster scripts/bench starts: whether one is given
// (REPAIRDESK_PG_SOCKET and REPAIRDESK_PG_DRIVER), the ODBC connect string of one of its databases,
// and a statement run on its postgres database (CREATE or DROP DATABASE; throws on failure).
bool postgresql_given();
std::string pg_connection(const std::string& database);
void pg_admin(const std::string& sql);
// A new database `name` on that cluster holding the schema (sqlca is left as it is).
void pg_schema_database(const std::string& name);
// The database `name` dropped from that cluster, if it is there.
void pg_drop_database(const std::string& name);

}  // namespace bench
