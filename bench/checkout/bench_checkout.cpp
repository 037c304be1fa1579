// Figures of the check-out form through the ODBC driver, offscreen, in a shop of 50,000 orders
// (10,000 of them unsettled), on SQLite and, when a cluster is given (REPAIRDESK_PG_SOCKET and
// REPAIRDESK_PG_DRIVER, as scripts/bench sets them), on PostgreSQL (the argument 0 or 1):
//   - ue_find's list of the unsettled orders into the empty header: under 150 ms, within 1.3× of
//     the same SELECT read into vectors;
//   - an order of 200 items, 200 parts and 200 fees through ue_find: within 1.3× of its seven
//     retrieves (header, items, parts, fees, second parts, remarks, claims) in DataStores (each
//     alone, and both in turns with their ratio);
//   - its re-save after one sl edit: under 20 ms, sending only that line, the header and the
//     claims row when its totals changed;
//   - its posting "1" (the lines' marks and the header in one save): under 40 ms;
//   - its deletion stored by the save: under 50 ms.
// On a busy machine run them with --benchmark_repetitions and
// --benchmark_enable_random_interleaving=true, so that both sides of a ratio meet the same load.
#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "bench/settlement/settlement_bench.h"
#include "bench/support/bench_database.h"
#include "forms/core/message.h"
#include "forms/dw/datastore.h"
#include "forms/sql/transaction.h"
#include "forms/ui/window.h"
#include "repairdesk/checkout/w_repair_check_jsd_mr.h"

