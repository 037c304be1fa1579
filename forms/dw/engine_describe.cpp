// Describe and modify: the object's properties by path, case-insensitive.
#include <cctype>

#include "forms/dw/engine.h"
#include "forms/dw/format.h"
#include "forms/dw/util.h"

namespace forms {

namespace {

// Stands for a path that describe can't resolve; "?" is used instead where the property is known
// but doesn't apply or isn't set.
const char* unknown = "!";

// Empty pieces are kept, so "a..b" gives three parts and an empty string gives one empty part.
// Callers rely on this when they read parts[0] without a check.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (true) {
    auto j = s.find(sep, i);
    out.push_back(s.substr(i, j == std::string::npos ? std::string::npos : j - i));
    if (j == std::string::npos) break;
    i = j + 1;
  }
  return out;
}

// Puts a dotted property name back together after the object name is cut off: "price.font.face"
// from 1 gives "font.face". A start past the end gives an empty string, which matches no property.
std::string join_from(const std::vector<std::string>& parts, std::size_t from) {
  std::string r;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (i > from) r += '.';
    r += parts[i];
  }
  return r;
}

// Accepts a whole decimal integer with an optional sign and outer blanks. "12px", "1.5" and a lone
// "-" give nullopt, because every character after the sign must be a digit.
std::optional<long> number_of(const std::string& v) {
  std::string t(dwu::trim(v));
  if (t.empty()) return std::nullopt;
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i >= t.size()) return std::nullopt;
  for (std::size_t k = i; k < t.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return std::nullopt;
  try {
    // The digits are checked already, so what can still throw here is a number too large for long;
    // it counts as no number.
    return std::stol(t);
  } catch (...) {
    return std::nullopt;
  }
}

std::string alignment_code(const std::string& a) { return a == "right" ? "1" : a == "center" ? "2" : "0"; }
// Takes the code or the word, so both "2" and "Center" become "center". Whatever it doesn't
// recognise becomes "left", which is why modify has no error for a bad alignment.
std::string alignment_name(const std::string& v) {
  std::string l = dwu::lower(dwu::trim(v));
  if (l == "1" || l == "right") return "right";
  if (l == "2" || l == "center") return "center";
  return "left";
}

// The geometry and look properties common to columns, computed fields and drawn objects.
std::optional<std::string> describe_geometry(const dw_geometry& g, const std::string& p) {
  // The name must arrive in lower case. A nullopt result tells describe to go on with the
  // properties that belong to the object's own kind.
  if (p == "x") return std::to_string(g.x);
  if (p == "y") return std::to_string(g.y);
  if (p == "width") return std::to_string(g.width);
  if (p == "height") return std::to_string(g.height);
  if (p == "band") return g.band;
  if (p == "visible") return g.visible.describe();
  if (p == "color") return g.color.describe();
  if (p == "background.color") return g.background.describe();
  if (p == "border") return g.border.describe();
  if (p == "alignment") return alignment_code(g.alignment);
  if (p == "font.face") return g.font_face;
  if (p == "font.height") return std::to_string(g.font_height);
  // The weight is stored as a bold flag, so a weight of 650 set through modify reads back as 700.
  if (p == "font.weight") return g.font_bold ? "700" : "400";
  return std::nullopt;
}

}  // namespace

