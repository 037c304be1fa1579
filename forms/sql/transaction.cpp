#include "forms/sql/transaction.h"

#include <odbcinst.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "forms/sql/dialect.h"
#include "forms/sql/odbc_handles_p.h"
#include "forms/sql/sql_text.h"
#include "forms/sql/sql_value.h"
#include "forms/sys/registry.h"
#include "forms/sys/settings.h"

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

namespace {

constexpr const char* savepoint_name = "forms_statement";
constexpr const char* rollback_failed_text =
    "a ROLLBACK failed, so the unit of work is still open: nothing runs or is committed until a ROLLBACK succeeds";

constexpr const char* connection_lost_text = "与数据库的连接已断开，本次事务没有提交，请稍后再试。";

// How long a statement waits for what another connection is writing (a row on a server, the whole
// file on SQLite) before it fails with the driver's text: [database] busy_timeout_ms.
long lock_wait_ms() {
  const long ms = settings().get_long("database", "busy_timeout_ms", 3000);
  return ms < 0 ? 3000 : std::min(ms, 600000L);
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Whether a driver's diagnostic says the connection is gone: SQLSTATE class 08, a server that
// ended the session (administrator, crash, shutdown), or a driver's own text for a dead link.
bool connection_gone(std::string_view state, std::string_view text) {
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

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// ---- connection strings ---------------------------------------------------------------------------

struct attribute {
  std::string key, val;
};

std::vector<attribute> parse_attributes(std::string_view s) {
  std::vector<attribute> out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t eq = s.find('=', i), semi = s.find(';', i);
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
      std::string_view lone = trim(s.substr(i, semi == std::string_view::npos ? s.size() - i : semi - i));
      if (!lone.empty()) out.push_back({std::string(lone), {}});
      if (semi == std::string_view::npos) break;
      i = semi + 1;
      continue;
    }
    attribute a;
    a.key = std::string(trim(s.substr(i, eq - i)));
    std::size_t j = eq + 1;
    while (j < s.size() && s[j] == ' ') ++j;
    if (j < s.size() && s[j] == '{') {
      // Inside braces "}}" stands for one "}"; a single "}" ends the value.
      std::size_t close = j + 1;
      for (; close < s.size(); ++close) {
        if (s[close] != '}') {
          a.val += s[close];
        } else if (close + 1 < s.size() && s[close + 1] == '}') {
          a.val += '}';
          ++close;
        } else {
          break;
        }
      }
      j = close + 1;
      std::size_t next = s.find(';', j);
      i = next == std::string_view::npos ? s.size() : next + 1;
    } else {
      std::size_t next = s.find(';', j);
      a.val = std::string(trim(s.substr(j, (next == std::string_view::npos ? s.size() : next) - j)));
      i = next == std::string_view::npos ? s.size() : next + 1;
    }
    if (!a.key.empty()) out.push_back(std::move(a));
  }
  return out;
}

}  // namespace

std::string connection_string_value(std::string_view v) {
  if (v.find_first_of(";{}") == std::string_view::npos && (v.empty() || (v.front() != ' ' && v.back() != ' ')))
    return std::string(v);
  std::string braced = "{";
  for (char c : v) braced += c == '}' ? std::string("}}") : std::string(1, c);
  return braced + "}";
}

namespace {

std::string join_attributes(const std::vector<attribute>& attrs) {
  std::string s;
  for (const attribute& a : attrs) {
    if (!s.empty()) s += ';';
    s += a.key;
    if (!a.val.empty() || !a.key.empty()) {
      s += '=';
      s += connection_string_value(a.val);
    }
  }
  return s;
}

attribute* find_attribute(std::vector<attribute>& attrs, std::string_view key) {
  for (attribute& a : attrs) {
    if (iequals(a.key, key)) return &a;
  }
  return nullptr;
}

void set_attribute(std::vector<attribute>& attrs, std::string_view key, std::string val) {
  if (attribute* a = find_attribute(attrs, key)) {
    a->val = std::move(val);
  } else {
    attrs.push_back({std::string(key), std::move(val)});
  }
}

std::string profile_string(const std::string& section, const char* entry, const char* file) {
  char buf[1024] = {0};
  resolve_odbc_folders();
  int n = SQLGetPrivateProfileString(section.c_str(), entry, "", buf, sizeof buf, file);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// The driver a connection string leads to (its name and library), for choices made before connecting.
std::string driver_of(std::vector<attribute>& attrs) {
  std::string driver;
  if (attribute* a = find_attribute(attrs, "driver")) {
    driver = a->val;
  } else if (attribute* d = find_attribute(attrs, "dsn")) {
    driver = profile_string(d->val, "Driver", "odbc.ini");
  }
  if (!driver.empty() && driver.find('/') == std::string::npos) {
    driver += ' ' + profile_string(driver, "Driver", "odbcinst.ini");
  }
  return lower(driver);
}

// `connectstring='…'` of a DBParm text: the value between the quotes ('' stands for one quote).
std::optional<std::string> connect_string_of(std::string_view dbparm) {
  std::string low = lower(dbparm);
  std::size_t at = low.find("connectstring");
  if (at == std::string::npos) return std::nullopt;
  std::size_t i = at + 13;
  while (i < dbparm.size() && std::isspace(static_cast<unsigned char>(dbparm[i]))) ++i;
  if (i >= dbparm.size() || dbparm[i] != '=') return std::nullopt;
  ++i;
  while (i < dbparm.size() && std::isspace(static_cast<unsigned char>(dbparm[i]))) ++i;
  if (i >= dbparm.size()) return std::string();
  char q = dbparm[i];
  if (q != '\'' && q != '"') {
    std::size_t end = dbparm.find(',', i);
    return std::string(trim(dbparm.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i)));
  }
  std::string v;
  for (++i; i < dbparm.size(); ++i) {
    if (dbparm[i] == q) {
      if (i + 1 < dbparm.size() && dbparm[i + 1] == q) {
        v += q;
        ++i;
        continue;
      }
      break;
    }
    v += dbparm[i];
  }
  return v;
}

}  // namespace

