/*
 * Takes SQL text apart without a full parser: finds host variables, classifies statements, cuts
 * off a trailing commit and splits scripts. These rest on scan, which tells code from quoted texts
 * and comments and passes code characters to a callback that decides where to go on.
 * classify_statement and split_script look at the text through words, which is itself built on
 * scan. Nothing is kept between calls.
 */
#include "forms/sql/sql_text.h"

#include <cctype>

namespace forms {

namespace {

bool is_name_start(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool is_name_char(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

// Changes ASCII letters only, so the bytes of UTF-8 characters stay as they are.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Walks a statement text and calls `normal(i)` for every character that is outside quotes and
// comments. Quoted texts ('…' with '' inside, "…") and comments (-- to the end of the line, /* */)
// are skipped; `skipped(from, to)` receives each skipped span.
template <class Normal, class Skipped>
void scan(std::string_view s, Normal normal, Skipped skipped) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    char c = s[i];
    std::size_t start = i;
    if (c == '\'' || c == '"') {
      ++i;
      while (i < n) {
        if (s[i] == c) {
          // A doubled quote stays inside the text, so 'it''s' is one span. An unclosed quote runs
          // to the end of the statement.
          if (i + 1 < n && s[i + 1] == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      skipped(start, i);
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
      skipped(start, i);
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      i += 2;
      while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/')) ++i;
      // The first closing mark ends the comment, as nesting is not followed; an unclosed one takes
      // the rest of the text.
      i = (i + 1 < n) ? i + 2 : n;
      skipped(start, i);
    } else {
      // normal returns the next index to look at, which must be greater than i or the loop would
      // not end.
      i = normal(i);
    }
  }
}

// The words of a statement outside quotes and comments, lower-cased.
std::vector<std::string> words(std::string_view s, std::size_t max_words = 0) {
  std::vector<std::string> out;
  bool stop = false;
  scan(
      s,
      [&](std::size_t i) -> std::size_t {
        // Returning the full length ends the scan once max_words words are found; a max_words of 0
        // sets no limit.
        if (stop) return s.size();
        unsigned char c = static_cast<unsigned char>(s[i]);
        // A digit cannot start a word but may continue one: a2 is kept whole, while 2abc gives
        // abc.
        if (std::isalpha(c) || c == '_') {
          std::size_t j = i;
          std::string w;
          while (j < s.size() && is_name_char(static_cast<unsigned char>(s[j]))) w += lower(s[j++]);
          out.push_back(std::move(w));
          if (max_words && out.size() >= max_words) stop = true;
          return j;
        }
        return i + 1;
      },
      [](std::size_t, std::size_t) {});
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Copies the text through both callbacks, replacing only the variables: a = :id and b = ':x'
// becomes a = ? and b = ':x', with the single name id.
parsed_statement parse_host_variables(std::string_view sql) {
  parsed_statement p;
  p.odbc_text.reserve(sql.size());
  scan(
      sql,
      [&](std::size_t i) -> std::size_t {
        char c = sql[i];
        if (c == ':') {
          // Both colons are consumed together; otherwise the second one would make int in x::int
          // look like a host variable.
          if (i + 1 < sql.size() && sql[i + 1] == ':') {
            p.odbc_text += "::";
            return i + 2;
          }
          if (i + 1 < sql.size() && is_name_start(static_cast<unsigned char>(sql[i + 1]))) {
            std::size_t j = i + 1;
            while (j < sql.size() && is_name_char(static_cast<unsigned char>(sql[j]))) ++j;
            p.names.emplace_back(sql.substr(i + 1, j - i - 1));
            p.odbc_text += '?';
            return j;
          }
        } else if (c == '?') {
          // Only the first error is kept, and the copying goes on to the end.
          if (p.error.empty()) p.error = "host variables are written :name, not ?";
        }
        p.odbc_text += c;
        return i + 1;
      },
      [&](std::size_t from, std::size_t to) { p.odbc_text.append(sql.substr(from, to - from)); });
  return p;
}

// Works on lower-cased words, so leading comments and parentheses do not matter: (select 1) is a
// read. A text without words counts as a read too.
statement_kind classify_statement(std::string_view sql) {
  std::vector<std::string> w = words(sql);
  if (w.empty()) return statement_kind::read;
  const std::string& first = w[0];
  // Longer forms are not a plain commit: commit prepared x and end if fall through to write.
  if (first == "commit" || (first == "end" && w.size() <= 2)) {
    if (w.size() == 1 || (w.size() == 2 && (w[1] == "work" || w[1] == "transaction"))) return statement_kind::commit;
  }
  // Rolling back to a savepoint has more words and falls through to write, since it does not end
  // the unit of work.
  if (first == "rollback" && (w.size() == 1 || (w.size() == 2 && (w[1] == "work" || w[1] == "transaction")))) {
    return statement_kind::rollback;
  }
  if (first == "vacuum") return statement_kind::outside;
  if ((first == "create" || first == "drop") && w.size() > 1 && w[1] == "database") return statement_kind::outside;
  if (first == "select" || first == "values" || first == "show" || first == "explain" || first == "pragma" ||
      first == "set") {
    return statement_kind::read;
  }
  if (first == "with") {
    // The changing statement can stand inside the WITH list or after it, so the whole text is
    // searched.
    for (const std::string& x : w) {
      if (x == "insert" || x == "update" || x == "delete") return statement_kind::write;
    }
    return statement_kind::read;
  }
  return statement_kind::write;
}

// The word has to be the last code in the text; only blanks, semicolons and comments may follow
// it. On false, statement is left untouched.
bool split_trailing_commit(std::string_view sql, std::string& statement) {
  // Find the last word outside quotes and comments, and where the text before it ends.
  std::size_t last_word_at = std::string_view::npos, last_word_end = 0;
  std::size_t last_code_end = 0;  // end of the last character outside comments that is not a blank
  scan(
      sql,
      [&](std::size_t i) -> std::size_t {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (is_name_char(c)) {
          std::size_t j = i;
          while (j < sql.size() && is_name_char(static_cast<unsigned char>(sql[j]))) ++j;
          last_word_at = i;
          last_word_end = j;
          last_code_end = j;
          return j;
        }
        if (!std::isspace(c) && c != ';') last_code_end = i + 1;
        return i + 1;
      },
      [&](std::size_t from, std::size_t to) {
        // A quoted text counts as code, so commit 'x' does not qualify. A comment leaves the mark
        // where it was.
        if (sql[from] == '\'' || sql[from] == '"') last_code_end = to;
      });
  if (last_word_at == std::string_view::npos || last_word_end != last_code_end) return false;
  if (!iequals(sql.substr(last_word_at, last_word_end - last_word_at), "commit")) return false;
  if (last_word_at > 0) {
    char before = sql[last_word_at - 1];
    // Rules out names with a prefix, such as :commit or t.commit.
    if (!std::isspace(static_cast<unsigned char>(before)) && before != ';' && before != ')' && before != '\'') return false;
  }
  // Drops the separators as well: update t set a = 1; commit; leaves update t set a = 1.
  std::string_view head = trim(sql.substr(0, last_word_at));
  while (!head.empty() && head.back() == ';') head = trim(head.substr(0, head.size() - 1));
  statement.assign(head);
  return true;
}

std::vector<std::string> split_script(std::string_view script) {
  std::vector<std::string> out;
  std::size_t begin = 0;
  auto flush = [&](std::size_t end) {
    std::string_view piece = script.substr(begin, end - begin);
    // A piece without a word outside quotes and comments is dropped; one word is enough to decide,
    // hence the limit of 1.
    if (!words(piece, 1).empty()) out.emplace_back(trim(piece));
    begin = end + 1;
  };
  scan(
      script,
      [&](std::size_t i) -> std::size_t {
        if (script[i] == ';') flush(i);
        return i + 1;
      },
      [](std::size_t, std::size_t) {});
  // The last statement needs no semicolon. After a final semicolon begin equals the size and
  // nothing is left to flush.
  if (begin < script.size()) flush(script.size());
  return out;
}

}  // namespace forms