namespace {

using forms::value;

const std::string big_order = "W202501039999";

void run(forms::transaction& t, const std::string& sql) {
  if (t.execute(sql) != 0) throw std::runtime_error(t.sqlerrtext() + "\n" + sql);
}

// The engine sqlca is connected to.
bool& on_postgresql() {
  static bool pg = false;
  return pg;
}
// The SQL of the number `e` as `width` digits with leading zeros.
std::string digits(const std::string& e, int width) {
  const std::string w = std::to_string(width);
  return on_postgresql() ? "lpad((" + e + ")::text, " + w + ", '0')" : "printf('%0" + w + "d', " + e + ")";
}
// A timestamp literal in a SELECT's column list.
std::string stamp(const std::string& text) { return on_postgresql() ? "timestamp '" + text + "'" : "'" + text + "'"; }

// The big order: 200 lines in each line grid, its remark and claims row.
void insert_big_order(forms::transaction& t, const std::string& number) {
  const std::string n200 = "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) ";
  run(t, "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx, cz, djzt, jsfs, zt, sh, yw_date, js_date, xllb) "
         "values ('" + number + "', '" + number + "', '川B00007', '大众朗逸', '客户7', '完工未结算', '未付款', '是', 0, "
         "'2025-01-03 08:00:00', '2025-01-03 10:00:00', '维修')");
  run(t, "insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, xlf, zk, ssje, wxnature, jz_bj) " + n200 +
             "select i, '" + number + "', '全车打蜡' || i, 120, 1, 120, case when i % 3 = 0 then '保险' else '' end, 'O' from n");
  run(t, "insert into vn_qxqp_car_repair_part (xh, yw_code, pjbm, pjmc, sl, ssj, zk, je, by_1) " + n200 + "select i, '" +
             number + "', 'P' || i, '机油滤清器', 1, 35.5, 1, 35.5, '' from n");
  run(t, "insert into VN_qxqp_wtd_repair_otherfree (xh, yw_code, fymc, je, cb, zk, ssje) " + n200 + "select i, '" +
             number + "', '拖车费', 100, 20, 1, 100 from n");
  run(t, "insert into VN_qxqp_wtd_beizhu (yw_code, nr2) values ('" + number + "', '客户自带机油')");
  run(t, "insert into VN_qxqp_wtd_repair_baoxian (yw_code, bx_lp, sb_sp) values ('" + number + "', 0, 0)");
}

// The shop's orders and the big order on the database sqlca is connected to.
void fill() {
  forms::transaction& t = forms::sqlca();
  const std::string n50k = "with recursive n(i) as (select 0 union all select i + 1 from n where i < 49999) ";
  // The first 10,000 orders are unsettled and unpaid.
  run(t, "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx, cz, djzt, jsfs, zt, sh, yw_date) " + n50k +
             "select 'W2024' || " + digits("i", 8) + ", 'W2024' || " + digits("i", 8) + ", '川B' || " +
             digits("i % 10000", 5) +
             ", '大众朗逸', '客户' || i, case when i < 10000 then '完工未结算' else '完工已结算' end, "
             "case when i < 10000 then '未付款' else '付讫' end, '否', 0, " + stamp("2025-01-02 09:00:00") + " from n");
  insert_big_order(t, big_order);
  if (t.commit() != 0) throw std::runtime_error(t.sqlerrtext());
}

std::string& sqlite_parm() {
  static std::string p;
  return p;
}
const std::string pg_database = "bench_checkout_" + std::to_string(::getpid());
bool pg_made = false;

void connect() {
  settlement_bench::connect_new_database("checkout_form");
  sqlite_parm() = forms::sqlca().dbparm;
  fill();
}

// sqlca on the engine of the benchmark's argument (0 SQLite, 1 PostgreSQL, made and filled at its
// first use); false when it cannot run.
bool use_engine(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (pg && !bench::postgresql_given()) {
    state.SkipWithError("no PostgreSQL cluster given (REPAIRDESK_PG_SOCKET, REPAIRDESK_PG_DRIVER)");
    return false;
  }
  state.SetLabel(pg ? "postgresql" : "sqlite");
  if (on_postgresql() == pg) return true;
  forms::transaction& t = forms::sqlca();
  t.disconnect();
  t.dbms = "odbc";
  const bool first = pg && !pg_made;
  if (first) {
    bench::pg_schema_database(pg_database);
    pg_made = true;
  }
  t.dbparm = pg ? "connectstring='" + bench::pg_connection(pg_database) + "'" : sqlite_parm();
  if (t.connect() != 0) throw std::runtime_error(t.sqlerrtext());
  on_postgresql() = pg;
  if (first) fill();
  return true;
}

// The order look-up answers at once with `answer` (nothing when empty), so what is timed is the
// form's own work.
std::string& answer() {
  static std::string a;
  return a;
}
class w_lookup_answering : public forms::window {
  FORMS_CLASS(w_lookup_answering, forms::window)

 public:
  w_lookup_answering() { set_windowtype(forms::window_type::response); }
  void on_open() override {
    super::on_open();
    post([this] {
      if (answer().empty()) {
        forms::close_with_return(this, value());
        return;
      }
      str_select s;
      s.ls_code = answer();
      forms::close_with_return(this, value::structure_of(s));
    });
  }
};
// The payment window answers "1" at once.
class w_payment_paid : public forms::window {
  FORMS_CLASS(w_payment_paid, forms::window)