// ---- into -----------------------------------------------------------------------------------------

into::into(value& v) : t_(&v), declared_(v.type()) {}
into::into(value& v, value_type declared) : t_(&v), declared_(declared) {}
into::into(std::string& v) : t_(&v), declared_(value_type::string) {}
into::into(std::optional<std::string>& v) : t_(&v), declared_(value_type::string) {}
into::into(long long& v) : t_(&v), declared_(value_type::longlong) {}
into::into(std::optional<long long>& v) : t_(&v), declared_(value_type::longlong) {}
into::into(long& v) : t_(&v), declared_(value_type::long_) {}
into::into(int& v) : t_(&v), declared_(value_type::long_) {}
into::into(std::optional<int>& v) : t_(&v), declared_(value_type::long_) {}
into::into(decimal& v) : t_(&v), declared_(value_type::decimal) {}
into::into(std::optional<decimal>& v) : t_(&v), declared_(value_type::decimal) {}
into::into(double& v) : t_(&v), declared_(value_type::double_) {}
into::into(date& v) : t_(&v), declared_(value_type::date) {}
into::into(std::optional<date>& v) : t_(&v), declared_(value_type::date) {}
into::into(datetime& v) : t_(&v), declared_(value_type::datetime) {}
into::into(std::optional<datetime>& v) : t_(&v), declared_(value_type::datetime) {}
into::into(forms::time& v) : t_(&v), declared_(value_type::time) {}
into::into(bool& v) : t_(&v), declared_(value_type::boolean) {}

value_type into::declared_type() const { return declared_; }

void into::assign(const value& v) const {
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, value>) {
          *p = v;
        } else if constexpr (std::is_same_v<T, std::string>) {
          *p = v.as_string();
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
          *p = v.get_string();
        } else if constexpr (std::is_same_v<T, long long>) {
          *p = v.as_long();
        } else if constexpr (std::is_same_v<T, std::optional<long long>>) {
          *p = v.get_long();
        } else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, int>) {
          *p = static_cast<T>(v.as_long());
        } else if constexpr (std::is_same_v<T, std::optional<int>>) {
          auto n = v.get_long();
          *p = n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
        } else if constexpr (std::is_same_v<T, decimal>) {
          *p = v.as_decimal();
        } else if constexpr (std::is_same_v<T, std::optional<decimal>>) {
          *p = v.get_decimal();
        } else if constexpr (std::is_same_v<T, double>) {
          *p = v.get_double().value_or(0.0);
        } else if constexpr (std::is_same_v<T, date>) {
          *p = v.get_date().value_or(date());
        } else if constexpr (std::is_same_v<T, std::optional<date>>) {
          *p = v.get_date();
        } else if constexpr (std::is_same_v<T, datetime>) {
          *p = v.get_datetime().value_or(datetime());
        } else if constexpr (std::is_same_v<T, std::optional<datetime>>) {
          *p = v.get_datetime();
        } else if constexpr (std::is_same_v<T, forms::time>) {
          *p = v.get_time().value_or(forms::time());
        } else if constexpr (std::is_same_v<T, bool>) {
          *p = v.as_bool();
        }
      },
      t_);
}

// ---- transaction ----------------------------------------------------------------------------------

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

FORMS_REGISTER(transaction, nonvisual);

transaction::transaction() : d_(std::make_unique<impl>()) {}

transaction::~transaction() { disconnect(); }

void transaction::clear_status() {
  sqlcode_ = 0;
  sqlnrows_ = 0;
  sqldbcode_ = 0;
  sqlerrtext_.clear();
  sqlstate_.clear();
}

int transaction::fail(std::string text, long dbcode, std::string state) {
  sqlcode_ = -1;
  sqlnrows_ = 0;
  sqldbcode_ = dbcode;
  sqlerrtext_ = std::move(text);
  sqlstate_ = std::move(state);
  if (d_->connected && !d_->injecting && connection_gone(sqlstate_, sqlerrtext_)) d_->lost = true;
  return -1;
}

int transaction::not_connected() { return fail("事务对象未连接数据库"); }

bool transaction::connection_lost() const { return d_->lost; }

