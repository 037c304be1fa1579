// Figures of the order-form core on SQLite through the ODBC driver:
//   - the next "W" number and the next customer code with 100,000 orders and customers stored,
//     against the same on empty tables (the key ranges must keep them within 2×);
//   - a new 200-line order stored by save_unit, against its INSERTs written by hand in one
//     transaction (within 1.3×); both also on PostgreSQL when a cluster is given
//     (REPAIRDESK_PG_SOCKET and REPAIRDESK_PG_DRIVER, as scripts/bench sets them);
//   - that order loaded into its seven grids (under 50 ms);
//   - its settlement sheet written to a PDF (under 300 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "appcore/globals/globals.h"
#include "bench/support/bench_database.h"
#include "db/dbinit/dbinit_lib.h"
#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/dw/datastore.h"
#include "forms/dwui/dw_print.h"
#include "forms/sql/transaction.h"
#include "forms/ui/automation.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/save.h"
#include "repairdesk/orderform/totals.h"
#include "tests/repairdesk/order_scenario.h"

namespace {

namespace fs = std::filesystem;
using forms::value;

std::string driver() {
  if (const char* d = std::getenv("REPAIRDESK_SQLITE_DRIVER")) return d;
  return "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
}

fs::path work_dir() {
  static fs::path d = fs::temp_directory_path() / ("bench_orderform_" + std::to_string(::getpid()));
  return d;
}

// A database file with the schema, optionally holding 100,000 orders (1,000 days × 100) and
// 100,000 customers (the same days × 10 operators × 10).
void make_database(const fs::path& file, bool full) {
  std::ofstream(file).flush();
  forms::transaction t;
  t.dbms = "odbc";
  t.dbparm = "connectstring='Driver=" + driver() + ";Database=" + file.string() + "'";
  if (t.connect() != 0) throw std::runtime_error(t.sqlerrtext());
  std::string err;
  if (dbinit::build_database(t, {}, &err) != 0) throw std::runtime_error(err);
  if (full) {
    const char* orders =
        "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx) "
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < 99999) "
        "select 'W' || strftime('%Y%m%d', date('2022-04-08', '+' || (i / 100) || ' days')) || printf('%04d', i % 100 + 1), "
        "'W' || strftime('%Y%m%d', date('2022-04-08', '+' || (i / 100) || ' days')) || printf('%04d', i % 100 + 1), "
        "'川A' || i, '大众' from n";
    const char* customers =
        "insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, 录入人) "
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < 99999) "
        "select 'KH-' || substr(strftime('%Y%m%d', date('2022-04-08', '+' || (i / 100) || ' days')), 3) || '-0' || (i / 10 % 10) "
        "|| '-' || printf('%04d', i % 10 + 1), '川A' || i, '0' || (i / 10 % 10) from n";
    if (t.execute(orders) != 0 || t.execute(customers) != 0 || t.commit() != 0) throw std::runtime_error(t.sqlerrtext());
  }
  t.disconnect();
}

using bench::pg_connection;
using bench::postgresql_given;
const std::string pg_database = "bench_orderform_" + std::to_string(::getpid());

enum class store { sqlite_empty, sqlite_full, postgresql_empty };

// sqlca on one of the databases (made once, connected when another was in use).
void use_database(store which) {
  static int current = -1;
  static bool pg_made = false;
  if (current == static_cast<int>(which)) return;
  forms::transaction& t = forms::sqlca();
  t.disconnect();
  t.dbms = "odbc";
  if (which == store::postgresql_empty) {
    t.dbparm = "connectstring='" + pg_connection(pg_database) + "'";
    if (!pg_made) {
      bench::pg_schema_database(pg_database);
      pg_made = true;
    }
  } else {
    const bool full = which == store::sqlite_full;
    const fs::path file = work_dir() / (full ? "full.db" : "empty.db");
    if (!fs::exists(file)) {
      fs::create_directories(work_dir());
      make_database(file, full);
    }
    t.dbparm = "connectstring='Driver=" + driver() + ";Database=" + file.string() + "'";
  }
  if (t.connect() != 0) throw std::runtime_error(t.sqlerrtext());
  current = static_cast<int>(which);
}
void use_database(bool full) { use_database(full ? store::sqlite_full : store::sqlite_empty); }

