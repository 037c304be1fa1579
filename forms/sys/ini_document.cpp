#include "forms/sys/ini_document.h"

#include "forms/core/text.h"

namespace forms {

namespace {

bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    unsigned min;
    unsigned cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, min = 0x10000, cp = c & 0x07;
    } else {
      return false;
    }
    for (size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

char fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Names compare with ASCII letters folded. In GBK the second byte of a double-byte character can
// be an ASCII letter and is compared as it is.
bool same_name(std::string_view a, std::string_view b, bool gbk) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(a[i]);
    if (gbk && c >= 0x81 && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// One pair of matching quotes around the whole value is dropped, unless the same quote also stands
// inside (then the quotes belong to the text: "a" "b").
std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    std::string_view inner = v.substr(1, v.size() - 2);
    if (inner.find(v.front()) == std::string_view::npos) return inner;
  }
  return v;
}

// The first `c` (an ASCII character) that is not the second byte of a GBK double-byte character.
size_t find_char(std::string_view s, char c, bool gbk) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c) return i;
    if (gbk && static_cast<unsigned char>(s[i]) >= 0x81) ++i;
  }
  return std::string_view::npos;
}

bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

ini_document::ini_document(std::string bytes) : bytes_(std::move(bytes)), gbk_(!valid_utf8(bytes_)) {}

std::string ini_document::encode(std::string_view utf8) const { return gbk_ ? to_gbk(utf8) : std::string(utf8); }

std::string ini_document::line_ending() const {
  size_t nl = bytes_.find('\n');
  if (nl != std::string::npos && nl > 0 && bytes_[nl - 1] == '\r') return "\r\n";
  return "\n";
}

ini_document::found ini_document::find(std::string_view section, std::string_view key) const {
  std::string want_section = encode(trim_blanks(section));
  std::string want_key = encode(trim_blanks(key));
  found f;
  bool inside = false;
  size_t pos = 0;
  if (bytes_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  while (pos < bytes_.size()) {
    line l{pos, 0, 0};
    size_t nl = bytes_.find('\n', pos);
    if (nl == std::string::npos) {
      l.content_end = l.end = bytes_.size();
    } else {
      l.end = nl + 1;
      l.content_end = (nl > pos && bytes_[nl - 1] == '\r') ? nl - 1 : nl;
    }
    pos = l.end;
    std::string_view text(bytes_.data() + l.begin, l.content_end - l.begin);
    std::string_view t = trim_blanks(text);
    if (t.empty() || t.front() == ';' || t.front() == '#') continue;
    if (t.front() == '[') {
      if (inside) break;  // only the first section of the name counts
      size_t close = find_char(t, ']', gbk_);
      std::string_view name = trim_blanks(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      if (same_name(name, want_section, gbk_)) {
        inside = true;
        f.header = l;
        f.last = l;
      }
      continue;
    }
    if (!inside) continue;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) continue;
    f.last = l;
    if (!f.key && same_name(trim_blanks(t.substr(0, eq)), want_key, gbk_)) {
      f.key = l;
      size_t v = size_t(t.data() - bytes_.data()) + eq + 1;
      while (v < l.content_end && (bytes_[v] == ' ' || bytes_[v] == '\t')) ++v;
      f.value_begin = v;
    }
  }
  return f;
}

std::optional<std::string> ini_document::get(std::string_view section, std::string_view key) const {
  if (trim_blanks(section).empty() || trim_blanks(key).empty()) return std::nullopt;
  found f = find(section, key);
  if (!f.key) return std::nullopt;
  std::string_view raw(bytes_.data() + f.value_begin, f.key->content_end - f.value_begin);
  std::string_view v = unquote(trim_blanks(raw));
  return gbk_ ? from_gbk(v) : std::string(v);
}

bool ini_document::holds(std::string_view utf8) const {
  // A GBK file cannot hold every character: writing it would put "?" in its place. A UTF-8 file
  // takes only UTF-8: other bytes would make the whole file read as GBK.
  if (!valid_utf8(utf8)) return false;
  return !gbk_ || from_gbk(to_gbk(utf8)) == utf8;
}

bool ini_document::set(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view s = trim_blanks(section);
  std::string_view k = trim_blanks(key);
  if (s.empty() || k.empty() || has_line_break(s) || has_line_break(k) || has_line_break(value)) return false;
  if (!holds(s) || !holds(k) || !holds(value)) return false;
  if (s.find(']') != std::string_view::npos || k.find('=') != std::string_view::npos) return false;
  if (k.front() == '[' || k.front() == ';' || k.front() == '#') return false;

  std::string v = encode(value);
  // Quotes keep blanks at the ends, and quotes that would otherwise be dropped.
  if (!v.empty() && (is_blank(v.front()) || is_blank(v.back()) || unquote(v).size() != v.size())) {
    if (v.find('"') == std::string::npos) {
      v = "\"" + v + "\"";
    } else if (v.find('\'') == std::string::npos) {
      v = "'" + v + "'";
    } else {
      return false;
    }
  }

  found f = find(s, k);
  std::string eol = line_ending();
  if (f.key) {
    bytes_.replace(f.value_begin, f.key->content_end - f.value_begin, v);
    return true;
  }
  std::string entry = encode(k) + "=" + v + eol;
  if (f.header) {
    size_t at = f.last->end;
    if (f.last->end == f.last->content_end) entry = eol + entry;  // last line of the file, unended
    bytes_.insert(at, entry);
    return true;
  }
  if (!bytes_.empty() && bytes_.back() != '\n') bytes_ += eol;
  bytes_ += "[" + encode(s) + "]" + eol + entry;
  return true;
}

}  // namespace forms
