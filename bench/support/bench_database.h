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

// A PostgreSQL cluster given to the benchmarks (REPAIRDESK_PG_SOCKET and REPAIRDESK_PG_DRIVER, as
// scripts/bench sets them).
bool postgresql_given();
// The ODBC connection string of `database` on that cluster.
std::string pg_connection(const std::string& database);
// A new database `name` on that cluster holding the schema (sqlca is left as it is).
void pg_schema_database(const std::string& name);
// The database `name` dropped from that cluster, if it is there.
void pg_drop_database(const std::string& name);

}  // namespace bench
