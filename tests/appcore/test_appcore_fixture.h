#pragma once
// Installation folders for the application core's tests: the driver and engine files under
// win32/ as the demo installation links them, a database file built from the schema (and the demo
// data) at libsodium's minimum cost, and a settings file.
#include <filesystem>
#include <string>

namespace appcore_test {

// The SQLite library the driver and engine links point at.
std::string sqlite_engine_library();
// win32/libsqlite3odbc.so and win32/libsqlite3.so.0 in `dir`, each only when asked for.
void link_database_files(const std::filesystem::path& dir, bool driver = true, bool engine = true);
// Builds a database file from the schema, with the demo data when `demo`; throws on failure.
void build_database_file(const std::filesystem::path& file, bool demo = false);
// A complete installation in `dir`: driver, engine and vnkqxmr80demo.db.
void make_installation(const std::filesystem::path& dir, bool demo = false);
// Writes repairdesk.ini in `dir`.
void write_settings(const std::filesystem::path& dir, const std::string& text);

}  // namespace appcore_test