// Takes paths separated by whitespace and gives one answer for each, joined by newlines in the
// same order. The object name is looked up among columns, then computed fields, then drawn
// objects, so an earlier kind hides a later one of the same name. A failed path yields "!" in its
// place and doesn't stop the rest.
std::string dw_engine::describe(std::string_view paths) const {
  std::string out;
  std::string all(paths);
  std::size_t i = 0;
  bool first = true;
  while (i < all.size()) {
    while (i < all.size() && std::isspace(static_cast<unsigned char>(all[i]))) ++i;
    // Trailing blanks must not produce one more answer.
    if (i >= all.size()) break;
    std::size_t j = i;
    while (j < all.size() && !std::isspace(static_cast<unsigned char>(all[j]))) ++j;
    // The comparisons below are with lower-case literals, so the whole path is lowered once here.
    std::string path = dwu::lower(all.substr(i, j - i));
    i = j;
    auto parts = split(path, '.');
    std::string answer = unknown;
    const std::string& head = parts[0];
    std::string rest = join_from(parts, 1);
    // This word is tested before the columns, so a column with the same name can't be reached
    // through describe.
    if (head == "datawindow") {
      const auto& b = def_->bands;
      if (rest == "column.count") answer = std::to_string(column_count());
      else if (rest == "detail.height") answer = std::to_string(b.detail);
      else if (rest == "header.height") answer = std::to_string(b.header);
      else if (rest == "footer.height") answer = std::to_string(b.footer);
      else if (rest == "summary.height") answer = std::to_string(b.summary);
      else if (rest == "readonly") answer = read_only_ ? "yes" : "no";
      else if (rest == "table.select") answer = def_->select;
      else if (rest == "table.updatetable") answer = def_->update.table.empty() ? "?" : def_->update.table;
      else if (rest == "table.updatewhere")
        answer = std::to_string(def_->update.where == dw_where::key ? 0 : def_->update.where == dw_where::key_updatable ? 1 : 2);
      else if (rest == "horizontalscrollposition") answer = std::to_string(hscroll_);
      else if (rest == "horizontalscrollposition2") answer = std::to_string(hscroll2_);
      else if (rest == "horizontalscrollsplit") answer = std::to_string(split_);
      else if (rest == "firstrowonpage") answer = std::to_string(first_row_);
      else if (rest == "lastrowonpage") answer = std::to_string(last_row_);
      else if (rest == "processing") answer = def_->style == "grid" ? "1" : "0";
      else if (rest == "style") answer = def_->style;
      else if (rest == "print.paper.size") answer = def_->print.paper;
      else if (rest == "print.orientation") answer = def_->print.orientation == "landscape" ? "1" : "2";
      else if (rest == "print.margin.left") answer = std::to_string(def_->print.margin_left);
      else if (rest == "print.margin.top") answer = std::to_string(def_->print.margin_top);
      else if (rest == "print.margin.right") answer = std::to_string(def_->print.margin_right);
      else if (rest == "print.margin.bottom") answer = std::to_string(def_->print.margin_bottom);
      else if (rest == "print.documentname") answer = def_->print.title;
      else if (rest == "objects") {
        // The preset "!" has to go first, or it would become part of the list. Names are then
        // joined by tabs, and unnamed objects are left out.
        answer.clear();
        auto add = [&](const std::string& n) {
          if (n.empty()) return;
          if (!answer.empty()) answer += '\t';
          answer += n;
        };
        for (const auto& c : def_->columns) add(c.name);
        for (const auto& c : def_->computed) add(c.name);
        for (const auto& o : def_->objects) add(o.name);
      } else if (rest == "bands") {
        answer = "header\tdetail\tsummary\tfooter";
      } else if (parts.size() == 4 && (parts[1] == "header" || parts[1] == "trailer") && parts[3] == "height") {
        // Groups count from 1 in the path: "datawindow.header.2.height" reads groups[1]. A number
        // that is 0, too high or not numeric leaves the answer at "!".
        if (auto g = number_of(parts[2]); g && *g >= 1 && *g <= static_cast<long>(b.groups.size())) {
          const auto& grp = b.groups[static_cast<std::size_t>(*g - 1)];
          answer = std::to_string(parts[1] == "header" ? grp.header_height : grp.trailer_height);
        }
      }
    } else if (int cn = column_number(head); cn > 0 && parts.size() > 1) {
      const auto& c = def_->columns[static_cast<std::size_t>(cn - 1)];
      // The shared geometry names are tried first; the names after them exist for columns alone or
      // get their answer from column data. A bare column name without a property doesn't get here
      // and answers "!".
      if (auto g = describe_geometry(c.geo, rest)) answer = *g;
      else if (rest == "coltype") answer = c.type.text();
      else if (rest == "edit.style") answer = c.edit.style;
      else if (rest == "edit.limit") answer = std::to_string(c.edit.limit);
      else if (rest == "dddw.name") answer = c.edit.style == "dddw" ? c.edit.dddw_name : "?";
      else if (rest == "dddw.displaycolumn") answer = c.edit.style == "dddw" ? c.edit.dddw_display : "?";
      else if (rest == "dddw.datacolumn") answer = c.edit.style == "dddw" ? c.edit.dddw_data : "?";
      else if (rest == "checkbox.on") answer = c.edit.style == "checkbox" ? c.edit.on : "?";
      else if (rest == "checkbox.off") answer = c.edit.style == "checkbox" ? c.edit.off : "?";
      else if (rest == "editmask.mask") answer = c.edit.style == "editmask" ? c.edit.mask : "?";
      else if (rest == "values") {
        // Each item ends with a slash, the last one included: display "Red" with data "1" gives
        // "Red", a tab, then "1/". A column without items answers an empty string, not "!".
        answer.clear();
        for (const auto& v : c.edit.values) answer += v.display + "\t" + v.data + "/";
      } else if (rest == "format") answer = c.format.empty() ? "[general]" : c.format;
      else if (rest == "protect") answer = c.protect.describe();
      else if (rest == "tabsequence") answer = std::to_string(c.tab_order);
      else if (rest == "name") answer = c.name;
      else if (rest == "type") answer = "column";
      else if (rest == "id") answer = std::to_string(cn);
      else if (rest == "dbname") answer = c.dbname.empty() ? c.name : c.dbname;
      else if (rest == "key") answer = c.key ? "yes" : "no";
      else if (rest == "update") answer = c.updatable ? "yes" : "no";
      else if (rest == "identity") answer = c.identity ? "yes" : "no";
      else if (rest == "initial") answer = c.initial.is_null() ? "" : c.initial.as_string();
      else if (rest == "tag") answer = c.tag;
      else if (rest == "bitmapname") answer = c.bitmap ? "yes" : "no";
      else if (rest == "header.text") answer = c.header_text;
    } else if (const auto* k = def_->find_computed(head); k && parts.size() > 1) {
      // Computed fields share the geometry lookup with columns. Without a declared type the
      // coltype answer is "number", whatever kind the expression gives.
      if (auto g = describe_geometry(k->geo, rest)) answer = *g;
      else if (rest == "expression") answer = k->expression;
      else if (rest == "name") answer = k->name;
      else if (rest == "type") answer = "compute";
      else if (rest == "format") answer = k->format.empty() ? "[general]" : k->format;
      else if (rest == "tag") answer = k->tag;
      else if (rest == "coltype") answer = k->type ? k->type->text() : "number";
    } else if (const auto* o = def_->find_object(head); o && parts.size() > 1) {
      if (auto g = describe_geometry(o->geo, rest)) answer = *g;
      else if (rest == "text") answer = o->text.describe();
      else if (rest == "tag") answer = o->tag;
      else if (rest == "type") answer = o->type;
      else if (rest == "name") answer = o->name;
      else if (rest == "filename" && o->type == "bitmap") answer = o->filename;
      else if (rest == "action" && o->type == "button") answer = o->action;
      else if (o->type == "line" && (rest == "x1" || rest == "y1" || rest == "x2" || rest == "y2")) {
        answer = std::to_string(rest == "x1" ? o->geo.x : rest == "y1" ? o->geo.y : rest == "x2" ? o->x2 : o->y2);
      }
    }
    // An answer may be empty, so the flag, not the length of out, decides whether a separator is
    // due.
    if (!first) out += '\n';
    out += answer;
    first = false;
  }
  return out;
}

