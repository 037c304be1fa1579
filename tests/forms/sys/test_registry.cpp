// Registry writes: where each kind of key lands, that the ODBC entries really make a data source the
// driver manager connects to, and the failure hook.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "forms/sys/ini_document.h"
#include "forms/sys/registry.h"
#include "forms/testing/testing.h"

namespace {

namespace fs = std::filesystem;
using forms::registry_store;
using forms::testing::home_dir;
using forms::testing::install_dir;
using forms::testing::read_file;

// Checks that registry writes end up as entries in ini files, and that the ODBC entries among them
// work for the driver manager. A write passes through forms::registry_set, which picks a store and
// a section from the key; the tests then read the file directly, ask registry_get, or connect
// through ODBC. The environment must be prepared before a write, because ODBCSYSINI and ODBCINI
// decide where the ODBC files lie. Those variables, the umask and the failure hook belong to the
// whole process, so tests that change them also put them back or rely on the fixture.
const char* const sqlite_driver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// Tests on this fixture start with a prepared ODBC environment. The registry_prepare tests stay
// off it because they must set variables or the umask before the preparation runs.
class registry : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no write is tried without
  // its files.
  void SetUp() override { ASSERT_TRUE(forms::prepare_odbc_environment()); }
  // The hook outlives a test body, also one left early by a failed ASSERT. Left in place, it would
  // refuse writes of the next test.
  void TearDown() override { forms::set_registry_write_failure(nullptr); }

  // Parses the file from disk instead of asking registry_get, so an error that writing and reading
  // back have in common still shows. The result is empty when the section or the key is absent.
  static std::optional<std::string> in_file(registry_store store, const std::string& section, const std::string& key) {
    return forms::ini_document(read_file(forms::registry_store_file(store))).get(section, key);
  }
};

TEST_F(registry, prepare_points_odbc_at_the_installation_and_home) {
  // Wrapping the variable in a path compares the text; two char pointers would be compared by
  // address.
  EXPECT_EQ(fs::path(std::getenv("ODBCSYSINI")), install_dir() / "odbc");
  EXPECT_EQ(fs::path(std::getenv("ODBCINI")), home_dir() / ".odbc.ini");
  // No write has happened yet, so these two files come from the preparation itself.
  EXPECT_TRUE(fs::is_regular_file(install_dir() / "odbc/odbcinst.ini"));
  EXPECT_TRUE(fs::is_regular_file(install_dir() / "odbc/odbc.ini"));
  EXPECT_EQ(forms::registry_store_file(registry_store::odbc_drivers), install_dir() / "odbc/odbcinst.ini");
  EXPECT_EQ(forms::registry_store_file(registry_store::odbc_system_sources), install_dir() / "odbc/odbc.ini");
  EXPECT_EQ(forms::registry_store_file(registry_store::odbc_user_sources), home_dir() / ".odbc.ini");
  // Keys that do not belong to ODBC share this one file; unlike the two above, it comes into being
  // with the first accepted write.
  EXPECT_EQ(forms::registry_store_file(registry_store::registry_file), install_dir() / "repairdesk-registry.ini");
}

// Variables that are set before the start win over the defaults, and later writes follow them.
TEST(registry_prepare, keeps_folders_already_chosen) {
  setenv("ODBCSYSINI", (install_dir() / "chosen").c_str(), 1);
  setenv("ODBCINI", (install_dir() / "user.ini").c_str(), 1);
  ASSERT_TRUE(forms::prepare_odbc_environment());
  EXPECT_EQ(fs::path(std::getenv("ODBCSYSINI")), install_dir() / "chosen");
  EXPECT_EQ(fs::path(std::getenv("ODBCINI")), install_dir() / "user.ini");
  // The default folder must not appear beside the chosen one.
  EXPECT_FALSE(fs::exists(install_dir() / "odbc"));
  // registry_set answers 1 for success and -1 for a refusal. With ODBCINI pointing to user.ini,
  // the key's last part "d" becomes the section there.
  EXPECT_EQ(forms::registry_set("HKCU\\Software\\ODBC\\ODBC.INI\\d", "Database", "x.db"), 1);
  EXPECT_EQ(*forms::ini_document(read_file(install_dir() / "user.ini")).get("d", "Database"), "x.db");
}

