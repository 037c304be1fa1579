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

}  // namespace bench
