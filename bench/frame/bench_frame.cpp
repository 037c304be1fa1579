// Start-up time: from creating the application object to the splash window shown, in a prepared
// demo installation folder (driver and engine links, the demo database). Each run registers the
// ODBC driver and data source, connects, creates the drawing wrapper and opens the splash, which
// the run then closes, so that the program ends and the next run starts afresh.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "db/dbinit/dbinit_lib.h"
#include "forms/core/object.h"
#include "forms/sql/transaction.h"
#include "forms/sys/settings.h"
#include "forms/ui/application.h"
#include "forms/ui/automation.h"
#include "forms/ui/window.h"

namespace {

namespace fs = std::filesystem;

std::string first_existing(std::initializer_list<const char*> paths) {
  for (const char* p : paths)
    if (fs::exists(p)) return p;
  throw std::runtime_error("not installed: " + std::string(*paths.begin()));
}

// The installation folder, made once and made the current directory; HOME beside it.
fs::path prepare_installation() {
  const fs::path top = fs::temp_directory_path() / ("bench_frame_" + std::to_string(::getpid()));
  const fs::path shop = top / "shop";
  fs::create_directories(shop / "win32");
  fs::create_directories(top / "home");
  setenv("HOME", (top / "home").c_str(), 1);
  unsetenv("ODBCSYSINI");
  unsetenv("ODBCINI");
  const std::string driver = first_existing({"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/odbc/libsqlite3odbc.so"});
  fs::create_symlink(driver, shop / "win32" / "libsqlite3odbc.so");
  fs::create_symlink(first_existing({"/usr/lib/x86_64-linux-gnu/libsqlite3.so.0", "/usr/lib/libsqlite3.so.0"}),
                     shop / "win32" / "libsqlite3.so.0");
  const fs::path db = shop / "vnkqxmr80demo.db";
  std::ofstream(db).flush();
  forms::transaction t;
  t.dbms = "odbc";
  t.dbparm = "connectstring='Driver=" + driver + ";Database=" + db.string() + "'";
  if (t.connect() != 0) throw std::runtime_error(t.sqlerrtext());
  std::string error;
  if (dbinit::build_database(t, {true, true}, &error) != 0) throw std::runtime_error(error);
  t.disconnect();
  fs::current_path(shop);
  forms::settings().reload();
  return top;
}

void BM_StartUpToSplash(benchmark::State& state) {
  const forms::class_info* app_class = forms::find_class("appcore");
  if (!app_class) {
    state.SkipWithError("no application object appcore");
    return;
  }
  for (auto _ : state) {
    std::chrono::steady_clock::time_point shown;
    const int id = forms::automation::add_open_observer([&](forms::window& w) {
      if (w.classname() != "w_splash_mr") return;
      shown = std::chrono::steady_clock::now();
      forms::close(&w);
    });
    const auto start = std::chrono::steady_clock::now();
    auto made = app_class->make();
    auto* app = dynamic_cast<forms::application*>(made.get());
    app->constructor();
    forms::run_application(*app, "");
    forms::automation::remove_open_observer(id);
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
  }
}
BENCHMARK(BM_StartUpToSplash)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const fs::path top = prepare_installation();
  QApplication qt(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::current_path(fs::temp_directory_path());
  std::error_code ec;
  fs::remove_all(top, ec);
  return 0;
}
