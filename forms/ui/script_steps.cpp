/*
 * Turns the text of a script into steps, or into one error that names the bad line. read_script
 * walks the text line by line; read_step splits a line at its tabs, finds the verb in a table,
 * unescapes the fields and checks them as that verb requires. The first bad line stops the reading
 * and empties the list, so a caller gets the whole script or none of it. Targets are checked for
 * their form alone, since no window is looked up here.
 */
#include "forms/ui/script_steps.h"

#include <QString>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#include "forms/core/text.h"
#include "forms/ui/input.h"

namespace forms::scripted {

namespace {

// What a verb takes after its name: the names of its fields (for "needs a …" messages).
struct verb_form {
  const char* name;
  verb what;
  // Its size is both the least and the greatest number of fields a line may give.
  std::vector<const char*> fields;
};

// Names are in lower case here because read_step lowers the written word before it compares.
// "wait" has one entry for two verbs: read_step changes wait_open to wait_close once it has seen
// the first field.
const std::vector<verb_form>& forms_of_verbs() {
  static const std::vector<verb_form> v = {
      {"wait", verb::wait_open, {"open or close", "window class"}},
      {"click", verb::click, {"target"}},
      {"dblclick", verb::dblclick, {"target"}},
      {"rclick", verb::rclick, {"target"}},
      {"type", verb::type, {"target", "text"}},
      {"key", verb::key, {"target", "key"}},
      {"select", verb::select, {"target", "item text"}},
      {"menu", verb::menu, {"window class", "menu captions"}},
      {"popup", verb::popup, {"menu captions"}},
      {"toolbar", verb::toolbar, {"target", "caption"}},
      {"cell", verb::cell, {"target", "row", "column"}},
      {"cellbutton", verb::cellbutton, {"target", "row", "button"}},
      {"object", verb::object, {"target", "object"}},
      {"screenshot", verb::screenshot, {"target", "file"}},
      {"sleep", verb::sleep, {"milliseconds"}},
      {"log", verb::log, {"text"}},
      {"answer", verb::answer, {"button text"}},
      {"file", verb::file, {"path"}},
      {"quit", verb::quit, {}},
  };
  return v;
}

// A single pass from left to right, so an escaped backslash is not read twice: two backslashes and
// a "t" give one backslash and a "t", not a tab. The path C:\new has to be written C:\\new, or its
// \n becomes a line feed. A backslash at the very end stays.
std::string unescape(std::string_view f) {
  std::string out;
  out.reserve(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '\\' && i + 1 < f.size()) {
      switch (f[i + 1]) {
        case 't': out += '\t'; ++i; continue;
        case 'n': out += '\n'; ++i; continue;
        case 'r': out += '\r'; ++i; continue;
        case '\\': out += '\\'; ++i; continue;
        default: break;
      }
    }
    out += f[i];
  }
  return out;
}

// Qt decodes a malformed byte to the replacement character, which encodes back to other bytes, so
// the round trip differs.
bool valid_utf8(std::string_view s) {
  const QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  return q.toUtf8() == QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Letters outside ASCII pass as their UTF-8 bytes. The cast matters where char is signed: such a
// byte would be negative there and fail the comparison.
bool is_name(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    static_cast<unsigned char>(c) >= 0x80;
    if (!ok) return false;
  }
  return true;
}

// "w_x", "w_x.cb_1", "w_x.tab_1.tabpage_2.dw_1": names joined by dots.
bool valid_target(std::string_view t, bool needs_control) {
  std::size_t parts = 0;
  std::size_t i = 0;
  for (;;) {
    const std::size_t j = t.find('.', i);
    // An empty part is no name, so "w_x.", ".cb_1" and "w_x..cb_1" are all refused.
    if (!is_name(t.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i))) return false;
    ++parts;
    if (j == std::string_view::npos) break;
    i = j + 1;
  }
  return !needs_control || parts >= 2;
}

