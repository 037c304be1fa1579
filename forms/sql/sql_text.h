#pragma once
// Reading statement texts: host variables, statement kinds, scripts.
#include <string>
#include <string_view>
#include <vector>

namespace forms {

// A statement with its `:name` host variables replaced by ODBC `?` markers, in order of appearance.
struct parsed_statement {
  std::string odbc_text;
  std::vector<std::string> names;  // one per marker; the same name may repeat
  std::string error;               // non-empty when the text cannot be used
};
// `:name` outside quotes and comments: a letter, '_' or a non-ASCII character, then letters, digits,
// '_' or non-ASCII characters (`:is_车牌`). `::` (a cast) is left alone. A bare `?` is refused.
parsed_statement parse_host_variables(std::string_view sql);

enum class statement_kind {
  read,       // SELECT, VALUES, WITH ... SELECT, SHOW, EXPLAIN, PRAGMA, SET: no unit of work
  write,      // everything else: begins a unit of work
  commit,     // the text "commit" (or "commit work", "commit transaction")
  rollback,   // the text "rollback"
  outside,    // CREATE/DROP DATABASE, VACUUM: must run outside any transaction
};
statement_kind classify_statement(std::string_view sql);

// A text ending with the word "commit" ("INSERT ... VALUES (...) commit", "UPDATE ...; COMMIT"):
// returns true and the statement before it (which may be empty).
bool split_trailing_commit(std::string_view sql, std::string& statement);

// Statements separated by ";" outside quotes and comments; blank statements (and those holding only
// comments) are left out.
std::vector<std::string> split_script(std::string_view script);

// ASCII case-insensitive equality.
bool iequals(std::string_view a, std::string_view b);

}  // namespace forms