int transaction::ensure_connected() {
  if (d_->connected && !in_unit_ && d_->eng == engine::sqlite && !d_->sqlite_file.still_there()) d_->lost = true;
  if (d_->lost && !in_unit_) {
    const std::string cs = d_->connect_string;
    const file_identity file = d_->sqlite_file;
    // The test hooks armed before stay armed across the new connection.
    auto statement = std::move(d_->fail_statement), commit = std::move(d_->fail_commit),
         rollback = std::move(d_->fail_rollback);
    const int pass = d_->fail_statement_pass;
    disconnect();  // the dead handle; what it says does not matter
    d_->fail_statement = std::move(statement);
    d_->fail_commit = std::move(commit);
    d_->fail_rollback = std::move(rollback);
    d_->fail_statement_pass = pass;
    if (connect_with(cs) != 0) {
      d_->lost = true;
      if (file.known && !file.still_there()) return fail(file.gone_text() + "\n" + sqlerrtext_, sqldbcode_, sqlstate_);
      return -1;
    }
  }
  if (!d_->connected) return not_connected();
  return 0;
}

void transaction::set_status(long code, long long nrows, std::string errtext, long dbcode) {
  sqlcode_ = code;
  sqlnrows_ = nrows;
  sqlerrtext_ = std::move(errtext);
  sqldbcode_ = dbcode;
  sqlstate_.clear();
}

bool transaction::connected() const { return d_->connected; }
engine transaction::db_engine() const { return d_->connected ? d_->eng : engine::none; }
const dialect& transaction::sql_dialect() const { return dialect_for(db_engine()); }

std::string transaction::connection_string() const {
  std::string cs;
  if (auto c = connect_string_of(dbparm)) {
    cs = *c;
  } else if (!trim(database).empty()) {
    cs = "DSN=" + std::string(trim(database));
  }
  std::vector<attribute> attrs = parse_attributes(cs);
  const std::string& uid = !userid.empty() ? userid : logid;
  const std::string& pwd = !dbpass.empty() ? dbpass : logpass;
  if (!uid.empty() && !find_attribute(attrs, "uid")) attrs.push_back({"UID", uid});
  if (!pwd.empty() && !find_attribute(attrs, "pwd")) attrs.push_back({"PWD", pwd});
  return join_attributes(attrs);
}

int transaction::connect() {
  if (d_->connected || d_->lost) disconnect();
  clear_status();
  if (!iequals(trim(dbms), "odbc")) return fail("不支持数据库类型“" + dbms + "”");
  std::string cs = connection_string();
  if (cs.empty()) return fail("没有要连接的数据库：连接字符串为空");
  return connect_with(std::move(cs));
}

int transaction::connect_with(std::string cs) {
  clear_status();
  std::vector<attribute> attrs = parse_attributes(cs);
  std::string sqlite_path;
  if (driver_of(attrs).find("sqlite") != std::string::npos) {
    // The file is named by Database (the start-up names it DataBaseFile, with Windows separators).
    attribute* db = find_attribute(attrs, "database");
    if (!db) {
      if (attribute* file = find_attribute(attrs, "databasefile")) {
        attrs.push_back({"Database", file->val});
        db = &attrs.back();
      }
    }
    if (db) {
      std::replace(db->val.begin(), db->val.end(), '\\', '/');
      sqlite_path = db->val;
    }
    // Never create a missing database: that is a connection failure.
    set_attribute(attrs, "NoCreat", "1");
    // The driver waits twice its Timeout before a statement on a file another connection is
    // writing fails, so it gets half of the wait.
    if (!find_attribute(attrs, "timeout")) attrs.push_back({"Timeout", std::to_string(lock_wait_ms() / 2)});
    cs = join_attributes(attrs);
  }
  if (d_->env->handle() == SQL_NULL_HENV) return fail("无法建立ODBC环境");
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, d_->env->handle(), &d_->dbc))) {
    d_->dbc = SQL_NULL_HDBC;
    auto dg = odbc::read_diagnostic(SQL_HANDLE_ENV, d_->env->handle());
    return fail(dg.text, dg.native, dg.state);
  }
  SQLCHAR out[2048];
  SQLSMALLINT out_len = 0;
  SQLRETURN r = SQLDriverConnect(d_->dbc, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()), SQL_NTS, out, sizeof out,
                                 &out_len, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(r)) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, d_->dbc);
    d_->dbc = SQL_NULL_HDBC;
    return fail(dg.text, dg.native, dg.state);
  }
  char name[128] = {0};
  SQLSMALLINT name_len = 0;
  SQLGetInfo(d_->dbc, SQL_DBMS_NAME, name, sizeof name, &name_len);
  std::string dbms_name = lower(name);
  d_->eng = dbms_name.find("sqlite") != std::string::npos       ? engine::sqlite
            : dbms_name.find("postgresql") != std::string::npos ? engine::postgresql
                                                                 : engine::other;
  d_->connected = true;
  d_->lost = false;
  d_->connect_string = cs;
  d_->sqlite_file = d_->eng == engine::sqlite ? file_identity::of(sqlite_path) : file_identity{};
  in_unit_ = false;
  std::vector<std::string> setup = dialect_for(d_->eng).session_setup();
  // On a server only the row being written waits; 0 would mean no limit there.
  if (d_->eng == engine::postgresql) setup.push_back("SET lock_timeout = " + std::to_string(std::max(lock_wait_ms(), 1L)));
  for (const std::string& s : setup) {
    std::string err;
    if (run_internal(s.c_str(), &err) != 0) {
      long code = sqldbcode_;
      std::string state = sqlstate_;
      disconnect();
      return fail(err, code, state);
    }
  }
  if (d_->eng == engine::postgresql) {
    std::string why = postgresql_order_problem();
    if (!why.empty()) {
      disconnect();
      return fail(why);
    }
  }
  clear_status();
  return 0;
}

