// Helpers the DataWindow control's editing parts share: texts between Qt and the runtime, column
// kinds, edit masks and the values typed into a cell.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "forms/core/text.h"
#include "forms/dw/format.h"
#include "forms/dw/util.h"
#include "forms/dwui/datawindow.h"

namespace forms::dwedit {


inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline std::string us(const QString& s) { return s.toStdString(); }

inline bool truthy(const value& v) {
  if (v.is_null()) return false;
  if (v.is_number()) return v.as_long() != 0;
  std::string s = dwu::lower(dwu::trim(v.as_string()));
  return !(s.empty() || s == "0" || s == "false" || s == "no");
}

inline bool is_date_kind(dw_coltype k) { return k == dw_coltype::date || k == dw_coltype::datetime || k == dw_coltype::time; }
inline bool is_number_kind(dw_coltype k) { return k == dw_coltype::long_ || k == dw_coltype::number || k == dw_coltype::decimal; }

// A Qt input mask for a date or time edit mask ("yyyy-mm-dd hh:mm:ss"): digits where the mask has
// letters, its other characters as they stand.
inline QString input_mask_of(const std::string& mask) {
  QString m;
  for (char c : mask) {
    char l = dwu::lower(c);
    if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's' || l == 'f') m += '9';
    else if (QString("\\<>!09AaNnXxHhBbDd#[]{}").contains(QChar(c))) m += QString("\\") + QChar(c);
    else m += QChar(c);
  }
  return m;
}

// The text of a date or time typed under an edit mask, written as the runtime reads dates
// ("2024-03-05 09:30:00"); "" when no digit was typed; nullopt when the digits do not make one.
inline std::optional<std::string> unmask_date(const std::string& mask, const QString& text, dw_coltype kind) {
  std::string y, mo, d, h, mi, s;
  bool any = false, after_hour = false;
  for (int i = 0; i < static_cast<int>(mask.size()) && i < text.size(); ++i) {
    const char l = dwu::lower(mask[static_cast<std::size_t>(i)]);
    const QChar t = text[i];
    std::string* f = nullptr;
    if (l == 'y') f = &y;
    else if (l == 'd') f = &d;
    else if (l == 'h') f = &h, after_hour = true;
    else if (l == 's') f = &s;
    else if (l == 'm') f = after_hour ? &mi : &mo;
    if (!f) continue;
    if (t.isDigit()) {
      *f += static_cast<char>(t.toLatin1());
      any = true;
    }
  }
  if (!any) return std::string();
  auto two = [](std::string v) { return v.size() == 1 ? "0" + v : v; };
  if (y.size() == 2) y = "20" + y;
  std::string date_part, time_part;
  if (!y.empty() || !mo.empty() || !d.empty()) {
    if (y.size() != 4 || mo.empty() || d.empty()) return std::nullopt;
    date_part = y + "-" + two(mo) + "-" + two(d);
  }
  if (!h.empty() || !mi.empty() || !s.empty()) time_part = two(h.empty() ? "0" : h) + ":" + two(mi.empty() ? "0" : mi) + ":" + two(s.empty() ? "0" : s);
  if (kind == dw_coltype::time) return time_part.empty() ? std::nullopt : std::optional<std::string>(time_part);
  if (date_part.empty()) return std::nullopt;
  return time_part.empty() ? date_part : date_part + " " + time_part;
}

// The column's value for a data text: "" is null for every type but text; nullopt when the type
// refuses the text.
inline std::optional<value> column_value(const dw_column& c, const std::string& data) {
  if (c.type.kind == dw_coltype::char_) return value(data);
  const std::string t(dwu::trim(data));
  if (t.empty()) return value::null(c.type.value_kind());
  return dw_convert(c.type, value(t), true);
}

inline bool same_value(const value& a, const value& b) {
  if (a.is_null() || b.is_null()) return a.is_null() && b.is_null();
  try {
    return equal(a, b).value_or(false);
  } catch (const runtime_error&) {
    return false;
  }
}

}  // namespace forms::dwedit
