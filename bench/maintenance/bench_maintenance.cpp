// The maintenance editors' figures, on 50,000 customers in the demo database through the SQLite
// ODBC driver:
//   - opening 维修客户基本资料 (the window made, its rows read, sorted and shown): goal 300 ms;
//   - the search box narrowing them at each keystroke of a typed text: goal 50 ms a keystroke;
//   - 保存 of 1,000 edited rows, against the same UPDATE statements issued by hand in one unit of
//     work: goal within 1.5 times.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "bench/support/bench_database.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/ui/automation.h"
#include "forms/ui/window.h"
#include "repairdesk/maintenance/maintenance_editors.h"
#include "toolbar/qdx_nvo_api.h"
#include "win32/win32.h"

namespace {

constexpr int customers = 50000;
constexpr int edited = 1000;

void prepare_database() {
  bench::demo_database("maintenance");
  forms::transaction& t = forms::sqlca();
  const char* owners[] = {"张三", "李四", "王五", "赵六", "O'Brien", "钱七", "孙八", "周九"};
  const char* initials[] = {"ZS", "LS", "WW", "ZL", "OBRIEN", "QQ", "SB", "ZJ"};
  for (int i = 0; i < customers; ++i) {
    const std::string n = std::to_string(100000 + i);
    t.execute("insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, cz, cx, phone, mobile, address, 录入人, "
              "pycode) values (:id, :cp, :cz, '大众朗逸', :ph, :mb, '成都市武侯区一路1号', '0001', :py)",
              {{"id", "KH-B-" + n}, {"cp", "川A" + n.substr(1)}, {"cz", owners[i % 8]}, {"ph", "028" + n},
               {"mb", "138" + n + "00"}, {"py", initials[i % 8]}});
  }
  if (t.commit() != 0) throw std::runtime_error(t.sqlerrtext());
  gs_operid = "0001";
  gs_opername = "演示员";
}

void pump() { QCoreApplication::processEvents(); }

// The customer editor opened and shown with every customer read; nullptr (the benchmark told why).
w_table_editor* open_customers(benchmark::State& state, forms::ref<forms::window>& w) {
  w = forms::open("w_basic_customer_info_list_weihu");
  pump();
  auto* e = dynamic_cast<w_table_editor*>(w.get());
  if (e && e->dw_1->row_count() >= customers) return e;
  state.SkipWithError(("the customers were not read: " + std::to_string(e ? e->dw_1->row_count() : -1)).c_str());
  return nullptr;
}

void BM_OpenTheCustomerEditor(benchmark::State& state) {
  for (auto _ : state) {
    forms::ref<forms::window> w;
    if (!open_customers(state, w)) break;
    state.PauseTiming();
    forms::close(w.get());
    pump();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTheCustomerEditor)->Unit(benchmark::kMillisecond);

// A search text typed one key at a time, then erased again.
const std::vector<std::string> keystrokes = {"川", "川A", "川A1", "川A12", "川A123", "川A1234", "川A123", "川A12",
                                             "川A1", "川A", "川", "", "z", "zs", "z", "", "o'", "138", "1381", ""};

void BM_SearchPerKeystroke(benchmark::State& state) {
  forms::ref<forms::window> w;
  w_table_editor* e = open_customers(state, w);
  if (!e) return;
  std::size_t k = 0;
  for (auto _ : state) {
    e->of_search(keystrokes[k++ % keystrokes.size()]);
    pump();  // the grid shows the rows left
    benchmark::DoNotOptimize(e->dw_1->row_count());
  }
  forms::close(w.get());
  pump();
}
BENCHMARK(BM_SearchPerKeystroke)->Unit(benchmark::kMillisecond);

// The mobile number of every 50th customer changed, to one of two values in turn.
std::string mobile_of(int i, long round) { return "139" + std::to_string(round % 2) + std::to_string(10000000 + i); }

void BM_SaveThousandEditedRows(benchmark::State& state) {
  forms::ref<forms::window> w;
  w_table_editor* e = open_customers(state, w);
  if (!e) return;
  long round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (int i = 0; i < edited; ++i) e->dw_1->set_item(1 + i * (customers / edited), "mobile", forms::value(mobile_of(i, round)));
    state.ResumeTiming();
    if (e->ue_save(0) != 1) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  forms::close(w.get());
  pump();
}
BENCHMARK(BM_SaveThousandEditedRows)->Unit(benchmark::kMillisecond);

// The statements the save sends, by hand: one unit of work, an UPDATE per row with the key and the
// changed column's value as read, then COMMIT.
void BM_SameStatementsByHand(benchmark::State& state) {
  forms::transaction& t = forms::sqlca();
  std::vector<std::string> keys, mobiles;
  forms::query_result r;
  if (t.query("SELECT customer_id, mobile FROM BA_qxqp_repair_repaircustomer_info ORDER BY mc, customer_id", {}, r) != 0 ||
      r.rows.size() < static_cast<std::size_t>(customers)) {
    state.SkipWithError("the customers were not read");
    return;
  }
  for (int i = 0; i < edited; ++i) {
    const auto& row = r.rows[static_cast<std::size_t>(i * (customers / edited))];
    keys.push_back(row[0].as_string());
    mobiles.push_back(row[1].as_string());
  }
  long round = 0;
  for (auto _ : state) {
    ++round;
    forms::unit_of_work uow(t);
    for (int i = 0; i < edited; ++i) {
      const std::string now = mobile_of(i, round);
      if (t.execute("UPDATE BA_qxqp_repair_repaircustomer_info SET mobile = :p1 WHERE customer_id = :p2 AND mobile = :p3",
                    {{"p1", forms::value(now)}, {"p2", forms::value(keys[i])}, {"p3", forms::value(mobiles[i])}}) != 0 ||
          t.sqlnrows() != 1) {
        state.SkipWithError("an UPDATE failed");
        break;
      }
      mobiles[i] = now;
    }
    if (uow.commit() != 0) state.SkipWithError("the COMMIT failed");
  }
}
BENCHMARK(BM_SameStatementsByHand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  forms::automation::reset_runtime();  // the runtime set up, as at a start
  win32::install();
  g_api = forms::create<qdx_nvo_api>().release();
  prepare_database();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  forms::sqlca().disconnect();
  return 0;
}
