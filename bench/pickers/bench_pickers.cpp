// The pickers' figures: the order query and the customer picker over 10,000 rows each, narrowed
// at every keystroke of a typed search text (each keystroke a literal "contains" filter over the
// search columns, the rows kept in their order); the goal is under 16 ms a keystroke. On the demo
// database through the SQLite ODBC driver.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "baselib/w_bus_sel.h"
#include "baselib/w_wtd_repair_wtd_query_new.h"
#include "bench/support/bench_database.h"
#include "forms/sql/transaction.h"

namespace {

void prepare_database() {
  bench::demo_database("pickers");
  forms::transaction& t = forms::sqlca();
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
