// dbinit: builds a database from the embedded schema and demo data, or moves an installation's
// database file to a server.
//
//   dbinit --sqlite <file> [--demo] [--min-cost]
//   dbinit --connect "<ODBC connection string>" [--password-file <file>] [--demo] [--min-cost]
//   dbinit --copy-from <file.db> --connect "<ODBC connection string>" [--password-file <file>]
//
// --sqlite creates the database file, which must not exist yet; --connect fills an existing, empty
// database (PostgreSQL) and refuses one that already holds the schema; with --copy-from it copies
// every table of the file into it instead, in one transaction, and reports the rows per table. The
// password may come from a file readable by its owner only, so it never shows in a process list.
// Exit code 0 on success, 1 when the build or the copy fails (nothing is written then), 2 for wrong
// arguments, 3 when the database already holds the schema (nothing is changed).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "db/dbinit/dbinit_lib.h"
#include "forms/sql/transaction.h"
#include "forms/sys/private_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* usage =
    "usage: dbinit --sqlite <file> [--demo] [--min-cost]\n"
    "       dbinit --connect \"<ODBC connection string>\" [--password-file <file>] [--demo] [--min-cost]\n"
    "       dbinit --copy-from <file.db> --connect \"<ODBC connection string>\" [--password-file <file>]\n"
    "  --sqlite <file>        create the SQLite database file <file> (it must not exist)\n"
    "  --connect <text>       build in the empty database that the connection string names\n"
    "  --copy-from <file.db>  copy every table of that database file into it instead\n"
    "  --password-file <file> the password, on the file's first line; only its owner may read it\n"
    "  --demo                 load the demo data as well\n"
    "  --min-cost             hash the demo passwords at the lowest cost (for tests)\n";

constexpr int exit_schema_present = 3;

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
  const int rc = dbinit::build_database(t, opt, &error);
  if (rc == dbinit::schema_present) {
    std::cerr << "dbinit: " << error << "\n";
    return exit_schema_present;
  }
  if (rc != 0) return fail(error);
  return 0;
}

// A path that goes into a connection string as it stands.
bool usable_path(const std::string& path) { return path.find_first_of(";'{}") == std::string::npos; }

int build_sqlite(const std::string& file, const dbinit::options& opt) {
  std::error_code ec;
  fs::path path = fs::absolute(file, ec);
  if (ec) return fail(file + ": " + ec.message());
  if (!usable_path(path.string()))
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

// The connection string with the password of the file; false (the reason said) when the file
// cannot be used.
bool with_password(std::string& connect, const std::string& password_file) {
  if (password_file.empty()) return true;
  std::string password;
  switch (forms::read_private_line(password_file, password)) {
    case forms::private_file_status::ok:
      break;
    case forms::private_file_status::unsafe:
      fail(password_file + " can be read by other users; make it readable by its owner only (chmod 600)");
      return false;
    case forms::private_file_status::missing:
      fail(password_file + ": no such file");
      return false;
    default:
      fail(password_file + ": the file cannot be read");
      return false;
  }
  if (password.find('}') != std::string::npos) {
    fail(password_file + ": a password may not contain }");
    return false;
  }
  if (!connect.empty() && connect.back() != ';') connect += ';';
  connect += "PWD={" + password + "}";
  return true;
}

int connect_to(forms::transaction& t, const std::string& connect) {
  t.dbms = "odbc";
  t.dbparm = "connectstring='" + connect + "'";
  return t.connect();
}

int build_connected(const std::string& connect, const dbinit::options& opt) {
  forms::transaction t;
  if (connect_to(t, connect) != 0) return fail("cannot connect: " + t.sqlerrtext());
  int rc = build(t, opt);
  t.disconnect();
  return rc;
}

int copy_connected(const std::string& file, const std::string& connect) {
  std::error_code ec;
  const fs::path path = fs::absolute(file, ec);
  if (ec) return fail(file + ": " + ec.message());
  if (!fs::is_regular_file(path, ec)) return fail(path.string() + ": no such database file");
  if (!usable_path(path.string())) return fail(path.string() + ": a database path may not contain ; ' { or }");
  forms::transaction from, to;
  if (connect_to(from, "Driver=" + sqlite_driver() + ";Database=" + path.string() + ";NoCreat=1") != 0)
    return fail("cannot open " + path.string() + ": " + from.sqlerrtext());
  if (connect_to(to, connect) != 0) return fail("cannot connect: " + to.sqlerrtext());
  dbinit::copy_report report;
  std::string error;
  if (dbinit::copy_database(from, to, report, &error) != 0) return fail(error);
  std::size_t width = 0;
  for (const auto& t : report.tables) width = std::max(width, t.table.size());
  for (const auto& t : report.tables)
    std::cout << t.table << std::string(width + 2 - t.table.size(), ' ') << t.copied << " of " << t.file_rows
              << " rows\n";
  std::cout << "dbinit: " << report.tables.size() << " tables, " << report.rows() << " rows copied from "
            << path.string() << (report.schema_built ? " (the schema was built first)" : "")
            << "; every table holds as many rows as in the file\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sqlite_file, connect, copy_from, password_file;
  bool have_sqlite = false, have_connect = false, have_copy = false, have_password = false;
  dbinit::options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--sqlite" || a == "--connect" || a == "--copy-from" || a == "--password-file") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--sqlite") sqlite_file = v, have_sqlite = true;
      if (a == "--connect") connect = v, have_connect = true;
      if (a == "--copy-from") copy_from = v, have_copy = true;
      if (a == "--password-file") password_file = v, have_password = true;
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
  if (have_sqlite == have_connect || (have_sqlite && sqlite_file.empty()) || (have_connect && connect.empty()) ||
      (have_copy && (!have_connect || copy_from.empty() || opt.demo)) ||
      (have_password && (!have_connect || password_file.empty()))) {
    std::cerr << usage;
    return 2;
  }
  if (have_sqlite) return build_sqlite(sqlite_file, opt);
  if (!with_password(connect, password_file)) return 1;
  return have_copy ? copy_connected(copy_from, connect) : build_connected(connect, opt);
}
