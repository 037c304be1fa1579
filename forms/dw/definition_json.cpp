// Reading and writing definitions as JSON. The reader is strict: a key it does not know, a value of
// the wrong kind, a band, style or type it does not know, a column that a list names and the object
// lacks, and an expression that does not compile are errors naming the object and the key, so a
// mistyped definition fails when it is loaded, not when a form first uses it.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "forms/dw/definition.h"
#include "forms/dw/expression.h"
#include "forms/dw/storage_p.h"
#include "forms/dw/util.h"

namespace forms {

namespace {

// Gives the text form of a JSON scalar, which the reader uses for keys, values and messages alike.
// A null, a list or an object gives an empty text, so a caller that must tell those apart from ""
// checks the kind first.
std::string str(const QJsonValue& v) {
  if (v.isString()) return v.toString().toStdString();
  if (v.isDouble()) {
    double d = v.toDouble();
    // JSON has one number type, so a whole number is written without a fraction or exponent: 255.0
    // becomes "255" and can stand where the text "255" would.
    if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
    // Fifteen significant digits give back the decimal the definition was written with: 0.1 stays
    // "0.1", where seventeen digits would show 0.10000000000000001.
    return QString::number(d, 'g', 15).toStdString();
  }
  if (v.isBool()) return v.toBool() ? "1" : "0";
  return {};
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The reader: each helper reads one key of an object and records the first error with the place
// it was found ("column pic: key \"widht\" is not known").
struct reader {
  // Holds the first error alone. Once it is set the load is given up, and the helpers that return
  // false on the way out can't overwrite it.
  std::string err;
  // The code that moves into a nested object extends this text and puts the old one back when it
  // leaves, so a later error isn't reported under the wrong place.
  std::string where;  // "column pic", "update" …; empty for the object itself

  // Always returns false, so a helper can record the error and report failure in one return
  // statement. With where as "column pic" and the text "defined twice", err becomes "column pic:
  // defined twice".
  bool fail(const std::string& text) {
    if (err.empty()) err = where.empty() ? text : where + ": " + text;
    return false;
  }
  // Compares names exactly, case included, so "Width" is refused where "width" is allowed. It
  // looks at names only; the helpers that read each key check the kinds of the values.
  bool keys(const QJsonObject& o, std::initializer_list<std::string_view> allowed) {
    for (auto k = o.begin(); k != o.end(); ++k) {
      const std::string key = k.key().toStdString();
      bool known = false;
      for (auto a : allowed) known = known || key == a;
      if (!known) return fail("key " + quoted(key) + " is not known");
    }
    return true;
  }
  // Text: a string, or a number written as text.
  bool text(const QJsonObject& o, const char* k, std::string& out) {
    // An absent key leaves out untouched. This is how defaults work throughout the reader: the
    // caller puts the default in first, and only a key that is present replaces it.
    if (!o.contains(k)) return true;
    const QJsonValue v = o[k];
    // A null text counts as absent and keeps the default. The integer and boolean helpers differ
    // here: they refuse null as a value of the wrong kind.
    if (v.isNull()) return true;
    if (!v.isString() && !v.isDouble()) return fail("key " + quoted(k) + " takes a text");
    out = str(v);
    return true;
  }
  bool lower_text(const QJsonObject& o, const char* k, std::string& out) {
    if (!text(o, k, out)) return false;
    // Runs for an absent key too, so the default is trimmed and lowered in the same way. Callers
    // compare the result with lower-case names.
    out = dwu::lower(dwu::trim(out));
    return true;
  }
  // A whole number, or a text that is one.
  bool integer(const QJsonObject& o, const char* k, int& out) {
    if (!o.contains(k)) return true;
    const QJsonValue v = o[k];
    if (v.isDouble()) {
      const double d = v.toDouble();
      // The round trip through int finds a fraction: 3.5 is cut to 3, and 3 is not 3.5, so it is
      // refused instead of being rounded silently.
      if (d != static_cast<double>(static_cast<int>(d))) return fail("key " + quoted(k) + " takes a whole number");
      out = static_cast<int>(d);
      return true;
    }
    if (v.isString()) {
      bool ok = false;
      // With ok passed in, text such as "12px" is reported as a failure instead of being read as
      // 0, and out keeps its old value.
      const int n = v.toString().trimmed().toInt(&ok);
      if (!ok) return fail("key " + quoted(k) + " takes a whole number, not " + quoted(str(v)));
      out = n;
      return true;
    }
    return fail("key " + quoted(k) + " takes a whole number");
  }
  // true/false, 1/0, or the texts "yes", "no", "true", "false", "1", "0".
  bool boolean(const QJsonObject& o, const char* k, bool& out) {
    if (!o.contains(k)) return true;
    const QJsonValue v = o[k];
    if (v.isBool()) {
      out = v.toBool();
      return true;
    }
    // Only 0 and 1 count as numbers here. A 2 falls through to the error below instead of being
    // taken as true.
    if (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1)) {
      out = v.toDouble() == 1;
      return true;
    }
    if (v.isString()) {
      const std::string s = dwu::lower(dwu::trim(v.toString().toStdString()));
      // The comma assigns out and then returns true, so the result says that the key was read, not
      // what its value was. The line for "no" also returns true.
      if (s == "yes" || s == "true" || s == "1") return out = true, true;
      if (s == "no" || s == "false" || s == "0") return out = false, true;
    }
    return fail("key " + quoted(k) + " takes true or false");
  }
  // A property: "255", 255, or {"value": "0", "expression": "IF(...)"}.
  bool property(const QJsonObject& o, const char* k, dw_prop& out) {
    if (!o.contains(k) || o[k].isNull()) return true;
    const QJsonValue v = o[k];
    if (v.isObject()) {
      const QJsonObject p = v.toObject();
      // The place is extended for the nested object and put back whether or not it could be read.
      // The error text has been built by then, so restoring it loses nothing.
      const std::string saved = where;
      where = (where.empty() ? std::string() : where + ": ") + "key " + quoted(k);
      // A key missing from the object form leaves its half of out as the caller set it, so
      // {"expression": "..."} alone keeps the default value text.
      const bool ok = keys(p, {"value", "expression"}) && text(p, "value", out.text) && text(p, "expression", out.expr);
      where = saved;
      return ok;
    }
    if (!v.isString() && !v.isDouble() && !v.isBool()) return fail("key " + quoted(k) + " takes a value or {value, expression}");
    // The short form replaces the whole property, so a default expression goes as well. A JSON
    // true is stored as "1" and false as "0".
    out = dw_prop{str(v), {}};
    return true;
  }
  bool array(const QJsonObject& o, const char* k, QJsonArray& out) {
    // Emptied before anything else, because from_json reuses one list for several sections.
    // Without this an absent "computed" would run through the columns again.
    out = QJsonArray();
    if (!o.contains(k) || o[k].isNull()) return true;
    if (!o[k].isArray()) return fail("key " + quoted(k) + " takes a list");
    out = o[k].toArray();
    return true;
  }
  bool object(const QJsonValue& v, const std::string& what, QJsonObject& out) {
    if (!v.isObject()) return fail(what + " is not an object");
    out = v.toObject();
    return true;
  }
  // An exact comparison, so the value has to be trimmed and lowered beforehand. An empty value
  // fails too unless the list allows it.
  bool one_of(const std::string& value, std::initializer_list<std::string_view> allowed, const char* key) {
    for (auto a : allowed)
      if (value == a) return true;
    return fail("key " + quoted(key) + ": " + quoted(value) + " is not known");
  }
};


// Reads the keys that columns, computed fields and drawn objects share. It doesn't check for
// unknown keys, since those depend on the kind of object, so each caller runs keys() with its full
// list. The band name is only stored here; from_json checks it once the groups are known.
bool read_geometry(reader& r, const QJsonObject& o, dw_geometry& g, const char* band) {
  // The default band comes from the caller: "detail" for columns and computed fields, "header" for
  // drawn objects. It has to be set before the read, which leaves it alone when the key is absent.
  g.band = band;
  if (!r.lower_text(o, "band", g.band) || !r.integer(o, "x", g.x) || !r.integer(o, "y", g.y) ||
      !r.integer(o, "width", g.width) || !r.integer(o, "height", g.height) || !r.property(o, "visible", g.visible) ||
      !r.property(o, "color", g.color) || !r.property(o, "background", g.background) || !r.property(o, "border", g.border))
    return false;
  if (o.contains("alignment")) {
    if (!r.lower_text(o, "alignment", g.alignment) || !r.one_of(g.alignment, {"left", "center", "right"}, "alignment"))
      return false;
  }
  if (o.contains("font")) {
    QJsonObject f;
    if (!r.object(o["font"], "key \"font\"", f)) return false;
    // Face, height and bold are read from the nested object, so their errors name the font key.
    // The place is restored before the result is tested, which covers both outcomes.
    const std::string saved = r.where;
    r.where += ": key \"font\"";
    const bool ok = r.keys(f, {"face", "height", "bold"}) && r.text(f, "face", g.font_face) &&
                    r.integer(f, "height", g.font_height) && r.boolean(f, "bold", g.font_bold);
    r.where = saved;
    if (!ok) return false;
  }
  return true;
}

// A band name the presentation knows: header, detail, summary, footer, background, foreground, and
// header.N / trailer.N of a group that exists.
bool known_band(const std::string& band, std::size_t groups) {
  // These six names need no group and are accepted whatever the definition declares.
  for (const char* b : {"header", "detail", "summary", "footer", "background", "foreground"})
    if (band == b) return true;
  for (const char* g : {"header.", "trailer."}) {
    const std::string p = g;
    // rfind with position 0 tests only the start of the text, so it works as a "starts with".
    if (band.rfind(p, 0) != 0) continue;
    const std::string n = band.substr(p.size());
    // Digits only and at most three of them, so stoul below can neither throw on bad text nor
    // overflow. "header." and "header.x" both end here.
    if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos) return false;
    const std::size_t k = std::stoul(n);
    // Groups count from 1. With two groups "header.2" is known, while "header.0" and "trailer.3"
    // are not.
    return k >= 1 && k <= groups;
  }
  return false;
}

// A JSON value as a column value of the given type; nullopt when it is none of that type.
std::optional<value> typed_value(const QJsonValue& v, const dw_type& t) {
  // An absent key arrives as undefined or null and becomes a null of the column's type, so a
  // missing initial value and a missing cell of a row need no handling of their own.
  if (v.isNull() || v.isUndefined()) return value::null(t.value_kind());
  if (!v.isString() && !v.isDouble() && !v.isBool()) return std::nullopt;
  // Character columns take the text as it is and leave before the blank test below, so "" stays an
  // empty string here while it becomes null in a column of another type.
  if (t.kind == dw_coltype::char_) return value(str(v));
  value given(str(v));
  if (v.isDouble()) {
    // A number goes through its text into a decimal, so 0.1 arrives as exactly one tenth instead
    // of the nearest binary fraction. When the text doesn't parse as a decimal, the double itself
    // is used.
    auto d = decimal::parse(str(v));
    given = d ? value(*d) : value(v.toDouble());
  }
  // Blank text in a number, date or time column means that no value was given, so it becomes null
  // instead of failing the conversion.
  if (v.isString() && dwu::trim(str(v)).empty()) return value::null(t.value_kind());
  return detail::convert_to(t, given, true);
}

// Reads the edit style of a column in its short form, "checkbox", or as an object with options.
// The style is settled first because it decides which other keys are allowed. An absent or null
// key leaves the defaults of e.
bool read_edit(reader& r, const QJsonObject& col, dw_edit& e) {
  if (!col.contains("edit") || col["edit"].isNull()) return true;
  const QJsonValue jv = col["edit"];
  if (jv.isString()) {
    e.style = dwu::lower(dwu::trim(jv.toString().toStdString()));
    // The short form has no room for the three names this style can't do without, so it gets a
    // message of its own instead of the general "not known".
    if (e.style == "dddw") return r.fail("key \"edit\": a drop-down DataWindow needs name, display and data");
    return r.one_of(e.style, {"edit", "ddlb", "checkbox", "editmask"}, "edit");
  }
  QJsonObject o;
  if (!r.object(jv, "key \"edit\"", o)) return false;
  const std::string saved = r.where;
  r.where += ": key \"edit\"";
  // Puts the place back on success only. After a failure the load ends, and the error has already
  // been recorded with the longer place.
  auto done = [&](bool ok) {
    if (ok) r.where = saved;
    return ok;
  };
  // An object without a style is an "edit", so {"limit": 10} is enough for a plain field with a
  // limit.
  e.style = "edit";
  if (!r.lower_text(o, "style", e.style)) return false;
  bool ok = true;
  if (e.style == "edit") {
    // Each style lists just the keys that mean something to it, so a "mask" on a checkbox is an
    // error instead of being ignored. edit_json keeps to the same lists when it writes; a key
    // added here needs its counterpart there.
    ok = r.keys(o, {"style", "limit", "multiline", "case", "password"});
  } else if (e.style == "ddlb") {
    ok = r.keys(o, {"style", "values", "allow_edit", "limit", "case"});
  } else if (e.style == "dddw") {
    ok = r.keys(o, {"style", "name", "display", "data", "width", "lines", "allow_edit", "limit", "case"});
  } else if (e.style == "checkbox") {
    ok = r.keys(o, {"style", "on", "off", "text"});
  } else if (e.style == "editmask") {
    ok = r.keys(o, {"style", "mask", "limit"});
  } else {
    return done(r.fail("edit style " + quoted(e.style) + " is not known"));
  }
  // These options can be read without asking for the style again, because a key the style doesn't
  // allow has already been refused above. The rest are simply absent and keep their defaults.
  if (!ok || !r.integer(o, "limit", e.limit) || !r.boolean(o, "multiline", e.multiline) ||
      !r.boolean(o, "allow_edit", e.allow_edit) || !r.boolean(o, "password", e.password) || !r.text(o, "mask", e.mask))
    return false;
  if (o.contains("case")) {
    if (!r.lower_text(o, "case", e.case_) || !r.one_of(e.case_, {"any", "upper", "lower"}, "case")) return false;
  }
  if (e.style == "ddlb") {
    QJsonArray values;
    if (!r.array(o, "values", values)) return false;
    for (const auto& iv : values) {
      dw_ddlb_item it;
      if (iv.isObject()) {
        const QJsonObject io = iv.toObject();
        if (!r.keys(io, {"display", "data"}) || !r.text(io, "display", it.display)) return false;
        // The data value starts as a copy of the display text and is replaced only when "data" is
        // given. {"display": "Open"} therefore stores "Open", while {"display": "Open", "data":
        // "O"} stores "O". This has to come between the two reads.
        it.data = it.display;
        if (!r.text(io, "data", it.data)) return false;
      } else if (iv.isString() || iv.isDouble()) {
        it.display = it.data = str(iv);
      } else {
        return r.fail("a value of the list is neither a text nor {display, data}");
      }
      e.values.push_back(it);
    }
  } else if (e.style == "dddw") {
    if (!r.text(o, "name", e.dddw_name) || !r.text(o, "display", e.dddw_display) || !r.text(o, "data", e.dddw_data) ||
        !r.integer(o, "width", e.dddw_width) || !r.integer(o, "lines", e.dddw_lines))
      return false;
    // Tested after reading, so a key that is missing, null or "" is refused in the same way.
    if (e.dddw_name.empty() || e.dddw_display.empty() || e.dddw_data.empty())
      return r.fail("a drop-down DataWindow needs name, display and data");
  } else if (e.style == "checkbox") {
    if (!r.text(o, "on", e.on) || !r.text(o, "off", e.off) || !r.text(o, "text", e.checkbox_text)) return false;
  }
  return done(true);
}

// Folds the column types into the kinds that expressions work with: long, number and decimal are
// all one kind, number. The return after the switch covers a value outside the enumeration.
dw_xv::kind kind_of(const dw_type& t) {
  switch (t.kind) {
    case dw_coltype::char_: return dw_xv::kind::string;
    case dw_coltype::long_:
    case dw_coltype::number:
    case dw_coltype::decimal: return dw_xv::kind::number;
    case dw_coltype::date: return dw_xv::kind::date;
    case dw_coltype::datetime: return dw_xv::kind::datetime;
    case dw_coltype::time: return dw_xv::kind::time;
  }
  return dw_xv::kind::null;
}

// What the expressions of a definition see while it is being loaded: its names and their kinds.
class definition_env : public dw_expr_env {
 public:
  // Both lists are sized here, one entry for each computed field, so the definition must hold all
  // its computed fields before this is built. It is kept by reference and must outlive the
  // environment.
  explicit definition_env(const dw_definition& d) : d_(d), kinds_(d.computed.size()), busy_(d.computed.size(), false) {}
  // column_number counts from 1 and gives 0 for an unknown name, so taking one off yields a
  // zero-based index and -1 for "no such column", as computed_index does.
  int column_index(std::string_view name) const override { return d_.column_number(name) - 1; }
  int computed_index(std::string_view name) const override {
    for (std::size_t i = 0; i < d_.computed.size(); ++i)
      if (dwu::iequal(d_.computed[i].name, name)) return static_cast<int>(i);
    return -1;
  }
  int column_count() const override { return static_cast<int>(d_.columns.size()); }
  dw_xv::kind column_kind(int col) const override { return kind_of(d_.columns[static_cast<std::size_t>(col)].type); }
  // Finds the kind in order of cost: the declared type, then the kind already worked out, then a
  // compile of the field's own expression. That compile can come back here for the fields the
  // expression names, so the call may recurse.
  dw_xv::kind computed_kind(int idx) const override {
    const auto i = static_cast<std::size_t>(idx);
    const auto& c = d_.computed[i];
    if (c.type) return kind_of(*c.type);
    if (kinds_[i]) return *kinds_[i];
    if (busy_[i]) return dw_xv::kind::null;  // refers to itself: the evaluation stops there
    // Marked before the compile and cleared after it. If a uses b and b uses a, asking for a
    // compiles a, then b, which asks for a again; that request finds the mark and gets the null
    // kind instead of recursing without end.
    busy_[i] = true;
    std::string e;
    auto x = dw_expression::compile(c.expression, *this, e);
    busy_[i] = false;
    // An expression that doesn't compile is remembered as null and its message dropped here.
    // compile_expressions compiles every computed field itself and reports the error under that
    // field's name.
    kinds_[i] = x ? x->result_kind() : dw_xv::kind::null;
    return *kinds_[i];
  }
  // No data exists while a definition loads, so this and the methods below report no rows and give
  // back blank values. Only the names and kinds carry information.
  long eval_row_count() const override { return 0; }
  long eval_current_row() const override { return 0; }
  std::uint64_t data_version() const override { return 0; }
  void cell(long, int, dw_xv& out) const override { out = {}; }
  void computed(long, int, dw_xv& out) const override { out = {}; }