// ---- Modify -------------------------------------------------------------------------------------

namespace {

// One path and value taken from the modify text. The value has its quotes removed and its tilde
// escapes resolved, so later code can't tell a quoted value from a bare one.
struct assignment {
  std::string path;  // as written
  std::string value;
  std::size_t column = 0;  // 1-based position in the modify text
};

// Parses "a.b=v a.c='v w'": false with err on a syntax error.
bool parse_assignments(std::string_view s, std::vector<assignment>& out, std::string& err) {
  std::size_t i = 0;
  auto ws = [&] {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  };
  while (true) {
    ws();
    if (i >= s.size()) break;
    assignment a;
    // Later errors about this item point to where its path starts, even when the value is at
    // fault.
    a.column = i + 1;
    std::size_t start = i;
    while (i < s.size() && s[i] != '=' && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    // The path ends at "=" or whitespace, so blanks around the equals sign are allowed.
    a.path = std::string(s.substr(start, i - start));
    ws();
    if (i >= s.size() || s[i] != '=') {
      // Points to where "=" was expected: for "ab 5" that is column 4, the digit.
      err = "Line 1  Column " + std::to_string(i + 1) + ": incorrect syntax.";
      return false;
    }
    ++i;
    ws();
    if (i < s.size() && (s[i] == '\'' || s[i] == '"')) {
      char q = s[i++];
      bool closed = false;
      while (i < s.size()) {
        char c = s[i];
        // A tilde takes the next character with it, so an escaped quote doesn't end the string and
        // "~~" gives one tilde. t, n and r become control characters; other characters stand for
        // themselves. A tilde at the very end of the text has nothing to escape and is kept.
        if (c == '~' && i + 1 < s.size()) {
          char e = s[i + 1];
          a.value += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
          i += 2;
          continue;
        }
        if (c == q) {
          closed = true;
          ++i;
          break;
        }
        a.value += c;
        ++i;
      }
      if (!closed) {
        err = "Line 1  Column " + std::to_string(a.column) + ": unterminated string.";
        return false;
      }
    } else {
      // A bare value runs to the next whitespace, and escapes aren't resolved in it. Blanks after
      // "=" were skipped, so "a= b=1" gives a the value "b=1"; an empty value needs quotes unless
      // it ends the text.
      std::size_t vs = i;
      while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      a.value = std::string(s.substr(vs, i - vs));
    }
    out.push_back(std::move(a));
  }
  return true;
}

}  // namespace

// Returns an empty string on success, otherwise the error message. The whole text is parsed before
// the first change, so a syntax error changes nothing. After that the items are applied in order
// and the first bad one ends the call; the items before it stay applied and their listeners have
// been told.
std::string dw_engine::modify(std::string_view text) {
  std::vector<assignment> items;
  std::string err;
  if (!parse_assignments(text, items, err)) return err;
  bool layout = false;
  for (const auto& a : items) {
    std::string path = dwu::lower(a.path);
    auto parts = split(path, '.');
    if (parts[0].empty()) continue;  // ".Border='0'": no object, nothing to change
    std::string rest = join_from(parts, 1);
    const std::string& v = a.value;
    auto bad_value = [&] { return "Line 1  Column " + std::to_string(a.column) + ": invalid value for " + a.path + "."; };
    auto bad_prop = [&] { return "Line 1  Column " + std::to_string(a.column) + ": unknown property " + a.path + "."; };
    // Checks a property expression and stores it.
    auto set_prop = [&](dw_prop& p) -> bool {
      // The compiled expression is thrown away, as it serves here just as a check; property_value
      // compiles the text again through the cache when it needs the result. The property is
      // assigned after the check, so a bad expression leaves the old one in place.
      dw_prop np = dw_prop::parse(v);
      if (np.has_expr()) {
        std::string e;
        if (!dw_expression::compile(np.expr, *this, e)) {
          err = "Line 1  Column " + std::to_string(a.column) + ": " + e;
          return false;
        }
      }
      p = np;
      return true;
    };
    auto set_int = [&](int& target) -> bool {
      // On a bad number the target keeps its value and err is filled for the common exit below.
      auto n = number_of(v);
      if (!n) {
        err = bad_value();
        return false;
      }
      target = static_cast<int>(*n);
      return true;
    };
    // Three outcomes: true means stored, false means a bad value with err set, and nullopt means
    // that the name isn't a geometry property, so the caller must try its own names.
    auto set_geometry = [&](dw_geometry& g) -> std::optional<bool> {
      if (rest == "x") return set_int(g.x);
      if (rest == "y") return set_int(g.y);
      if (rest == "width") return set_int(g.width);
      if (rest == "height") return set_int(g.height);
      if (rest == "visible") return set_prop(g.visible);
      if (rest == "color") return set_prop(g.color);
      if (rest == "background.color") return set_prop(g.background);
      if (rest == "border") return set_prop(g.border);
      if (rest == "alignment") {
        g.alignment = alignment_name(v);
        return true;
      }
      if (rest == "font.face") {
        g.font_face = v;
        return true;
      }
      if (rest == "font.height") return set_int(g.font_height);
      if (rest == "font.weight") {
        // Parsed into a local so that a bad number leaves the flag alone. From 600 up the font
        // counts as bold.
        int w = 0;
        if (!set_int(w)) return false;
        g.font_bold = w >= 600;
        return true;
      }
      if (rest == "band") {
        // The name is stored in lower case without being compared with the existing bands.
        g.band = dwu::lower(v);
        return true;
      }
      return std::nullopt;
    };
    // The branches below report through these two flags, which are checked once after the chain; a
    // few branches fill err and return directly.
    bool ok = true;
    bool known_prop = true;
    if (parts[0] == "datawindow") {
      auto& b = def_->bands;
      if (rest == "readonly") {
        // Six spellings are accepted, in any case and with outer blanks; others return before
        // read_only_ is changed.
        std::string l = dwu::lower(dwu::trim(v));
        if (l != "yes" && l != "no" && l != "true" && l != "false" && l != "1" && l != "0") {
          err = bad_value();
          return err;
        }
        read_only_ = l == "yes" || l == "true" || l == "1";
      } else if (rest == "table.select") {
        def_->select = v;
      } else if (rest == "detail.height") ok = set_int(b.detail), layout = true;
      else if (rest == "header.height") ok = set_int(b.header), layout = true;
      else if (rest == "footer.height") ok = set_int(b.footer), layout = true;
      else if (rest == "summary.height") ok = set_int(b.summary), layout = true;
      else if (rest == "horizontalscrollposition") ok = set_int(hscroll_);
      else if (rest == "horizontalscrollposition2") ok = set_int(hscroll2_);
      else if (rest == "horizontalscrollsplit") ok = set_int(split_);
      else if (rest == "print.orientation") {
        // "1" and "landscape" select landscape, and every other value selects portrait without an
        // error. describe maps them back to "1" and "2".
        def_->print.orientation = (v == "1" || dwu::lower(v) == "landscape") ? "landscape" : "portrait";
      } else if (rest == "print.paper.size") def_->print.paper = v;
      else if (rest == "print.documentname") def_->print.title = v;
      else if (rest == "print.margin.left") ok = set_int(def_->print.margin_left);
      else if (rest == "print.margin.top") ok = set_int(def_->print.margin_top);
      else if (rest == "print.margin.right") ok = set_int(def_->print.margin_right);
      else if (rest == "print.margin.bottom") ok = set_int(def_->print.margin_bottom);
      else known_prop = false;
    } else if (int cn = column_number(parts[0]); cn > 0) {
      auto& c = def_->columns[static_cast<std::size_t>(cn - 1)];
      if (auto g = set_geometry(c.geo)) ok = *g, layout = true;
      else if (rest == "protect") ok = set_prop(c.protect);
      else if (rest == "tabsequence") ok = set_int(c.tab_order);
      else if (rest == "format") c.format = v == "[general]" ? "" : v;
      else if (rest == "tag") c.tag = v;
      else if (rest == "edit.style") {
        // The style is limited to these five words because display_text and describe compare it
        // with such literals. Blanks aren't trimmed, so a quoted " ddlb" is refused.
        std::string l = dwu::lower(v);
        if (l != "edit" && l != "ddlb" && l != "dddw" && l != "checkbox" && l != "editmask") ok = false, err = bad_value();
        else c.edit.style = l;
      } else if (rest == "edit.limit") ok = set_int(c.edit.limit);
      else if (rest == "editmask.mask") c.edit.mask = v;
      else if (rest == "header.text") c.header_text = v;
      else known_prop = false;
    } else if (int k = computed_index(parts[0]); k >= 0) {
      // The index is needed rather than a pointer, since the same position also selects the entry
      // in computed_exprs_.
      auto& c = def_->computed[static_cast<std::size_t>(k)];
      if (auto g = set_geometry(c.geo)) ok = *g, layout = true;
      else if (rest == "expression") {
        std::string e;
        // Compiled before anything is stored, so a bad expression leaves the field working as
        // before. The text and the compiled form must change together: describe answers from the
        // first, evaluation uses the second.
        auto x = dw_expression::compile(v, *this, e);
        if (!x) {
          err = "Line 1  Column " + std::to_string(a.column) + ": " + e;
          return err;
        }
        c.expression = v;
        computed_exprs_[static_cast<std::size_t>(k)] = std::move(x);
        touch();
      } else if (rest == "format") c.format = v == "[general]" ? "" : v;
      else if (rest == "tag") c.tag = v;
      else known_prop = false;
    } else if (dw_drawn* o = const_cast<dw_drawn*>(def_->find_object(parts[0]))) {
      // x1 and y1 write the same fields as x and y, which set_geometry handles first; x2 and y2
      // are separate fields of the drawn object.
      if (auto g = set_geometry(o->geo)) ok = *g, layout = true;
      else if (rest == "text") ok = set_prop(o->text);
      else if (rest == "tag") o->tag = v;
      else if (rest == "filename") o->filename = v;
      else if (rest == "x1") ok = set_int(o->geo.x);
      else if (rest == "y1") ok = set_int(o->geo.y);
      else if (rest == "x2") ok = set_int(o->x2);
      else if (rest == "y2") ok = set_int(o->y2);
      else known_prop = false;
    } else {
      // This also skips the notification; the remaining items are still applied.
      continue;  // no object of that name: nothing changes, no error
    }
    // An unknown property of an existing object is an error, unlike an unknown object, which is
    // passed over.
    if (!known_prop) return bad_prop();
    if (!ok) return err;
    std::string obj = parts[0], prop = rest;
    // Sent once per stored item, after the change, so a listener that reads the property sees the
    // new value. Both names are in lower case, whatever the modify text used.
    notify([&](dw_listener* l) { l->dw_property_changed(obj, prop); });
  }
  (void)layout;
  return {};
}

// Sets one property through modify, so the same checks, messages and notifications apply. Quotes
// and tildes in the value are escaped to survive parsing: it's becomes 'it~'s', and blanks are
// kept by the outer quotes.
std::string dw_engine::set_property(std::string_view path, std::string_view v) {
  std::string quoted = "'";
  for (char c : v) {
    if (c == '\'' || c == '~') quoted += '~';
    quoted += c;
  }
  quoted += '\'';
  // The path goes in unquoted, so it must contain no whitespace or "=".
  return modify(std::string(path) + "=" + quoted);
}

// Turns the stored value into the text a user sees. List styles translate the data value into its
// display value and return before the column's format is considered; a null gives an empty string.
std::string dw_engine::display_text(long row, int column) {
  value v = get_item(row, column);
  if (v.is_null()) return {};
  const auto& c = def_->columns[static_cast<std::size_t>(column - 1)];
  if (c.edit.style == "ddlb") {
    std::string t = v.as_string();
    // The data text must match exactly, and the first match wins. A value that isn't in the list
    // is shown as it is.
    for (const auto& it : c.edit.values)
      if (it.data == t) return it.display;
    return t;
  }
  if (c.edit.style == "dddw") {
    // Without a child, or when no child row holds the value, the data value itself is shown. The
    // search covers child rows 1 to row_count(), and a result above 0 is the row found.
    if (dw_engine* child = child_for(column)) {
      long r = child->find_value(c.edit.dddw_data, v, 1, child->row_count());
      if (r > 0) return child->get_item(r, c.edit.dddw_display).as_string();
    }
    return v.as_string();
  }
  if (!c.format.empty() && c.format != "[general]") return dw_format(v, c.format);
  return v.as_string();
}

// The view reports what it shows. Outside printing, eval_page and eval_page_count derive the page
// size from these two rows, so stale rows give wrong page numbers in expressions.
void dw_engine::set_view_state(int horizontal_scroll, long first_row_on_page, long last_row_on_page) {
  hscroll_ = horizontal_scroll;
  first_row_ = first_row_on_page;
  last_row_ = last_row_on_page;
}

// Gives the effective value of a property for one row, where describe gives its definition.
// Objects are looked up in the same order as in modify; an unknown object or an unsupported
// property gives an empty value.
value dw_engine::property_value(std::string_view object, std::string_view property, long row) const {
  std::string p = dwu::lower(property);
  const dw_prop* prop = nullptr;
  const dw_geometry* g = nullptr;
  if (int cn = column_number(object); cn > 0) {
    const auto& c = def_->columns[static_cast<std::size_t>(cn - 1)];
    g = &c.geo;
    if (p == "protect") prop = &c.protect;
  } else if (const auto* k = def_->find_computed(object)) {
    g = &k->geo;
  } else if (const auto* o = def_->find_object(object)) {
    g = &o->geo;
    if (p == "text") prop = &o->text;
  } else {
    return value();
  }
  if (!prop) {
    // Of the geometry, just these four can hold expressions; plain numbers such as x or width
    // aren't served here.
    if (p == "color") prop = &g->color;
    else if (p == "background.color") prop = &g->background;
    else if (p == "visible") prop = &g->visible;
    else if (p == "border") prop = &g->border;
    else return value();
  }
  if (prop->has_expr()) {
    // An expression that doesn't compile or evaluates to null falls through to the property's
    // plain text below.
    const dw_expression* e = compiled(prop->expr);
    if (e) {
      // Rows outside the data are evaluated as row 0, so a caller may ask without having a current
      // row.
      long r = (row >= 1 && row <= row_count()) ? row : 0;
      value v = e->evaluate_value(*this, r);
      if (!v.is_null()) return v;
    }
  }
  // Numeric text becomes an integer, so a color of "255" returns 255. The text property is exempt:
  // a label "007" must stay a string and not turn into 7.
  if (auto n = number_of(prop->text); n && p != "text") return value(static_cast<long long>(*n));
  return value(prop->text);
}

}  // namespace forms
