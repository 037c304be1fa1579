// Export of the primary buffer as CSV.
#include <fstream>

#include "forms/dw/engine.h"
#include "forms/dw/util.h"

namespace forms {

namespace {
// A field is quoted only when it holds a comma, a quote or a line break, and each quote inside it
// is doubled: a"b becomes "a""b".
std::string csv_field(const std::string& s) {
  bool quote = s.find_first_of(",\"\r\n") != std::string::npos;
  if (!quote) return s;
  std::string r = "\"";
  for (char c : s) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}
}  // namespace

int dw_engine::save_as_csv(const std::string& path, text_encoding enc, bool header) const {
  std::string text;
  if (header) {
    for (int c = 1; c <= column_count(); ++c) {
      if (c > 1) text += ',';
      text += csv_field(def_->columns[static_cast<std::size_t>(c - 1)].name);
    }
    text += "\r\n";
  }
  for (long r = 1; r <= row_count(); ++r) {
    for (int c = 1; c <= column_count(); ++c) {
      if (c > 1) text += ',';
      value v = get_item(r, c);
      if (!v.is_null()) text += csv_field(v.as_string());
    }
    text += "\r\n";
  }
  // Opened only after the whole text is built, so a get_item that throws leaves an existing file
  // as it was. Binary mode keeps the \r\n line ends untranslated.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return -1;
  if (enc == text_encoding::utf8_bom) {
    f << "\xEF\xBB\xBF" << text;
  } else {
    f << dwu::to_gbk(text);
  }
  // Closing flushes, so a write that fails late still shows in the stream state tested next.
  f.close();
  return f ? 1 : -1;
}

}  // namespace forms