// The whole text must be the number: "12x", " 12", "+12" and a value too large for a long give
// nullopt. "-5" is accepted, so callers check the range themselves.
std::optional<long> number_of(std::string_view s) {
  long v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string in_quotes(std::string_view s) { return "“" + std::string(s) + "”"; }

// One line's step, or the message of what is wrong with it.
std::optional<std::string> read_step(std::string_view line, step& st) {
  std::vector<std::string> fields;
  for (std::size_t i = 0;;) {
    const std::size_t j = line.find('\t', i);
    fields.emplace_back(line.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
    if (j == std::string_view::npos) break;
    i = j + 1;
  }
  while (fields.size() > 1 && fields.back().empty()) fields.pop_back();
  // Tabs at the end of the line have been dropped by now, but the first field always remains, so
  // fields[0] exists even when it is empty.
  const std::string word = lower(trim(fields[0]));
  const verb_form* form = nullptr;
  for (const verb_form& f : forms_of_verbs()) {
    if (word == f.name) form = &f;
  }
  if (!form) return "unknown verb " + in_quotes(trim(fields[0]));
  st.what = form->what;
  st.name = form->name;
  std::vector<std::string> given;
  // Unescaping comes after the split, so a written \t becomes a tab inside its field and does not
  // start a new one.
  for (std::size_t i = 1; i < fields.size(); ++i) given.push_back(unescape(fields[i]));
  // Once this loop is through, every field of the verb is present and not empty; the unchecked
  // given[1] and st.args[0] below depend on that.
  for (std::size_t i = 0; i < form->fields.size(); ++i) {
    if (i >= given.size() || given[i].empty()) return std::string(form->name) + " needs a " + form->fields[i];
  }
  if (given.size() > form->fields.size()) {
    return "too many fields for " + std::string(form->name) + " (a tab inside a field is written \\t)";
  }
  // Only quit, which takes no fields, ends here.
  if (given.empty()) return std::nullopt;

  // The target (or the one text) first, then the rest.
  std::string first = given[0];
  switch (st.what) {
    case verb::wait_open: {
      const std::string kind = lower(trim(first));
      if (kind != "open" && kind != "close") return "wait takes open or close, not " + in_quotes(first);
      st.what = kind == "open" ? verb::wait_open : verb::wait_close;
      st.target = trim(given[1]);
      // valid_target also takes dotted paths, so the dot is refused separately.
      if (!valid_target(st.target, false) || st.target.find('.') != std::string::npos) {
        return "wait needs a window class, not " + in_quotes(given[1]);
      }
      return std::nullopt;
    }
    case verb::menu:
      st.target = trim(first);
      if (!valid_target(st.target, false) || st.target.find('.') != std::string::npos) {
        return "menu needs a window class, not " + in_quotes(first);
      }
      break;
    case verb::popup:
    case verb::log:
    case verb::answer:
    case verb::file:
      // Kept untrimmed, unlike a target, because spaces may belong to the text.
      st.target = first;
      break;
    case verb::sleep: {
      st.target = trim(first);
      const auto ms = number_of(st.target);
      if (!ms || *ms < 0) return "sleep takes milliseconds, not " + in_quotes(first);
      st.number = *ms;
      return std::nullopt;
    }
    default: {
      st.target = trim(first);
      // These verbs act on a part of a control, so a window class alone is not enough.
      const bool needs_control = st.what == verb::toolbar || st.what == verb::cell || st.what == verb::cellbutton ||
                                 st.what == verb::object;
      if (!valid_target(st.target, needs_control)) {
        return std::string(needs_control ? "the target is <window class>.<control>, not "
                                         : "the target is <window class> or <window class>.<control>, not ") +
               in_quotes(first);
      }
      break;
    }
  }
  // The line "cell", "w_x.dw_1", "3", "name" gives the target "w_x.dw_1" and the args "3" and
  // "name"; the switch below then sets number to 3.
  st.args.assign(given.begin() + 1, given.end());

  switch (st.what) {
    case verb::key:
      // Checked while reading, so a misspelled key is reported before any step has run.
      if (!input::key_named(trim(st.args[0]))) return "unknown key " + in_quotes(st.args[0]);
      break;
    case verb::menu:
    case verb::popup:
      // popup has no window field, so its path is in target, while the path of menu is the first
      // argument.
      for (const std::string& c : input::split_path(st.what == verb::menu ? st.args[0] : st.target)) {
        if (trim(c).empty()) return "an empty caption in the menu path";
      }
      break;
    case verb::cell:
    case verb::cellbutton: {
      const auto row = number_of(trim(st.args[0]));
      if (!row || *row < 1) return "the row is a number from 1, not " + in_quotes(st.args[0]);
      st.number = *row;
      break;
    }
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

// Cuts at the first dot only: "w_x.tab_1.dw_1" gives "w_x" and "tab_1.dw_1". Without a dot the
// second part is empty.
std::pair<std::string, std::string> split_target(std::string_view target) {
  const std::size_t dot = target.find('.');
  if (dot == std::string_view::npos) return {std::string(target), {}};
  return {std::string(target.substr(0, dot)), std::string(target.substr(dot + 1))};
}

script read_script(std::string_view text) {
  script s;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int number = 0;
  // After the last line i is size + 1, which ends the loop. An empty text, or one that ends in a
  // line feed, yields a last empty line that is skipped as blank.
  for (std::size_t i = 0; i <= text.size();) {
    const std::size_t j = text.find('\n', i);
    std::string_view line = text.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
    ++number;
    i = j == std::string_view::npos ? text.size() + 1 : j + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Comes before the test for comments, so a malformed byte in a comment refuses the script too.
    if (!valid_utf8(line)) {
      s.steps.clear();
      s.error = read_error{number, "the text is not UTF-8", {}, {}};
      return s;
    }
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    step st;
    st.line = number;
    if (auto bad = read_step(line, st)) {
      s.steps.clear();
      const std::size_t tab1 = line.find('\t');
      const std::string_view rest = tab1 == std::string_view::npos ? std::string_view() : line.substr(tab1 + 1);
      // Takes the first two fields as written; the text of a type step is the third and stays out
      // of the error.
      s.error = read_error{number, *bad, trim(line.substr(0, tab1)), trim(rest.substr(0, rest.find('\t')))};
      return s;
    }
    s.steps.push_back(std::move(st));
  }
  return s;
}

script read_script_file(const std::filesystem::path& file) {
  // Binary mode leaves line ends alone; read_script removes the carriage returns itself.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    script s;
    s.error = read_error{0, "the script " + file.string() + " cannot be read", {}, {}};
    return s;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return read_script(text);
}

}  // namespace forms::scripted
