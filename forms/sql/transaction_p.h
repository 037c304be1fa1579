// What the transaction's files share: its handles and state, the prepared statements of a
// statement_cache, and the helpers for the driver's diagnostics.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "forms/sql/dialect.h"
#include "forms/sql/odbc_handles_p.h"
#include "forms/sql/sql_text.h"
#include "forms/sql/sql_value.h"
#include "forms/sql/transaction.h"

namespace forms {

namespace detail {
struct cursor_state {
  std::string sql;
  odbc::statement st;
  odbc::row_reader reader;
  bool open = false;
  bool described = false;
};
}  // namespace detail

namespace sqlimpl {

inline constexpr const char* savepoint_name = "forms_statement";
inline constexpr const char* rollback_failed_text =
    "a ROLLBACK failed, so the unit of work is still open: nothing runs or is committed until a ROLLBACK succeeds";

inline constexpr const char* connection_lost_text = "与数据库的连接已断开，本次事务没有提交，请稍后再试。";

inline std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Whether a driver's diagnostic says the connection is gone: SQLSTATE class 08, a server that
// ended the session (administrator, crash, shutdown), or a driver's own text for a dead link.
inline bool connection_gone(std::string_view state, std::string_view text) {
  if (state.substr(0, 2) == "08" || state == "57P01" || state == "57P02" || state == "57P03") return true;
  static const char* const texts[] = {
      "server closed the connection unexpectedly", "no connection to the server", "could not send data to server",
      "could not receive data from server", "connection to server was lost", "terminating connection due to",
      "connection has been lost", "connection dead", "connection is dead", "disk i/o error",
  };
  const std::string low = lower(text);
  return std::any_of(std::begin(texts), std::end(texts), [&](const char* t) { return low.find(t) != std::string::npos; });
}

// A SQLite database file as it was opened: a file removed, moved or on a disk that went away no
// longer has the same identity under its name.
struct file_identity {
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  bool known = false;

  static file_identity of(const std::string& path) {
    file_identity f;
    f.path = path;
    struct stat st {};
    if (!path.empty() && ::stat(path.c_str(), &st) == 0) {
      f.dev = st.st_dev;
      f.ino = st.st_ino;
      f.known = true;
    }
    return f;
  }
  bool still_there() const {
    if (!known) return true;
    const file_identity now = of(path);
    return now.known && now.dev == dev && now.ino == ino;
  }
  std::string gone_text() const {
    return "数据库文件“" + path + "”已不存在或无法访问（被删除、移走，或所在的磁盘已卸下）。";
  }
};

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace sqlimpl

using namespace sqlimpl;

struct transaction::impl {
  std::shared_ptr<odbc::environment> env = odbc::environment::get();
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
  engine eng = engine::none;
  std::optional<std::string> fail_statement, fail_commit, fail_rollback;
  // What the last successful connect() used, for connecting again after a lost connection.
  std::string connect_string;
  bool lost = false;
  bool injecting = false;  // a test hook's failure is not the driver's word on the connection
  file_identity sqlite_file;
  // The unit of work was rolled back under its caller (fail_unit_of_work): its COMMIT fails with this.
  std::optional<std::string> unit_failed;
  // A ROLLBACK failed: the unit of work stays open (switching autocommit on would commit it) and
  // takes no statement until a ROLLBACK succeeds.
  bool rollback_failed = false;
  int fail_statement_pass = 0;  // statements still to run before fail_statement fires
  std::unordered_map<std::string, parsed_statement> parsed;
  std::unordered_set<detail::cursor_state*> cursors;
  std::unordered_set<statement_cache::impl*> caches;

  const parsed_statement& parse(std::string_view sql) {
    auto it = parsed.find(std::string(sql));
    if (it != parsed.end()) return it->second;
    if (parsed.size() > 512) parsed.clear();
    return parsed.emplace(std::string(sql), parse_host_variables(sql)).first->second;
  }
};

// The prepared statements of a statement_cache (its transaction's friend).
struct statement_cache::impl {
  ref<transaction> trans;
  std::unordered_map<std::string, odbc::statement> prepared;  // by marker text and value types
  odbc::statement identity;  // the engine's identity query, once prepared
  std::vector<odbc::bound_parameter> store;
  std::vector<const value*> values;
  std::string key;
  // SELECTs prepared once, their result described and bound once.
  struct read {
    odbc::statement st;
    odbc::row_reader reader;
    SQLSMALLINT ncols = -1;  // not yet described
    bool ran = false;        // executed once without an error
    bool direct = false;     // the server could not prepare it alone (a marker's type unknown)
  };
  std::unordered_map<std::string, read> reads;

  void drop() {
    prepared.clear();
    identity.reset();
    reads.clear();
  }

