/*
 * Builds DataWindow definitions at run time and installs them in a datastore. syntax_from_sql
 * checks the presentation text, collects the statement's host variables, queries the transaction
 * for the result columns and writes a definition as JSON. datastore::create takes such JSON back
 * through dw_definition::from_json and hands the parsed object to the engine. Both clear err on
 * entry and fill it on failure.
 */
#include "forms/dw/datastore.h"

#include <algorithm>
#include <cctype>

#include "forms/dw/util.h"
#include "forms/sql/transaction.h"

namespace forms {

FORMS_REGISTER(datastore, nonvisual);

int datastore::create(std::string_view syntax, std::string& err) {
  err.clear();
  if (dwu::trim(syntax).empty()) {
    err = "Create: the syntax is empty.";
    return -1;
  }
  std::string e;
  auto d = dw_definition::from_json(syntax, e);
  // The child check dereferences d, so it must come after the null test. set_definition runs only
  // when both pass, so a failed Create leaves the current definition in place.
  if (!d || !check_dw_children(*d, e)) {
    err = "Create: " + e;
    return -1;
  }
  set_definition(d);
  return 1;
}

namespace {

// The ":name" host variables of a statement, outside quotes and comments, in order of first use.
std::vector<std::string> host_variables(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\'' || c == '"') {
      char q = c;
      ++i;
      while (i < s.size()) {
        if (s[i] == q) {
          // A doubled quote is an escaped one and does not end the literal: in 'it''s :x' the scan
          // passes over :x. An unclosed literal runs to the end of the text.
          if (i + 1 < s.size() && s[i + 1] == q) {
            i += 2;
            continue;
          }
          break;
        }
        ++i;
      }
      ++i;
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      auto e = s.find("*/", i + 2);
      i = e == std::string_view::npos ? s.size() : e + 2;
    } else if (c == ':' && i + 1 < s.size() && s[i + 1] == ':') {
      // Both colons are skipped at once, so a cast such as a::date does not yield a variable named
      // date.
      i += 2;
    } else if (c == ':') {
      std::size_t j = i + 1;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' ||
                              static_cast<unsigned char>(s[j]) >= 0x80))
        ++j;
      if (j > i + 1) {
        std::string n(s.substr(i + 1, j - i - 1));
        bool seen = false;
        for (const auto& o : out) seen = seen || dwu::iequal(o, n);
        if (!seen) out.push_back(n);
      }
      i = j;
    } else {
      ++i;
    }
  }
  return out;
}

std::optional<std::string> presentation_style(std::string_view p) {
  std::string t = dwu::lower(p);
  t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }), t.end());
  if (t.rfind("style(", 0) != 0 || t.back() != ')') return std::nullopt;
  // 6 is the length of "style(" and 7 adds the closing parenthesis: "Style( type = grid )" is by
  // now "style(type=grid)", 16 characters, and the 9 from offset 6 are "type=grid".
  std::string inner = t.substr(6, t.size() - 7);
  auto at = inner.find("type=");
  if (at == std::string::npos) return std::nullopt;
  std::string type = inner.substr(at + 5);
  auto end = type.find_first_of(",)");
  if (end != std::string::npos) type = type.substr(0, end);
  if (type == "grid" || type == "freeform" || type == "tabular") return type;
  return std::nullopt;
}

}  // namespace

std::string syntax_from_sql(transaction& t, std::string_view sql, std::string_view presentation, std::string& err) {
  err.clear();
  auto style = presentation_style(presentation);
  if (!style) {
    err = "SyntaxFromSQL: invalid presentation \"" + std::string(presentation) + "\"";
    return {};
  }
  if (dwu::trim(sql).empty()) {
    err = "SyntaxFromSQL: the SELECT is empty";
    return {};
  }
  if (!t.connected()) {
    err = "SyntaxFromSQL: the transaction is not connected";
    return {};
  }
  auto names = host_variables(sql);
  host_vars vars;
  // No argument values exist yet and just the column list is wanted, so each variable is bound as
  // a null string.
  for (const auto& n : names) vars.push_back({n, value::null(value_type::string)});
  std::vector<sql_column> columns;
  bool got = false;
  int rc = t.query_each(
      sql, vars, [](std::vector<value>&) { return false; },
      [&](const std::vector<sql_column>& cols) {
        columns = cols;
        got = true;
      });
  // A code of 100 is accepted beside 0, because the columns matter here and not the rows; got then
  // tells whether they arrived.
  if (rc != 0 && rc != 100) {
    err = "SyntaxFromSQL: " + (t.sqlerrtext().empty() ? std::string("the SELECT failed") : t.sqlerrtext());
    return {};
  }
  if (!got || columns.empty()) {
    err = "SyntaxFromSQL: the statement selects no columns";
    return {};
  }
  dw_definition d;
  d.name = "syntax_from_sql";
  d.style = *style;
  d.select = std::string(sql);
  for (const auto& n : names) d.arguments.push_back({n, "string"});
  int x = 10;
  for (const auto& c : columns) {
    dw_column col;
    col.name = c.name;
    col.header_text = c.name;
    switch (c.type) {
      case value_type::integer:
      case value_type::long_:
      case value_type::longlong: col.type.kind = dw_coltype::long_; break;
      case value_type::decimal:
        col.type.kind = dw_coltype::decimal;
        col.type.scale = c.scale;
        break;
      case value_type::double_: col.type.kind = dw_coltype::number; break;
      case value_type::date: col.type.kind = dw_coltype::date; break;
      case value_type::datetime: col.type.kind = dw_coltype::datetime; break;
      case value_type::time: col.type.kind = dw_coltype::time; break;
      default:
        col.type.kind = dw_coltype::char_;
        col.type.width = static_cast<int>(std::clamp<long long>(c.size, 0, 32767));
    }
    // Text columns are sized for 4 to 40 characters and others for 12: char(2) is 128 units wide,
    // char(100) is 1280 and a date 384.
    int chars = col.type.kind == dw_coltype::char_ ? std::clamp(col.type.width, 4, 40) : 12;
    col.geo.x = x;
    col.geo.y = 4;
    col.geo.width = chars * 32;
    col.geo.height = 64;
    col.tab_order = static_cast<int>(d.columns.size() + 1) * 10;
    x += col.geo.width + 10;
    d.columns.push_back(std::move(col));
  }
  // Columns end at 4 + 64 = 68, which fits the detail height of 76.
  d.bands.header = 72;
  d.bands.detail = 76;
  return d.to_json();
}

}  // namespace forms
