#pragma once
// Builds a database from the schema (db/schema) and, on request, the demo data (db/demo), both
// embedded in this library, so that the tool and the tests work from any folder.
//
// The SQL files are written once for SQLite and PostgreSQL. Placeholders fill in what differs:
//   schema  {identity}        the auto-numbered integer key column of the connected engine
//   demo    {today}, {today+N}, {today-N}
//                             the build day, or N days after / before it, as 'yyyy-mm-dd'
//           {birthday+N}, {birthday-N}
//                             a birth date (in 1984) whose next anniversary is N days away
//           {pwhash:TEXT}     a libsodium Argon2id password hash string of TEXT
// Statements end with ";" at the end of a line.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/datetime.h"

namespace forms {
class transaction;
class dialect;
}  // namespace forms

namespace dbinit {

struct options {
  bool demo = false;      // load the demo data after the schema
  bool min_cost = false;  // hash the demo passwords at libsodium's minimum cost (for tests)
};

// A PostgreSQL database is created for it with text ordered by bytes, whatever the server's locale:
//   CREATE DATABASE <name> ENCODING 'UTF8' LC_COLLATE 'C' TEMPLATE template0
// (the connection refuses a database whose collation follows a locale, forms/sql/transaction.h).
//
// Creates every table and view on a connected, empty database and, with options::demo, loads the
// demo data, dated from forms::today(). Everything runs in one unit of work, committed at the end.
// 0 on success; -1 after a rollback, with the reason in *error: the file and line of the failing
// statement, the statement itself and the driver's text.
int build_database(forms::transaction& t, const options& opt = {}, std::string* error = nullptr);

// ---- The pieces, for the tool and the tests ----

struct script {
  std::string name;  // "schema/orders.sql", "demo/operators.sql"
  std::string text;
};
// The embedded files in the order they run.
std::vector<script> schema_scripts();
std::vector<script> demo_scripts();

struct statement {
  std::string text;  // without comments and without the closing ";"
  int line = 0;      // line of the script on which the statement starts (from 1)
};
// Splits a script into statements at each ";" outside quotes and comments. "--" comments are
// removed; statements that hold nothing else are left out.
std::vector<statement> split_statements(std::string_view script);

// An unknown, malformed or unterminated placeholder.
class placeholder_error : public std::runtime_error {
 public:
  placeholder_error(const std::string& what, int line) : std::runtime_error(what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Replaces the placeholders of a schema text for the given engine's dialect.
std::string expand_schema(std::string_view text, const forms::dialect& d);
// Replaces the placeholders of a demo text; dates count from `today`.
std::string expand_demo(std::string_view text, const forms::date& today, bool min_cost);

// A libsodium crypto_pwhash_str string (Argon2id) of the password: the interactive cost, or the
// minimum cost when min_cost is set. Throws std::runtime_error when libsodium fails.
std::string hash_password(std::string_view clear, bool min_cost);

}  // namespace dbinit