// The engine of a save benchmark's first argument (0 SQLite, 1 PostgreSQL); false when it cannot run.
bool use_engine(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (pg && !postgresql_given()) {
    state.SkipWithError("no PostgreSQL cluster given (REPAIRDESK_PG_SOCKET, REPAIRDESK_PG_DRIVER)");
    return false;
  }
  use_database(pg ? store::postgresql_empty : store::sqlite_empty);
  state.SetLabel(pg ? "postgresql" : "sqlite");
  return true;
}

// The last day of the stored orders: its sequence is full (0100), the next is 0101.
const forms::date last_day = forms::date(2022, 4, 8).add_days(999);

void BM_next_w_number(benchmark::State& state) {
  use_database(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(orderform::next_w_number(forms::sqlca(), last_day));
  state.SetLabel(state.range(0) ? "100,000 orders" : "empty");
}
BENCHMARK(BM_next_w_number)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_next_customer_code(benchmark::State& state) {
  use_database(state.range(0) != 0);
  forms::set_clock([] { return forms::datetime(last_day, forms::time(10, 0, 0)); });
  for (auto _ : state)
    benchmark::DoNotOptimize(orderform::next_customer_code(forms::sqlca(), orderform::workshop_customer_codes, "05"));
  forms::reset_clock();
  state.SetLabel(state.range(0) ? "100,000 customers" : "empty");
}
BENCHMARK(BM_next_customer_code)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

constexpr int items = 100, parts = 60, fees = 40;  // 200 lines

std::unique_ptr<order_scenario::order> two_hundred_lines(const std::string& number) {
  auto o = order_scenario::make_order(orderform::form_kind::quick);
  order_scenario::fill_new_order(*o, number, "川A00001", false, items);
  auto& p = (*o)[3];
  auto& f = (*o)[4];
  for (int i = 2; i <= parts; ++i) {
    const long r = p.insert_row(0);
    p.set_item(r, "xh", value(i));
    p.set_item(r, "pjbm", value("P" + std::to_string(i)));
    p.set_item(r, "pjmc", value("机油滤清器"));
    p.set_item(r, "je", value(forms::decimal(35)));
  }
  for (int i = 2; i <= fees; ++i) {
    const long r = f.insert_row(0);
    f.set_item(r, "xh", value(i));
    f.set_item(r, "fymc", value("材料费"));
    f.set_item(r, "ssje", value(forms::decimal(20)));
  }
  return o;
}

void clear_orders() {
  forms::transaction& t = forms::sqlca();
  for (const char* tb : {"VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part",
                         "VN_qxqp_wtd_repair_otherfree", "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian"})
    t.execute(std::string("delete from ") + tb);
  t.commit();
}

void BM_save_200_lines(benchmark::State& state) {
  if (!use_engine(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    clear_orders();
    auto o = two_hundred_lines("W202501020001");
    state.ResumeTiming();
    if (order_scenario::save_like_quick_repair(*o, {.register_customer = false}).result != 1)
      state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_save_200_lines)->ArgName("pg")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);


// The same rows as the save writes, by hand: one INSERT per row with its columns bound, one COMMIT.
// With the second argument 1 each line grid's INSERTs are followed by a read of the last new key.
// Each runs through transaction::execute, prepared anew and, on PostgreSQL, in a savepoint of its
// own; the save prepares each shape once under one savepoint per grid, so there it comes out ahead.
void BM_save_200_lines_by_hand(benchmark::State& state) {
  const bool ids = state.range(1) != 0;
  long long id = 0;
  if (!use_engine(state)) return;
  forms::transaction& t = forms::sqlca();
  for (auto _ : state) {
    state.PauseTiming();
    clear_orders();
    auto o = two_hundred_lines("W202501020001");
    state.ResumeTiming();
    const std::string n = "W202501020001";
    t.execute("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx, cz, czdh, djzt, llzt, zje, wxfzj, clfzj, "
              "fjfzj, ysje, fjfcb, sh) values (:n, :n, :cp, :cx, :cz, :czdh, '未结算', '已领料', :zje, :w, :c, :f, :y, 0, 0)",
              {{"n", value(n)}, {"cp", value("川A00001")}, {"cx", value("大众朗逸")}, {"cz", value("王五")},
               {"czdh", value("139")}, {"zje", value(forms::decimal(20000))}, {"w", value(forms::decimal(12000))},
               {"c", value(forms::decimal(2100))}, {"f", value(forms::decimal(800))}, {"y", value(forms::decimal(20000))}});
    for (int i = 1; i <= items; ++i)
      t.execute("insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, xlf, zk, ssje, jz_bj) values (:xh, :n, "
                ":x, :f, 1, :s, 'O')",
                {{"xh", value(i)}, {"n", value(n)}, {"x", value("全车打蜡")}, {"f", value(forms::decimal(120))},
                 {"s", value(forms::decimal(120))}});
    if (ids) t.last_identity(id);
    for (int i = 1; i <= parts; ++i)
      t.execute("insert into vn_qxqp_car_repair_part (xh, yw_code, pjbm, pjmc, sl, zk, je) values (:xh, :n, :p, :m, 1, 1, :j)",
                {{"xh", value(i)}, {"n", value(n)}, {"p", value("P" + std::to_string(i))}, {"m", value("机油滤清器")},
                 {"j", value(forms::decimal(35))}});
    if (ids) t.last_identity(id);
    for (int i = 1; i <= fees; ++i)
      t.execute("insert into VN_qxqp_wtd_repair_otherfree (xh, yw_code, fymc, zk, ssje) values (:xh, :n, :f, 1, :s)",
                {{"xh", value(i)}, {"n", value(n)}, {"f", value("材料费")}, {"s", value(forms::decimal(20))}});
    if (ids) t.last_identity(id);
    t.execute("insert into VN_qxqp_wtd_beizhu (yw_code, nr2) values (:n, '客户自带机油')", {{"n", value(n)}});
    t.execute("insert into VN_qxqp_wtd_repair_baoxian (yw_code, bx_lp, sb_sp) values (:n, 0, 0)", {{"n", value(n)}});
    if (t.commit() != 0) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_save_200_lines_by_hand)->ArgNames({"pg", "ids"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);


void store_the_order_once() {
  static bool done = false;
  use_database(false);
  if (done) return;
  clear_orders();
  auto o = two_hundred_lines("W202501020001");
  if (order_scenario::save_like_quick_repair(*o, {.register_customer = false}).result != 1)
    throw std::runtime_error("save failed");
  done = true;
}

void BM_load_into_seven_grids(benchmark::State& state) {
  store_the_order_once();
  auto o = order_scenario::make_order(orderform::form_kind::quick);
  for (auto _ : state) orderform::load_order(o->grids, "W202501020001", {2, 3, 4, 5, 6, 7}, "%%", "%%");
  state.counters["lines"] = static_cast<double>((*o)[2].row_count() + (*o)[3].row_count() + (*o)[4].row_count());
}
BENCHMARK(BM_load_into_seven_grids)->Unit(benchmark::kMillisecond);

void BM_settlement_sheet_pdf(benchmark::State& state) {
  store_the_order_once();
  const fs::path pdf = work_dir() / "sheet.pdf";
  int pages = 0;
  for (auto _ : state) {
    forms::datastore ds;
    ds.set_dataobject("dw_repair_check_jsd_print5");
    ds.settransobject(forms::sqlca());
    ds.retrieve({value("W202501020001")});
    if (forms::print_datawindow_to_pdf(ds, pdf) != 1) state.SkipWithError("no PDF");
    pages = static_cast<int>(ds.row_count());
  }
  state.counters["rows"] = pages;
}
BENCHMARK(BM_settlement_sheet_pdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  gs_operid = "05";
  forms::automation::set_messagebox_answerer([](const forms::automation::messagebox_request&) { return 1; });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  forms::sqlca().disconnect();
  if (postgresql_given()) {
    try {
      bench::pg_drop_database(pg_database);
    } catch (const std::exception&) {
      // Never made: no PostgreSQL benchmark ran.
    }
  }
  std::error_code ec;
  fs::remove_all(work_dir(), ec);
  return 0;
}