int transaction::disconnect() {
  clear_status();
  d_->lost = false;
  d_->unit_failed.reset();
  if (!d_->connected) return 0;
  for (detail::cursor_state* c : d_->cursors) {
    c->st.reset();
    c->open = false;
  }
  d_->cursors.clear();
  for (statement_cache::impl* c : d_->caches) c->drop();  // they prepare again on the next connection
  if (in_unit_) SQLEndTran(SQL_HANDLE_DBC, d_->dbc, SQL_ROLLBACK);
  in_unit_ = false;
  d_->rollback_failed = false;
  d_->unit_failed.reset();
  SQLRETURN r = SQLDisconnect(d_->dbc);
  odbc::diagnostic dg;
  if (!SQL_SUCCEEDED(r)) dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, d_->dbc);
  d_->dbc = SQL_NULL_HDBC;
  d_->connected = false;
  d_->eng = engine::none;
  d_->fail_statement.reset();
  d_->fail_commit.reset();
  d_->fail_rollback.reset();
  if (!SQL_SUCCEEDED(r)) return fail(dg.text, dg.native, dg.state);
  return 0;
}

// Text is ordered by its bytes (the collation C; C.UTF-8, which orders by code point, is the same
// order for UTF-8 text): ORDER BY, <, > and the like then give the same order on every server,
// whatever its locale. "" when the database's own collation is such; otherwise the refusal's text.
std::string transaction::postgresql_order_problem() {
  std::string name, collate, provider;
  if (select_into("SELECT current_database(), datcollate FROM pg_database WHERE datname = current_database()",
                  {name, collate}) != 0)
    return "无法读取数据库的文本排序规则：" + sqlerrtext_;
  // The locale provider exists from PostgreSQL 15 on: i (ICU) orders by its own rules.
  if (select_into("SELECT datlocprovider FROM pg_database WHERE datname = current_database()", {provider}) != 0)
    provider = "c";
  const std::string c = lower(collate);
  const bool bytewise = provider == "b" || (provider == "c" && (c == "c" || c == "posix" || c == "c.utf-8" || c == "c.utf8"));
  if (bytewise) return {};
  return "数据库“" + name + "”的文本排序规则是“" + (provider == "i" ? "ICU " : "") + collate +
         "”，排序会随服务器的语言环境而不同；本系统需要排序规则“C”。请以 LC_COLLATE 'C'、TEMPLATE template0 重新建立该数据库。";
}

// A statement of our own (session set-up, savepoints): results are discarded.
int transaction::run_internal(const char* sql, std::string* error) {
  odbc::statement st(d_->dbc);
  if (!st) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
    if (error) *error = dg.text;
    return fail(dg.text, dg.native, dg.state);
  }
  SQLRETURN r = SQLExecDirect(st.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS);
  if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_STMT, st.get());
    if (error) *error = dg.text;
    return fail(dg.text, dg.native, dg.state);
  }
  return 0;
}

int transaction::begin_unit() {
  if (in_unit_) return 0;
  SQLRETURN r = SQLSetConnectAttr(d_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  if (!SQL_SUCCEEDED(r)) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
    return fail(dg.text, dg.native, dg.state);
  }
  in_unit_ = true;
  ++unit_serial_;
  // The PostgreSQL driver opens its transaction block only with a statement it sends, not with a
  // SAVEPOINT: open it now, so the savepoint of the unit's first statement lies inside it.
  if (d_->eng == engine::postgresql && run_internal("SELECT 1", nullptr) != 0) {
    end_unit();
    return -1;
  }
  return 0;
}

void transaction::end_unit() {
  // Back to reads outside any transaction (a lost connection is replaced before its next use).
  if (!d_->lost) SQLSetConnectAttr(d_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  in_unit_ = false;
  d_->rollback_failed = false;
  d_->unit_failed.reset();
}

int transaction::roll_back_unit(odbc::diagnostic* failure) {
  if (!in_unit_) return 0;
  odbc::diagnostic dg;
  bool ok;
  if (d_->fail_rollback) {
    dg.text = std::move(*d_->fail_rollback);
    d_->fail_rollback.reset();
    ok = false;
  } else {
    ok = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, d_->dbc, SQL_ROLLBACK));
    if (!ok) {
      dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
      if (connection_gone(dg.state, dg.text)) d_->lost = true;
    }
  }
  // A server rolls back the work of a session that went away: nothing of it can be committed.
  if (!ok && d_->lost) ok = true;
  if (!ok) {
    d_->rollback_failed = true;
    if (failure) *failure = std::move(dg);
    return -1;
  }
  end_unit();
  return 0;
}

int transaction::begin_unit_of_work() {
  clear_status();
  if (ensure_connected() != 0) return -1;
  return begin_unit();
}