 private:
  const dw_definition& d_;
  // Mutable because the kinds are asked for through const methods, while both lists are working
  // storage that is filled on demand.
  mutable std::vector<std::optional<dw_xv::kind>> kinds_;
  mutable std::vector<bool> busy_;
};

// Compiles every expression of the definition; the first that fails names its object and key.
bool compile_expressions(const dw_definition& d, std::string& err) {
  definition_env env(d);
  auto check = [&](const std::string& where, const char* key, const std::string& expr) {
    // An empty expression means that the property has a fixed value, so there is nothing to
    // compile and it passes.
    if (expr.empty()) return true;
    std::string e;
    if (dw_expression::compile(expr, env, e)) return true;
    err = where + ": key \"" + key + "\": " + e;
    return false;
  };
  // The chain stops at the first failure, so err holds the message for exactly that key.
  auto geometry = [&](const std::string& where, const dw_geometry& g) {
    return check(where, "visible", g.visible.expr) && check(where, "color", g.color.expr) &&
           check(where, "background", g.background.expr) && check(where, "border", g.border.expr);
  };
  for (const auto& c : d.columns)
    if (!geometry("column " + c.name, c.geo) || !check("column " + c.name, "protect", c.protect.expr)) return false;
  for (const auto& c : d.computed) {
    if (!check("computed " + c.name, "expression", c.expression) || !geometry("computed " + c.name, c.geo)) return false;
  }
  for (const auto& o : d.objects) {
    // A drawn object may have no name; its type then stands in, as in "object line".
    const std::string where = "object " + (o.name.empty() ? o.type : o.name);
    if (!geometry(where, o.geo) || !check(where, "text", o.text.expr)) return false;
  }
  return true;
}

// A key given twice in one object: the JSON reader would keep the last one without a word, so
// the text is walked first. Malformed text is left to the reader, which says where it breaks.
class duplicate_keys {
 public:
  explicit duplicate_keys(std::string_view text) : t_(text) {}

