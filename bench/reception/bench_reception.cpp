// Figures of the reception form on SQLite through the ODBC driver, the form open offscreen:
//   - opened on a quotation of 200 items, 200 parts, 200 fees and 20 remarks (under 150 ms);
//   - that order saved with 100 blank lines dropped and a new customer registered (under 250 ms),
//     against the same statements by hand in one unit of work (within 1.5×);
//   - 新单 over 100,000 stored orders, 9,000 of them of the day (under 5 ms).
#include <string>
#include <vector>

#include "bench/reception/reception_bench.h"
#include "forms/core/datetime.h"
#include "forms/core/value.h"
#include "forms/dw/engine.h"
#include "repairdesk/orderform/numbering.h"

// reception_bench::open asks for the window by this name as a string, so the class has to be
// registered before any benchmark opens the form.
FORMS_REGISTER(w_bench_reception, window);

namespace {

using forms::value;
constexpr int lines = 200, remarks = 20;
const std::string big = "BJ-BENCH-0001";

// Each benchmark calls this first, so any one of them can be run alone by a filter. The first call
// connects and stores the quotation, and later calls return at once. done is set last, so a script
// that throws does not count as stored.
void quotation() {
  static bool done = false;
  if (done) return;
  reception_bench::connect("reception");
  std::string s = "insert into VN_qxqp_bjd_repair_main (yw_code, cp, cx, cz, xllb) values ('" + big +
                  "', '川B00000', '大众朗逸', '王五', '常规保养');";
  for (int i = 1; i <= lines; ++i) {
    const std::string n = std::to_string(i);
    s += "insert into VN_qxqp_bjd_repair_xiangmu (yw_code, xlxm, wxgz, xlf, zk, ssje, wxnature) values ('" + big +
         "', '项目" + n + "', '机修', 50, 1, 50, '');";
    // je is 2 × 12.5 = 25, with the 0.9 of zk not applied to it.
    s += "insert into VN_qxqp_bjd_repair_part (yw_code, pjbm, pjmc, dw, sl, dj, zk, je, by_1) values ('" + big +
         "', 'P" + n + "', '配件" + n + "', '个', 2, 12.5, 0.9, 25, '');";
    s += "insert into VN_qxqp_bjd_repair_otherfree (yw_code, fymc, je, zk, ssje) values ('" + big + "', '费用" + n +
         "', 10, 1, 10);";
  }
  for (int i = 1; i <= remarks; ++i)
    s += "insert into VN_qxqp_bjd_beizhu (yw_code, nr2) values ('" + big + "', '备注" + std::to_string(i) + "');";
  reception_bench::exec(s);
  done = true;
}

// Takes away what earlier passes saved. Headers are chosen by plate as well as number, so the
// 100,000 orders on plate 川C1 stay in place, and the quotation's own tables are not touched, so it
// can be opened again.
void clear_orders() {
  reception_bench::exec(
      "delete from VN_qxqp_wtd_repair_main where yw_code like 'W2%' and cp like '川B%';"
      "delete from VN_qxqp_wtd_repair_xiangmu where yw_code not like 'W2025%' and yw_code not like 'W2024%';"
      "delete from vn_qxqp_car_repair_part where yw_code not like 'W2025%' and yw_code not like 'W2024%';"
      "delete from VN_qxqp_wtd_repair_otherfree where yw_code not like 'W2025%' and yw_code not like 'W2024%';"
      "delete from VN_qxqp_wtd_beizhu where yw_code not like 'W2025%' and yw_code not like 'W2024%';"
      "delete from VN_qxqp_wtd_repair_baoxian where yw_code not like 'W2025%' and yw_code not like 'W2024%';"
      "delete from BA_qxqp_repair_repaircustomer_info where mc like '川B%'");
}

void BM_open_on_a_quotation(benchmark::State& state) {
  quotation();
  for (auto _ : state) {
    w_repair_check_mr* f = reception_bench::open(big);
    // The item grid stands for the whole conversion: 200 item lines must have arrived.
    if (!f || f->dw_2->row_count() != lines) state.SkipWithError("not converted");
    state.PauseTiming();
    forms::close(f);
    state.ResumeTiming();
  }
  state.counters["lines"] = 3 * lines + remarks;
}
BENCHMARK(BM_open_on_a_quotation)->Unit(benchmark::kMillisecond);

// Shared by both save benchmarks, so no plate comes twice in a run: the first is 川B10001, and the
// quotation's own 川B00000 is replaced.
int plates = 0;

// The converted order on a new plate, with 100 blank item lines the save drops.
w_repair_check_mr* prepared() {
  w_repair_check_mr* f = reception_bench::open(big);
  f->dw_1->set_item(1, "cp", value("川B" + std::to_string(10000 + ++plates)));
  // The item grid grows from 200 to 300 lines.
  for (int i = 0; i < 100; ++i) f->dw_2->insert_row(0);
  return f;
}

void BM_save_converted_order(benchmark::State& state) {
  quotation();
  for (auto _ : state) {
    state.PauseTiming();
    clear_orders();
    w_repair_check_mr* f = prepared();
    state.ResumeTiming();
    // Only the save is timed; clearing the tables, opening the form and closing it fall in the
    // pauses. A result other than 1 counts as a failed save.
    if (f->trigger_event("ue_save", {value::integer(0)}).as_long() != 1) state.SkipWithError("save failed");
    state.PauseTiming();
    forms::close(f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_save_converted_order)->Unit(benchmark::kMillisecond);

// The statements that save sends, by hand: the customer's INSERT committed, then the header's and
// every line's INSERT and the mark's UPDATE in one unit of work.
void BM_save_converted_order_by_hand(benchmark::State& state) {
  quotation();
  forms::transaction& t = forms::sqlca();
  for (auto _ : state) {
    state.PauseTiming();
    clear_orders();
    w_repair_check_mr* f = prepared();
    // The form has already put the order's number in jsd_id. It is copied to yw_code in the header
    // and every line before the statements are read, because their SQL is built from the values in
    // the grids.
    const std::string n = f->dw_1->get_item_string(1, "jsd_id").value_or("");
    f->dw_1->set_item(1, "yw_code", value(n));
    for (u_dw* g : {f->dw_2, f->dw_3, f->dw_4, f->dw_6, f->dw_7}) {
      // Runs from the last row up, so a deletion does not shift rows still to be checked. Items
      // with a null xlxm go, which takes out the 100 blank lines.
      for (long r = g->row_count(); r >= 1; --r)
        if (g == f->dw_2 && !g->get_item_string(r, "xlxm")) g->delete_row(r);
      for (long r = 1; r <= g->row_count(); ++r) g->set_item(r, "yw_code", value(n));
    }
    // The header's statements come first and those of dw_9 last. All are collected while the clock
    // is stopped, so building the SQL is not part of this figure.
    std::vector<std::string> rows = f->dw_1->engine().pending_statements();
    for (forms::datawindow* g : std::vector<forms::datawindow*>{f->dw_2, f->dw_3, f->dw_4, f->dw_6, f->dw_7, f->dw_9})
      for (std::string& sql : g->engine().pending_statements()) rows.push_back(std::move(sql));
    const std::string plate = f->dw_1->get_item_string(1, "cp").value_or("");
    state.ResumeTiming();
    const std::string code = orderform::next_customer_code(t, orderform::workshop_customer_codes, gs_operid);
    t.execute("insert into BA_qxqp_repair_repaircustomer_info (mc, cx, cz, customer_id, 录入人) values (:mc, "
              "'大众朗逸', '王五', :id, :op)",
              {{"mc", value(plate)}, {"id", value(code)}, {"op", value(gs_operid)}});
    // The customer is committed alone, so the order's statements form a second unit of work.
    t.commit();
    bool failed = false;
    // execute stands before failed in the condition; the other way round, the first failure would
    // short-circuit and the remaining statements would not be sent.
    for (const std::string& sql : rows) failed = t.execute(sql) != 0 || failed;
    if (failed) state.SkipWithError(("a statement failed: " + t.sqlerrtext()).c_str());
    if (t.commit() != 0) state.SkipWithError("commit failed");
    state.PauseTiming();
    // The form did not save these rows itself, so its changes are reset before it closes.
    f->of_reset_changes();
    forms::close(f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_save_converted_order_by_hand)->Unit(benchmark::kMillisecond);

void BM_new_order_over_100000_orders(benchmark::State& state) {
  quotation();
  // The benchmark function can be called several times while the library settles the iteration
  // count, so the 100,000 orders are stored only once.
  static bool filled = false;
  if (!filled) {
    clear_orders();
    const std::string today = orderform::w_day_prefix(forms::today());
    // The orders go in as 100 scripts of 1,000 rows, which keeps each script's text small.
    for (int block = 0; block < 100; ++block) {
      std::string s;
      for (int i = 0; i < 1000; ++i) {
        const int k = block * 1000 + i;
        // 9,000 of the day (sequences 0001 … 9000), the rest on earlier days.
        const std::string seq = std::to_string(10000 + k + 1).substr(1);
        // The later rows continue with k itself: k = 9000 gives W202010009000 and k = 99999 gives
        // W202010099999, so no number repeats.
        const std::string n = k < 9000 ? today + seq : "W2020" + std::to_string(10000000 + k);
        s += "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx) values ('" + n + "', '" + n +
             "', '川C1', 'x');";
      }
      reception_bench::exec(s);
    }
    filled = true;
  }
  w_repair_check_mr* f = reception_bench::open();
  // One open form takes every pass, so opening it is not part of the figure.
  for (auto _ : state) f->trigger_event("Ue_insert");
  forms::close(f);
}
BENCHMARK(BM_new_order_over_100000_orders)->Unit(benchmark::kMillisecond);

}  // namespace

// run() does not connect; the first benchmark does so through quotation(). At the end run()
// disconnects and removes the work directory if one was set.
int main(int argc, char** argv) { return reception_bench::run(argc, argv); }