int transaction::fail_unit_of_work(std::string why) {
  clear_status();
  if (!d_->connected) return not_connected();
  if (in_unit_ && !d_->unit_failed) {
    odbc::diagnostic dg;
    if (!d_->rollback_failed && !d_->lost) {
      if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, d_->dbc, SQL_ROLLBACK))) {
        dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
        if (connection_gone(dg.state, dg.text)) {
          d_->lost = true;
        } else {
          d_->rollback_failed = true;  // the COMMIT tries the ROLLBACK again
        }
      }
    }
    d_->unit_failed = why;
  }
  return fail(std::move(why));
}

int transaction::commit() {
  clear_status();
  if (!d_->connected) return not_connected();
  if (d_->rollback_failed || d_->unit_failed) {
    // Nothing of a unit of work that could not be rolled back, or was rolled back under its
    // caller, is ever committed.
    std::string why = d_->unit_failed ? *d_->unit_failed : std::string(rollback_failed_text);
    odbc::diagnostic dg;
    if (roll_back_unit(&dg) != 0) return fail(dg.text, dg.native, dg.state);
    return fail(std::move(why));
  }
  if (d_->fail_commit) {
    std::string text = std::move(*d_->fail_commit);
    d_->fail_commit.reset();
    roll_back_unit(nullptr);
    return fail(std::move(text));
  }
  if (!in_unit_) return 0;
  if (d_->lost) {
    // The server has rolled the session's work back; a driver that forgot it would report the
    // COMMIT done.
    roll_back_unit(nullptr);
    return fail(connection_lost_text);
  }
  if (d_->eng == engine::sqlite && !d_->sqlite_file.still_there()) {
    // Committed into a file that has no name any more, the unit would be lost without a word.
    d_->lost = true;
    roll_back_unit(nullptr);
    return fail(d_->sqlite_file.gone_text());
  }
  SQLRETURN r = SQLEndTran(SQL_HANDLE_DBC, d_->dbc, SQL_COMMIT);
  if (!SQL_SUCCEEDED(r)) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
    roll_back_unit(nullptr);  // nothing may stay pending after a failed commit
    return fail(dg.text, dg.native, dg.state);
  }
  end_unit();
  return 0;
}

int transaction::rollback() {
  clear_status();
  if (!d_->connected) return not_connected();
  odbc::diagnostic dg;
  if (roll_back_unit(&dg) != 0) return fail(dg.text, dg.native, dg.state);
  return 0;
}

int transaction::savepoint(savepoint_op op, std::string_view name) {
  clear_status();
  if (ensure_connected() != 0) return -1;
  if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
                          std::string_view::npos)
    return fail("不是保存点的名称：" + std::string(name));
  if (refused_in_unit()) return -1;
  if (op == savepoint_op::set && begin_unit() != 0) return -1;
  if (!in_unit_) return fail("没有打开的数据库事务");
  const char* verb = op == savepoint_op::set           ? "SAVEPOINT "
                     : op == savepoint_op::rollback_to ? "ROLLBACK TO SAVEPOINT "
                                                       : "RELEASE SAVEPOINT ";
  return run_internal((verb + std::string(name)).c_str(), nullptr);
}

int transaction::marker_values(const parsed_statement& p, const host_vars& vars, std::vector<const value*>& values) {
  if (!p.error.empty()) return fail(p.error);
  values.clear();
  values.reserve(p.names.size());
  for (const std::string& name : p.names) {
    auto it = std::find_if(vars.begin(), vars.end(), [&](const host_var& h) { return iequals(h.name, name); });
    if (it == vars.end()) return fail("宿主变量 :" + name + " 没有值");
    values.push_back(&it->val);
  }
  return 0;
}

bool transaction::injected_failure() {
  if (!d_->fail_statement || d_->fail_statement_pass-- != 0) return false;
  std::string text = std::move(*d_->fail_statement);
  d_->fail_statement.reset();
  d_->injecting = true;
  fail(std::move(text));
  d_->injecting = false;
  return true;
}

bool transaction::refused_in_unit() {
  if (d_->unit_failed) return fail(*d_->unit_failed), true;
  if (d_->rollback_failed) return fail(rollback_failed_text), true;
  return false;
}