  // Hands each row of `st`'s described result to `on_row` as text (until it says false): 0, or -1.
  static int text_rows(transaction& t, SQLHSTMT st, odbc::row_reader& reader, const transaction::text_row_handler& on_row) {
    std::string err;
    odbc::diagnostic dg;
    std::vector<transaction::text_cell> row(reader.columns().size());
    long long n = 0;
    for (;;) {
      SQLRETURN r = reader.fetch(st, &err, &dg);
      if (r == SQL_NO_DATA) break;
      if (r != SQL_SUCCESS) return t.fail(err, dg.native, dg.state);
      for (std::size_t c = 0; c < row.size(); ++c)
        if (!reader.cell_text(st, c, row[c].text, row[c].null, &err, &dg)) return t.fail(err, dg.native, dg.state);
      ++n;
      if (on_row && !on_row(row)) break;
    }
    t.set_status(0, n);
    return 0;
  }

  // The prepared statement of `sql` with these values' types (`key` set), made on first use.
  int prepare(const parsed_statement& p, SQLHSTMT& out, read** as_read) {
    transaction& t = *trans;
    key = p.odbc_text;
    key += '\0';
    // A marker bound with another type is another statement for a server that prepared it.
    for (const value* v : values) key += static_cast<char>('A' + static_cast<int>(v->type()));
    if (as_read) {
      if (auto it = reads.find(key); it != reads.end()) {
        *as_read = &it->second;
        out = it->second.st.get();
        return 0;
      }
    } else if (auto it = prepared.find(key); it != prepared.end()) {
      out = it->second.get();
      return 0;
    }
    odbc::statement fresh(t.d_->dbc);
    if (!fresh) {
      auto dg = odbc::read_diagnostic(SQL_HANDLE_DBC, t.d_->dbc);
      return t.fail(dg.text, dg.native, dg.state);
    }
    SQLRETURN r = SQLPrepare(fresh.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(p.odbc_text.c_str())),
                             static_cast<SQLINTEGER>(p.odbc_text.size()));
    if (!SQL_SUCCEEDED(r)) {
      auto dg = odbc::read_diagnostic(SQL_HANDLE_STMT, fresh.get());
      if (as_read) {
        read& rd = reads[key];
        rd.direct = true;
        *as_read = &rd;
      }
      return t.fail(dg.text, dg.native, dg.state);
    }
    out = fresh.get();
    if (as_read) {
      read& rd = reads[key];
      rd.st = std::move(fresh);
      *as_read = &rd;
    } else {
      prepared.emplace(key, std::move(fresh));
    }
    return 0;
  }

  // Runs `sql` prepared once: 0 or -1 (status set); `st` is the handle it ran on.
  int run(std::string_view sql, const host_vars& vars, SQLHSTMT& st) {
    transaction& t = *trans;
    const parsed_statement& p = t.d_->parse(sql);
    if (t.marker_values(p, vars, values) != 0) return -1;
    if (t.refused_in_unit() || t.begin_unit() != 0) return -1;
    if (t.injected_failure()) return -1;
    if (prepare(p, st, nullptr) != 0) return -1;
    std::string err = odbc::bind_parameters(st, values, store);
    if (!err.empty()) return t.fail(err);
    return execute(st);
  }

  int execute(SQLHSTMT st) {
    transaction& t = *trans;
    SQLRETURN r = SQLExecute(st);
    if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
      auto dg = odbc::read_diagnostic(SQL_HANDLE_STMT, st);
      SQLFreeStmt(st, SQL_CLOSE);
      return t.fail(dg.text, dg.native, dg.state);
    }
    SQLLEN n = 0;
    t.set_status(0, r != SQL_NO_DATA && SQL_SUCCEEDED(SQLRowCount(st, &n)) && n > 0 ? n : 0);
    return 0;
  }

  // The one value of the first row of `st`'s result, then the result closed.
  int read_key(SQLHSTMT st, long long& id) {
    transaction& t = *trans;
    SQLRETURN r = SQLFetch(st);
    SQLLEN ind = 0;
    long long v = 0;
    if (SQL_SUCCEEDED(r)) r = SQLGetData(st, 1, SQL_C_SBIGINT, &v, sizeof v, &ind);
    if (!SQL_SUCCEEDED(r)) {
      auto dg = r == SQL_NO_DATA ? odbc::diagnostic{{}, 0, "the INSERT gave no key"} : odbc::read_diagnostic(SQL_HANDLE_STMT, st);
      SQLFreeStmt(st, SQL_CLOSE);
      return t.fail(dg.text, dg.native, dg.state);
    }
    SQLFreeStmt(st, SQL_CLOSE);
    if (ind == SQL_NULL_DATA) return t.fail("INSERT 没有给出新行的关键字值");
    id = v;
    return 0;
  }
};

}  // namespace forms
