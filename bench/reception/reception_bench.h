#pragma once
// What the reception form's benchmark programs share: the form under a class of its own that opens
// as a main window (the form itself is a response window, whose open returns only when it closes),
// sqlca on a new database of the schema and the demo data, and a main that starts the forms runtime
// offscreen as the demo operator 0001 and answers every message box with its default.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "appcore/globals/globals.h"
#include "bench/support/bench_database.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/ui/automation.h"
#include "forms/ui/window.h"
#include "repairdesk/reception/w_repair_check_mr.h"
#include "toolbar/qdx_nvo_api.h"
#include "win32/win32.h"

class w_bench_reception : public w_repair_check_mr {
  FORMS_CLASS(w_bench_reception, w_repair_check_mr)

 public:
  w_bench_reception() { set_windowtype(forms::window_type::main); }
};

namespace reception_bench {

inline std::filesystem::path& work_dir() {
  static std::filesystem::path d;
  return d;
}

inline void connect(const std::string& name) {
  static bool done = false;
  if (done) return;
  work_dir() = bench::demo_database(name);
  done = true;
}

// The form opened (a quotation number as its parameter, or none); closed by the caller.
inline w_repair_check_mr* open(const std::string& parm = {}) {
  auto f = parm.empty() ? forms::open("w_bench_reception") : forms::open_with_parm("w_bench_reception", forms::value(parm));
  return dynamic_cast<w_repair_check_mr*>(f.get());
}

// Runs statements in one unit of work and commits them.
inline void exec(const std::string& script) {
  if (forms::sqlca().execute_script(script) != 0) throw std::runtime_error(forms::sqlca().sqlerrtext());
}

inline int run(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  forms::automation::reset_runtime();
  win32::install();
  if (!g_api) g_api = forms::create<qdx_nvo_api>().release();
  gs_operid = "0001";
  gs_opername = "演示员";
  // The new customer is registered; every other box takes its default.
  forms::automation::set_messagebox_answerer([](const forms::automation::messagebox_request& r) -> std::optional<int> {
    return r.title == "提示信息" ? 1 : r.default_button;
  });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  forms::sqlca().disconnect();
  std::error_code ec;
  if (!work_dir().empty()) std::filesystem::remove_all(work_dir(), ec);
  return 0;
}

}  // namespace reception_bench
