#pragma once
// What the settlement form's benchmark programs share: sqlca on a new database file of the schema
// through the SQLite ODBC driver, in a folder of the program's own, and a main that starts the
// forms runtime offscreen as the demo operator 0001, runs the benchmarks and removes the folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "appcore/globals/globals.h"
#include "db/dbinit/dbinit_lib.h"
#include "forms/sql/transaction.h"
#include "forms/ui/automation.h"
#include "forms/ui/runtime.h"
#include "toolbar/qdx_nvo_api.h"
#include "win32/win32.h"

namespace settlement_bench {

inline std::string driver() {
  if (const char* d = std::getenv("REPAIRDESK_SQLITE_DRIVER")) return d;
  return "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
}

// The program's folder for its database files (set by run()).
inline std::filesystem::path& work_dir() {
  static std::filesystem::path d;
  return d;
}

// sqlca on a new file `name` of the work folder, holding the schema.
inline void connect_new_database(const std::string& name, const dbinit::options& o = {.demo = false, .min_cost = true}) {
  std::filesystem::create_directories(work_dir());
  const std::filesystem::path file = work_dir() / name;
  std::ofstream(file).flush();
  forms::transaction& t = forms::sqlca();
  t.dbms = "odbc";
  t.dbparm = "connectstring='Driver=" + driver() + ";Database=" + file.string() + "'";
  if (t.connect() != 0) throw std::runtime_error(t.sqlerrtext());
  std::string err;
  if (dbinit::build_database(t, o, &err) != 0) throw std::runtime_error(err);
}

// The main of a benchmark program: `answer` answers every message box; `prepare` runs before the
// benchmarks (the runtime started, nothing connected yet).
inline int run(int argc, char** argv, const std::string& program, forms::automation::messagebox_answerer answer,
               const std::function<void()>& prepare = {}) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  forms::detail::ensure_runtime();
  win32::install();
  if (!g_api) g_api = forms::create<qdx_nvo_api>().release();
  gs_operid = "0001";
  gs_opername = "演示员";
  forms::automation::set_messagebox_answerer(std::move(answer));
  work_dir() = std::filesystem::temp_directory_path() / (program + "_" + std::to_string(::getpid()));
  if (prepare) prepare();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  forms::sqlca().disconnect();
  std::error_code ec;
  std::filesystem::remove_all(work_dir(), ec);
  return 0;
}

}  // namespace settlement_bench
