/*
 * Builds a temporary SQLite database and reads one and the same SELECT from it by several routes,
 * so that their times can be compared. A database object makes the file and must outlive the
 * readers opened on it. Each reader connects in its constructor and throws if that fails, so that
 * connecting stays out of the time of a read. The hand-written reads append to a plain that the
 * caller passes in, while the engine keeps its rows in its own datastore.
 */
#pragma once
// The benchmarks' database and the reads of its 100,000 rows that are compared: the sqlite3 C API
// (the floor: no ODBC at all), raw ODBC with SQLGetData and with bound columns (the driver alone),
// and the DataWindow engine's retrieve (the driver and the engine).
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/dw/datastore.h"
#include "forms/sql/transaction.h"

namespace dwbench {

// Sizes the generated table, and the benchmarks depend on it: the find looks for code 'A100000'
// and expects it at this row, and the update reaches row 1000 * 97 = 97,000.
constexpr int rows = 100000;

// The hand-written reads take the columns by position, so a change of their order here has to be
// made in each of them, and in the select of bench_object for the engine to read the same data.
inline const char* select_sql = "SELECT id, code, name, qty, price, amount, made, remark FROM bench_item ORDER BY id";

inline const char* bench_object = R"js({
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

inline std::string sqlite_driver() {
  if (const char* d = std::getenv("REPAIRDESK_SQLITE_DRIVER")) return d;
  return "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
}

inline std::string connect_string(const std::filesystem::path& file) {
  return "Driver=" + sqlite_driver() + ";Database=" + file.string();
}

// The database, made once per process: 100,000 rows from a recursive query in the sqlite3 shell,
// and a catalogue of 10,000 items for the drop-down search.
struct database {
  std::filesystem::path dir, file;
  database() {
    // The process id keeps two runs at the same time from sharing a directory.
    dir = std::filesystem::temp_directory_path() / ("bench_dw_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    file = dir / "bench.db";
    // Every value follows from the row number, so each run reads the same data. Row 1234 gets code
    // 'A001234', a name ending in 1234 % 997 = 237, qty 34, price 234.34, amount 1234.50 and the
    // date 139 days after 2024-01-01, 2024-05-19. In the catalogue, 1 + (i % 11) * 2 picks one of
    // eleven two-character pieces: item 2 starts at character 5 and becomes '刹车项目2' with pycode
    // 'SC2'.
    std::string sql =
        "CREATE TABLE bench_item (id integer PRIMARY KEY, code varchar(10), name varchar(40), qty integer, "
        "price numeric(12,2), amount numeric(12,2), made date, remark varchar(60));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) + ") "
        "INSERT INTO bench_item SELECT i, 'A' || printf('%06d', i), '前轮胎更换项目' || (i % 997), i % 100, "
        "printf('%d.%02d', i % 500, i % 100), printf('%d.50', i % 9000), date('2024-01-01', '+' || (i % 365) || ' days'), "
        "'备注：客户要求更换左前轮胎及检查刹车片' || i FROM n;"
        "CREATE TABLE bench_catalogue (code varchar(10), name varchar(40), pycode varchar(20));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO bench_catalogue SELECT printf('X%05d', i), "
        "substr('前轮后轮刹车机油空滤火花雨刮玻璃轮胎钣金喷漆', 1 + (i % 11) * 2, 2) || '项目' || i, "
        "substr('QLHLSCJYKLHHYGBLLTBJPQ', 1 + (i % 11) * 2, 2) || i FROM n;";
    // The shell gets the SQL inside double quotes, so the SQL may use single quotes freely but
    // must hold no double quote, dollar sign or backtick.
    std::string cmd = "sqlite3 '" + file.string() + "' \"" + sql + "\"";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("sqlite3 failed");
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~database() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// The rows in plain vectors, texts as the drivers give them.
struct plain {
  std::vector<long long> id, qty;
  std::vector<std::string> code, name, remark, price, amount, made;
  void reserve(std::size_t n) {
    id.reserve(n);
    qty.reserve(n);
    for (auto* v : {&code, &name, &remark, &price, &amount, &made}) v->reserve(n);
  }
  std::size_t size() const { return id.size(); }
  // Counts what is allocated, not what is used: capacities, the string objects, and the heap block
  // of each text too long for the 15 characters kept inside the object. A text of capacity 30 adds
  // 31 bytes with its terminator; 'A001234' adds none.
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

// ---- The floor: the sqlite3 C API -----------------------------------------------------------------

struct sqlite3_reader {
  sqlite3* db = nullptr;
  explicit sqlite3_reader(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error("sqlite3_open_v2");
  }
  ~sqlite3_reader() { sqlite3_close(db); }
  void read(plain& p) const {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, select_sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error("prepare");
    // Columns count from 0 here, from 1 in ODBC. The text is asked for before its length, because
    // sqlite3_column_text may convert a number and sqlite3_column_bytes then gives the length of
    // the converted text. The copy is needed because the pointer lasts only until the next step.
    // NULL becomes an empty string.
    auto text = [&](int col, std::vector<std::string>& v) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
      v.emplace_back(t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string());
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
      p.id.push_back(sqlite3_column_int64(st, 0));
      text(1, p.code);
      text(2, p.name);
      p.qty.push_back(sqlite3_column_int64(st, 3));
      text(4, p.price);
      text(5, p.amount);
      text(6, p.made);
      text(7, p.remark);
    }
    // sqlite3_close refuses to close a connection that still has an open statement.
    sqlite3_finalize(st);
  }
};

// ---- The driver alone: raw ODBC, one SQLGetData a cell --------------------------------------------

struct odbc_reader {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  explicit odbc_reader(const std::filesystem::path& file) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // The version has to be set before a connection can be allocated from the environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::string cs = connect_string(file);
    SQLCHAR out[1024];
    SQLSMALLINT outlen;
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()), SQL_NTS, out, sizeof out,
                                        &outlen, SQL_DRIVER_NOPROMPT)))
      throw std::runtime_error("SQLDriverConnect");
  }
  // ODBC demands this order: disconnect, free the connection, then its environment.
  ~odbc_reader() {
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
  void read(plain& p) const {
    SQLHSTMT st;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(select_sql)), SQL_NTS);
    // The indicator gives a text's full length, so the buffer must exceed the longest one. That is
    // remark, at 19 characters of 3 bytes and up to 6 digits, 63 bytes.
    char buf[512];
    SQLLEN ind;
    auto text = [&](int col, std::vector<std::string>& v) {
      SQLGetData(st, static_cast<SQLUSMALLINT>(col), SQL_C_CHAR, buf, sizeof buf, &ind);
      v.emplace_back(ind == SQL_NULL_DATA ? std::string() : std::string(buf, static_cast<std::size_t>(ind)));
    };
    auto num = [&](int col, std::vector<long long>& v) {
      // A NULL leaves the target untouched, so it is read as 0.
      long long x = 0;
      SQLGetData(st, static_cast<SQLUSMALLINT>(col), SQL_C_SBIGINT, &x, 0, &ind);
      v.push_back(x);
    };
    // The cells are taken in ascending column order, which ODBC lets a driver insist on for
    // SQLGetData.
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
  }
};