// The folder and files a start makes are its owner's only, whatever the umask; what exists keeps
// its permissions.
TEST(registry_prepare, makes_the_odbc_folder_private_and_keeps_what_exists) {
  struct row {
    const char* name;
    const char* folder;  // below the installation
    std::optional<fs::perms> folder_before, file_before;  // nothing: absent before the start
    fs::perms folder_after, file_after;
  };
  // The mask drops the set-id and sticky bits, which a new folder can inherit from its parent and
  // which are not under test.
  const auto all = fs::perms::all;
  // The third row separates the two rules: the folder keeps its 0755, yet the files newly made in
  // it get 0600.
  const row rows[] = {
      {"made by the start", "a/odbc", std::nullopt, std::nullopt, fs::perms::owner_all,
       fs::perms::owner_read | fs::perms::owner_write},
      {"made by the start below a missing folder", "b/below/odbc", std::nullopt, std::nullopt, fs::perms::owner_all,
       fs::perms::owner_read | fs::perms::owner_write},
      {"an open folder of the user's", "c/odbc", fs::perms(0755), std::nullopt, fs::perms(0755),
       fs::perms::owner_read | fs::perms::owner_write},
      {"an open folder and file of the user's", "d/odbc", fs::perms(0755), fs::perms(0644), fs::perms(0755), fs::perms(0644)},
  };
  // Under this mask, default creation modes would give 0755 for a folder and 0644 for a file.
  // Finding 0700 and 0600 therefore proves that the modes are restricted explicitly.
  const mode_t old_mask = ::umask(022);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const fs::path folder = install_dir() / r.folder;
    if (r.folder_before) {
      fs::create_directories(folder);
      // Set explicitly, so that the starting state does not depend on the umask.
      fs::permissions(folder, *r.folder_before);
    }
    if (r.file_before) {
      forms::testing::write_file(folder / "odbc.ini", "");
      fs::permissions(folder / "odbc.ini", *r.file_before);
    }
    // Preparation respects a folder already chosen, so pointing the variable elsewhere lets one
    // process go through the rows one after another.
    setenv("ODBCSYSINI", folder.c_str(), 1);
    ASSERT_TRUE(forms::prepare_odbc_environment());
    EXPECT_EQ(fs::status(folder).permissions() & all, r.folder_after);
    EXPECT_EQ(fs::status(folder / "odbc.ini").permissions() & all, r.file_after);
    // No row creates odbcinst.ini beforehand, so it is private in all four, also in the last one,
    // where odbc.ini beside it stays at 0644.
    EXPECT_EQ(fs::status(folder / "odbcinst.ini").permissions() & all, fs::perms::owner_read | fs::perms::owner_write);
  }
  ::umask(old_mask);
  // Left set, the variable would count as a chosen folder for a later preparation in this process.
  unsetenv("ODBCSYSINI");
}

// The installation's own folder, as a start without any chosen folder makes it.
TEST(registry_prepare, the_installation_odbc_folder_is_its_owners_only) {
  const mode_t old_mask = ::umask(022);
  // An existing folder would keep its permissions, and the check below would then say nothing
  // about how a new one is made.
  ASSERT_FALSE(fs::exists(install_dir() / "odbc"));
  ASSERT_TRUE(forms::prepare_odbc_environment());
  ::umask(old_mask);
  EXPECT_EQ(fs::status(install_dir() / "odbc").permissions() & fs::perms::all, fs::perms::owner_all);
}

