// Speed and memory of the DataWindow engine on 100,000 rows × 8 columns of SQLite data, each
// against doing the same by hand: raw ODBC into plain vectors, statements through the transaction.
#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/dw/datastore.h"
#include "forms/sql/transaction.h"

namespace {

constexpr int rows = 100000;

const char* bench_object = R"js({
  "name": "d_bench_item",
  "select": "SELECT id, code, name, qty, price, amount, made, remark FROM bench_item ORDER BY id",
  "columns": [
    {"name": "id", "type": "long", "key": true},
    {"name": "code", "type": "char(10)", "updatable": true},
    {"name": "name", "type": "char(40)", "updatable": true},
    {"name": "qty", "type": "long", "updatable": true},
    {"name": "price", "type": "decimal(2)", "updatable": true},
    {"name": "amount", "type": "decimal(2)", "updatable": true},
    {"name": "made", "type": "date", "updatable": true},
    {"name": "remark", "type": "char(60)", "updatable": true}
  ],
  "update": {"table": "bench_item", "where": "key"}
})js";

std::string driver() {
  if (const char* d = std::getenv("REPAIRDESK_SQLITE_DRIVER")) return d;
  return "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
}

// The database, made once: 100,000 rows from a recursive query in the sqlite3 shell.
struct database {
  std::filesystem::path dir, file;
  std::string connect;
  database() {
    dir = std::filesystem::temp_directory_path() / ("bench_dw_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    file = dir / "bench.db";
    std::string sql =
        "CREATE TABLE bench_item (id integer PRIMARY KEY, code varchar(10), name varchar(40), qty integer, "
        "price numeric(12,2), amount numeric(12,2), made date, remark varchar(60));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) + ") "
        "INSERT INTO bench_item SELECT i, 'A' || printf('%06d', i), '前轮胎更换项目' || (i % 997), i % 100, "
        "printf('%d.%02d', i % 500, i % 100), printf('%d.50', i % 9000), date('2024-01-01', '+' || (i % 365) || ' days'), "
        "'备注：客户要求更换左前轮胎及检查刹车片' || i FROM n;";
    std::string cmd = "sqlite3 '" + file.string() + "' \"" + sql + "\"";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("sqlite3 failed");
    connect = "Driver=" + driver() + ";Database=" + file.string();
  }
  ~database() { std::filesystem::remove_all(dir); }
};

database& db() {
  static database d;
  return d;
}

forms::transaction& connected() {
  static forms::transaction* t = [] {
    auto* t = new forms::transaction();
    t->dbms = "odbc";
    t->dbparm = "connectstring='" + db().connect + "'";
    if (t->connect() != 0) throw std::runtime_error("connect: " + t->sqlerrtext());
    return t;
  }();
  return *t;
}

// The same rows in plain vectors, filled through raw ODBC calls.
struct plain {
  std::vector<long long> id, qty;
  std::vector<std::string> code, name, remark, price, amount, made;
  std::size_t bytes() const {
    std::size_t b = (id.capacity() + qty.capacity()) * 8;
    for (const auto* v : {&code, &name, &remark, &price, &amount, &made}) {
      b += v->capacity() * sizeof(std::string);
      for (const auto& s : *v)
        if (s.capacity() > 15) b += s.capacity() + 1;
    }
    return b;
  }
};

void raw_fetch(plain& p) {
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT st;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  SQLCHAR out[1024];
  SQLSMALLINT outlen;
  SQLDriverConnect(dbc, nullptr, (SQLCHAR*)db().connect.c_str(), SQL_NTS, out, sizeof out, &outlen, SQL_DRIVER_NOPROMPT);
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
  SQLExecDirect(st, (SQLCHAR*)"SELECT id, code, name, qty, price, amount, made, remark FROM bench_item ORDER BY id", SQL_NTS);
  char buf[512];
  SQLLEN ind;
  auto text = [&](int col, std::vector<std::string>& v) {
    SQLGetData(st, static_cast<SQLUSMALLINT>(col), SQL_C_CHAR, buf, sizeof buf, &ind);
    v.emplace_back(ind == SQL_NULL_DATA ? std::string() : std::string(buf, static_cast<std::size_t>(ind)));
  };
  auto num = [&](int col, std::vector<long long>& v) {
    long long x = 0;
    SQLGetData(st, static_cast<SQLUSMALLINT>(col), SQL_C_SBIGINT, &x, 0, &ind);
    v.push_back(x);
  };
  while (SQL_SUCCEEDED(SQLFetch(st))) {
    num(1, p.id);
    text(2, p.code);
    text(3, p.name);
    num(4, p.qty);
    text(5, p.price);
    text(6, p.amount);
    text(7, p.made);
    text(8, p.remark);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

std::unique_ptr<forms::datastore> retrieved() {
  auto ds = std::make_unique<forms::datastore>();
  std::string err;
  if (ds->create(bench_object, err) != 1) throw std::runtime_error(err);
  ds->settransobject(connected());
  if (ds->retrieve() != rows) throw std::runtime_error("retrieve");
  return ds;
}

void BM_raw_odbc_into_vectors(benchmark::State& state) {
  db();
  plain p;
  for (auto _ : state) {
    p = plain();
    raw_fetch(p);
    benchmark::DoNotOptimize(p.id.data());
  }
  state.counters["rows"] = static_cast<double>(p.id.size());
  state.counters["bytes"] = static_cast<double>(p.bytes());
}
BENCHMARK(BM_raw_odbc_into_vectors)->Unit(benchmark::kMillisecond);

void BM_retrieve(benchmark::State& state) {
  connected();
  forms::datastore ds;
  std::string err;
  ds.create(bench_object, err);
  ds.settransobject(connected());
  long n = 0;
  for (auto _ : state) n = ds.retrieve();
  state.counters["rows"] = static_cast<double>(n);
  state.counters["bytes"] = static_cast<double>(ds.memory_used());
}
BENCHMARK(BM_retrieve)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_filter_two_terms)->Unit(benchmark::kMillisecond);

void BM_sort_two_keys(benchmark::State& state) {
  auto ds = retrieved();
  bool flip = false;
  for (auto _ : state) {
    ds->set_sort(flip ? "qty A, code D" : "qty D, code A");
    ds->sort();
    flip = !flip;
  }
}
BENCHMARK(BM_sort_two_keys)->Unit(benchmark::kMillisecond);

void BM_find_expression(benchmark::State& state) {
  auto ds = retrieved();
  long r = 0;
  for (auto _ : state) r = ds->find("code = 'A100000'", 1, ds->row_count());
  if (r != rows) state.SkipWithError("find");
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_find_expression)->Unit(benchmark::kMillisecond);

void BM_find_value(benchmark::State& state) {
  auto ds = retrieved();
  long r = 0;
  for (auto _ : state) r = ds->find_value("code", forms::value("A100000"), 1, ds->row_count());
  if (r != rows) state.SkipWithError("find_value");
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_find_value)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_update_1000_rows)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_update_1000_rows_by_hand)->Unit(benchmark::kMillisecond);

void BM_memory_100000_rows(benchmark::State& state) {
  auto ds = retrieved();
  plain p;
  raw_fetch(p);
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
BENCHMARK(BM_memory_100000_rows)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
