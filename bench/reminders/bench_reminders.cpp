// The reminders window w_xxtx_mr with every switch on, over a shop of 10,000 member cards, 30,000
// services on them, 100,000 consumption rows and 5,000 parts, on SQLite: the window's open (the
// five switch look-ups and the six lists retrieved into their grids) against the same six SELECTs
// with the same arguments through the transaction object into plain vectors (each alone, and the
// two in turn with the fastest of each and their ratio); and the SMS hand-over's number list of a
// 10,000-row list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/bench_database.h"
#include "forms/core/datetime.h"
#include "forms/dw/definition.h"
#include "forms/dwui/datawindow.h"
#include "forms/sql/transaction.h"
#include "forms/sys/settings.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/w_xxtx_mr.h"

namespace {

namespace fs = std::filesystem;

// Fills a database with generated cards, services, consumption and parts, then times the reminders
// window against its bare SELECTs and the building of the SMS number list. main calls prepare_shop
// once before any benchmark, and all of them share sqlca and its data. The arguments of the bare
// SELECTs repeat the thresholds that prepare_shop stores, so the two must change together. The
// hand-over benchmark rewrites the card states for good and is registered last.
void must(int rc, forms::transaction& t, const std::string& what) {
  if (rc != 0) throw std::runtime_error(what + ": " + t.sqlerrtext());
}

// The shop's database, made once; sqlca connected to it.
fs::path prepare_shop() {
  const fs::path top = bench::demo_database("reminders");
  fs::current_path(top);
  forms::settings().reload();
  forms::transaction& t = forms::sqlca();

  const forms::date today = forms::today();
  // The tables are emptied first so that the row counts are those of the loops below; the
  // hand-over benchmark relies on exactly 10,000 cards.
  must(t.execute("DELETE FROM hykb"), t, "cards");
  must(t.execute("DELETE FROM hykxmhz"), t, "services");
  must(t.execute("DELETE FROM VN_qxqp_qipei_KC_kucun_main"), t, "parts");
  for (int i = 0; i < 10000; ++i) {
    char card[16];
    std::snprintf(card, sizeof card, "K%05d", i);
    // The day stays within 1 to 28, so it is valid in every month, February included. Card 59 gets
    // 1989-12-04.
    const forms::date born(1970 + i % 40, 1 + i % 12, 1 + i % 28);
    // The moduli spread the cards around the thresholds set below: expiry runs from 30 days ago to
    // 699 days ahead, ye from 0 to 1499 and jf from 0 to 2999. Every twentieth card, 500 in all,
    // gets hykb_zt 0.
    must(t.execute("INSERT INTO hykb (hykb_kh, hykb_zt, cz, cp, phone, yxq_date, ye, sr_date, jf) VALUES "
                   "(:k, :zt, :cz, :cp, :phone, :yxq, :ye, :sr, :jf)",
                   {{"k", forms::value(card)},
                    {"zt", forms::value(static_cast<long long>(i % 20 == 0 ? 0 : 1))},
                    {"cz", forms::value("会员" + std::to_string(i))},
                    {"cp", forms::value("川A" + std::to_string(10000 + i))},
                    {"phone", forms::value("139" + std::to_string(10000000 + i))},
                    {"yxq", forms::value(today.add_days(i % 730 - 30))},
                    {"ye", forms::value(static_cast<long long>(i * 7 % 1500))},
                    {"sr", forms::value(born)},
                    {"jf", forms::value(static_cast<long long>(i * 13 % 3000))}}),
         t, "card");
    // sycs runs from 2 to 11 and shifts with the service: card 9 gets 11, 2 and 3.
    for (int s = 0; s < 3; ++s)
      must(t.execute("INSERT INTO hykxmhz (hykb_kh, xmbh, xmmc, sycs) VALUES (:k, :x, :m, :n)",
                     {{"k", forms::value(card)},
                      {"x", forms::value("X00" + std::to_string(s + 1))},
                      {"m", forms::value("服务" + std::to_string(s + 1))},
                      {"n", forms::value(static_cast<long long>(2 + (i + s) % 10))}}),
           t, "service");
    // i * 10 + c gives each row its own cz_id, as c stays below 10: card 12 with c = 3 gives W123.
    // Of a card's ten rows, X001 gets four, X002 and X003 three each.
    for (int c = 0; c < 10; ++c)
      must(t.execute("INSERT INTO hykckxfmx (hykb_kh, cz_id, cz_date, xmbh, xmmc, czy) VALUES "
                     "(:k, :o, :d, :x, '服务', '演示员')",
                     {{"k", forms::value(card)},
                      {"o", forms::value("W" + std::to_string(i * 10 + c))},
                      {"d", forms::value(today)},
                      {"x", forms::value("X00" + std::to_string(1 + c % 3))}}),
           t, "consumption");
  }
  // Each stock level from 0 to 49 falls to 100 parts, so against the kcxx of 5 there are 500 parts
  // below it.
  for (int p = 0; p < 5000; ++p)
    must(t.execute("INSERT INTO VN_qxqp_qipei_KC_kucun_main (pjbm, pjmc, ck, dw, xsj, kcsl, kcxx) VALUES "
                   "(:b, :m, '主仓库', '个', 10, :s, 5)",
                   {{"b", forms::value("P" + std::to_string(100000 + p))},
                    {"m", forms::value("配件" + std::to_string(p))},
                    {"s", forms::value(static_cast<long long>(p % 50))}}),
         t, "part");
  must(t.execute("UPDATE vn_qxqp_car_repair_xxtx SET io = 't'"), t, "switches");
  // These values are written out again as arguments in six_selects_into_vectors: 30 and 7 as days
  // added to today, 100, 2 and 500 as text. Changing one side alone would make the window and the
  // SELECTs read different rows.
  must(t.execute("UPDATE vn_qxqp_car_repair_xxtx SET shu = CASE id WHEN 106 THEN 30 WHEN 107 THEN 100 "
                 "WHEN 108 THEN 2 WHEN 109 THEN 7 ELSE 500 END"),
       t, "thresholds");
  must(t.commit(), t, "commit");
  return top;
}

// The cast is unchecked, so the caller must pass a w_xxtx_mr.
long long rows_of(forms::window& w) {
  long long n = 0;
  for (forms::datawindow* d : static_cast<w_xxtx_mr&>(w).dw) n += d->row_count();
  return n;
}

void BM_RemindersWindowOpens(benchmark::State& state) {
  long long rows = 0;
  for (auto _ : state) {
    auto w = forms::open<w_xxtx_mr>();
    if (!w) {
      state.SkipWithError("the window did not open");
      return;
    }
    // Only the open is timed. The rows are counted before the close because they are read from the
    // window's own grids.
    state.PauseTiming();
    rows = rows_of(*w);
    forms::close(w);
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RemindersWindowOpens)->Unit(benchmark::kMillisecond);

// The same statements with the same arguments, run once each into plain vectors: the rows, or -1.
long long six_selects_into_vectors(std::string* error) {
  forms::transaction& t = forms::sqlca();
  const forms::date today = forms::today();
  struct statement {
    const char* object;
    forms::host_vars vars;
  };
  // The host variable names must be those the SELECT of each DataWindow object uses. With today at
  // 2025-03-10, ad_date is 2025-04-09 for d_hy_hykdqtx and 2025-03-17 for d_hy_hyksrtx.
  const statement statements[] = {
      {"dw_pj_kucun_yujing", {}},
      {"d_hy_hykdqtx", {{"ad_date", forms::value(today.add_days(30))}}},
      {"d_hy_hykyetx", {{"as_ye", forms::value("100")}}},
      {"d_hy_hykcksycs", {{"as_cs", forms::value("2")}}},
      {"d_hy_hyksrtx", {{"ad_date", forms::value(today.add_days(7))}, {"ad_today", forms::value(today)}}},
      {"d_hy_hykjftx", {{"as_jf", forms::value("500")}}},
  };
  long long rows = 0;
  for (const statement& s : statements) {
    forms::query_result out;
    // The SQL is taken from the DataWindow definition instead of being copied here, so a change to
    // the object's SELECT reaches this benchmark as well.
    if (t.query(forms::find_dw_definition(s.object)->select, s.vars, out) != 0) {
      *error = t.sqlerrtext();
      // -1 keeps a failed statement apart from a valid total of 0 rows; the callers test for a
      // negative result.
      return -1;
    }
    rows += static_cast<long long>(out.rows.size());
    benchmark::DoNotOptimize(out);
  }
  return rows;
}

void BM_SixSelectsIntoVectors(benchmark::State& state) {
  long long rows = 0;
  std::string error;
  for (auto _ : state) {
    rows = six_selects_into_vectors(&error);
    if (rows < 0) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SixSelectsIntoVectors)->Unit(benchmark::kMillisecond);

// The two in turn, so that a busy machine slows both alike; the fastest of each and their ratio.
void BM_WindowAgainstSelectsInTurn(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  // The starting values, in milliseconds, are far above any real pass, so the first pass replaces
  // both.
  double window_min = 1e9, selects_min = 1e9;
  std::string error;
  for (auto _ : state) {
    const auto a = clock::now();
    auto w = forms::open<w_xxtx_mr>();
    const auto b = clock::now();
    forms::close(w);
    const auto c = clock::now();
    if (six_selects_into_vectors(&error) < 0) {
      state.SkipWithError(error.c_str());
      return;
    }
    const auto d = clock::now();
    window_min = std::min(window_min, std::chrono::duration<double, std::milli>(b - a).count());
    selects_min = std::min(selects_min, std::chrono::duration<double, std::milli>(d - c).count());
    // The manual time is the window's span plus the SELECTs' span, in seconds; the close between b
    // and c is left out.
    state.SetIterationTime(std::chrono::duration<double>((b - a) + (d - c)).count());
  }
  state.counters["window_ms"] = window_min;
  state.counters["selects_ms"] = selects_min;
  // The ratio divides the two minima, which may come from different passes: 30 ms against 20 ms
  // gives 1.5.
  state.counters["ratio"] = window_min / selects_min;
}
// Fixing 15 iterations gives both minima the same number of samples on every run.
BENCHMARK(BM_WindowAgainstSelectsInTurn)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// A list of 10,000 rows with numbers: the number list handed to the SMS window.
class w_bench_list : public forms::window {
  FORMS_CLASS(w_bench_list, forms::window)

 public:
  forms::datawindow* dw_1;
  w_bench_list() {
    dw_1 = add<forms::datawindow>("dw_1", 0, 0, 3000, 2000);
    dw_1->set_dataobject("d_hy_hykdqtx");
  }
};
FORMS_REGISTER(w_bench_list, window);

void BM_HandOverOf10000Rows(benchmark::State& state) {
  auto w = forms::open<w_bench_list>();
  w->dw_1->settransobject(forms::sqlca());
  // The load left 500 cards at 0. Setting them all to 1 and passing the date 9999-12-31 is to let
  // every card into the list, which the count check below confirms before anything is timed.
  forms::sqlca().execute("UPDATE hykb SET hykb_zt = 1");
  forms::sqlca().commit();
  if (w->dw_1->retrieve({forms::value(forms::date(9999, 12, 31))}) != 10000) {
    state.SkipWithError("the list does not hold 10,000 rows");
    return;
  }
  std::size_t length = 0;
  for (auto _ : state) {
    w_xxtx_mr::sms_numbers out;
    // Any result other than 1 ends the benchmark with the message that the call left in out.
    if (w_xxtx_mr::of_sms_numbers(*w->dw_1, out) != 1) {
      state.SkipWithError(out.message.c_str());
      return;
    }
    length = out.numbers.size();
    benchmark::DoNotOptimize(out);
  }
  // Each phone has 11 digits, 139 followed by 10000000 + i, so 10,000 of them make 110,000 digits
  // before any separators.
  state.counters["chars"] = static_cast<double>(length);
  forms::close(w);
}
BENCHMARK(BM_HandOverOf10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // This must come before QApplication, which picks its platform when constructed. The final 0
  // keeps a value already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  const fs::path top = prepare_shop();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  forms::sqlca().disconnect();
  // The process leaves the shop's directory, which prepare_shop made current, and sqlca is
  // disconnected before the tree is removed. With ec passed, a failed removal does not throw.
  fs::current_path(fs::temp_directory_path());
  std::error_code ec;
  fs::remove_all(top, ec);
  return 0;
}
