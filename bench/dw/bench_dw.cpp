// Speed and memory of the DataWindow engine on 100,000 rows × 8 columns of SQLite data, each
// against doing the same by hand: the read against the sqlite3 C API (the floor) and raw ODBC with
// SQLGetData (the driver alone), statements through the transaction, and the drop-down search of a
// 10,000-row child per keystroke.
//
// Every benchmark runs 9 repetitions, interleaved at random with the others' (unless the command
// line says otherwise), and reports the median and the minimum. BM_reads_in_turn times the three
// reads in turn in one loop, so the machine's load falls on each alike; BM_reads_instructions
// counts their instructions under callgrind (dw_read_once), which no load can blur: the engine's
// own cost above the driver is engine_over_odbc − 1 (against one SQLGetData a cell) and
// engine_over_odbc_bound − 1 (against the bound columns the engine itself fetches into).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_db.h"

namespace {

using dwbench::rows;

dwbench::database& db() {
  static dwbench::database d;
  return d;
}

forms::transaction& connected() {
  static forms::transaction* t = [] {
    auto* t = new forms::transaction();
    t->dbms = "odbc";
    t->dbparm = "connectstring='" + dwbench::connect_string(db().file) + "'";
    if (t->connect() != 0) throw std::runtime_error("connect: " + t->sqlerrtext());
    return t;
  }();
  return *t;
}

const dwbench::odbc_reader& odbc_reader_of_db() {
  static dwbench::odbc_reader r(db().file);
  return r;
}

std::unique_ptr<forms::datastore> retrieved() {
  auto ds = std::make_unique<forms::datastore>();
  std::string err;
  if (ds->create(dwbench::bench_object, err) != 1) throw std::runtime_error(err);
  ds->settransobject(connected());
  if (ds->retrieve() != rows) throw std::runtime_error("retrieve");
  return ds;
}

double min_of(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double median_of(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// ---- The three reads --------------------------------------------------------------------------------

void BM_read_sqlite3_floor(benchmark::State& state) {
  dwbench::sqlite3_reader r(db().file);
  std::size_t n = 0;
  for (auto _ : state) {
    dwbench::plain p;
    r.read(p);
    n = p.size();
    benchmark::DoNotOptimize(p.id.data());
  }
  state.counters["rows"] = static_cast<double>(n);
}
BENCHMARK(BM_read_sqlite3_floor)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", min_of);

void BM_read_raw_odbc(benchmark::State& state) {
  const auto& r = odbc_reader_of_db();
  dwbench::plain p;
  for (auto _ : state) {
    p = dwbench::plain();
    r.read(p);
    benchmark::DoNotOptimize(p.id.data());
  }
  state.counters["rows"] = static_cast<double>(p.size());
  state.counters["bytes"] = static_cast<double>(p.bytes());
}
BENCHMARK(BM_read_raw_odbc)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", min_of);

void BM_read_raw_odbc_bound(benchmark::State& state) {
  const auto& r = odbc_reader_of_db();
  dwbench::plain p;
  for (auto _ : state) {
    p = dwbench::plain();
    dwbench::read_bound(r, p);
    benchmark::DoNotOptimize(p.id.data());
  }
  state.counters["rows"] = static_cast<double>(p.size());
}
BENCHMARK(BM_read_raw_odbc_bound)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", min_of);

void BM_retrieve(benchmark::State& state) {
  connected();
  forms::datastore ds;
  std::string err;
  ds.create(dwbench::bench_object, err);
  ds.settransobject(connected());
  long n = 0;
  for (auto _ : state) n = ds.retrieve();
  state.counters["rows"] = static_cast<double>(n);
  state.counters["bytes"] = static_cast<double>(ds.memory_used());
}
BENCHMARK(BM_retrieve)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", min_of);

// The reads in turn, in a changing order, timed one by one: engine ÷ floor and engine ÷ driver
// from the same stretch of machine time.
void BM_reads_in_turn(benchmark::State& state) {
  dwbench::sqlite3_reader floor(db().file);
  const auto& odbc = odbc_reader_of_db();
  auto engine = retrieved();
  std::array<std::vector<double>, 4> t;  // floor, odbc, odbc bound, engine
  int turn = 0;
  auto timed = [](auto&& f) {
    const auto a = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
  };
  for (auto _ : state) {
    for (int k = 0; k < 4; ++k) {
      const int which = (turn + k) % 4;
      dwbench::plain p;
      if (which == 0) t[0].push_back(timed([&] { floor.read(p); }));
      else if (which == 1) t[1].push_back(timed([&] { odbc.read(p); }));
      else if (which == 2) t[2].push_back(timed([&] { dwbench::read_bound(odbc, p); }));
      else t[3].push_back(timed([&] { engine->retrieve(); }));
    }
    ++turn;
  }
  const char* names[] = {"floor", "odbc", "odbc_bound", "engine"};
  for (int k = 0; k < 4; ++k) {
    state.counters[std::string(names[k]) + "_ms_min"] = min_of(t[k]);
    state.counters[std::string(names[k]) + "_ms_median"] = median_of(t[k]);
  }
  state.counters["engine_over_floor"] = median_of(t[3]) / median_of(t[0]);
  state.counters["engine_over_odbc"] = median_of(t[3]) / median_of(t[1]);
  state.counters["engine_over_odbc_bound"] = median_of(t[3]) / median_of(t[2]);
}
BENCHMARK(BM_reads_in_turn)->Unit(benchmark::kMillisecond)->Iterations(9)->Repetitions(1);

// ---- Instructions of the three reads, under callgrind ------------------------------------------------

std::filesystem::path helper() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return self.parent_path() / "dw_read_once";
}

// The instructions callgrind counted inside dw_measure_<which>, or -1.
double instructions(const std::string& which) {
  const auto out = db().dir / ("callgrind." + which);
  const std::string cmd = "valgrind --tool=callgrind --toggle-collect='dw_measure_*' --callgrind-out-file='" +
                          out.string() + "' '" + helper().string() + "' " + which + " '" + db().file.string() +
                          "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return -1;
  std::ifstream f(out);
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) return std::stod(line.substr(line.find(':') + 1));
  return -1;
}

void BM_reads_instructions(benchmark::State& state) {
  db();
  double floor = 0, odbc = 0, bound = 0, engine = 0;
  for (auto _ : state) {
    floor = instructions("sqlite3");
    odbc = instructions("odbc");
    bound = instructions("odbc_bound");
    engine = instructions("engine");
  }
  if (floor <= 0 || odbc <= 0 || bound <= 0 || engine <= 0) {
    state.SkipWithError("valgrind or dw_read_once did not run");
    return;
  }
  state.counters["sqlite3_Ir"] = floor;
  state.counters["odbc_Ir"] = odbc;
  state.counters["odbc_bound_Ir"] = bound;
  state.counters["engine_Ir"] = engine;
  state.counters["engine_over_odbc"] = engine / odbc;
  state.counters["engine_over_odbc_bound"] = engine / bound;
  state.counters["engine_over_floor"] = engine / floor;
  state.counters["odbc_over_floor"] = odbc / floor;
}
BENCHMARK(BM_reads_instructions)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

// ---- The drop-down child on PostgreSQL ----------------------------------------------------------

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
bool postgresql_given() { return !env("REPAIRDESK_PG_SOCKET").empty() && !env("REPAIRDESK_PG_DRIVER").empty(); }
const std::string pg_database = "bench_dw_" + std::to_string(::getpid());
std::string pg_connection(const std::string& database) {
  return "Driver=" + env("REPAIRDESK_PG_DRIVER") + ";Servername=" + env("REPAIRDESK_PG_SOCKET") + ";Database=" + database +
         ";UID=postgres";
}
bool pg_made = false;

// A database of the cluster given, holding the same catalogue as the SQLite file, connected.
forms::transaction& connected_postgresql() {
  static forms::transaction* t = [] {
    {
      forms::transaction admin;
      admin.dbms = "odbc";
      admin.dbparm = "connectstring='" + pg_connection("postgres") + "'";
      if (admin.connect() != 0 ||
          admin.execute("CREATE DATABASE " + pg_database + " ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0") != 0)
        throw std::runtime_error("PostgreSQL: " + admin.sqlerrtext());
      pg_made = true;
    }
    auto* t = new forms::transaction();
    t->dbms = "odbc";
    t->dbparm = "connectstring='" + pg_connection(pg_database) + "'";
    if (t->connect() != 0 ||
        t->execute("CREATE TABLE bench_catalogue (code varchar(10), name varchar(40), pycode varchar(20))") != 0 ||
        t->execute("INSERT INTO bench_catalogue SELECT 'X' || lpad(i::text, 5, '0'), "
                   "substr('前轮后轮刹车机油空滤火花雨刮玻璃轮胎钣金喷漆', 1 + (i % 11) * 2, 2) || '项目' || i, "
                   "substr('QLHLSCJYKLHHYGBLLTBJPQ', 1 + (i % 11) * 2, 2) || i FROM generate_series(1, 10000) AS n(i)") != 0 ||
        t->commit() != 0)
      throw std::runtime_error("PostgreSQL: " + t->sqlerrtext());
    return t;
  }();
  return *t;
}

void drop_postgresql() {
  if (!pg_made) return;
  connected_postgresql().disconnect();
  forms::transaction admin;
  admin.dbms = "odbc";
  admin.dbparm = "connectstring='" + pg_connection("postgres") + "'";
  if (admin.connect() == 0) admin.execute("DROP DATABASE IF EXISTS " + pg_database + " WITH (FORCE)");
}

// ---- The drop-down search ---------------------------------------------------------------------------

// What the operator types, a keystroke a text: in and back out, to nothing.
const std::vector<std::string> typed_keys = {"刹", "刹车", "刹车项", "刹车项目", "刹车项目1", "刹车项目12", "刹车项目1", "刹车项目", ""};

// The drop-down child: the catalogue's 10,000 items, connected to the engine of the benchmark's
// argument (0 SQLite, 1 PostgreSQL); false when that engine is not given.
bool make_child(benchmark::State& state, forms::datastore& child) {
  const bool pg = state.range(0) != 0;
  if (pg && !postgresql_given()) {
    state.SkipWithError("no PostgreSQL cluster given (REPAIRDESK_PG_SOCKET, REPAIRDESK_PG_DRIVER)");
    return false;
  }
  state.SetLabel(pg ? "postgresql" : "sqlite");
  std::string err;
  if (child.create(R"js({"name": "dddw_bench_items", "select": "SELECT code, name, pycode FROM bench_catalogue",
    "columns": [{"name": "code", "type": "char(10)"}, {"name": "name", "type": "char(40)"}, {"name": "pycode", "type": "char(20)"}]})js",
                   err) != 1)
    throw std::runtime_error(err);
  child.settransobject(pg ? connected_postgresql() : connected());
  return true;
}

