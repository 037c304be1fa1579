/*
 * Sets up databases for benchmark runs on SQLite or PostgreSQL and fills them through
 * dbinit::build_database. The SQLite calls leave the shared sqlca connected, so code that uses it
 * works on the new file. The PostgreSQL calls each open a transaction of their own.
 */
#include "bench/support/bench_database.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <stdexcept>

#include "db/dbinit/dbinit_lib.h"
#include "forms/sql/transaction.h"

namespace bench {

namespace fs = std::filesystem;

namespace {
// Takes the first path that exists; when none does, the error names only the first candidate.
std::string first_existing(std::initializer_list<const char*> paths) {
  for (const char* p : paths)
    if (fs::exists(p)) return p;
  throw std::runtime_error("not installed: " + std::string(*paths.begin()));
}

fs::path new_database(const std::string& name, bool demo) {
  const fs::path top = fs::temp_directory_path() / ("bench_" + name + "_" + std::to_string(::getpid()));
  fs::create_directories(top / "home");
  setenv("HOME", (top / "home").c_str(), 1);
  const std::string driver =
      first_existing({"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/odbc/libsqlite3odbc.so"});
  const fs::path db = top / (name + ".db");
  // An empty file is a valid empty SQLite database, so the driver finds one to open.
  std::ofstream(db).flush();
  forms::transaction& t = forms::sqlca();
  t.dbms = "odbc";
  t.dbparm = "connectstring='Driver=" + driver + ";Database=" + db.string() + "'";
  if (t.connect() != 0) throw std::runtime_error(t.sqlerrtext());
  std::string error;
  if (dbinit::build_database(t, {demo, true}, &error) != 0) throw std::runtime_error(error);
  return top;
}

}  // namespace

fs::path demo_database(const std::string& name) { return new_database(name, true); }

fs::path schema_database(const std::string& name) { return new_database(name, false); }

namespace {
// An unset variable and an empty one look the same to the callers.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
}  // namespace

bool postgresql_given() { return !env("REPAIRDESK_PG_SOCKET").empty() && !env("REPAIRDESK_PG_DRIVER").empty(); }

std::string pg_connection(const std::string& database) {
  return "Driver=" + env("REPAIRDESK_PG_DRIVER") + ";Servername=" + env("REPAIRDESK_PG_SOCKET") + ";Database=" + database +
         ";UID=postgres";
}

// PostgreSQL refuses CREATE and DROP DATABASE inside a transaction block, so no unit of work is
// opened here.
void pg_admin(const std::string& sql) {
  forms::transaction t;
  t.dbms = "odbc";
  t.dbparm = "connectstring='" + pg_connection("postgres") + "'";
  if (t.connect() != 0 || t.execute(sql) != 0) throw std::runtime_error(sql + ": " + t.sqlerrtext());
  t.disconnect();
}

// The name should be in lower case: the unquoted SQL folds it, while the connection string passes
// it on unchanged.
void pg_schema_database(const std::string& name) {
  pg_admin("CREATE DATABASE " + name + " ENCODING 'UTF8' TEMPLATE template0");
  forms::transaction t;
  t.dbms = "odbc";
  t.dbparm = "connectstring='" + pg_connection(name) + "'";
  std::string error;
  if (t.connect() != 0) throw std::runtime_error(t.sqlerrtext());
  if (dbinit::build_database(t, {}, &error) != 0) throw std::runtime_error(error);
  t.disconnect();
}

// FORCE ends sessions still connected to the database, which would otherwise block the drop.
void pg_drop_database(const std::string& name) { pg_admin("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)"); }

}  // namespace bench