int transaction::run(std::string_view sql, const host_vars& vars, statement_kind kind, odbc::statement& st) {
  if (ensure_connected() != 0) return -1;
  const parsed_statement& p = d_->parse(sql);
  std::vector<const value*> values;
  if (marker_values(p, vars, values) != 0) return -1;
  if (kind == statement_kind::outside && in_unit_) {
    return fail("该语句不能在数据库事务中执行，请先提交或回滚");
  }
  if (refused_in_unit()) return -1;
  if (kind == statement_kind::write && begin_unit() != 0) return -1;
  if (injected_failure()) return -1;
  st = odbc::statement(d_->dbc);
  if (!st) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
    return fail(dg.text, dg.native, dg.state);
  }
  std::vector<odbc::bound_parameter> store;
  std::string err = odbc::bind_parameters(st.get(), values, store);
  if (!err.empty()) return fail(err);
  const bool savepoint = in_unit_ && dialect_for(d_->eng).savepoint_per_statement();
  if (savepoint && run_internal((std::string("SAVEPOINT ") + savepoint_name).c_str(), nullptr) != 0) return -1;
  SQLRETURN r = SQLExecDirect(st.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(p.odbc_text.c_str())),
                              static_cast<SQLINTEGER>(p.odbc_text.size()));
  if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_STMT, st.get());
    st.reset();
    if (savepoint) {
      // Undo only this statement; the unit of work goes on.
      run_internal((std::string("ROLLBACK TO SAVEPOINT ") + savepoint_name).c_str(), nullptr);
      run_internal((std::string("RELEASE SAVEPOINT ") + savepoint_name).c_str(), nullptr);
    }
    return fail(dg.text, dg.native, dg.state);
  }
  if (savepoint && run_internal((std::string("RELEASE SAVEPOINT ") + savepoint_name).c_str(), nullptr) != 0) return -1;
  sqlcode_ = 0;
  sqlnrows_ = 0;
  if (r != SQL_NO_DATA) {
    SQLLEN n = 0;
    if (SQL_SUCCEEDED(SQLRowCount(st.get(), &n)) && n > 0) sqlnrows_ = n;
  }
  return 0;
}

int transaction::execute(std::string_view sql, const host_vars& vars) {
  clear_status();
  std::string head;
  if (split_trailing_commit(sql, head)) {
    if (trim(head).empty()) return commit();
    if (execute(head, vars) != 0) return -1;
    long long n = sqlnrows_;
    if (commit() != 0) return -1;
    sqlnrows_ = n;
    return 0;
  }
  statement_kind kind = classify_statement(sql);
  if (kind == statement_kind::commit) return commit();
  if (kind == statement_kind::rollback) return rollback();
  odbc::statement st;
  return run(sql, vars, kind, st);
}

int transaction::select_into(std::string_view sql, const host_vars& vars, const std::vector<into>& targets) {
  clear_status();
  odbc::statement st;
  if (run(sql, vars, classify_statement(sql), st) != 0) return -1;
  std::vector<value_type> types;
  types.reserve(targets.size());
  for (const into& t : targets) types.push_back(t.declared_type());
  odbc::row_reader reader;
  odbc::diagnostic dg;
  std::string err = reader.describe(st.get(), &types, false, &dg);
  if (!err.empty()) return fail(err, dg.native, dg.state);
  if (reader.columns().size() != targets.size()) {
    return fail("SELECT INTO 选出 " + std::to_string(reader.columns().size()) + " 列，宿主变量却有 " +
                std::to_string(targets.size()) + " 个");
  }
  std::vector<value> row, second;
  SQLRETURN r = reader.next(st.get(), row, &err, &dg);
  if (r == SQL_NO_DATA) {
    set_status(100);
    return 100;
  }
  if (r != SQL_SUCCESS) return fail(err, dg.native, dg.state);
  // A second row makes the statement fail: one value cannot hold two rows.
  r = reader.next(st.get(), second, &err, &dg);
  if (r == SQL_SUCCESS) return fail("SELECT INTO 返回了多于一行的数据");
  if (r != SQL_NO_DATA && !dg.text.empty()) return fail(err, dg.native, dg.state);
  for (std::size_t i = 0; i < targets.size(); ++i) targets[i].assign(row[i]);
  set_status(0, 1);
  return 0;
}

int transaction::query_each(std::string_view sql, const host_vars& vars, const row_handler& on_row,
                            const columns_handler& on_columns, const std::vector<value_type>& types) {
  clear_status();
  odbc::statement st;
  if (run(sql, vars, classify_statement(sql), st) != 0) return -1;
  odbc::row_reader reader;
  odbc::diagnostic dg;
  std::string err = reader.describe(st.get(), &types, true, &dg);
  if (!err.empty()) return fail(err, dg.native, dg.state);
  if (on_columns) on_columns(reader.columns());
  std::vector<value> row;
  long long n = 0;
  for (;;) {
    SQLRETURN r = reader.next(st.get(), row, &err, &dg);
    if (r == SQL_NO_DATA) break;
    if (r != SQL_SUCCESS) return fail(err, dg.native, dg.state);
    ++n;
    if (on_row && !on_row(row)) break;
  }
  set_status(0, n);
  return 0;
}

int transaction::query_text_each(std::string_view sql, const host_vars& vars, const text_row_handler& on_row,
                                 const columns_handler& on_columns) {
  clear_status();
  odbc::statement st;
  if (run(sql, vars, classify_statement(sql), st) != 0) return -1;
  odbc::row_reader reader;
  odbc::diagnostic dg;
  // Every column bound as text.
  SQLSMALLINT ncols = 0;
  SQLNumResultCols(st.get(), &ncols);
  const std::vector<value_type> types(static_cast<std::size_t>(std::max<SQLSMALLINT>(ncols, 0)), value_type::string);
  std::string err = reader.describe(st.get(), &types, true, &dg);
  if (!err.empty()) return fail(err, dg.native, dg.state);
  if (on_columns) on_columns(reader.columns());
  return statement_cache::impl::text_rows(*this, st.get(), reader, on_row);
}

