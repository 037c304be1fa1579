// dbinit: builds a database from the embedded schema and demo data.
//
//   dbinit --sqlite <file> [--demo] [--min-cost]
//   dbinit --connect "<ODBC connection string>" [--demo] [--min-cost]
//
// --sqlite creates the database file, which must not exist yet; --connect fills an existing, empty
// database (PostgreSQL). Exit code 0 on success, 1 when the build fails, 2 for wrong arguments.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "db/dbinit/dbinit_lib.h"
#include "forms/sql/transaction.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* usage =
    "usage: dbinit --sqlite <file> [--demo] [--min-cost]\n"
    "       dbinit --connect \"<ODBC connection string>\" [--demo] [--min-cost]\n"
    "  --sqlite <file>   create the SQLite database file <file> (it must not exist)\n"
    "  --connect <text>  build in the empty database that the connection string names\n"
    "  --demo            load the demo data as well\n"
    "  --min-cost        hash the demo passwords at the lowest cost (for tests)\n";

// The SQLite ODBC driver: REPAIRDESK_SQLITE_DRIVER, else the library the system installs, else the
// driver registered under the name SQLite3.
std::string sqlite_driver() {
  if (const char* env = std::getenv("REPAIRDESK_SQLITE_DRIVER"); env && *env) return env;
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc",
                          "/usr/local/lib/odbc", "/usr/lib64", "/usr/lib"}) {
    fs::path p = fs::path(dir) / "libsqlite3odbc.so";
    std::error_code ec;
    if (fs::exists(p, ec)) return p.string();
  }
  return "{SQLite3}";
}

int fail(const std::string& what) {
  std::cerr << "dbinit: " << what << "\n";
  return 1;
}

int build(forms::transaction& t, const dbinit::options& opt) {
  std::string error;
  if (dbinit::build_database(t, opt, &error) != 0) return fail(error);
  return 0;
}

int build_sqlite(const std::string& file, const dbinit::options& opt) {
  std::error_code ec;
  fs::path path = fs::absolute(file, ec);
  if (ec) return fail(file + ": " + ec.message());
  if (path.string().find_first_of(";'{}") != std::string::npos)
    return fail(path.string() + ": a database path may not contain ; ' { or }");
  // An empty file is an empty SQLite database; the connection never creates one itself. It holds
  // every customer: readable by its owner only (SQLite gives its -wal and -shm files the same).
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    int err = errno;
    if (err == EEXIST) return fail(path.string() + " already exists; it is left as it is");
    return fail(path.string() + ": " + std::generic_category().message(err));
  }
  ::close(fd);

  forms::transaction t;
  t.dbms = "odbc";
  t.dbparm = "connectstring='Driver=" + sqlite_driver() + ";Database=" + path.string() + ";'";
  int rc = 1;
  if (t.connect() != 0) {
    rc = fail("cannot open " + path.string() + ": " + t.sqlerrtext());
  } else {
    rc = build(t, opt);
    t.disconnect();
  }
  if (rc != 0) fs::remove(path, ec);
  return rc;
}

int build_connected(const std::string& connect, const dbinit::options& opt) {
  forms::transaction t;
  t.dbms = "odbc";
  t.dbparm = "connectstring='" + connect + "'";
  if (t.connect() != 0) return fail("cannot connect: " + t.sqlerrtext());
  int rc = build(t, opt);
  t.disconnect();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sqlite_file, connect;
  bool have_sqlite = false, have_connect = false;
  dbinit::options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--sqlite" || a == "--connect") && i + 1 < argc) {
      (a == "--sqlite" ? sqlite_file : connect) = argv[++i];
      (a == "--sqlite" ? have_sqlite : have_connect) = true;
    } else if (a == "--demo") {
      opt.demo = true;
    } else if (a == "--min-cost") {
      opt.min_cost = true;
    } else if (a == "--help" || a == "-h") {
      std::cout << usage;
      return 0;
    } else {
      std::cerr << "dbinit: unexpected argument " << a << "\n" << usage;
      return 2;
    }
  }
  if (have_sqlite == have_connect || (have_sqlite && sqlite_file.empty()) || (have_connect && connect.empty())) {
    std::cerr << usage;
    return 2;
  }
  return have_sqlite ? build_sqlite(sqlite_file, opt) : build_connected(connect, opt);
}