 public:
  w_payment_paid() { set_windowtype(forms::window_type::response); }
  void on_open() override {
    super::on_open();
    post([this] { forms::close_with_return(this, value("1")); });
  }
};

void replace_class(const std::string& name, std::function<std::unique_ptr<forms::object>()> make) {
  forms::unregister_class(name);
  forms::register_class(name, forms::class_kind::window, std::move(make));
}

w_repair_check_jsd_mr* open_form(const std::string& number) {
  answer() = number;
  forms::ref<forms::window> w = forms::open("w_repair_check_jsd_mr");
  QCoreApplication::processEvents();
  if (!w) throw std::runtime_error("the form did not open");
  return dynamic_cast<w_repair_check_jsd_mr*>(w.get());
}

void close_form(w_repair_check_jsd_mr* f) {
  forms::close(f);
  QCoreApplication::processEvents();
}

void BM_list(benchmark::State& state) {
  if (!use_engine(state)) return;
  w_repair_check_jsd_mr* f = open_form("");
  long rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f->dw_1->reset();
    state.ResumeTiming();
    f->ue_find();
    rows = f->dw_1->row_count();
  }
  state.counters["rows"] = static_cast<double>(rows);
  if (rows != 10001) state.SkipWithError("the list is not the unsettled orders");
  close_form(f);
}
BENCHMARK(BM_list)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_list_select_into_vectors(benchmark::State& state) {
  if (!use_engine(state)) return;
  forms::datastore ds;
  ds.set_dataobject("dw_car_recevice_repair_main_jsd");
  const std::string select = ds.get_property("datawindow.table.select");
  long rows = 0;
  for (auto _ : state) {
    forms::query_result out;
    forms::sqlca().query(select, {{"as_yw_code", value("%")}, {"as_jsfs", value("%未付款")}, {"as_djzt", value("%未结算")}},
                         out);
    rows = static_cast<long>(out.rows.size());
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_list_select_into_vectors)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_load_order(benchmark::State& state) {
  if (!use_engine(state)) return;
  w_repair_check_jsd_mr* f = open_form("");
  answer() = big_order;
  long lines = 0;
  for (auto _ : state) {
    f->ue_find();
    lines = f->dw_2->row_count() + f->dw_3->row_count() + f->dw_4->row_count();
  }
  state.counters["lines"] = static_cast<double>(lines);
  if (lines != 600) state.SkipWithError("the order's lines did not load");
  close_form(f);
}
BENCHMARK(BM_load_order)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The order's seven retrieves in DataStores of the grids' objects.
class seven_retrieves {
 public:
  seven_retrieves() {
    for (const char* o : objects) {
      ds_.push_back(std::make_unique<forms::datastore>());
      ds_.back()->set_dataobject(o);
      ds_.back()->settransobject(forms::sqlca());
    }
  }
  void run() {
    ds_[0]->retrieve({value(big_order), value("%%"), value("%%")});
    for (std::size_t i = 1; i < ds_.size(); ++i) ds_[i]->retrieve({value(big_order)});
  }

 private:
  static constexpr const char* objects[] = {"dw_car_recevice_repair_main_jsd", "dw_car_recevice_repair_project",
                           "dw_car_recevice_repair_part_jsd", "vn_qxqp_car_repair_other_money",
                           "dw_car_recevice_repair_part_jsd", "dw_car_recevice_repair_beizhu",
                                            "dw_car_recevice_repair_baoxian"};
  std::vector<std::unique_ptr<forms::datastore>> ds_;
};

void BM_load_order_seven_retrieves(benchmark::State& state) {
  if (!use_engine(state)) return;
  seven_retrieves r;
  for (auto _ : state) r.run();
}
BENCHMARK(BM_load_order_seven_retrieves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The two above in turns, each iteration one of each, so that both meet the same load of the
// machine: the time is ue_find's, the counter "ratio" its total over that of the seven retrieves.
void BM_load_order_against_retrieves(benchmark::State& state) {
  if (!use_engine(state)) return;
  w_repair_check_jsd_mr* f = open_form("");
  answer() = big_order;
  seven_retrieves r;
  using clock = std::chrono::steady_clock;
  clock::duration form{}, plain{};
  for (auto _ : state) {
    const auto t0 = clock::now();
    f->ue_find();
    const auto t1 = clock::now();
    r.run();
    const auto t2 = clock::now();
    form += t1 - t0;
    plain += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["ratio"] = plain.count() > 0 ? static_cast<double>(form.count()) / static_cast<double>(plain.count()) : 0;
  state.counters["retrieves_ms"] =
      state.iterations() > 0 ? std::chrono::duration<double, std::milli>(plain).count() / static_cast<double>(state.iterations()) : 0;
  close_form(f);
}
BENCHMARK(BM_load_order_against_retrieves)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_resave_after_sl_edit(benchmark::State& state) {
  if (!use_engine(state)) return;
  w_repair_check_jsd_mr* f = open_form(big_order);
  long sent = 0;
  int q = 1;
  for (auto _ : state) {
    q = q == 1 ? 2 : 1;
    // The quantity as typed: sl, its je, then the part grid's posted sum.
    f->dw_3->set_item(7, "sl", value(q));
    f->dw_3->set_item(7, "je", value(forms::decimal::from_string("35.5") * forms::decimal(q)));
    f->trigger_event("ue_sum");
    sent = f->dw_1->modified_count() + f->dw_2->modified_count() + f->dw_3->modified_count() +
           f->dw_4->modified_count() + f->dw_6->modified_count() + f->dw_7->modified_count();
    if (f->trigger_event("ue_save", {value::integer(0)}).as_long() != 1) state.SkipWithError("the save failed");
  }
  state.counters["rows_sent"] = static_cast<double>(sent);
  close_form(f);
}
BENCHMARK(BM_resave_after_sl_edit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The big order unposted again: unpaid, unsettled, no line marked.
void unpost() {
  run(forms::sqlca(), "update VN_qxqp_wtd_repair_main set jsfs = '未付款', djzt = '完工未结算' where yw_code = '" +
                          big_order + "'");
  run(forms::sqlca(), "update VN_qxqp_wtd_repair_xiangmu set jz_bj = 'O' where yw_code = '" + big_order + "'");
  forms::sqlca().commit();
}

void BM_post_paid(benchmark::State& state) {
  if (!use_engine(state)) return;
  w_repair_check_jsd_mr* f = open_form(big_order);
  for (auto _ : state) {
    state.PauseTiming();
    unpost();
    f->trigger_event("ue_retrieve");
    state.ResumeTiming();
    f->trigger_event("ue_fukuan");
  }
  long long marked = 0;
  forms::sqlca().select_into("select count(*) from VN_qxqp_wtd_repair_xiangmu where jz_bj = 'R' and yw_code = :n",
                             {{"n", value(big_order)}}, {forms::into(marked)});
  if (marked != 134) state.SkipWithError("the lines were not marked");
  state.counters["lines_marked"] = static_cast<double>(marked);
  close_form(f);
  // The other benchmarks, in whatever order they run, find the order as it was.
  unpost();
}
BENCHMARK(BM_post_paid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_delete_save(benchmark::State& state) {
  if (!use_engine(state)) return;
  const std::string number = "W202501039998";
  for (auto _ : state) {
    state.PauseTiming();
    insert_big_order(forms::sqlca(), number);
    run(forms::sqlca(), "update VN_qxqp_wtd_repair_main set djzt = '未结算' where yw_code = '" + number + "'");
    forms::sqlca().commit();
    w_repair_check_jsd_mr* f = open_form(number);
    state.ResumeTiming();
    f->trigger_event("ue_deletedw1");
    if (f->trigger_event("ue_save", {value::integer(0)}).as_long() != 1) state.SkipWithError("the deletion failed");
    state.PauseTiming();
    close_form(f);
    state.ResumeTiming();
  }
  long long left = 0;
  forms::sqlca().select_into("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = :n",
                             {{"n", value(number)}}, {forms::into(left)});
  if (left != 0) state.SkipWithError("lines were left");
}
BENCHMARK(BM_delete_save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Every box takes its first button (the deletion's Yes, OK); the close question No.
  return settlement_bench::run(
      argc, argv,
      [](const forms::automation::messagebox_request& r) -> std::optional<int> { return r.title == "正在关闭..." ? 2 : 1; },
      [] {
        connect();
        replace_class("w_wtd_repair_wtd_query_new_jsd", [] { return std::unique_ptr<forms::object>(new w_lookup_answering); });
        replace_class("w_repair_check_jsd_fukuan", [] { return std::unique_ptr<forms::object>(new w_payment_paid); });
      },
      [] {
        if (pg_made) bench::pg_drop_database(pg_database);
      });
}
