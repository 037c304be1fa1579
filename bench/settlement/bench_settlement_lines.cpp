// Figures of the settlement form's lines on SQLite through the ODBC driver, the form open
// offscreen:
//   - the order totals (ue_sum) over n lines in each of the item, part and fee grids: under 5 ms
//     for 1,000 each, growing linearly;
//   - one keystroke in the fee name against 5,000 catalogue fees (the list read again, filtered on
//     the typed text and sorted): under 40 ms;
//   - 200 numbered item lines inserted, then line 1 deleted and the 199 after it renumbered: under
//     20 ms.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "appcore/globals/globals.h"
#include "bench/settlement/settlement_bench.h"
#include "forms/core/decimal.h"
#include "forms/dw/dwobject.h"
#include "forms/sql/transaction.h"
#include "forms/ui/automation.h"
#include "forms/ui/window.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

namespace {

using forms::value;

// The schema with 5,000 fees in the catalogue (their codes out of name order, so the sort works).
void connect() {
  settlement_bench::connect_new_database("settlement_lines");
  forms::transaction& t = forms::sqlca();
  const char* fees =
      "insert into BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) "
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 5000) "
      "select 'FEE' || printf('%05d', i) || case i % 3 when 0 then '拖车费' when 1 then 'AB材料费' else '检测费' end, "
      "i % 200, i % 50, printf('C%05d', (i * 7919) % 5000) from n";
  if (t.execute(fees) != 0 || t.commit() != 0) throw std::runtime_error(t.sqlerrtext());
}

forms::ref<w_repair_check_kx_hyjsd_jsd>& form() {
  static forms::ref<w_repair_check_kx_hyjsd_jsd> w;
  if (!w) {
    w = forms::open<w_repair_check_kx_hyjsd_jsd>();
    if (!w) throw std::runtime_error("the form did not open");
  }
  return w;
}

// An order on screen with n lines in each line grid, half of them insurance or warranty lines.
void fill(w_repair_check_kx_hyjsd_jsd& w, long n) {
  for (forms::datawindow* g : {static_cast<forms::datawindow*>(w.dw_2), static_cast<forms::datawindow*>(w.dw_3),
                               static_cast<forms::datawindow*>(w.dw_4)})
    g->reset();
  if (w.dw_1->row_count() < 1) w.dw_1->insert_row(0);
  w.dw_1->set_row(1);
  if (w.dw_7->row_count() < 1) w.dw_7->insert_row(0);
  const char* natures[] = {"", "保险", "三包", "索赔"};
  for (long i = 1; i <= n; ++i) {
    long r = w.dw_2->insert_row(0);
    w.dw_2->set_item(r, "xlxm", value("全车打蜡"));
    w.dw_2->set_item(r, "ssje", value(forms::decimal(120)));
    w.dw_2->set_item(r, "pgje", value(forms::decimal(12)));
    w.dw_2->set_item(r, "wxnature", value(natures[i % 4]));
    r = w.dw_3->insert_row(0);
    w.dw_3->set_item(r, "pjbm", value("P1"));
    w.dw_3->set_item(r, "je", value(forms::decimal::from_string("35.5")));
    w.dw_3->set_item(r, "by_1", value(natures[(i + 1) % 4]));
    r = w.dw_4->insert_row(0);
    w.dw_4->set_item(r, "fymc", value("拖车费"));
    w.dw_4->set_item(r, "ssje", value(forms::decimal(100)));
    w.dw_4->set_item(r, "cb", value(forms::decimal(60)));
  }
}

void BM_totals(benchmark::State& state) {
  auto& w = form();
  const long n = state.range(0);
  fill(*w, n);
  for (auto _ : state) w->ue_sum();
  state.SetComplexityN(n);
  state.counters["lines per grid"] = static_cast<double>(n);
}
BENCHMARK(BM_totals)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_fee_keystroke(benchmark::State& state) {
  auto& w = form();
  w->dw_4->reset();
  w->dw_4->insert_row(0);
  w->dw_4->set_row(1);
  w->dw_4->set_column("fymc");
  const value column = forms::to_value(forms::dwobject_named(w->dw_4->engine().definition(), "fymc"));
  const std::string typed = state.range(0) ? "ab" : "";
  forms::dw_engine* list = nullptr;
  for (auto _ : state) w->dw_4_editchanged(1, column, typed);
  w->dw_4->get_child("fymc", list);
  state.counters["fees shown"] = list ? static_cast<double>(list->row_count()) : 0;
  state.SetLabel(state.range(0) ? "\"ab\": read, filtered" : "cleared: read, sorted");
}
BENCHMARK(BM_fee_keystroke)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_insert_200_then_delete_line_1(benchmark::State& state) {
  auto& w = form();
  for (auto _ : state) {
    state.PauseTiming();
    fill(*w, 0);
    w->dw_1->set_item(1, "jsd_id", value("K2025010210301550001"));
    state.ResumeTiming();
    for (int i = 0; i < 200; ++i) w->ue_insertdw2(false);
    w->dw_2->set_row(1);
    w->ue_deletedw2();  // the question is answered Yes
    if (w->dw_2->row_count() != 199 || w->dw_2->get_item(199, 1).as_long() != 199) state.SkipWithError("not renumbered");
  }
}
BENCHMARK(BM_insert_200_then_delete_line_1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return settlement_bench::run(
      argc, argv, [](const forms::automation::messagebox_request&) { return 1; }, connect);
}