// Takes each key through locate_registry_key, a write, a look into all four files and a read back.
TEST_F(registry, each_kind_of_key_lands_in_its_file) {
  struct row {
    std::string key, name, data;
    registry_store store;
    std::string section;
  };
  const std::string cwd = install_dir().string();
  // The section is the key's last part in the ODBC files but the whole key in the registry file.
  // There the root is spelled out in capitals, and doubled or trailing backslashes go:
  // "hkey_current_user\Software\Shop\\Desk\" becomes "HKEY_CURRENT_USER\Software\Shop\Desk".
  const row rows[] = {
      {"HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBCINST.INI\\ODBC Drivers", "Adaptive Server Anywhere 8.0", "Installed",
       registry_store::odbc_drivers, "ODBC Drivers"},
      {"HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBCINST.INI\\Adaptive Server Anywhere 8.0", "Driver",
       cwd + "\\win32\\dbodbc8.dll", registry_store::odbc_drivers, "Adaptive Server Anywhere 8.0"},
      {"hklm\\SOFTWARE\\odbc\\odbcinst.ini\\Other Driver", "Setup", "setup.so", registry_store::odbc_drivers,
       "Other Driver"},
      {"HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources", "vnkqxmr80demo",
       "Adaptive Server Anywhere 8.0", registry_store::odbc_system_sources, "ODBC Data Sources"},
      {"HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBC.INI\\sysdsn", "Database", "sys.db",
       registry_store::odbc_system_sources, "sysdsn"},
      {"HKEY_current_user\\software\\odbc\\odbc.ini\\vnkqxmr80demo", "start",
       cwd + "\\win32\\dbeng8.EXE -Q -c 8m", registry_store::odbc_user_sources, "vnkqxmr80demo"},
      {"HKCU\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources", "userdsn", "Some Driver",
       registry_store::odbc_user_sources, "ODBC Data Sources"},
      {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\vnkqxmr80demo", "Path", cwd,
       registry_store::registry_file,
       "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\vnkqxmr80demo"},
      // No per-user driver list and no deeper keys in the ODBC files: those stay in ours.
      {"HKCU\\Software\\ODBC\\ODBCINST.INI\\Mine", "Driver", "x.so", registry_store::registry_file,
       "HKEY_CURRENT_USER\\Software\\ODBC\\ODBCINST.INI\\Mine"},
      {"HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBC.INI\\dsn\\Sub", "x", "1", registry_store::registry_file,
       "HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBC.INI\\dsn\\Sub"},
      {"hkey_current_user\\Software\\Shop\\\\Desk\\", "", "default value", registry_store::registry_file,
       "HKEY_CURRENT_USER\\Software\\Shop\\Desk"},
  };
  const registry_store all[] = {registry_store::odbc_drivers, registry_store::odbc_system_sources,
                                registry_store::odbc_user_sources, registry_store::registry_file};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.key + " : " + r.name);
    auto where = forms::locate_registry_key(r.key);
    EXPECT_EQ(where.store, r.store);
    EXPECT_EQ(where.section, r.section);
    ASSERT_EQ(forms::registry_set(r.key, r.name, r.data), 1);
    // A value without a name is stored under "@", since an ini line needs something before the
    // equals sign.
    std::string file_key = r.name.empty() ? "@" : r.name;
    // Looking into the other stores as well catches a write that lands in two files. The two "ODBC
    // Data Sources" rows do not disturb each other because their value names differ.
    for (auto store : all) {
      auto got = in_file(store, r.section, file_key);
      if (store == r.store) {
        EXPECT_EQ(got, r.data);
      } else {
        EXPECT_FALSE(got) << "also in " << forms::registry_store_file(store);
      }
    }
    // Reads with the original name, so the empty one must be turned into "@" on this way too.
    EXPECT_EQ(forms::registry_get(r.key, r.name), r.data);
  }
}

TEST_F(registry, keys_match_without_regard_to_case_and_a_second_start_writes_the_same) {
  // The second round meets the entries of the first and must update them, not append to them.
  for (int start = 0; start < 2; ++start) {
    EXPECT_EQ(forms::registry_set("HKEY_current_user\\software\\odbc\\odbc.ini\\vnkqxmr80demo", "autostop", "yes"), 1);
    EXPECT_EQ(forms::registry_set("HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\VNKQXMR80DEMO", "AUTOSTOP", "yes"), 1);
    EXPECT_EQ(forms::registry_set("HKLM\\Software\\Shop", "Path", "/a"), 1);
    EXPECT_EQ(forms::registry_set("HKEY_LOCAL_MACHINE\\SOFTWARE\\shop", "path", "/b"), 1);
  }
  std::string user = read_file(home_dir() / ".odbc.ini");
  // The first and the last occurrence at the same position mean there is no second one. That the
  // entry exists at all is shown by the registry_get below.
  EXPECT_EQ(user.find("autostop"), user.rfind("autostop")) << user;
  // The spelling of the first write stays and the value of the last one wins: "HKLM\Software\Shop"
  // with "Path" creates the entry, then "shop" with "path" only changes /a to /b.
  EXPECT_EQ(read_file(install_dir() / "repairdesk-registry.ini"), "[HKEY_LOCAL_MACHINE\\Software\\Shop]\nPath=/b\n");
  EXPECT_EQ(forms::registry_get("hkcu\\software\\odbc\\odbc.ini\\vnkqxmr80demo", "AutoStop"), "yes");
}

