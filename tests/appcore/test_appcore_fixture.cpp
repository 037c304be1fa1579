#include "tests/appcore/test_appcore_fixture.h"

#include <fstream>
#include <stdexcept>

#include "db/dbinit/dbinit_lib.h"
#include "forms/sql/transaction.h"
#include "forms/testing/sql_database.h"

namespace appcore_test {

namespace fs = std::filesystem;

std::string sqlite_engine_library() {
  for (const char* p : {"/usr/lib/x86_64-linux-gnu/libsqlite3.so.0", "/usr/lib/aarch64-linux-gnu/libsqlite3.so.0",
                        "/usr/lib/libsqlite3.so.0"})
    if (fs::exists(p)) return p;
  throw std::runtime_error("the SQLite library is not installed");
}

void link_database_files(const fs::path& dir, bool driver, bool engine) {
  fs::create_directories(dir / "win32");
  if (driver) fs::create_symlink(forms::testing::sqlite_driver(), dir / "win32" / "libsqlite3odbc.so");
  if (engine) fs::create_symlink(sqlite_engine_library(), dir / "win32" / "libsqlite3.so.0");
}

void build_database_file(const fs::path& file, bool demo) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).flush();  // an empty file is an empty database
  forms::transaction t;
  t.dbms = "odbc";
  t.dbparm = "connectstring='Driver=" + forms::testing::sqlite_driver() + ";Database=" + file.string() + "'";
  if (t.connect() != 0) throw std::runtime_error("connect: " + t.sqlerrtext());
  std::string error;
  if (dbinit::build_database(t, {demo, true}, &error) != 0) throw std::runtime_error(error);
  t.disconnect();
}

void make_installation(const fs::path& dir, bool demo) {
  link_database_files(dir);
  build_database_file(dir / "vnkqxmr80demo.db", demo);
}

void write_settings(const fs::path& dir, const std::string& text) {
  fs::create_directories(dir);
  std::ofstream(dir / "repairdesk.ini", std::ios::binary | std::ios::trunc) << text;
}

}  // namespace appcore_test
