// Connecting a transaction: the connection string from its DBParm or its data source, the session's
// settings, connecting again after a lost connection, and disconnecting.
#include "forms/sql/transaction.h"

#include <dlfcn.h>
#include <odbcinst.h>

#include <mutex>
#include <set>

#include "forms/sql/transaction_p.h"
#include "forms/sys/registry.h"
#include "forms/sys/settings.h"

namespace forms {

namespace {

// How long a statement waits for what another connection is writing (a row on a server, the whole
// file on SQLite) before it fails with the driver's text: [database] busy_timeout_ms.
long lock_wait_ms() {
  const long ms = settings().get_long("database", "busy_timeout_ms", 3000);
  return ms < 0 ? 3000 : std::min(ms, 600000L);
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

struct driver_names {
  std::string name;     // as the connection string or the data source gives it
  std::string library;  // the file, when the name is none
};

// The driver a connection string leads to, for choices made before connecting.
driver_names driver_of(std::vector<attribute>& attrs) {
  driver_names d;
  if (attribute* a = find_attribute(attrs, "driver")) {
    d.name = a->val;
  } else if (attribute* source = find_attribute(attrs, "dsn")) {
    d.name = profile_string(source->val, "Driver", "odbc.ini");
  }
  if (d.name.find('/') != std::string::npos) {
    d.library = d.name;
  } else if (!d.name.empty()) {
    d.library = profile_string(d.name, "Driver", "odbcinst.ini");
  }
  return d;
}

// The driver's library is loaded before the driver manager asks for it, with its own symbols
// first: its look-ups of its own functions and of its engine's then end there instead of going
// through every library of the program (about a millisecond of the start), and the driver
// manager's load finds it loaded. Kept for the run. Not under AddressSanitizer, which allows no
// such load.
void load_driver_first(const std::string& library) {
#if !defined(__SANITIZE_ADDRESS__)
  if (library.empty() || library.front() != '/') return;
  static std::mutex lock;
  static std::set<std::string> loaded;
  std::lock_guard g(lock);
  if (loaded.insert(library).second) ::dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_DEEPBIND);
#else
  (void)library;
#endif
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
  const driver_names driver = driver_of(attrs);
  load_driver_first(driver.library);
  if (lower(driver.name + ' ' + driver.library).find("sqlite") != std::string::npos) {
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


}  // namespace forms