// A value already there leaves its file as it is (not rewritten in place, not replaced by a copy);
// a changed one is written.
TEST_F(registry, a_value_already_there_is_not_written_again) {
  struct row {
    registry_store store;
    std::string key, name, value;
  };
  const row rows[] = {
      {registry_store::odbc_drivers, "HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBCINST.INI\\Adaptive Server Anywhere 8.0",
       "Driver", "/x/a.so"},
      {registry_store::odbc_user_sources, "HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\vnkqxmr80demo", "NoCreat", "1"},
      {registry_store::odbc_system_sources, "HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources",
       "vnkqxmr80demo", "Adaptive Server Anywhere 8.0"},
      {registry_store::registry_file, "HKLM\\Software\\Shop", "Path", "/a"},
  };
  // Inode and modification time together reveal both ways of writing: a replaced file gets a new
  // inode, one rewritten in place gets a new time. The check inside is an EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  const auto stamp = [](registry_store s) {
    struct stat st {};
    EXPECT_EQ(::stat(forms::registry_store_file(s).c_str(), &st), 0);
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.key);
    ASSERT_EQ(forms::registry_set(r.key, r.name, r.value), 1);
    const std::string before = stamp(r.store);
    const std::string text = read_file(forms::registry_store_file(r.store));
    // A write within the clock's resolution would keep the time: the next one is seen.
    struct timespec pause {0, 20'000'000};
    // Waits 20 milliseconds, given in nanoseconds.
    nanosleep(&pause, nullptr);
    // An unchanged value still reports success, although nothing is written.
    EXPECT_EQ(forms::registry_set(r.key, r.name, r.value), 1);
    EXPECT_EQ(stamp(r.store), before);
    EXPECT_EQ(read_file(forms::registry_store_file(r.store)), text);
    // The counter-check: "/a" becomes "/a2", and the stamp must move. Without it, a stamp that
    // never changes would pass unnoticed.
    EXPECT_EQ(forms::registry_set(r.key, r.name, r.value + "2"), 1);
    EXPECT_NE(stamp(r.store), before);
    EXPECT_EQ(forms::registry_get(r.key, r.name), r.value + "2");
  }
}

TEST_F(registry, refused_writes) {
  struct row {
    std::string key, name, data;
  };
  // Refused are keys without a known root or without a part below it, and text that would break
  // the ini format: "=" in a name, "]" in a section, a line break in the data. "1\n[other]" would
  // otherwise open a section of its own. An empty name is refused in the ODBC files, while the
  // registry file takes it as "@".
  const row rows[] = {
      {"", "x", "1"},
      {"HKEY_NOWHERE\\Software\\x", "x", "1"},
      {"HKEY_LOCAL_MACHINE", "x", "1"},
      {"HKEY_LOCAL_MACHINE\\", "x", "1"},
      {"HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\dsn", "a=b", "1"},
      {"HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\dsn", "", "1"},
      {"HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\d]sn", "x", "1"},
      {"HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\dsn", "x", "1\n[other]"},
      {"HKEY_CURRENT_USER\\Software\\Shop", "x", "two\nlines"},
  };
  for (const auto& r : rows) EXPECT_EQ(forms::registry_set(r.key, r.name, r.data), -1) << r.key << " : " << r.name;
  // Still empty: a refusal must not leave even a section header behind.
  EXPECT_EQ(read_file(home_dir() / ".odbc.ini"), "");
  EXPECT_FALSE(fs::exists(install_dir() / "repairdesk-registry.ini"));
}

TEST_F(registry, the_failure_hook_refuses_chosen_writes_only) {
  const std::string key = "HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBCINST.INI\\Adaptive Server Anywhere 8.0";
  // The hook gets the key and the value name, and true refuses the write. Here the name alone
  // decides, so Driver passes and Setup under the same key does not.
  forms::set_registry_write_failure([](std::string_view, std::string_view name) { return name == "Setup"; });
  EXPECT_EQ(forms::registry_set(key, "Driver", "/x/dbodbc8.dll"), 1);
  EXPECT_EQ(forms::registry_set(key, "Setup", "/x/dbodbc8.dll"), -1);
  EXPECT_EQ(forms::registry_get(key, "Driver"), "/x/dbodbc8.dll");
  EXPECT_FALSE(forms::registry_get(key, "Setup"));

  // Setting a hook replaces the one before; this one judges by the key.
  forms::set_registry_write_failure(
      [](std::string_view k, std::string_view) { return k.find("App Paths") != std::string_view::npos; });
  EXPECT_EQ(forms::registry_set("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\x", "Path", "/"), -1);
  EXPECT_FALSE(fs::exists(install_dir() / "repairdesk-registry.ini"));
  // Without a hook, the very write that was refused above goes through.
  forms::set_registry_write_failure(nullptr);
  EXPECT_EQ(forms::registry_set(key, "Setup", "/x/dbodbc8.dll"), 1);
}

