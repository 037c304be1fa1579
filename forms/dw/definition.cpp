/*
 * Parses column types and properties from text, looks up parts of a definition by name, and keeps
 * the process-wide registry of definitions. A search tries registered texts, then added folders,
 * then the built-in resources; what it loads from a file is cached by path. Loading a definition
 * checks its drop-down children, which searches the registry again, so the two steps recurse. A
 * per-thread list of names being checked ends cycles, and the registry mutex is never held during
 * that check.
 */
#include "forms/dw/definition.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "forms/dw/util.h"

namespace forms {

// ---- Types and properties -----------------------------------------------------------------------

std::optional<dw_type> dw_type::parse(std::string_view text) {
  // The number in parentheses becomes the width of text types or the scale of decimals:
  // "Decimal(2)" gives scale 2, while a bare "char" gives width 0. A missing closing parenthesis,
  // or a number stoi rejects as in "char()", gives nullopt.
  std::string t = dwu::lower(dwu::trim(text));
  dw_type r;
  auto paren = t.find('(');
  std::string base = paren == std::string::npos ? t : t.substr(0, paren);
  int n = 0;
  if (paren != std::string::npos) {
    auto close = t.find(')', paren);
    if (close == std::string::npos) return std::nullopt;
    try {
      n = std::stoi(t.substr(paren + 1, close - paren - 1));
    } catch (...) {
      return std::nullopt;
    }
  }
  if (base == "char" || base == "varchar" || base == "string") {
    r.kind = dw_coltype::char_;
    r.width = n;
  } else if (base == "long" || base == "int" || base == "integer" || base == "ulong") {
    r.kind = dw_coltype::long_;
  } else if (base == "number" || base == "real" || base == "double") {
    r.kind = dw_coltype::number;
  } else if (base == "decimal") {
    r.kind = dw_coltype::decimal;
    r.scale = n;
  } else if (base == "date") {
    r.kind = dw_coltype::date;
  } else if (base == "datetime" || base == "timestamp") {
    r.kind = dw_coltype::datetime;
  } else if (base == "time") {
    r.kind = dw_coltype::time;
  } else {
    return std::nullopt;
  }
  return r;
}

std::string dw_type::text() const {
  switch (kind) {
    case dw_coltype::char_: return "char(" + std::to_string(width) + ")";
    case dw_coltype::long_: return "long";
    case dw_coltype::number: return "number";
    case dw_coltype::decimal: return "decimal(" + std::to_string(scale) + ")";
    case dw_coltype::date: return "date";
    case dw_coltype::datetime: return "datetime";
    case dw_coltype::time: return "time";
  }
  // Reached only if kind holds a number outside the enumeration.
  return "char(0)";
}

value_type dw_type::value_kind() const {
  switch (kind) {
    case dw_coltype::char_: return value_type::string;
    case dw_coltype::long_: return value_type::long_;
    case dw_coltype::number: return value_type::double_;
    case dw_coltype::decimal: return value_type::decimal;
    case dw_coltype::date: return value_type::date;
    case dw_coltype::datetime: return value_type::datetime;
    case dw_coltype::time: return value_type::time;
  }
  return value_type::string;
}

std::string dw_prop::describe() const { return expr.empty() ? text : text + "\t" + expr; }

// Splits at the first tab, so later tabs stay in the expression: "0<tab>a<tab>b" gives text "0"
// and expr "a<tab>b".
dw_prop dw_prop::parse(std::string_view t) {
  dw_prop p;
  std::size_t at = t.find('\t');
  if (at == std::string_view::npos) {
    p.text = std::string(t);
  } else {
    p.text = std::string(t.substr(0, at));
    p.expr = std::string(t.substr(at + 1));
  }
  return p;
}

// ---- Lookups --------------------------------------------------------------------------------------

int dw_definition::column_number(std::string_view n) const {
  // The first match wins. Adding 1 keeps 0 free to mean "none", which check_dw_children tests as
  // false.
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (dwu::iequal(columns[i].name, n)) return static_cast<int>(i) + 1;
  return 0;
}

const dw_computed* dw_definition::find_computed(std::string_view n) const {
  for (const auto& c : computed)
    if (dwu::iequal(c.name, n)) return &c;
  return nullptr;
}

const dw_drawn* dw_definition::find_object(std::string_view n) const {
  for (const auto& o : objects)
    if (dwu::iequal(o.name, n)) return &o;
  return nullptr;
}

// ---- Registry -----------------------------------------------------------------------------------

namespace {
// The mutex guards all three containers and is not recursive, so code holding it must not call
// find_dw_definition. Definitions are shared and const, so one already handed out outlives its
// registry entry.
struct registry {
  std::mutex m;
  std::unordered_map<std::string, std::shared_ptr<const dw_definition>> texts;  // lower-case name
  std::vector<std::string> folders;
  std::unordered_map<std::string, std::shared_ptr<const dw_definition>> cache;  // files, resources
};
registry& reg() {
  static registry r;
  return r;
}

// The file in dir whose name is <name>.json without regard to case, or "".
QString find_file(const QString& dir, const std::string& lname) {
  QDir d(dir);
  if (!d.exists()) return {};
  for (const auto& f : d.entryList({"*.json", "*.JSON", "*.Json"}, QDir::Files)) {
    // lname must arrive in lower case: "orders" then matches a file named Orders.JSON.
    if (dwu::lower(f.toStdString()) == lname + ".json") return d.filePath(f);
  }
  return {};
}
}  // namespace

namespace {
// Names being loaded on this thread: a drop-down child that refers back to its parent is found
// without loading the parent again.
thread_local std::vector<std::string> loading;

// Popping in the destructor keeps the list right on every way out of the check, early returns and
// exceptions included.
struct loading_scope {
  explicit loading_scope(std::string n) { loading.push_back(std::move(n)); }
  ~loading_scope() { loading.pop_back(); }
};

bool being_loaded(const std::string& lname) {
  return std::find(loading.begin(), loading.end(), lname) != loading.end();
}
}  // namespace

bool check_dw_children(const dw_definition& d, std::string& err) {
  loading_scope scope(dwu::lower(d.name));
  for (const auto& c : d.columns) {
    if (c.edit.style != "dddw") continue;
    const std::string where = d.name + ": column " + c.name + ": drop-down DataWindow " + c.edit.dddw_name;
    const std::string lchild = dwu::lower(dwu::trim(c.edit.dddw_name));
    // If orders uses customers as a drop-down and customers uses orders, the inner check meets
    // orders in the list and skips it; searching for it would parse its file again without end.
    if (being_loaded(lchild)) continue;
    std::string e;
    auto child = find_dw_definition(c.edit.dddw_name, &e);
    if (!child) {
      err = where + ": " + e;
      return false;
    }
    for (const std::string* col : {&c.edit.dddw_display, &c.edit.dddw_data})
      if (!child->column_number(*col)) {
        err = where + " has no column " + *col;
        return false;
      }
  }
  return true;
}

std::shared_ptr<const dw_definition> find_dw_definition(std::string_view name, std::string* err) {
  auto& r = reg();
  const std::string lname = dwu::lower(dwu::trim(name));
  std::vector<QString> dirs;
  {
    // The lock covers just the text lookup and a copy of the folder list, so directory scans and
    // file reads do not block other threads.
    std::lock_guard lock(r.m);
    if (auto it = r.texts.find(lname); it != r.texts.end()) return it->second;
    for (const auto& f : r.folders) dirs.push_back(QString::fromStdString(f));
  }
  dirs.push_back(":/dw");
  for (const auto& dir : dirs) {
    QString path = find_file(dir, lname);
    if (path.isEmpty()) continue;
    const std::string key = path.toStdString();
    {
      std::lock_guard lock(r.m);
      if (auto it = r.cache.find(key); it != r.cache.end()) return it->second;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray data = f.readAll();
    std::string e;
    // Read and checked outside the lock: the check finds the drop-down children by name.
    auto d = dw_definition::from_json(std::string_view(data.constData(), static_cast<std::size_t>(data.size())), e);
    if (d && dwu::lower(d->name) != lname) e = "the file holds the object " + d->name + ", not " + std::string(name);
    if (d && e.empty() && !check_dw_children(*d, e)) d.reset();
    // A file that cannot be opened lets the search go on, but one that is invalid or holds another
    // object's name ends it, so a later folder does not hide the error.
    if (!d || !e.empty()) {
      if (err) *err = key + ": " + e;
      return nullptr;
    }
    std::lock_guard lock(r.m);
    // Another thread may have loaded the same file meanwhile. emplace then keeps the earlier
    // entry, and both callers get the same object.
    return r.cache.emplace(key, d).first->second;
  }
  if (err) *err = "DataWindow object " + std::string(name) + " not found";
  return nullptr;
}

bool register_dw_definition(std::string_view json, std::string* err) {
  std::string e;
  auto d = dw_definition::from_json(json, e);
  // This must run before the lock below, since the check takes the same mutex. The children must
  // therefore be findable before the parent is registered.
  if (d && !check_dw_children(*d, e)) d.reset();
  if (!d) {
    if (err) *err = e;
    return false;
  }
  auto& r = reg();
  std::lock_guard lock(r.m);
  r.texts[dwu::lower(d->name)] = d;
  return true;
}

void add_dw_folder(const std::string& folder) {
  auto& r = reg();
  std::lock_guard lock(r.m);
  r.folders.push_back(folder);
}

void clear_dw_registry() {
  auto& r = reg();
  std::lock_guard lock(r.m);
  r.texts.clear();
  r.folders.clear();
  // Without this, files already read would keep being served from memory even after they change on
  // disk.
  r.cache.clear();
}

std::vector<std::string> dw_definition_names() {
  auto& r = reg();
  std::lock_guard lock(r.m);
  std::vector<std::string> out;
  for (const auto& [k, v] : r.texts) out.push_back(k);
  std::vector<QString> dirs;
  for (const auto& f : r.folders) dirs.push_back(QString::fromStdString(f));
  dirs.push_back(":/dw");
  for (const auto& dir : dirs)
    for (const auto& f : QDir(dir).entryList({"*.json"}, QDir::Files)) {
      auto n = dwu::lower(f.toStdString());
      // Cuts the 5 characters of ".json": "orders.json" gives "orders". Files are not opened here,
      // and a name present in several places is listed once for each.
      out.push_back(n.substr(0, n.size() - 5));
    }
  return out;
}

}  // namespace forms