int transaction::query(std::string_view sql, const host_vars& vars, query_result& out, const std::vector<value_type>& types) {
  out.columns.clear();
  out.rows.clear();
  return query_each(
      sql, vars,
      [&](std::vector<value>& row) {
        out.rows.push_back(std::move(row));
        return true;
      },
      [&](const std::vector<sql_column>& cols) { out.columns = cols; }, types);
}

int transaction::execute_script(std::string_view script, std::string* failed_statement) {
  clear_status();
  if (ensure_connected() != 0) return -1;
  for (const std::string& s : split_script(script)) {
    if (execute(s) != 0) {
      long code = sqlcode_, dbcode = sqldbcode_;
      std::string text = sqlerrtext_, state = sqlstate_;
      rollback();
      if (failed_statement) *failed_statement = s;
      sqlcode_ = code;
      sqldbcode_ = dbcode;
      sqlerrtext_ = text;
      sqlstate_ = state;
      return -1;
    }
  }
  return commit();
}

int transaction::last_identity(long long& id) {
  clear_status();
  if (ensure_connected() != 0) return -1;
  const char* query = sql_dialect().identity_query();
  if (!query) return fail("此数据库不能读回自动编号的值");
  return select_into(query, {id});
}

int transaction::server_now(datetime& now) {
  clear_status();
  if (ensure_connected() != 0) return -1;
  return sql_dialect().now(*this, now);
}

void transaction::fail_next_statement(std::string errtext, int pass) {
  d_->fail_statement = std::move(errtext);
  d_->fail_statement_pass = std::max(0, pass);
}
bool transaction::statement_failure_pending() const { return d_->fail_statement.has_value(); }
void transaction::fail_next_commit(std::string errtext) { d_->fail_commit = std::move(errtext); }
void transaction::fail_next_rollback(std::string errtext) { d_->fail_rollback = std::move(errtext); }

cursor transaction::declare_cursor(std::string sql) { return cursor(this, std::move(sql)); }

// ---- cursor ---------------------------------------------------------------------------------------

cursor::cursor(transaction* t, std::string sql) : trans_(t), s_(std::make_unique<detail::cursor_state>()) {
  s_->sql = std::move(sql);
}

cursor::cursor(cursor&& o) noexcept = default;

cursor& cursor::operator=(cursor&& o) noexcept {
  if (this != &o) {
    if (is_open()) close();
    trans_ = std::move(o.trans_);
    s_ = std::move(o.s_);
  }
  return *this;
}

cursor::~cursor() {
  if (s_ && s_->open && trans_) {
    trans_->d_->cursors.erase(s_.get());
    s_->st.reset();
  }
}

bool cursor::is_open() const { return s_ && s_->open && trans_; }

int cursor::open(const host_vars& vars) {
  if (!s_ || !trans_) return -1;
  transaction& t = *trans_;
  t.clear_status();
  if (s_->open) return t.fail("游标已经打开");
  if (t.run(s_->sql, vars, classify_statement(s_->sql), s_->st) != 0) return -1;
  s_->open = true;
  s_->described = false;
  t.d_->cursors.insert(s_.get());
  return 0;
}

int cursor::fetch(const std::vector<into>& targets) {
  if (!s_ || !trans_) return -1;
  transaction& t = *trans_;
  t.clear_status();
  if (!s_->open) return t.fail("游标没有打开");
  odbc::diagnostic dg;
  std::string err;
  if (!s_->described) {
    std::vector<value_type> types;
    for (const into& i : targets) types.push_back(i.declared_type());
    err = s_->reader.describe(s_->st.get(), &types, false, &dg);
    if (!err.empty()) return t.fail(err, dg.native, dg.state);
    s_->described = true;
  }
  if (s_->reader.columns().size() != targets.size()) {
    return t.fail("FETCH 读出 " + std::to_string(s_->reader.columns().size()) + " 列，宿主变量却有 " +
                  std::to_string(targets.size()) + " 个");
  }
  std::vector<value> row;
  SQLRETURN r = s_->reader.next(s_->st.get(), row, &err, &dg);
  if (r == SQL_NO_DATA) {
    t.set_status(100);
    return 100;
  }
  if (r != SQL_SUCCESS) return t.fail(err, dg.native, dg.state);
  for (std::size_t i = 0; i < targets.size(); ++i) targets[i].assign(row[i]);
  t.set_status(0, 1);
  return 0;
}

int cursor::close() {
  if (!s_ || !trans_) return -1;
  transaction& t = *trans_;
  t.clear_status();
  if (!s_->open) return t.fail("游标没有打开");
  t.d_->cursors.erase(s_.get());
  s_->st.reset();
  s_->open = false;
  return 0;
}

// ---- statement_cache ------------------------------------------------------------------------------

statement_cache::statement_cache(transaction& t) : d_(std::make_unique<impl>()) {
  d_->trans = &t;
  t.d_->caches.insert(d_.get());
}

statement_cache::~statement_cache() {
  if (d_->trans) d_->trans->d_->caches.erase(d_.get());
}

int statement_cache::execute(std::string_view sql, const host_vars& vars) {
  if (!d_->trans) return -1;  // the transaction object is gone
  transaction& t = *d_->trans;
  t.clear_status();
  if (t.ensure_connected() != 0) return -1;
  SQLHSTMT st = SQL_NULL_HSTMT;
  if (d_->run(sql, vars, st) != 0) return -1;
  SQLFreeStmt(st, SQL_CLOSE);
  return 0;
}