// Connects through "DSN=<name>" and reads the one row of the database; "" and the ODBC message on failure.
std::string connect_and_read(const std::string& dsn) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  // The version must be set before a connection handle is allocated from the environment. The
  // number itself travels in the pointer argument.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::string in = "DSN=" + dsn + ";";
  SQLCHAR out[1024];
  SQLSMALLINT out_len = 0;
  // With SQL_DRIVER_NOPROMPT, an incomplete data source is an error and opens no dialog, which
  // would hang an unattended run.
  SQLRETURN rc = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)in.c_str(), SQL_NTS, out, sizeof out, &out_len,
                                  SQL_DRIVER_NOPROMPT);
  std::string result;
  if (SQL_SUCCEEDED(rc)) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    if (SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)"SELECT name FROM shop", SQL_NTS)) && SQL_SUCCEEDED(SQLFetch(stmt))) {
      // Zeroed, so the text is terminated even if SQLGetData delivers nothing.
      char buf[256] = {};
      SQLLEN ind = 0;
      SQLGetData(stmt, 1, SQL_C_CHAR, buf, sizeof buf, &ind);
      result = buf;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    // A connection must be closed before its handle can be freed; likewise the connection goes
    // before the environment below.
    SQLDisconnect(dbc);
  } else {
    // Five characters of SQLSTATE and the terminator.
    SQLCHAR state[6] = {}, msg[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    // The diagnostic record hangs on the connection handle, so it is fetched before that handle is
    // freed.
    SQLGetDiagRec(SQL_HANDLE_DBC, dbc, 1, state, &native, msg, sizeof msg, &len);
    result = std::string("failed: ") + (char*)state + " " + (char*)msg;
  }
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return result;
}

// Returns what the command prints to standard output, and "" if it cannot be started. The exit
// status is not reported; callers add 2>&1 to have error messages in the text too.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST_F(registry, a_data_source_written_here_really_connects) {
  ASSERT_TRUE(fs::exists(sqlite_driver));
  const fs::path db = install_dir() / "vnkqxmr80demo.db";
  const fs::path other = install_dir() / "other.db";
  // Both databases have the same table and differ only in the row's text, so the text read later
  // tells which data source was used.
  ASSERT_EQ(std::system(("sqlite3 '" + db.string() + "' \"CREATE TABLE shop(name TEXT); INSERT INTO shop VALUES('user source');\"").c_str()), 0);
  ASSERT_EQ(std::system(("sqlite3 '" + other.string() + "' \"CREATE TABLE shop(name TEXT); INSERT INTO shop VALUES('system source');\"").c_str()), 0);
  fs::create_directories(install_dir() / "win32");
  // The driver is reached through a link inside the installation, so the registered path is one
  // below install_dir().
  fs::create_symlink(sqlite_driver, install_dir() / "win32/libsqlite3odbc.so");
  const std::string driver = (install_dir() / "win32/libsqlite3odbc.so").string();

  // The driver registered by name; the user's source names the driver, the system's its library.
  const std::string drivers = "HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBCINST.INI\\";
  ASSERT_EQ(forms::registry_set(drivers + "ODBC Drivers", "SQLite3 Demo", "Installed"), 1);
  ASSERT_EQ(forms::registry_set(drivers + "SQLite3 Demo", "Driver", driver), 1);
  ASSERT_EQ(forms::registry_set("HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources", "vnkqxmr80demo", "SQLite3 Demo"), 1);
  const std::string user = "HKEY_current_user\\software\\odbc\\odbc.ini\\vnkqxmr80demo";
  // This source takes the longer way: its Driver entry names "SQLite3 Demo", and the section of
  // that name in odbcinst.ini holds the library's path.
  ASSERT_EQ(forms::registry_set(user, "Driver", "SQLite3 Demo"), 1);
  ASSERT_EQ(forms::registry_set(user, "Database", db.string()), 1);
  const std::string system = "HKLM\\Software\\ODBC\\ODBC.INI\\sysdemo";
  ASSERT_EQ(forms::registry_set(system, "Driver", driver), 1);
  ASSERT_EQ(forms::registry_set(system, "Database", other.string()), 1);

  EXPECT_EQ(connect_and_read("vnkqxmr80demo"), "user source");
  EXPECT_EQ(connect_and_read("sysdemo"), "system source");

  // A changed entry is seen by the next connection of the same process.
  ASSERT_EQ(forms::registry_set(user, "DATABASE", other.string()), 1);
  EXPECT_EQ(connect_and_read("vnkqxmr80demo"), "system source");

  // unixODBC's own tool sees the same entries.
  std::string sources = run("odbcinst -q -s 2>&1");
  EXPECT_NE(sources.find("[vnkqxmr80demo]"), std::string::npos) << sources;
  EXPECT_NE(sources.find("[sysdemo]"), std::string::npos) << sources;
  std::string entry = run("odbcinst -q -d -n 'SQLite3 Demo' 2>&1");
  EXPECT_NE(entry.find("Driver=" + driver), std::string::npos) << entry;
}

}  // namespace
