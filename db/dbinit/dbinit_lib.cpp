#include "db/dbinit/dbinit_lib.h"

#include <sodium.h>

#include <QFile>
#include <charconv>
#include <optional>

#include "db/dbinit/dbinit_files.h"
#include "forms/sql/dialect.h"
#include "forms/sql/transaction.h"

namespace dbinit {

namespace {

script load(const char* name) {
  QFile f(QStringLiteral(":/dbinit/") + QString::fromUtf8(name));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("embedded file missing: ") + name);
  QByteArray bytes = f.readAll();
  return {name, std::string(bytes.constData(), bytes.size())};
}

std::vector<script> load_all(const char* const* names, std::size_t count) {
  std::vector<script> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(load(names[i]));
  return out;
}

// Parses "+N" / "-N" (or nothing, meaning 0) after a placeholder's name.
std::optional<long> day_offset(std::string_view s) {
  if (s.empty()) return 0;
  if (s.size() < 2 || (s[0] != '+' && s[0] != '-')) return std::nullopt;
  long n = 0;
  auto [end, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return s[0] == '-' ? -n : n;
}

// Replaces every {...} of the text by what `resolve` returns for its contents; resolve returns
// nullopt for a placeholder it does not know.
template <class Resolve>
std::string expand(std::string_view text, Resolve&& resolve) {
  std::string out;
  out.reserve(text.size() + 256);
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') ++line;
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    std::size_t close = text.find_first_of("}\n", i + 1);
    if (close == std::string_view::npos || text[close] != '}')
      throw placeholder_error("unterminated placeholder on line " + std::to_string(line), line);
    std::string_view name = text.substr(i + 1, close - i - 1);
    std::optional<std::string> value = resolve(name);
    if (!value)
      throw placeholder_error("unknown placeholder {" + std::string(name) + "} on line " + std::to_string(line),
                              line);
    out += *value;
    i = close + 1;
  }
  return out;
}

}  // namespace

std::vector<script> schema_scripts() { return load_all(files::schema, std::size(files::schema)); }
std::vector<script> demo_scripts() { return load_all(files::demo, std::size(files::demo)); }

std::vector<statement> split_statements(std::string_view s) {
  std::vector<statement> out;
  std::string current;
  int line = 1, start_line = 0;
  char quote = 0;  // ' or " while inside a quoted text or name
  auto finish = [&] {
    std::size_t end = current.find_last_not_of(" \t\r\n");
    if (end != std::string::npos) out.push_back({current.substr(0, end + 1), start_line});
    current.clear();
    start_line = 0;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      current += c;
      if (c == '\n') ++line;
      if (c == quote) {
        if (i + 1 < s.size() && s[i + 1] == quote) {
          current += s[++i];  // a doubled quote stays inside
        } else {
          quote = 0;
        }
      }
      continue;
    }
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
      if (i < s.size()) {
        ++line;
        if (start_line) current += '\n';
      }
      continue;
    }
    if (c == ';') {
      finish();
      continue;
    }
    if (c == '\n') {
      ++line;
      if (start_line) current += c;
      continue;
    }
    if (!start_line) {
      if (c == ' ' || c == '\t' || c == '\r') continue;
      start_line = line;
    }
    if (c == '\'' || c == '"') quote = c;
    current += c;
  }
  finish();
  return out;
}

std::string expand_schema(std::string_view text, const forms::dialect& d) {
  return expand(text, [&](std::string_view name) -> std::optional<std::string> {
    if (name == "identity") return d.identity_primary_key();
    return std::nullopt;
  });
}

std::string expand_demo(std::string_view text, const forms::date& today, bool min_cost) {
  return expand(text, [&](std::string_view name) -> std::optional<std::string> {
    constexpr std::string_view pwhash = "pwhash:";
    if (name.substr(0, pwhash.size()) == pwhash) return hash_password(name.substr(pwhash.size()), min_cost);
    for (std::string_view kind : {std::string_view("today"), std::string_view("birthday")}) {
      if (name.substr(0, kind.size()) != kind) continue;
      std::optional<long> n = day_offset(name.substr(kind.size()));
      if (!n) return std::nullopt;
      forms::date d = today.add_days(*n);
      // 1984 is a leap year, so even a 29 February has its birth date.
      if (kind == "birthday") d = forms::date(1984, d.month(), d.day());
      return d.iso();
    }
    return std::nullopt;
  });
}

std::string hash_password(std::string_view clear, bool min_cost) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  char out[crypto_pwhash_STRBYTES];
  unsigned long long ops = min_cost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  std::size_t mem = min_cost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (crypto_pwhash_str_alg(out, clear.data(), clear.size(), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("the password could not be hashed (out of memory)");
  return out;
}

int build_database(forms::transaction& t, const options& opt, std::string* error) {
  auto fail = [&](std::string why) {
    if (t.in_unit_of_work()) t.rollback();
    if (error) *error = std::move(why);
    return -1;
  };
  if (!t.connected()) return fail("not connected to a database");

  std::vector<script> scripts;
  std::string current;  // the file being expanded, for the message
  try {
    const forms::dialect& d = t.sql_dialect();
    for (script& s : schema_scripts()) {
      current = s.name;
      scripts.push_back({s.name, expand_schema(s.text, d)});
    }
    if (opt.demo) {
      forms::date today = forms::today();
      for (script& s : demo_scripts()) {
        current = s.name;
        scripts.push_back({s.name, expand_demo(s.text, today, opt.min_cost)});
      }
    }
  } catch (const std::exception& e) {
    return fail(current.empty() ? std::string(e.what()) : current + ": " + e.what());
  }

  if (t.begin_unit_of_work() != 0) return fail(t.sqlerrtext());
  for (const script& s : scripts) {
    for (const statement& st : split_statements(s.text)) {
      if (t.execute(st.text) != 0)
        return fail(s.name + ":" + std::to_string(st.line) + ": the statement failed:\n" + st.text + "\n" +
                    t.sqlerrtext());
    }
  }
  if (t.commit() != 0) return fail("the database could not be committed:\n" + t.sqlerrtext());
  return 0;
}

}  // namespace dbinit
