#pragma once
// Installation folders for the application core's tests: the driver and engine files under
// win32/ as the demo installation links them, a database file built from the schema (and the demo
// data) at libsodium's minimum cost, and a settings file.
#include <QImage>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"

namespace appcore_test {

// The registry keys start-up writes: the driver list, the driver, the data-source list, the
// application path and the user's data source.
inline const std::string key_a = "HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBCINST.INI\\ODBC Drivers";
inline const std::string key_bc = "HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBCINST.INI\\Adaptive Server Anywhere 8.0";
inline const std::string key_d = "HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources";
inline const std::string key_e =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\vnkqxmr80demo";
inline const std::string key_fj = "HKEY_current_user\\software\\odbc\\odbc.ini\\vnkqxmr80demo";
// The support sentence the tests' settings files give.
inline const std::string contact = "请致电本店的系统服务商：0000-12345678。";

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

// The application object run in this process as the program runs it, with the message boxes
// recorded and the splash window closed as soon as it opens.
struct start_outcome {
  std::vector<forms::testing::message_script::shown_box> boxes;
  std::vector<std::string> writes;      // every registry write asked for, as "key|value name"
  bool splash = false;                  // w_splash_mr opened
  bool connected = false;               // sqlca connected when it opened
  forms::engine db_engine = forms::engine::none;  // sqlca's engine then
  bool api = false;                     // g_api created when it opened
  bool engine_object = false;           // engine created when it opened
  std::vector<std::string> system_objects;
  std::vector<std::string> opened;      // every window that opened
  QImage splash_icon;                   // the splash's window icon, once it is on the screen
};
// `fail` makes the registry writes it names fail.
start_outcome start(std::function<bool(const std::string& key, const std::string& name)> fail = {});

// The program itself, started in `folder` with its own HOME, offscreen, logging to a file of the
// test and answering no message box (each takes its default button).
struct run_result {
  int exit_code = -1;                         // -1 when it crashed or did not end within a minute
  std::vector<std::vector<std::string>> log;  // fields of each line (escaped), the milliseconds dropped
  std::vector<long> ms;                       // the milliseconds of each line
};
// extra_env: "NAME=value" entries. `wrapper`: a command the program is started through (its path is
// added as the last argument).
run_result run_program(const std::filesystem::path& folder, const QStringList& extra_env,
                       const QStringList& wrapper = {});

}  // namespace appcore_test
