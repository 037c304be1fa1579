#include "forms/dw/definition.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>
#include <unordered_map>

#include "forms/dw/util.h"

namespace forms {

// ---- Types and properties -----------------------------------------------------------------------

std::optional<dw_type> dw_type::parse(std::string_view text) {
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

// ---- JSON ---------------------------------------------------------------------------------------

namespace {

std::string str(const QJsonValue& v) {
  if (v.isString()) return v.toString().toStdString();
  if (v.isDouble()) {
    double d = v.toDouble();
    if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
    return QString::number(d, 'g', 15).toStdString();
  }
  if (v.isBool()) return v.toBool() ? "1" : "0";
  return {};
}

// A property: "255", 255, or {"value": "0", "expression": "IF(...)"}.
dw_prop prop(const QJsonValue& v, const char* dflt) {
  if (v.isUndefined() || v.isNull()) return dw_prop{dflt, {}};
  if (v.isObject()) {
    auto o = v.toObject();
    dw_prop p;
    p.text = o.contains("value") ? str(o["value"]) : std::string(dflt);
    p.expr = str(o["expression"]);
    return p;
  }
  return dw_prop{str(v), {}};
}

QJsonValue prop_json(const dw_prop& p) {
  if (!p.has_expr()) return QString::fromStdString(p.text);
  QJsonObject o;
  o["value"] = QString::fromStdString(p.text);
  o["expression"] = QString::fromStdString(p.expr);
  return o;
}

int num(const QJsonObject& o, const char* k, int d = 0) {
  auto v = o[k];
  if (v.isDouble()) return v.toInt();
  if (v.isString()) return QString(v.toString()).toInt();
  return d;
}

bool flag(const QJsonObject& o, const char* k, bool d = false) {
  auto v = o[k];
  if (v.isBool()) return v.toBool();
  if (v.isDouble()) return v.toInt() != 0;
  if (v.isString()) {
    auto s = dwu::lower(v.toString().toStdString());
    return s == "yes" || s == "true" || s == "1";
  }
  return d;
}

void geometry(const QJsonObject& o, dw_geometry& g, const char* band) {
  g.band = o.contains("band") ? dwu::lower(str(o["band"])) : std::string(band);
  g.x = num(o, "x");
  g.y = num(o, "y");
  g.width = num(o, "width");
  g.height = num(o, "height");
  g.visible = prop(o["visible"], "1");
  g.color = prop(o["color"], "0");
  g.background = prop(o["background"], "16777215");
  g.border = prop(o["border"], "0");
  if (o["font"].isObject()) {
    auto f = o["font"].toObject();
    g.font_face = str(f["face"]);
    g.font_height = num(f, "height");
    g.font_bold = flag(f, "bold");
  }
  if (o.contains("alignment")) g.alignment = dwu::lower(str(o["alignment"]));
}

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

// A JSON value as a column value of the given type; null stays null.
value typed_value(const QJsonValue& v, const dw_type& t) {
  if (v.isNull() || v.isUndefined()) return value::null(t.value_kind());
  std::string s = str(v);
  switch (t.kind) {
    case dw_coltype::char_: return value(s);
    case dw_coltype::long_: return value(static_cast<long long>(to_long(s)));
    case dw_coltype::number: return value(v.isDouble() ? v.toDouble() : QString::fromStdString(s).toDouble());
    case dw_coltype::decimal: {
      auto d = decimal::parse(s);
      return d ? value(*d) : value::null(value_type::decimal);
    }
    case dw_coltype::date: {
      auto d = date::parse(s);
      return d ? value(*d) : value::null(value_type::date);
    }
    case dw_coltype::datetime: {
      auto d = datetime::parse(s);
      return d ? value(*d) : value::null(value_type::datetime);
    }
    case dw_coltype::time: {
      auto d = time::parse(s);
      return d ? value(*d) : value::null(value_type::time);
    }
  }
  return value(s);
}

QJsonValue value_json(const value& v) {
  if (v.is_null()) return QJsonValue::Null;
  if (v.type() == value_type::long_ || v.type() == value_type::longlong || v.type() == value_type::integer)
    return static_cast<double>(v.as_long());
  if (v.type() == value_type::double_) return v.get_double().value_or(0);
  return QString::fromStdString(v.as_string());
}

bool fail(std::string& err, const std::string& text) {
  err = text;
  return false;
}

bool parse_edit(const QJsonValue& jv, dw_edit& e, std::string& err, const std::string& col) {
  if (jv.isUndefined() || jv.isNull()) return true;
  if (jv.isString()) {
    e.style = dwu::lower(jv.toString().toStdString());
    return true;
  }
  auto o = jv.toObject();
  e.style = o.contains("style") ? dwu::lower(str(o["style"])) : "edit";
  e.limit = num(o, "limit");
  e.multiline = flag(o, "multiline");
  e.allow_edit = flag(o, "allow_edit");
  if (o.contains("case")) {
    e.case_ = dwu::lower(str(o["case"]));
    if (e.case_ != "any" && e.case_ != "upper" && e.case_ != "lower")
      return fail(err, "column " + col + ": unknown case \"" + e.case_ + "\"");
  }
  e.password = flag(o, "password");
  e.mask = str(o["mask"]);
  if (e.style == "ddlb") {
    for (const auto& iv : o["values"].toArray()) {
      dw_ddlb_item it;
      if (iv.isObject()) {
        it.display = str(iv.toObject()["display"]);
        it.data = iv.toObject().contains("data") ? str(iv.toObject()["data"]) : it.display;
      } else {
        it.display = it.data = str(iv);
      }
      e.values.push_back(it);
    }
  } else if (e.style == "dddw") {
    e.dddw_name = str(o["name"]);
    e.dddw_display = str(o["display"]);
    e.dddw_data = str(o["data"]);
    e.dddw_width = num(o, "width");
    e.dddw_lines = num(o, "lines");
    if (e.dddw_name.empty() || e.dddw_display.empty() || e.dddw_data.empty())
      return fail(err, "column " + col + ": a drop-down DataWindow needs name, display and data");
  } else if (e.style == "checkbox") {
    if (o.contains("on")) e.on = str(o["on"]);
    if (o.contains("off")) e.off = str(o["off"]);
    e.checkbox_text = str(o["text"]);
  } else if (e.style != "edit" && e.style != "editmask") {
    return fail(err, "column " + col + ": unknown edit style \"" + e.style + "\"");
  }
  return true;
}

}  // namespace

std::shared_ptr<dw_definition> dw_definition::from_json(std::string_view json, std::string& err) {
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
  auto o = doc.object();
  auto d = std::make_shared<dw_definition>();
  d->name = str(o["name"]);
  if (d->name.empty()) {
    err = "the definition has no name";
    return nullptr;
  }
  if (o.contains("style")) d->style = dwu::lower(str(o["style"]));
  if (d->style != "grid" && d->style != "freeform" && d->style != "tabular") {
    err = "unknown presentation style \"" + d->style + "\"";
    return nullptr;
  }
  d->select = str(o["select"]);
  d->read_only = flag(o, "read_only");
  for (const auto& av : o["arguments"].toArray()) {
    dw_argument a;
    if (av.isString()) {
      a.name = str(av);
    } else {
      a.name = str(av.toObject()["name"]);
      if (av.toObject().contains("type")) a.type = dwu::lower(str(av.toObject()["type"]));
    }
    d->arguments.push_back(a);
  }
  for (const auto& cv : o["columns"].toArray()) {
    auto co = cv.toObject();
    dw_column c;
    c.name = str(co["name"]);
    if (c.name.empty()) {
      err = "a column has no name";
      return nullptr;
    }
    if (d->column_number(c.name)) {
      err = "column " + c.name + " is defined twice";
      return nullptr;
    }
    auto t = dw_type::parse(co.contains("type") ? str(co["type"]) : "char(0)");
    if (!t) {
      err = "column " + c.name + ": unknown type \"" + str(co["type"]) + "\"";
      return nullptr;
    }
    c.type = *t;
    c.dbname = str(co["dbname"]);
    c.key = flag(co, "key");
    c.updatable = flag(co, "updatable");
    c.identity = flag(co, "identity");
    c.initial = typed_value(co["initial"], c.type);
    if (!parse_edit(co["edit"], c.edit, err, c.name)) return nullptr;
    c.format = str(co["format"]);
    c.protect = prop(co["protect"], "0");
    c.tab_order = num(co, "tab_order");
    c.bitmap = flag(co, "bitmap");
    c.tag = str(co["tag"]);
    c.header_text = co.contains("header") ? str(co["header"]) : c.name;
    geometry(co, c.geo, "detail");
    d->columns.push_back(std::move(c));
  }
  for (const auto& cv : o["computed"].toArray()) {
    auto co = cv.toObject();
    dw_computed c;
    c.name = str(co["name"]);
    c.expression = str(co["expression"]);
    if (c.name.empty() || c.expression.empty()) {
      err = "a computed field needs a name and an expression";
      return nullptr;
    }
    if (co.contains("type")) {
      c.type = dw_type::parse(str(co["type"]));
      if (!c.type) {
        err = "computed field " + c.name + ": unknown type";
        return nullptr;
      }
    }
    c.format = str(co["format"]);
    c.tag = str(co["tag"]);
    geometry(co, c.geo, "detail");
    d->computed.push_back(std::move(c));
  }
  for (const auto& ov : o["objects"].toArray()) {
    auto oo = ov.toObject();
    dw_drawn x;
    x.type = dwu::lower(str(oo["type"]));
    static const char* types[] = {"text", "bitmap", "rectangle", "roundrectangle", "line", "button", "ellipse"};
    bool known = false;
    for (auto t : types) known = known || x.type == t;
    if (!known) {
      err = "object " + str(oo["name"]) + ": unknown type \"" + x.type + "\"";
      return nullptr;
    }
    x.name = str(oo["name"]);
    x.text = prop(oo["text"], "");
    x.tag = str(oo["tag"]);
    x.filename = str(oo["filename"]);
    x.action = str(oo["action"]);
    x.x2 = num(oo, "x2");
    x.y2 = num(oo, "y2");
    x.corner = num(oo, "corner");
    geometry(oo, x.geo, "header");
    d->objects.push_back(std::move(x));
  }
  if (o["update"].isObject()) {
    auto u = o["update"].toObject();
    d->update.table = str(u["table"]);
    std::string w = dwu::lower(str(u["where"]));
    if (w.empty() || w == "key") d->update.where = dw_where::key;
    else if (w == "key_updatable") d->update.where = dw_where::key_updatable;
    else if (w == "key_modified") d->update.where = dw_where::key_modified;
    else {
      err = "unknown where-clause mode \"" + w + "\"";
      return nullptr;
    }
    if (u["key_fill"].isObject()) {
      d->update.key_fill_column = str(u["key_fill"].toObject()["column"]);
      d->update.key_fill_from = str(u["key_fill"].toObject()["from"]);
    }
    // Keys, updatable columns and the identity may be listed here instead of on the columns.
    auto mark = [&](const char* k, bool dw_column::*m) -> bool {
      for (const auto& kv : u[k].toArray()) {
        int n = d->column_number(str(kv));
        if (!n) {
          err = std::string("update ") + k + ": no column " + str(kv);
          return false;
        }
        d->columns[n - 1].*m = true;
      }
      return true;
    };
    if (!mark("key", &dw_column::key) || !mark("updatable", &dw_column::updatable)) return nullptr;
    if (u.contains("identity")) {
      int n = d->column_number(str(u["identity"]));
      if (!n) {
        err = "update identity: no column " + str(u["identity"]);
        return nullptr;
      }
      d->columns[n - 1].identity = true;
    }
    if (!d->update.key_fill_column.empty() &&
        (!d->column_number(d->update.key_fill_column) || !d->column_number(d->update.key_fill_from))) {
      err = "update key_fill names a column that does not exist";
      return nullptr;
    }
  }
  if (o["bands"].isObject()) {
    auto b = o["bands"].toObject();
    d->bands.header = num(b, "header");
    d->bands.detail = num(b, "detail");
    d->bands.footer = num(b, "footer");
    d->bands.summary = num(b, "summary");
    for (const auto& gv : b["groups"].toArray()) {
      auto go = gv.toObject();
      dw_group g;
      for (const auto& c : go["by"].toArray()) g.by.push_back(str(c));
      g.header_height = num(go, "header");
      g.trailer_height = num(go, "trailer");
      g.new_page = flag(go, "new_page");
      d->bands.groups.push_back(g);
    }
  }
  if (o["print"].isObject()) {
    auto p = o["print"].toObject();
    if (p.contains("paper")) d->print.paper = str(p["paper"]);
    if (p.contains("orientation")) d->print.orientation = dwu::lower(str(p["orientation"]));
    d->print.title = str(p["title"]);
    auto m = p["margins"].toObject();
    d->print.margin_left = num(m, "left");
    d->print.margin_top = num(m, "top");
    d->print.margin_right = num(m, "right");
    d->print.margin_bottom = num(m, "bottom");
  }
  for (const auto& rv : o["rows"].toArray()) {
    std::vector<value> row;
    row.reserve(d->columns.size());
    if (rv.isArray()) {
      auto a = rv.toArray();
      for (std::size_t i = 0; i < d->columns.size(); ++i)
        row.push_back(typed_value(i < static_cast<std::size_t>(a.size()) ? a[static_cast<qsizetype>(i)] : QJsonValue(),
                                  d->columns[i].type));
    } else {
      auto ro = rv.toObject();
      for (auto k = ro.begin(); k != ro.end(); ++k)
        if (!d->column_number(k.key().toStdString())) {
          err = "a row names no column " + k.key().toStdString();
          return nullptr;
        }
      for (const auto& c : d->columns) {
        QJsonValue v;
        for (auto k = ro.begin(); k != ro.end(); ++k)
          if (dwu::iequal(k.key().toStdString(), c.name)) v = k.value();
        row.push_back(typed_value(v, c.type));
      }
    }
    d->rows.push_back(std::move(row));
  }
  return d;
}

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
  QJsonArray cols;
  for (const auto& c : columns) {
    QJsonObject co = geometry_json(c.geo);
    co["name"] = QString::fromStdString(c.name);
    co["type"] = QString::fromStdString(c.type.text());
    if (!c.dbname.empty()) co["dbname"] = QString::fromStdString(c.dbname);
    if (c.key) co["key"] = true;
    if (c.updatable) co["updatable"] = true;
    if (c.identity) co["identity"] = true;
    if (!c.initial.is_null()) co["initial"] = value_json(c.initial);
    QJsonObject e;
    e["style"] = QString::fromStdString(c.edit.style);
    if (c.edit.limit) e["limit"] = c.edit.limit;
    if (c.edit.multiline) e["multiline"] = true;
    if (c.edit.allow_edit) e["allow_edit"] = true;
    if (c.edit.case_ != "any") e["case"] = QString::fromStdString(c.edit.case_);
    if (c.edit.password) e["password"] = true;
    if (!c.edit.mask.empty()) e["mask"] = QString::fromStdString(c.edit.mask);
    if (c.edit.style == "ddlb") {
      QJsonArray vs;
      for (const auto& it : c.edit.values) {
        QJsonObject io;
        io["display"] = QString::fromStdString(it.display);
        io["data"] = QString::fromStdString(it.data);
        vs.append(io);
      }
      e["values"] = vs;
    } else if (c.edit.style == "dddw") {
      e["name"] = QString::fromStdString(c.edit.dddw_name);
      e["display"] = QString::fromStdString(c.edit.dddw_display);
      e["data"] = QString::fromStdString(c.edit.dddw_data);
      e["width"] = c.edit.dddw_width;
      e["lines"] = c.edit.dddw_lines;
    } else if (c.edit.style == "checkbox") {
      e["on"] = QString::fromStdString(c.edit.on);
      e["off"] = QString::fromStdString(c.edit.off);
      e["text"] = QString::fromStdString(c.edit.checkbox_text);
    }
    co["edit"] = e;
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
  if (!comps.isEmpty()) o["computed"] = comps;
  QJsonArray objs;
  for (const auto& x : objects) {
    QJsonObject oo = geometry_json(x.geo);
    oo["type"] = QString::fromStdString(x.type);
    oo["name"] = QString::fromStdString(x.name);
    oo["text"] = prop_json(x.text);
    if (!x.tag.empty()) oo["tag"] = QString::fromStdString(x.tag);
    if (!x.filename.empty()) oo["filename"] = QString::fromStdString(x.filename);
    if (!x.action.empty()) oo["action"] = QString::fromStdString(x.action);
    if (x.x2 || x.y2) {
      oo["x2"] = x.x2;
      oo["y2"] = x.y2;
    }
    if (x.corner) oo["corner"] = x.corner;
    objs.append(oo);
  }
  if (!objs.isEmpty()) o["objects"] = objs;
  if (!update.table.empty()) {
    QJsonObject u;
    u["table"] = QString::fromStdString(update.table);
    u["where"] = update.where == dw_where::key ? "key" : update.where == dw_where::key_updatable ? "key_updatable" : "key_modified";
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
    for (const auto& r : rows) {
      QJsonArray ra;
      for (const auto& v : r) ra.append(value_json(v));
      rs.append(ra);
    }
    o["rows"] = rs;
  }
  return QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

// ---- Registry -----------------------------------------------------------------------------------

namespace {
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
    if (dwu::lower(f.toStdString()) == lname + ".json") return d.filePath(f);
  }
  return {};
}
}  // namespace

std::shared_ptr<const dw_definition> find_dw_definition(std::string_view name, std::string* err) {
  auto& r = reg();
  std::lock_guard lock(r.m);
  std::string lname = dwu::lower(dwu::trim(name));
  if (auto it = r.texts.find(lname); it != r.texts.end()) return it->second;
  std::vector<QString> dirs;
  for (const auto& f : r.folders) dirs.push_back(QString::fromStdString(f));
  dirs.push_back(":/dw");
  for (const auto& dir : dirs) {
    QString path = find_file(dir, lname);
    if (path.isEmpty()) continue;
    std::string key = path.toStdString();
    if (auto it = r.cache.find(key); it != r.cache.end()) return it->second;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    QByteArray data = f.readAll();
    std::string e;
    auto d = dw_definition::from_json(std::string_view(data.constData(), static_cast<std::size_t>(data.size())), e);
    if (!d) {
      if (err) *err = path.toStdString() + ": " + e;
      return nullptr;
    }
    r.cache[key] = d;
    return d;
  }
  if (err) *err = "DataWindow object " + std::string(name) + " not found";
  return nullptr;
}

bool register_dw_definition(std::string_view json, std::string* err) {
  std::string e;
  auto d = dw_definition::from_json(json, e);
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
      out.push_back(n.substr(0, n.size() - 5));
    }
  return out;
}

}  // namespace forms
