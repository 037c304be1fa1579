// Figures of the reception form's lines on SQLite through the ODBC driver, the form open offscreen:
//   - a keystroke in the item column xlxm and in the fee column fymc over 5,000 catalogue rows,
//     the list read again and narrowed (under 16 ms);
//   - ue_sum over 600 lines (under 2 ms);
//   - the member-card list ddlb_1 filled from 10,000 cards (under 100 ms).
#include <string>

#include "bench/reception/reception_bench.h"
#include "forms/core/decimal.h"
#include "forms/dw/dwobject.h"

// Builds one w_repair_check_mr over a newly filled database on first use and lets four benchmarks
// time its handlers by calling them directly, not through key events. The load stays outside the
// timed loops. The form and its grids are shared, so rows left by one benchmark remain for the
// next unless that one resets them.
FORMS_REGISTER(w_bench_reception, window);

namespace {

using forms::value;

w_repair_check_mr& the_form() {
  static w_repair_check_mr* f = nullptr;
  if (!f) {
    reception_bench::connect("reception_lines");
    std::string items, fees, cards;
    // Starting at 10000 keeps each number at five digits, 10000 to 14999, so a typed prefix
    // matches a known share of the names.
    for (int i = 0; i < 5000; ++i) {
      const std::string n = std::to_string(10000 + i);
      items += "insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf, pgzje, code, pycode) values ('项目" + n +
               "', '机修', 50, 50, 'B" + n + "', 'XM" + n + "');";
      fees += "insert into BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) values ('费用" + n + "', 10, 5, 'G" + n + "');";
    }
    for (int i = 0; i < 10000; ++i)
      cards += "insert into hykb (hykb_kh, hykb_zt, cz, cp) values ('HB" + std::to_string(100000 + i) +
               "', 1, '车主', '川B1');";
    reception_bench::exec(items);
    reception_bench::exec(fees);
    reception_bench::exec(cards);
    f = reception_bench::open();
    if (!f) throw std::runtime_error("the form did not open");
  }
  return *f;
}

value column(const forms::datawindow& dw, const std::string& name) {
  return forms::to_value(forms::dwobject_named(dw.engine().definition(), name));
}

void BM_keystroke_in_xlxm(benchmark::State& state) {
  w_repair_check_mr& f = the_form();
  const value c = column(*f.dw_2, "xlxm");
  int k = 0;
  // The text alternates so that no pass repeats the one before: 项目12 occurs in the 1,000 names
  // 项目12000 to 项目12999, 项目123 in 100 of them.
  for (auto _ : state) f.dw_2_editchanged(1, c, ++k % 2 ? "项目12" : "项目123");
}
BENCHMARK(BM_keystroke_in_xlxm)->Unit(benchmark::kMillisecond);

void BM_keystroke_in_fymc(benchmark::State& state) {
  w_repair_check_mr& f = the_form();
  const value c = column(*f.dw_4, "fymc");
  int k = 0;
  for (auto _ : state) f.dw_4_editchanged(1, c, ++k % 2 ? "费用12" : "费用123");
}
BENCHMARK(BM_keystroke_in_fymc)->Unit(benchmark::kMillisecond);

void BM_totals_of_600_lines(benchmark::State& state) {
  w_repair_check_mr& f = the_form();
  // The library may call this function several times while it settles the iteration count; without
  // the reset a second call would sum 1,200 lines.
  for (u_dw* g : {f.dw_2, f.dw_3, f.dw_4}) g->reset();
  for (int i = 0; i < 200; ++i) {
    long r = f.dw_2->insert_row(0);
    f.dw_2->set_item(r, "ssje", value(forms::decimal(30)));
    // i % 3 is 0 for 67 of the 200 rows, which get 保险; by_1 below is 三包 for 50 of its 200.
    f.dw_2->set_item(r, "wxnature", value(i % 3 ? "" : "保险"));
    r = f.dw_3->insert_row(0);
    f.dw_3->set_item(r, "je", value(forms::decimal(25)));
    f.dw_3->set_item(r, "by_1", value(i % 4 ? "" : "三包"));
    r = f.dw_4->insert_row(0);
    f.dw_4->set_item(r, "ssje", value(forms::decimal(10)));
  }
  for (auto _ : state) f.trigger_event("ue_sum");
}
BENCHMARK(BM_totals_of_600_lines)->Unit(benchmark::kMicrosecond);

void BM_card_list_of_10000_cards(benchmark::State& state) {
  w_repair_check_mr& f = the_form();
  for (auto _ : state) {
    // Each pass refills from an empty list, and the reset is part of the time measured.
    f.ddlb_1->reset();
    f.ddlb_1_constructor();
  }
  state.counters["cards"] = f.ddlb_1->totalitems();
}
BENCHMARK(BM_card_list_of_10000_cards)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return reception_bench::run(argc, argv); }