  // "column a: key \"type\" is given twice", or empty.
  std::string find() {
    // The read position isn't reset here, so an object of this class is good for one walk. An
    // empty result means that no duplicate was found or that the text is malformed, and the
    // caller's JSON parse tells these apart.
    found_.clear();
    value({});
    return found_;
  }

 private:
  // A view, not a copy: the text has to stay alive during the walk.
  std::string_view t_;
  std::size_t i_ = 0;
  std::string found_;

  void blank() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
  }
  bool string(std::string& out) {
    if (i_ >= t_.size() || t_[i_] != '"') return false;
    for (++i_; i_ < t_.size(); ++i_) {
      const char c = t_[i_];
      if (c == '"') {
        ++i_;
        return true;
      }
      // Steps over the backslash and takes the next character as it stands, so an escaped quote
      // doesn't end the string. A backslash at the very end of the text is malformed.
      if (c == '\\' && ++i_ >= t_.size()) return false;
      out += t_[i_];
    }
    return false;
  }
  // The place of an object for the message: "column a", "key \"edit\"", "group 2".
  static std::string place(const std::string& parent, long index, const std::string& name) {
    // The outermost object has no parent key and adds nothing to the message; from_json puts the
    // definition's name in front instead.
    if (parent.empty()) return {};
    if (index < 0) return "key " + quoted(parent);
    // Drops the plural "s" of a list's key to name one element: the first entry of "columns" is
    // "column 1", or "column pic" once its name is known. Positions are shown from 1.
    std::string one = parent.size() > 1 && parent.back() == 's' ? parent.substr(0, parent.size() - 1) : parent;
    return one + " " + (name.empty() ? std::to_string(index + 1) : name);
  }
  // Walks one value; false when the text is malformed or a duplicate was found.
  bool value(const std::vector<std::string>& where, const std::string& parent = {}, long index = -1) {
    blank();
    if (i_ >= t_.size()) return false;
    const char c = t_[i_];
    if (c == '{') return object(where, parent, index);
    if (c == '[') {
      ++i_;
      blank();
      if (i_ < t_.size() && t_[i_] == ']') return ++i_, true;
      for (long n = 0;; ++n) {
        // Elements get the key of the list as their parent, along with their position, which is
        // what place() needs to name them.
        if (!value(where, parent, n)) return false;
        blank();
        if (i_ >= t_.size()) return false;
        if (t_[i_] == ']') return ++i_, true;
        if (t_[i_++] != ',') return false;
      }
    }
    if (c == '"') {
      std::string ignored;
      return string(ignored);
    }
    // A number, true, false or null is skipped up to the next delimiter without being checked.
    // Whether it is valid is for the JSON parser to say.
    while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '}' && t_[i_] != ']' && t_[i_] != ' ' && t_[i_] != '\n' &&
           t_[i_] != '\r' && t_[i_] != '\t')
      ++i_;
    return true;
  }
  // Walks one object, with i_ on its opening brace. The list of places is taken by value, so each
  // object fills in its own entry behind those of its parents and the parents' lists stay as they
  // were.
  bool object(std::vector<std::string> where, const std::string& parent, long index) {
    ++i_;
    std::vector<std::string> keys;
    std::string twice, name;
    const std::size_t at = where.size();
    where.emplace_back();
    blank();
    if (i_ < t_.size() && t_[i_] == '}') return ++i_, true;
    for (;;) {
      blank();
      std::string key;
      if (!string(key)) return false;
      blank();
      if (i_ >= t_.size() || t_[i_++] != ':') return false;
      // The first repeated key is only remembered here and reported after the closing brace,
      // because the object's name may still follow and makes a better message than its position.
      if (twice.empty() && std::find(keys.begin(), keys.end(), key) != keys.end()) twice = key;
      keys.push_back(key);
      blank();
      // A name given as text is read here instead of by value(), since its content is needed for
      // the place. A name of another kind takes the general path and the object is known by its
      // position.
      if (key == "name" && i_ < t_.size() && t_[i_] == '"') {
        std::string n;
        if (!string(n)) return false;
        if (name.empty()) name = n;
      } else {
        where[at] = place(parent, index, name);
        if (!value(where, key)) return false;
      }
      blank();
      if (i_ >= t_.size()) return false;
      if (t_[i_] == '}') {
        ++i_;
        break;
      }
      if (t_[i_++] != ',') return false;
    }
    if (twice.empty()) return true;
    where[at] = place(parent, index, name);
    // The outermost entry is empty and is skipped. A repeated "limit" in the edit of column a
    // reads: column a: key "edit": key "limit" is given twice.
    for (const std::string& w : where)
      if (!w.empty()) found_ += w + ": ";
    found_ += "key " + quoted(twice) + " is given twice";
    // False stops the walk in all the enclosing calls, so found_ holds one message, not several
    // joined together.
    return false;
  }
};

