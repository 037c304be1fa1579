#pragma once
// An INI file held as its bytes, read and changed the way the Windows profile functions do, without
// rewriting what is not changed.
//
// Syntax: "[section]" lines open a section; "key=value" lines inside a section hold values; lines
// that start with ";" or "#" are comments; other lines and lines before the first section are
// ignored. Section and key names match without regard to letter case and surrounding blanks; the
// first section of a name and the first key of a name in it count. A value is the text after "=",
// without surrounding blanks and tabs, and without one pair of matching quotes around it (unless
// that quote also stands inside: "a" "b" stays as it is).
//
// Encoding: a file whose bytes are valid UTF-8 (with or without a byte-order mark) is UTF-8; any
// other file is GBK, as the system's Windows installations wrote them. Names and values are UTF-8
// in and out and converted to and from the file's encoding.
//
// A change touches only the bytes it must: a new value replaces the old one on its line (the key as
// written, the blanks around "=" and the line ending stay); a missing key goes after the last key
// of its section; a missing section goes at the end of the file. New lines end as the file's first
// line does (CR LF or LF; LF in a file without line breaks).
#include <optional>
#include <string>
#include <string_view>

namespace forms {

class ini_document {
 public:
  ini_document() = default;
  explicit ini_document(std::string bytes);

  // nullopt when the section or the key is not there; "" for a key with an empty value.
  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // false, and nothing changed, when the section or key name is empty after trimming or holds what
  // cannot stand in its place ("]" in a section name, "=" in a key, a line break anywhere) or
  // the value holds a line break, or when a name or the value holds a character the file's encoding
  // cannot hold (a GBK file and a character GBK lacks: it would become "?") or bytes that are not
  // UTF-8. A value with blanks at either end, or with quotes around it, is written in quotes so
  // that it reads back the same (false when it holds both kinds of quote).
  bool set(std::string_view section, std::string_view key, std::string_view value);

  const std::string& bytes() const { return bytes_; }
  bool is_gbk() const { return gbk_; }

 private:
  struct line {
    size_t begin;        // first byte
    size_t content_end;  // where the line ending starts
    size_t end;          // after the line ending
  };
  struct found {
    std::optional<line> header;  // the section's "[...]" line
    std::optional<line> last;    // its last key line (or the header when it has none)
    std::optional<line> key;     // the key's line
    size_t value_begin = 0;      // where the key's value starts on its line
  };
  found find(std::string_view section, std::string_view key) const;
  std::string encode(std::string_view utf8) const;
  bool holds(std::string_view utf8) const;
  std::string line_ending() const;

  std::string bytes_;
  bool gbk_ = false;
};

}  // namespace forms
