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
// statement, the statement itself and the driver's text; schema_present (nothing written, the
// reason in *error) when the database already holds any table of the schema.
inline constexpr int schema_present = 1;
int build_database(forms::transaction& t, const options& opt = {}, std::string* error = nullptr);

// ---- Moving an installation to another database ----

struct table_copy {
  std::string table;       // as the schema writes it
  long long file_rows = 0;  // rows in the source
  long long copied = 0;     // rows in the target after the copy
};
struct copy_report {
  bool schema_built = false;  // the target had no schema, and the copy built it
  std::vector<table_copy> tables;
  long long rows() const;
};

// Copies every table of the schema from `from` (an installation's database, read in one snapshot)
// into `to`, which holds either no table of the schema (the schema is built first) or the whole
// schema with every table empty. One unit of work on `to`: the schema, every row, the identity
// counters; the row count of every table is checked against the source before the COMMIT. The
// source must hold exactly the schema's tables, and each of its tables the target's columns.
// 0 with the report; -1 with the reason in *error, and nothing written to `to`.
int copy_database(forms::transaction& from, forms::transaction& to, copy_report& report,
                  std::string* error = nullptr);

// The tables of the embedded schema, as it writes their names, in the order it creates them.
std::vector<std::string> schema_tables();
// The base tables of the connected database (names as the engine reports them). 0 or -1.
int database_tables(forms::transaction& t, std::vector<std::string>& out);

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