// Text that doesn't parse gives a document that isn't an object, and so an empty name. The caller
// then leaves the prefix out of its message.
std::string top_name(const QJsonDocument& doc) {
  return doc.isObject() ? std::string(dwu::trim(str(doc.object().value("name")))) : std::string();
}

}  // namespace

std::shared_ptr<dw_definition> dw_definition::from_json(std::string_view json, std::string& err) {
  if (std::string twice = duplicate_keys(json).find(); !twice.empty()) {
    // The definition's name, for the message, from what the reader makes of the text.
    const std::string name =
        top_name(QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size()))));
    err = name.empty() ? twice : name + ": " + twice;
    return nullptr;
  }
  QJsonParseError pe{};
  auto doc = QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &pe);
  if (pe.error != QJsonParseError::NoError) {
    err = "invalid JSON at offset " + std::to_string(pe.offset) + ": " + pe.errorString().toStdString();
    return nullptr;
  }
  if (!doc.isObject()) {
    err = "a definition is a JSON object";
    return nullptr;
  }
  const QJsonObject o = doc.object();
  auto d = std::make_shared<dw_definition>();
  reader r;
  // Takes d and r by reference and builds the message when it is called, so errors carry the
  // definition's name as soon as that has been read. The form "return r.fail(...), failed()"
  // records the error first and then yields the null result.
  auto failed = [&]() -> std::shared_ptr<dw_definition> {
    err = d->name.empty() ? r.err : d->name + ": " + r.err;
    return nullptr;
  };
  // Read before the unknown keys are checked, so that a mistyped key at the top level is already
  // reported under the definition's name.
  if (!r.text(o, "name", d->name)) return failed();
  d->name = std::string(dwu::trim(d->name));
  if (d->name.empty()) {
    err = "the definition has no name";
    return nullptr;
  }
  if (!r.keys(o, {"name", "style", "select", "arguments", "read_only", "columns", "computed", "objects", "update",
                  "bands", "rows", "print"}))
    return failed();
  // The check covers the default as well: without the key, the style d was created with is the one
  // compared, so that default has to be one of these three.
  if (!r.lower_text(o, "style", d->style) || !r.one_of(d->style, {"grid", "freeform", "tabular"}, "style") ||
      !r.text(o, "select", d->select) || !r.boolean(o, "read_only", d->read_only))
    return failed();

  QJsonArray list;
  if (!r.array(o, "arguments", list)) return failed();
  for (const auto& av : list) {
    dw_argument a;
    if (av.isString()) {
      // The short form gives just a name and keeps the type the argument was created with. The
      // object form falls back to "string" when its type is empty.
      a.name = str(av);
    } else {
      QJsonObject ao;
      r.where = "an argument";
      if (!r.object(av, "an argument", ao) || !r.keys(ao, {"name", "type"}) || !r.text(ao, "name", a.name) ||
          !r.lower_text(ao, "type", a.type))
        return failed();
      if (a.type.empty()) a.type = "string";
      r.where = "argument " + a.name;
      if (!r.one_of(a.type, {"string", "number", "decimal", "long", "date", "datetime", "time"}, "type")) return failed();
    }
    // Cleared before the name is tested, so the message isn't prefixed with "argument" and an
    // empty name. It also leaves no place behind for the next section.
    r.where.clear();
    if (dwu::trim(a.name).empty()) return r.fail("an argument has no name"), failed();
    d->arguments.push_back(a);
  }

  if (!r.array(o, "columns", list)) return failed();
  for (const auto& cv : list) {
    QJsonObject co;
    r.where.clear();
    if (!r.object(cv, "a column", co)) return failed();
    dw_column c;
    if (!r.text(co, "name", c.name)) return failed();
    if (c.name.empty()) return r.fail("a column has no name"), failed();
    r.where = "column " + c.name;
    // A column is appended at the end of its pass, so this lookup sees only the earlier ones and a
    // hit means a repeated name.
    if (d->column_number(c.name)) return r.fail("defined twice"), failed();
    if (!r.keys(co, {"name", "type", "dbname", "key", "updatable", "identity", "initial", "edit", "format", "protect",
                     "tab_order", "bitmap", "header", "tag", "band", "x", "y", "width", "height", "visible", "color",
                     "background", "border", "alignment", "font"}))
      return failed();
    // The type a column gets when it names none. It goes through the same parse as a given one.
    std::string type = "char(0)";
    if (!r.text(co, "type", type)) return failed();
    auto t = dw_type::parse(type);
    if (!t) return r.fail("type " + quoted(type) + " is not known"), failed();
    c.type = *t;
    if (!r.text(co, "dbname", c.dbname) || !r.boolean(co, "key", c.key) || !r.boolean(co, "updatable", c.updatable) ||
        !r.boolean(co, "identity", c.identity) || !read_edit(r, co, c.edit) || !r.text(co, "format", c.format) ||
        !r.property(co, "protect", c.protect) || !r.integer(co, "tab_order", c.tab_order) ||
        !r.boolean(co, "bitmap", c.bitmap) || !r.text(co, "tag", c.tag) || !read_geometry(r, co, c.geo, "detail"))
      return failed();
    // The heading defaults to the column's name. An explicit "header": "" replaces it and leaves
    // the heading empty.
    c.header_text = c.name;
    if (!r.text(co, "header", c.header_text)) return failed();
    // Has to follow the type, because the type decides how the value is read: "abc" suits a
    // character column but is refused for a long one.
    auto initial = typed_value(co["initial"], c.type);
    if (!initial) return r.fail("key \"initial\": " + quoted(str(co["initial"])) + " is no " + c.type.text()), failed();
    c.initial = *initial;
    d->columns.push_back(std::move(c));
  }

  if (!r.array(o, "computed", list)) return failed();
  for (const auto& cv : list) {
    QJsonObject co;
    r.where.clear();
    if (!r.object(cv, "a computed field", co)) return failed();
    dw_computed c;
    if (!r.text(co, "name", c.name) || !r.text(co, "expression", c.expression)) return failed();
    if (c.name.empty() || c.expression.empty()) return r.fail("a computed field needs a name and an expression"), failed();
    r.where = "computed " + c.name;
    // Columns and computed fields share one set of names, since expressions refer to both by name
    // alone.
    if (d->column_number(c.name) || d->find_computed(c.name)) return r.fail("the name is taken"), failed();
    if (!r.keys(co, {"name", "expression", "type", "format", "tag", "band", "x", "y", "width", "height", "visible",
                     "color", "background", "border", "alignment", "font"}))
      return failed();
    // The type is optional. Without one, definition_env takes the kind from the result of the
    // expression.
    if (co.contains("type")) {
      std::string type;
      if (!r.text(co, "type", type)) return failed();
      c.type = dw_type::parse(type);
      if (!c.type) return r.fail("type " + quoted(type) + " is not known"), failed();
    }
    if (!r.text(co, "format", c.format) || !r.text(co, "tag", c.tag) || !read_geometry(r, co, c.geo, "detail"))
      return failed();
    d->computed.push_back(std::move(c));
  }

  if (!r.array(o, "objects", list)) return failed();
  for (const auto& ov : list) {
    QJsonObject oo;
    r.where.clear();
    if (!r.object(ov, "a drawn object", oo)) return failed();
    dw_drawn x;
    if (!r.text(oo, "name", x.name) || !r.lower_text(oo, "type", x.type)) return failed();
    // The type stands in for a missing name in messages. It is used before the type itself has
    // been checked, so an unknown type shows up in its own error.
    r.where = "object " + (x.name.empty() ? x.type : x.name);
    if (!r.one_of(x.type, {"text", "bitmap", "rectangle", "roundrectangle", "line", "button", "ellipse"}, "type"))
      return failed();
    // Only a named object must be unique, and then among columns, computed fields and the objects
    // before it. Any number of lines or rectangles may go unnamed.
    if (!x.name.empty() && (d->column_number(x.name) || d->find_computed(x.name) || d->find_object(x.name)))
      return r.fail("the name is taken"), failed();
    if (!r.keys(oo, {"type", "name", "text", "tag", "filename", "action", "x2", "y2", "corner", "band", "x", "y",
                     "width", "height", "visible", "color", "background", "border", "alignment", "font"}))
      return failed();
    x.text = dw_prop{"", {}};
    if (!r.property(oo, "text", x.text) || !r.text(oo, "tag", x.tag) || !r.text(oo, "filename", x.filename) ||
        !r.text(oo, "action", x.action) || !r.integer(oo, "x2", x.x2) || !r.integer(oo, "y2", x.y2) ||
        !r.integer(oo, "corner", x.corner) || !read_geometry(r, oo, x.geo, "header"))
      return failed();
    d->objects.push_back(std::move(x));
  }

  r.where = "update";
  if (o.contains("update") && !o["update"].isNull()) {
    QJsonObject u;
    if (!r.object(o["update"], "update", u) ||
        !r.keys(u, {"table", "where", "key", "updatable", "identity", "key_fill"}) || !r.text(u, "table", d->update.table))
      return failed();
    // The table is the one key an update can't do without. to_json also goes by it: an empty table
    // name means that the definition has no update section.
    if (dwu::trim(d->update.table).empty()) return r.fail("key \"table\" names no table"), failed();
    // Without a "where" the plain "key" mode applies. The text is mapped to the enumeration below,
    // and anything else is an error.
    std::string w = "key";
    if (!r.lower_text(u, "where", w)) return failed();
    if (w == "key") d->update.where = dw_where::key;
    else if (w == "key_updatable") d->update.where = dw_where::key_updatable;
    else if (w == "key_modified") d->update.where = dw_where::key_modified;
    else return r.fail("key \"where\": " + quoted(w) + " is not known"), failed();
    // Keys, updatable columns and the identity may be listed here instead of on the columns.
    auto mark = [&](const char* k, bool dw_column::*m) -> bool {
      QJsonArray names;
      if (!r.array(u, k, names)) return false;
      for (const auto& kv : names) {
        const int n = d->column_number(str(kv));
        if (!n) return r.fail(std::string("key ") + quoted(k) + ": no column " + quoted(str(kv)));
        d->columns[static_cast<std::size_t>(n - 1)].*m = true;
      }
      return true;
    };
    if (!mark("key", &dw_column::key) || !mark("updatable", &dw_column::updatable)) return failed();
    if (u.contains("identity")) {
      std::string id;
      if (!r.text(u, "identity", id)) return failed();
      // One column name, not a list. A name that isn't found, the empty one included, gives 0 and
      // is an error.
      const int n = d->column_number(id);
      if (!n) return r.fail("key \"identity\": no column " + quoted(id)), failed();
      d->columns[static_cast<std::size_t>(n - 1)].identity = true;
    }
    if (u.contains("key_fill")) {
      QJsonObject kf;
      if (!r.object(u["key_fill"], "key \"key_fill\"", kf) || !r.keys(kf, {"column", "from"}) ||
          !r.text(kf, "column", d->update.key_fill_column) || !r.text(kf, "from", d->update.key_fill_from))
        return failed();
      // Both ends of the fill have to be columns of this definition, so giving only one of the two
      // keys fails here as well.
      if (!d->column_number(d->update.key_fill_column) || !d->column_number(d->update.key_fill_from))
        return r.fail("key \"key_fill\" names a column that does not exist"), failed();
    }
    // Counted after both sources are in, the columns' own "key" and the list in the update
    // section. Either is enough, but at least one key is required.
    bool any_key = false;
    for (const auto& c : d->columns) any_key = any_key || c.key;
    if (!any_key) return r.fail("the update table has no key column"), failed();
  } else {
    // Without an update section these flags would have no effect, so they are treated as a mistake
    // and the first such column is named.
    for (const auto& c : d->columns)
      if (c.key || c.updatable || c.identity) {
        r.where = "column " + c.name;
        return r.fail("update properties without an update table"), failed();
      }
  }

  r.where = "bands";
  if (o.contains("bands") && !o["bands"].isNull()) {
    QJsonObject b;
    if (!r.object(o["bands"], "bands", b) || !r.keys(b, {"header", "detail", "footer", "summary", "groups"}) ||
        !r.integer(b, "header", d->bands.header) || !r.integer(b, "detail", d->bands.detail) ||
        !r.integer(b, "footer", d->bands.footer) || !r.integer(b, "summary", d->bands.summary) || !r.array(b, "groups", list))
      return failed();
    for (const auto& gv : list) {
      QJsonObject go;
      // The group is appended only at the end of the pass, so size plus one is the number of the
      // one being read. It is the same number that "header.N" and "trailer.N" use.
      r.where = "bands: group " + std::to_string(d->bands.groups.size() + 1);
      dw_group g;
      QJsonArray by;
      if (!r.object(gv, "a group", go) || !r.keys(go, {"by", "header", "trailer", "new_page"}) || !r.array(go, "by", by) ||
          !r.integer(go, "header", g.header_height) || !r.integer(go, "trailer", g.trailer_height) ||
          !r.boolean(go, "new_page", g.new_page))
        return failed();
      for (const auto& c : by) {
        if (!d->column_number(str(c))) return r.fail("key \"by\": no column " + quoted(str(c))), failed();
        g.by.push_back(str(c));
      }
      // A group has to have something to group by, so a missing, null or empty list is refused.
      if (g.by.empty()) return r.fail("key \"by\" names no column"), failed();
      d->bands.groups.push_back(g);
    }
  }

  r.where = "print";
  if (o.contains("print") && !o["print"].isNull()) {
    QJsonObject p;
    // Orientation is checked even when the key is absent, so the default in d has to be "portrait"
    // or "landscape". Without a print section nothing is checked and all the defaults stay.
    if (!r.object(o["print"], "print", p) || !r.keys(p, {"paper", "orientation", "margins", "title"}) ||
        !r.text(p, "paper", d->print.paper) || !r.lower_text(p, "orientation", d->print.orientation) ||
        !r.one_of(d->print.orientation, {"portrait", "landscape"}, "orientation") || !r.text(p, "title", d->print.title))
      return failed();
    if (p.contains("margins")) {
      QJsonObject m;
      r.where = "print: key \"margins\"";
      if (!r.object(p["margins"], "margins", m) || !r.keys(m, {"left", "top", "right", "bottom"}) ||
          !r.integer(m, "left", d->print.margin_left) || !r.integer(m, "top", d->print.margin_top) ||
          !r.integer(m, "right", d->print.margin_right) || !r.integer(m, "bottom", d->print.margin_bottom))
        return failed();
    }
  }

  // Every object lies in a band the presentation has.
  auto band_ok = [&](const std::string& where, const dw_geometry& g) {
    if (known_band(g.band, d->bands.groups.size())) return true;
    r.where = where;
    return r.fail("key \"band\": " + quoted(g.band) + " is not known");
  };
  for (const auto& c : d->columns)
    if (!band_ok("column " + c.name, c.geo)) return failed();
  for (const auto& c : d->computed)
    if (!band_ok("computed " + c.name, c.geo)) return failed();
  for (const auto& x : d->objects)
    if (!band_ok("object " + (x.name.empty() ? x.type : x.name), x.geo)) return failed();

  r.where = "rows";
  if (!r.array(o, "rows", list)) return failed();
  for (const auto& rv : list) {
    r.where = "rows: row " + std::to_string(d->rows.size() + 1);
    std::vector<value> row;
    row.reserve(d->columns.size());
    // Converts one value to its column's type and appends it. It must be called once for each
    // column, in column order, because a row is held by position without names.
    auto put = [&](const QJsonValue& v, const dw_column& c) {
      auto tv = typed_value(v, c.type);
      if (!tv) return r.fail("column " + c.name + ": " + quoted(str(v)) + " is no " + c.type.text());
      row.push_back(*tv);
      return true;
    };
    if (rv.isArray()) {
      const QJsonArray a = rv.toArray();
      // A list may be shorter than the columns but not longer. With three columns, [1, 2] is
      // filled up with a null for the third, while four values are an error.
      if (static_cast<std::size_t>(a.size()) > d->columns.size()) return r.fail("more values than columns"), failed();
      for (std::size_t i = 0; i < d->columns.size(); ++i)
        if (!put(i < static_cast<std::size_t>(a.size()) ? a[static_cast<qsizetype>(i)] : QJsonValue(), d->columns[i]))
          return failed();
    } else if (rv.isObject()) {
      const QJsonObject ro = rv.toObject();
      // Unknown names are looked for first. The loop below goes by column and would pass over a
      // mistyped key, leaving a null in the cell it was meant for.
      for (auto k = ro.begin(); k != ro.end(); ++k)
        if (!d->column_number(k.key().toStdString())) return r.fail("no column " + quoted(k.key().toStdString())), failed();
      for (const auto& c : d->columns) {
        // Starts as a JSON null, so a column the object doesn't mention gets a null cell. Either
        // form of row ends with exactly one value for each column.
        QJsonValue v;
        for (auto k = ro.begin(); k != ro.end(); ++k)
          if (dwu::iequal(k.key().toStdString(), c.name)) v = k.value();
        if (!put(v, c)) return failed();
      }
    } else {
      return r.fail("a row is a list of values or an object by column name"), failed();
    }
    d->rows.push_back(std::move(row));
  }

  // Comes last because an expression may name any column or computed field, including one defined
  // further down, and the environment needs the complete lists.
  std::string e;
  if (!compile_expressions(*d, e)) {
    err = d->name + ": " + e;
    return nullptr;
  }
  return d;
}

