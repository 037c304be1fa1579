/*
 * Sets up installations for the startup tests and starts the application in two ways.
 * make_installation gives a folder its ODBC links and a freshly built database, and write_settings
 * adds the ini file. start() runs the application inside the test process and records its state at
 * the splash window, while run_program launches the built binary as a child process and parses the
 * log it leaves. start() changes process-wide state, the registry hook and g_api, so calls to it
 * must not overlap.
 */
#include "tests/appcore/test_appcore_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "appcore/app/appcore.h"
#include "appcore/globals/globals.h"
#include "db/dbinit/dbinit_lib.h"
#include "forms/sys/registry.h"
#include "forms/ui/application.h"
#include "forms/ui/window.h"
#include "forms/sql/transaction.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"

namespace appcore_test {

namespace fs = std::filesystem;

std::string sqlite_engine_library() {
  for (const char* p : {"/usr/lib/x86_64-linux-gnu/libsqlite3.so.0", "/usr/lib/aarch64-linux-gnu/libsqlite3.so.0",
                        "/usr/lib/libsqlite3.so.0"})
    if (fs::exists(p)) return p;
  throw std::runtime_error("the SQLite library is not installed");
}

// Passing false for driver or engine gives a folder with that piece missing. create_symlink throws
// when the link already exists, so each link can be made only once per folder.
void link_database_files(const fs::path& dir, bool driver, bool engine) {
  fs::create_directories(dir / "win32");
  if (driver) fs::create_symlink(forms::testing::sqlite_driver(), dir / "win32" / "libsqlite3odbc.so");
  if (engine) fs::create_symlink(sqlite_engine_library(), dir / "win32" / "libsqlite3.so.0");
}

// Any earlier content of the file is discarded before the tables are built.
void build_database_file(const fs::path& file, bool demo) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).flush();  // an empty file is an empty database
  forms::transaction t;
  t.dbms = "odbc";
  // The driver is named by its path, so no entry in an ODBC configuration file is needed.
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

start_outcome start(std::function<bool(const std::string& key, const std::string& name)> fail) {
  start_outcome out;
  // Each write is recorded before `fail` is asked, so refused writes are listed too. With an empty
  // `fail`, no write is refused.
  forms::set_registry_write_failure([&](std::string_view key, std::string_view name) {
    out.writes.push_back(std::string(key) + "|" + std::string(name));
    return fail && fail(std::string(key), std::string(name));
  });
  // Cleared first, so a valid g_api at the splash window can only come from this start.
  g_api.reset();
  {
    forms::testing::message_script boxes;
    // The state is captured while the splash window is open, and closing it comes last because its
    // icon is read from the window.
    forms::testing::when_opened any("w_splash_mr", [&](forms::window& w) {
      out.splash = true;
      out.connected = forms::sqlca().connected();
      out.db_engine = forms::sqlca().db_engine();
      out.api = g_api.valid();
      out.engine_object = engine.valid();
      if (auto* app = forms::current_application()) out.system_objects = app->system_objects();
      out.splash_icon = w.widget()->windowIcon().pixmap(256, 256).toImage();
      forms::close(&w);
    });
    appcore app;
    app.constructor();
    forms::run_application(app, "");
    out.boxes = boxes.shown();
  }
  // The hook refers to the local `out` and `fail`, so it must be gone before they are. It outlasts
  // the block above, so writes during the application's destruction are still recorded.
  forms::set_registry_write_failure({});
  return out;
}

run_result run_program(const fs::path& folder, const QStringList& extra_env, const QStringList& wrapper) {
  const fs::path log = forms::testing::home_dir() / ("run_" + folder.filename().string() + ".log");
  const fs::path answers = forms::testing::home_dir() / "no_answers.txt";
  std::ofstream(answers).flush();
  // Without this, a run that ends before logging anything would be judged by the log of an earlier
  // run in a folder of the same name.
  std::filesystem::remove(log);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The program finds its ODBC files from its own folder, not from this test's.
  env.remove("ODBCSYSINI");
  env.remove("ODBCINI");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", QString::fromStdString((forms::testing::home_dir() / "program_home").string()));
  env.insert("FORMS_LOG", QString::fromStdString(log.string()));
  env.insert("FORMS_ANSWERS", QString::fromStdString(answers.string()));
  // Applied last, so a test can override the values above. Only the first '=' splits: "A=b=c" sets
  // A to "b=c".
  for (const QString& kv : extra_env) env.insert(kv.section('=', 0, 0), kv.section('=', 1));
  fs::create_directories(forms::testing::home_dir() / "program_home");
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QString::fromStdString(folder.string()));
  const QString program = QString::fromStdString((forms::testing::binary_dir() / "bin" / "repairdesk").string());
  if (wrapper.isEmpty()) {
    p.start(program, {});
  } else {
    // The program's path becomes the wrapper's last argument: {"nice", "-n", "5"} runs nice -n 5
    // with the program after it.
    p.start(wrapper.front(), wrapper.mid(1) << program);
  }
  run_result r;
  // After 60 seconds, or when the program could not be started, the result is returned with its
  // defaults and the log is not read.
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  // A crash has no meaningful exit code and is reported as -1.
  r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  std::ifstream in(log);
  std::string line;
  // Fields are separated by tabs and the last is a number: "a\tb\t12" puts {"a", "b"} in r.log and
  // 12 in r.ms. Each line adds one entry to both, even an empty one (no fields and 0), so the same
  // index belongs to the same line.
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (true) {
      std::size_t j = line.find('\t', i);
      fields.push_back(line.substr(i, j == std::string::npos ? std::string::npos : j - i));
      if (j == std::string::npos) break;
      i = j + 1;
    }
    if (!fields.empty()) {
      r.ms.push_back(std::atol(fields.back().c_str()));
      fields.pop_back();
    }
    r.log.push_back(fields);
  }
  return r;
}

}  // namespace appcore_test
