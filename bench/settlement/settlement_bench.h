#pragma once
// What the settlement form's benchmark programs share: sqlca on a new database file of the schema
// (bench/support), and a main that starts the forms runtime offscreen as the demo operator 0001,
// runs the benchmarks and removes the database's folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <functional>
#include <string>

#include "appcore/globals/globals.h"
#include "bench/support/bench_database.h"
#include "forms/sql/transaction.h"
#include "forms/ui/automation.h"
#include "toolbar/qdx_nvo_api.h"
#include "win32/win32.h"

namespace settlement_bench {

// The program's folder (made by connect_new_database; removed by run()).
inline std::filesystem::path& work_dir() {
  static std::filesystem::path d;
  return d;
}

// sqlca on a new database file of the schema in a new folder.
inline void connect_new_database(const std::string& name) { work_dir() = bench::schema_database(name); }

// The main of a benchmark program: `answer` answers every message box; `prepare` runs before the
// benchmarks (the runtime started, nothing connected yet), `finish` after them (sqlca disconnected).
inline int run(int argc, char** argv, forms::automation::messagebox_answerer answer,
               const std::function<void()>& prepare = {}, const std::function<void()>& finish = {}) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  forms::automation::reset_runtime();  // the runtime set up, as at a start
  win32::install();
  if (!g_api) g_api = forms::create<qdx_nvo_api>().release();
  gs_operid = "0001";
  gs_opername = "演示员";
  forms::automation::set_messagebox_answerer(std::move(answer));
  if (prepare) prepare();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  forms::sqlca().disconnect();
  if (finish) finish();
  std::error_code ec;
  if (!work_dir().empty()) std::filesystem::remove_all(work_dir(), ec);
  return 0;
}

}  // namespace settlement_bench