// ---- Writing --------------------------------------------------------------------------------------

namespace {

// Writes the short form when there is no expression and the {value, expression} form otherwise;
// reader::property takes both.
QJsonValue prop_json(const dw_prop& p) {
  if (!p.has_expr()) return QString::fromStdString(p.text);
  QJsonObject o;
  o["value"] = QString::fromStdString(p.text);
  o["expression"] = QString::fromStdString(p.expr);
  return o;
}

// The counterpart of read_geometry. Callers add their own keys to the object it returns, so a key
// here must not share a name with one of theirs.
QJsonObject geometry_json(const dw_geometry& g) {
  QJsonObject o;
  o["band"] = QString::fromStdString(g.band);
  o["x"] = g.x;
  o["y"] = g.y;
  o["width"] = g.width;
  o["height"] = g.height;
  o["visible"] = prop_json(g.visible);
  o["color"] = prop_json(g.color);
  o["background"] = prop_json(g.background);
  o["border"] = prop_json(g.border);
  // A font is written only when at least one part of it is set; otherwise the key is left out and
  // the reader keeps its defaults.
  if (!g.font_face.empty() || g.font_height || g.font_bold) {
    QJsonObject f;
    f["face"] = QString::fromStdString(g.font_face);
    f["height"] = g.font_height;
    f["bold"] = g.font_bold;
    o["font"] = f;
  }
  o["alignment"] = QString::fromStdString(g.alignment);
  return o;
}

// Whole numbers and doubles become JSON numbers, and a null stays null. The other types, decimals
// and dates among them, go out as text, which typed_value converts back by the column's type
// without a detour through a binary fraction.
QJsonValue value_json(const value& v) {
  if (v.is_null()) return QJsonValue::Null;
  if (v.type() == value_type::long_ || v.type() == value_type::longlong || v.type() == value_type::integer)
    return static_cast<double>(v.as_long());
  if (v.type() == value_type::double_) return v.get_double().value_or(0);
  return QString::fromStdString(v.as_string());
}

// Writes only the options the reader accepts for the style. A limit left over on a checkbox, for
// example, is dropped here, since writing it would make the definition fail to load.
QJsonObject edit_json(const dw_edit& e) {
  QJsonObject o;
  o["style"] = QString::fromStdString(e.style);
  // The styles whose key lists in read_edit include "limit".
  const bool typed = e.style == "edit" || e.style == "ddlb" || e.style == "dddw" || e.style == "editmask";
  if (typed && e.limit) o["limit"] = e.limit;
  // "any" is left out. Editmask isn't among these styles because the reader allows no "case" for
  // it.
  if ((e.style == "edit" || e.style == "ddlb" || e.style == "dddw") && e.case_ != "any")
    o["case"] = QString::fromStdString(e.case_);
  if ((e.style == "ddlb" || e.style == "dddw") && e.allow_edit) o["allow_edit"] = true;
  if (e.style == "edit") {
    if (e.multiline) o["multiline"] = true;
    if (e.password) o["password"] = true;
  } else if (e.style == "editmask") {
    if (!e.mask.empty()) o["mask"] = QString::fromStdString(e.mask);
  } else if (e.style == "ddlb") {
    QJsonArray vs;
    for (const auto& it : e.values) {
      QJsonObject io;
      io["display"] = QString::fromStdString(it.display);
      io["data"] = QString::fromStdString(it.data);
      vs.append(io);
    }
    o["values"] = vs;
  } else if (e.style == "dddw") {
    o["name"] = QString::fromStdString(e.dddw_name);
    o["display"] = QString::fromStdString(e.dddw_display);
    o["data"] = QString::fromStdString(e.dddw_data);
    o["width"] = e.dddw_width;
    o["lines"] = e.dddw_lines;
  } else if (e.style == "checkbox") {
    o["on"] = QString::fromStdString(e.on);
    o["off"] = QString::fromStdString(e.off);
    o["text"] = QString::fromStdString(e.checkbox_text);
  }
  return o;
}

}  // namespace