int statement_cache::insert(std::string_view sql, const host_vars& vars, std::string_view identity_column,
                            long long& id) {
  if (!d_->trans) return -1;
  transaction& t = *d_->trans;
  t.clear_status();
  if (t.ensure_connected() != 0) return -1;
  const dialect& d = t.sql_dialect();
  const bool returning = d.identity_by_returning();
  if (!returning && !d.identity_query()) return t.fail("此数据库不能读回自动编号的值");
  SQLHSTMT st = SQL_NULL_HSTMT;
  if (returning) {
    if (d_->run(std::string(sql) + " RETURNING " + std::string(identity_column), vars, st) != 0) return -1;
    const long long n = t.sqlnrows();
    if (t.injected_failure()) {
      SQLFreeStmt(st, SQL_CLOSE);
      return -1;
    }
    if (d_->read_key(st, id) != 0) return -1;
    t.set_status(0, std::max<long long>(n, 1));
    return 0;
  }
  if (d_->run(sql, vars, st) != 0) return -1;
  SQLFreeStmt(st, SQL_CLOSE);
  const long long n = t.sqlnrows();
  if (t.injected_failure()) return -1;
  if (!d_->identity) {
    odbc::statement fresh(t.d_->dbc);
    const char* q = d.identity_query();
    if (!fresh) {
      auto dg = odbc::read_diagnostic(SQL_HANDLE_DBC, t.d_->dbc);
      return t.fail(dg.text, dg.native, dg.state);
    }
    if (!SQL_SUCCEEDED(SQLPrepare(fresh.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(q)), SQL_NTS))) {
      auto dg = odbc::read_diagnostic(SQL_HANDLE_STMT, fresh.get());
      return t.fail(dg.text, dg.native, dg.state);
    }
    d_->identity = std::move(fresh);
  }
  if (d_->execute(d_->identity.get()) != 0 || d_->read_key(d_->identity.get(), id) != 0) return -1;
  t.set_status(0, n);
  return 0;
}

int statement_cache::query_text_each(std::string_view sql, const host_vars& vars,
                                     const transaction::text_row_handler& on_row, const columns_handler& on_columns) {
  if (!d_->trans) return -1;
  transaction& t = *d_->trans;
  // Inside a unit of work whose engine needs a savepoint around each statement, and for anything
  // but a plain read, the statement runs as any other does.
  if (classify_statement(sql) != statement_kind::read || (t.in_unit_ && t.sql_dialect().savepoint_per_statement()))
    return t.query_text_each(sql, vars, on_row, on_columns);
  t.clear_status();
  if (t.ensure_connected() != 0) return -1;
  const parsed_statement& p = t.d_->parse(sql);
  if (t.marker_values(p, vars, d_->values) != 0) return -1;
  if (t.refused_in_unit() || t.injected_failure()) return -1;
  SQLHSTMT st = SQL_NULL_HSTMT;
  impl::read* rd = nullptr;
  if (d_->prepare(p, st, &rd) != 0) {
    // The text runs as any other; its failure, when it is the text's own, is reported there.
    if (rd) rd->direct = true;
    return t.query_text_each(sql, vars, on_row, on_columns);
  }
  if (rd->direct) return t.query_text_each(sql, vars, on_row, on_columns);
  std::string err = odbc::bind_parameters(st, d_->values, d_->store);
  if (!err.empty()) return t.fail(err);
  SQLRETURN r = SQLExecute(st);
  if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_STMT, st);
    SQLFreeStmt(st, SQL_CLOSE);
    if (!rd->ran) {
      // A server that types the markers only from the values given with the text (PostgreSQL:
      // ":d IS NULL") cannot prepare it alone: this text runs unprepared from now on.
      rd->direct = true;
      t.clear_status();
      return t.query_text_each(sql, vars, on_row, on_columns);
    }
    return t.fail(dg.text, dg.native, dg.state);
  }
  rd->ran = true;
  // The result is described and bound on the first run, again only when its columns changed.
  SQLSMALLINT ncols = 0;
  SQLNumResultCols(st, &ncols);
  if (ncols != rd->ncols) {
    odbc::diagnostic dg;
    SQLFreeStmt(st, SQL_UNBIND);
    rd->reader = odbc::row_reader();
    const std::vector<value_type> types(static_cast<std::size_t>(std::max<SQLSMALLINT>(ncols, 0)), value_type::string);
    err = rd->reader.describe(st, &types, true, &dg);
    if (!err.empty()) {
      rd->ncols = -1;
      SQLFreeStmt(st, SQL_CLOSE);
      return t.fail(err, dg.native, dg.state);
    }
    rd->ncols = ncols;
  }
  if (on_columns) on_columns(rd->reader.columns());
  const int rc = impl::text_rows(t, st, rd->reader, on_row);
  SQLFreeStmt(st, SQL_CLOSE);
  return rc;
}

transaction& sqlca() {
  // Lives to the end of the program; the application's close event disconnects it.
  static transaction* t = new transaction();
  return *t;
}

}  // namespace forms
