// The pickers' figures: the order query and the customer picker over 10,000 rows each, narrowed
// at every keystroke of a typed search text (each keystroke a literal "contains" filter over the
// search columns, the rows kept in their order); the goal is under 16 ms a keystroke. On the demo
// database through the SQLite ODBC driver.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "baselib/w_bus_sel.h"
#include "baselib/w_wtd_repair_wtd_query_new.h"
#include "db/dbinit/dbinit_lib.h"
#include "forms/sql/transaction.h"

namespace {

namespace fs = std::filesystem;

std::string first_existing(std::initializer_list<const char*> paths) {
  for (const char* p : paths)
    if (fs::exists(p)) return p;
  throw std::runtime_error("not installed: " + std::string(*paths.begin()));
}

void prepare_database() {
  const fs::path top = fs::temp_directory_path() / ("bench_pickers_" + std::to_string(::getpid()));
  fs::create_directories(top / "home");
  setenv("HOME", (top / "home").c_str(), 1);
  const std::string driver =
      first_existing({"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/odbc/libsqlite3odbc.so"});
  const fs::path db = top / "pickers.db";
  std::ofstream(db).flush();
  forms::transaction& t = forms::sqlca();
  t.dbms = "odbc";
  t.dbparm = "connectstring='Driver=" + driver + ";Database=" + db.string() + "'";
  if (t.connect() != 0) throw std::runtime_error(t.sqlerrtext());
  std::string error;
  if (dbinit::build_database(t, {true, true}, &error) != 0) throw std::runtime_error(error);
  const char* owners[] = {"张三", "李四", "王五", "赵六", "O'Brien", "钱七", "孙八", "周九"};
  for (int i = 0; i < 10000; ++i) {
    const std::string n = std::to_string(100000 + i);
    const std::string plate = "川A" + n.substr(1);
    const std::string owner = owners[i % 8];
    t.execute("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cz, cx, djzt) values (:y, :y, :cp, :cz, '大众朗逸', '未结算')",
              {{"y", "W2025" + n}, {"cp", plate}, {"cz", owner}});
    t.execute("insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, cz, cx, phone, 录入人, pycode) "
              "values (:id, :cp, :cz, '大众朗逸', :ph, '0001', 'ZS')",
              {{"id", "KH-B-" + n}, {"cp", plate}, {"cz", owner}, {"ph", "138" + n + "00"}});
  }
  if (t.commit() != 0) throw std::runtime_error(t.sqlerrtext());
}

// A search text typed one key at a time, then erased again.
const std::vector<std::string> keystrokes = {"川", "川A", "川A1", "川A12", "川A123", "川A1234", "川A123", "川A12",
                                             "川A1", "川A", "川", "", "O", "O'", "O'B", "O'Br", "%", ""};

template <class W>
void BM_SearchPerKeystroke(benchmark::State& state) {
  W w;
  w.dw_1->settransobject(forms::sqlca());
  if (w.dw_1->retrieve() < 10000) state.SkipWithError("the list was not read");
  std::size_t k = 0;
  for (auto _ : state) {
    w.of_search(keystrokes[k++ % keystrokes.size()]);
    benchmark::DoNotOptimize(w.dw_1->row_count());
  }
}
BENCHMARK_TEMPLATE(BM_SearchPerKeystroke, w_wtd_repair_wtd_query_new)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SearchPerKeystroke, w_bus_sel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  prepare_database();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  forms::sqlca().disconnect();
  return 0;
}