std::string dw_definition::to_json() const {
  QJsonObject o;
  o["name"] = QString::fromStdString(name);
  o["style"] = QString::fromStdString(style);
  o["select"] = QString::fromStdString(select);
  if (read_only) o["read_only"] = true;
  QJsonArray args;
  for (const auto& a : arguments) {
    QJsonObject ao;
    ao["name"] = QString::fromStdString(a.name);
    ao["type"] = QString::fromStdString(a.type);
    args.append(ao);
  }
  o["arguments"] = args;
  // An update section exists when a table is named. The flags on the columns depend on it too,
  // because the reader refuses key, updatable or identity on a column when there is no update
  // section.
  const bool updatable = !update.table.empty();
  QJsonArray cols;
  for (const auto& c : columns) {
    QJsonObject co = geometry_json(c.geo);
    co["name"] = QString::fromStdString(c.name);
    co["type"] = QString::fromStdString(c.type.text());
    if (!c.dbname.empty()) co["dbname"] = QString::fromStdString(c.dbname);
    // Flags are written on the columns, not as lists in the update section. The reader takes both
    // forms, so one that was read from a list comes back in this one.
    if (updatable && c.key) co["key"] = true;
    if (updatable && c.updatable) co["updatable"] = true;
    if (updatable && c.identity) co["identity"] = true;
    if (!c.initial.is_null()) co["initial"] = value_json(c.initial);
    co["edit"] = edit_json(c.edit);
    if (!c.format.empty()) co["format"] = QString::fromStdString(c.format);
    co["protect"] = prop_json(c.protect);
    co["tab_order"] = c.tab_order;
    if (c.bitmap) co["bitmap"] = true;
    if (!c.tag.empty()) co["tag"] = QString::fromStdString(c.tag);
    co["header"] = QString::fromStdString(c.header_text);
    cols.append(co);
  }
  o["columns"] = cols;
  QJsonArray comps;
  for (const auto& c : computed) {
    QJsonObject co = geometry_json(c.geo);
    co["name"] = QString::fromStdString(c.name);
    co["expression"] = QString::fromStdString(c.expression);
    if (c.type) co["type"] = QString::fromStdString(c.type->text());
    if (!c.format.empty()) co["format"] = QString::fromStdString(c.format);
    if (!c.tag.empty()) co["tag"] = QString::fromStdString(c.tag);
    comps.append(co);
  }
  // Left out when empty, as objects, groups and rows are. The reader takes an absent list as an
  // empty one.
  if (!comps.isEmpty()) o["computed"] = comps;
  QJsonArray objs;
  for (const auto& x : objects) {
    QJsonObject oo = geometry_json(x.geo);
    oo["type"] = QString::fromStdString(x.type);
    // Written even when empty. The reader treats an empty name like a missing one and doesn't test
    // it for uniqueness.
    oo["name"] = QString::fromStdString(x.name);
    oo["text"] = prop_json(x.text);
    if (!x.tag.empty()) oo["tag"] = QString::fromStdString(x.tag);
    if (!x.filename.empty()) oo["filename"] = QString::fromStdString(x.filename);
    if (!x.action.empty()) oo["action"] = QString::fromStdString(x.action);
    // The end point goes out as a pair: if either coordinate is set both are written, so a line
    // that ends at x2 100, y2 0 shows its whole position.
    if (x.x2 || x.y2) {
      oo["x2"] = x.x2;
      oo["y2"] = x.y2;
    }
    if (x.corner) oo["corner"] = x.corner;
    objs.append(oo);
  }
  if (!objs.isEmpty()) o["objects"] = objs;
  if (updatable) {
    QJsonObject u;
    u["table"] = QString::fromStdString(update.table);
    // The last branch takes whatever is neither of the first two, so a mode added to dw_where
    // needs a name here and in from_json.
    u["where"] = update.where == dw_where::key ? "key" : update.where == dw_where::key_updatable ? "key_updatable" : "key_modified";
    // The target column decides whether the fill is written. The reader requires both names to be
    // existing columns.
    if (!update.key_fill_column.empty()) {
      QJsonObject kf;
      kf["column"] = QString::fromStdString(update.key_fill_column);
      kf["from"] = QString::fromStdString(update.key_fill_from);
      u["key_fill"] = kf;
    }
    o["update"] = u;
  }
  QJsonObject b;
  b["header"] = bands.header;
  b["detail"] = bands.detail;
  b["footer"] = bands.footer;
  b["summary"] = bands.summary;
  if (!bands.groups.empty()) {
    QJsonArray gs;
    for (const auto& g : bands.groups) {
      QJsonObject go;
      QJsonArray by;
      // Group columns are written in their stored order, and the groups themselves in the order
      // that gives them their numbers in "header.N".
      for (const auto& c : g.by) by.append(QString::fromStdString(c));
      go["by"] = by;
      go["header"] = g.header_height;
      go["trailer"] = g.trailer_height;
      if (g.new_page) go["new_page"] = true;
      gs.append(go);
    }
    b["groups"] = gs;
  }
  o["bands"] = b;
  QJsonObject p;
  p["paper"] = QString::fromStdString(print.paper);
  p["orientation"] = QString::fromStdString(print.orientation);
  if (!print.title.empty()) p["title"] = QString::fromStdString(print.title);
  QJsonObject m;
  m["left"] = print.margin_left;
  m["top"] = print.margin_top;
  m["right"] = print.margin_right;
  m["bottom"] = print.margin_bottom;
  p["margins"] = m;
  o["print"] = p;
  if (!rows.empty()) {
    QJsonArray rs;
    // Rows go out as plain lists, so each cell is matched to its column by position. This relies
    // on the cells being in the same order as the columns written above.
    for (const auto& r : rows) {
      QJsonArray ra;
      for (const auto& v : r) ra.append(value_json(v));
      rs.append(ra);
    }
    o["rows"] = rs;
  }
  // QJsonObject keeps its keys sorted, so the order of the assignments above has no effect on the
  // text. Lists keep their order.
  return QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace forms