// The same connection read the way the engine reads: every column bound once, one SQLFetch a row
// (the driver's cheapest path; the engine's own cost is what it needs beyond this).
inline void read_bound(const odbc_reader& r, plain& p) {
  SQLHSTMT st;
  SQLAllocHandle(SQL_HANDLE_STMT, r.dbc, &st);
  SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(select_sql)), SQL_NTS);
  long long id = 0, qty = 0;
  // Four bytes for each character of the declared width, and four more that leave room for the
  // terminator: code 4 * 10 + 4 = 44, name 164, remark 244.
  char code[44], name[164], price[64], amount[64], made[64], remark[244];
  SQLLEN ind[8];
  // The driver keeps these addresses and writes to them at each fetch, so the variables must live
  // until the statement is freed.
  SQLBindCol(st, 1, SQL_C_SBIGINT, &id, 0, &ind[0]);
  SQLBindCol(st, 2, SQL_C_CHAR, code, sizeof code, &ind[1]);
  SQLBindCol(st, 3, SQL_C_CHAR, name, sizeof name, &ind[2]);
  SQLBindCol(st, 4, SQL_C_SBIGINT, &qty, 0, &ind[3]);
  SQLBindCol(st, 5, SQL_C_CHAR, price, sizeof price, &ind[4]);
  SQLBindCol(st, 6, SQL_C_CHAR, amount, sizeof amount, &ind[5]);
  SQLBindCol(st, 7, SQL_C_CHAR, made, sizeof made, &ind[6]);
  SQLBindCol(st, 8, SQL_C_CHAR, remark, sizeof remark, &ind[7]);
  auto text = [&](const char* b, SQLLEN n, std::vector<std::string>& v) {
    v.emplace_back(n == SQL_NULL_DATA ? std::string() : std::string(b, static_cast<std::size_t>(n)));
  };
  // Each fetch overwrites the same buffers, so a row is copied out before the next one.
  while (SQL_SUCCEEDED(SQLFetch(st))) {
    p.id.push_back(id);
    text(code, ind[1], p.code);
    text(name, ind[2], p.name);
    p.qty.push_back(qty);
    text(price, ind[4], p.price);
    text(amount, ind[5], p.amount);
    text(made, ind[6], p.made);
    text(remark, ind[7], p.remark);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

// ---- The engine ---------------------------------------------------------------------------------

struct engine_reader {
  // Declared before ds, so it is destroyed after the datastore that works through it.
  forms::transaction t;
  forms::datastore ds;
  explicit engine_reader(const std::filesystem::path& file) {
    t.dbms = "odbc";
    t.dbparm = "connectstring='" + connect_string(file) + "'";
    // Success is 0 for connect but 1 for create.
    if (t.connect() != 0) throw std::runtime_error("connect: " + t.sqlerrtext());
    std::string err;
    if (ds.create(bench_object, err) != 1) throw std::runtime_error(err);
    ds.settransobject(t);
  }
  // Can be called repeatedly on the one connection and datastore; the result is the engine's row
  // count, which the benchmarks compare with rows.
  long read() { return ds.retrieve(); }
};

}  // namespace dwbench