// A keystroke's filter: the literal contains-filter of the text, or for the emptied text every
// item, sorted.
void set_keystroke_filter(forms::datastore& child, const std::string& typed) {
  if (typed.empty()) {
    child.set_sort("name A, code A");
    child.set_filter("");
  } else {
    child.set_filter_contains("name", typed);
  }
}

// A drop-down child of 10,000 items filtered as the operator types, without reading it again.
void BM_dddw_filter_per_keystroke(benchmark::State& state) {
  forms::datastore child;
  if (!make_child(state, child)) return;
  if (child.retrieve() != 10000) throw std::runtime_error("catalogue");
  std::vector<double> per_key;
  for (auto _ : state) {
    for (const auto& t : typed_keys) {
      const auto a = std::chrono::steady_clock::now();
      set_keystroke_filter(child, t);
      child.filter();
      benchmark::DoNotOptimize(child.row_count());
      per_key.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    child.set_sort("");
  }
  state.counters["keystroke_ms_median"] = median_of(per_key);
  state.counters["keystroke_ms_max"] = *std::max_element(per_key.begin(), per_key.end());
}
BENCHMARK(BM_dddw_filter_per_keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", min_of);

// The road the forms take: at each keystroke the filter is set and the child read again, which
// filters the rows it reads (once) through its SELECT kept prepared.
void BM_dddw_retrieve_and_filter_per_keystroke(benchmark::State& state) {
  forms::datastore child;
  if (!make_child(state, child)) return;
  std::vector<double> per_key;
  for (auto _ : state) {
    for (const auto& t : typed_keys) {
      const auto a = std::chrono::steady_clock::now();
      set_keystroke_filter(child, t);
      if (child.retrieve() < 0) throw std::runtime_error("catalogue: " + child.transobject()->sqlerrtext());
      benchmark::DoNotOptimize(child.row_count());
      per_key.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    child.set_sort("");
  }
  state.counters["keystroke_ms_median"] = median_of(per_key);
  state.counters["keystroke_ms_max"] = *std::max_element(per_key.begin(), per_key.end());
}
BENCHMARK(BM_dddw_retrieve_and_filter_per_keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", min_of);

// ---- Filter, sort, find, update, memory ------------------------------------------------------------

void BM_filter_two_terms(benchmark::State& state) {
  auto ds = retrieved();
  for (auto _ : state) {
    ds->set_filter("qty > 50 and code like 'A%5'");
    ds->filter();
    benchmark::DoNotOptimize(ds->row_count());
    state.PauseTiming();
    ds->set_filter("");
    ds->filter();
    state.ResumeTiming();
  }
  ds->set_filter("qty > 50 and code like 'A%5'");
  ds->filter();
  state.counters["kept"] = static_cast<double>(ds->row_count());
}
BENCHMARK(BM_filter_two_terms)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", min_of);

void BM_sort_two_keys(benchmark::State& state) {
  auto ds = retrieved();
  bool flip = false;
  for (auto _ : state) {
    ds->set_sort(flip ? "qty A, code D" : "qty D, code A");
    ds->sort();
    flip = !flip;
  }
}
BENCHMARK(BM_sort_two_keys)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", min_of);

void BM_find_expression(benchmark::State& state) {
  auto ds = retrieved();
  long r = 0;
  for (auto _ : state) r = ds->find("code = 'A100000'", 1, ds->row_count());
  if (r != rows) state.SkipWithError("find");
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_find_expression)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", min_of);

void BM_find_value(benchmark::State& state) {
  auto ds = retrieved();
  long r = 0;
  for (auto _ : state) r = ds->find_value("code", forms::value("A100000"), 1, ds->row_count());
  if (r != rows) state.SkipWithError("find_value");
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_find_value)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", min_of);

constexpr int updated = 1000;

void BM_update_1000_rows(benchmark::State& state) {
  auto ds = retrieved();
  auto& t = connected();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (long r = 1; r <= updated; ++r) ds->set_item(r * 97, "qty", forms::value(round));
    state.ResumeTiming();
    if (ds->update() != 1) state.SkipWithError("update");
    state.PauseTiming();
    t.rollback();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_update_1000_rows)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", min_of);

void BM_update_1000_rows_by_hand(benchmark::State& state) {
  auto& t = connected();
  int round = 0;
  for (auto _ : state) {
    ++round;
    t.begin_unit_of_work();
    for (long r = 1; r <= updated; ++r) {
      forms::host_vars v{{"p1", forms::value(round)}, {"p2", forms::value(static_cast<long long>(r * 97))}};
      if (t.execute("UPDATE bench_item SET qty = :p1 WHERE id = :p2", v) != 0) state.SkipWithError("execute");
    }
    state.PauseTiming();
    t.rollback();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_update_1000_rows_by_hand)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", min_of);

void BM_memory_100000_rows(benchmark::State& state) {
  auto ds = retrieved();
  dwbench::plain p;
  odbc_reader_of_db().read(p);
  // Plain typed vectors: 64-bit integers, texts, decimals as doubles, dates as day numbers.
  std::size_t typed = p.id.capacity() * 8 * 2 + p.price.size() * 8 * 2 + p.made.size() * 4;
  for (const auto* v : {&p.code, &p.name, &p.remark}) {
    typed += v->capacity() * sizeof(std::string);
    for (const auto& s : *v)
      if (s.capacity() > 15) typed += s.capacity() + 1;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ds->memory_used());
  state.counters["engine_bytes"] = static_cast<double>(ds->memory_used());
  state.counters["plain_typed_bytes"] = static_cast<double>(typed);
  state.counters["plain_text_bytes"] = static_cast<double>(p.bytes());
  state.counters["ratio_to_typed"] = static_cast<double>(ds->memory_used()) / static_cast<double>(typed);
}
BENCHMARK(BM_memory_100000_rows)->Iterations(1)->Repetitions(1);


}  // namespace

// 9 repetitions interleaved at random, median and minimum reported, unless the command line says
// otherwise.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  auto given = [&](const char* flag) {
    for (int i = 1; i < argc; ++i)
      if (std::string(argv[i]).rfind(flag, 0) == 0) return true;
    return false;
  };
  static std::string repetitions = "--benchmark_repetitions=9", interleave = "--benchmark_enable_random_interleaving=true",
                     aggregates = "--benchmark_display_aggregates_only=true";
  if (!given("--benchmark_repetitions")) args.push_back(repetitions.data());
  if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleave.data());
  if (!given("--benchmark_display_aggregates_only")) args.push_back(aggregates.data());
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  drop_postgresql();
  return 0;
}
