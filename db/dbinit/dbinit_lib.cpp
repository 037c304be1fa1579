/*
 * Builds a database from SQL scripts embedded as Qt resources, or copies a whole database file
 * into another database. A script is loaded, its {...} placeholders are filled, and it is split
 * into statements that run one by one. Both build_database and copy_database first compare the
 * tables present with the names parsed from the schema scripts, then write inside one unit of
 * work. Their helpers return false with the reason in `why` and leave the rollback to these two. A
 * copy maps columns, streams rows into batched INSERTs and compares row counts before it commits.
 */
#include "db/dbinit/dbinit_lib.h"

#include <sodium.h>

#include <QFile>
#include <algorithm>
#include <charconv>
#include <optional>

#include "db/dbinit/dbinit_files.h"
#include "forms/sql/dialect.h"
#include "forms/sql/transaction.h"

namespace dbinit {

namespace {

// A name that is not among the resources throws, so a script left out of the program cannot pass
// for an empty one.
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
  // The sign is required and needs something after it: "+7" gives 7 and "-30" gives -30, while "7"
  // and "+" are refused.
  if (s.size() < 2 || (s[0] != '+' && s[0] != '-')) return std::nullopt;
  long n = 0;
  auto [end, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), n);
  // from_chars stops at the first character that is no digit, so "+7x" is caught by the end check;
  // a number too large for long is caught by ec.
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
    // Looking for a line break as well as the brace keeps a placeholder on one line, so a
    // forgotten } is reported where it happened instead of swallowing text up to a later one.
    // Every { opens a placeholder; there is no escape for a literal brace.
    std::size_t close = text.find_first_of("}\n", i + 1);
    if (close == std::string_view::npos || text[close] != '}')
      throw placeholder_error("unterminated placeholder on line " + std::to_string(line), line);
    std::string_view name = text.substr(i + 1, close - i - 1);
    std::optional<std::string> value = resolve(name);
    if (!value)
      throw placeholder_error("unknown placeholder {" + std::string(name) + "} on line " + std::to_string(line),
                              line);
    // The value goes straight to the output and is not scanned again, so a brace inside it stays
    // plain text.
    out += *value;
    i = close + 1;
  }
  return out;
}

}  // namespace

std::vector<script> schema_scripts() { return load_all(files::schema, std::size(files::schema)); }
std::vector<script> demo_scripts() { return load_all(files::demo, std::size(files::demo)); }

// Walks the text once, character by character, and cuts at each semicolon outside quotes and
// comments. Each statement keeps the line on which its first real character stands, which
// run_scripts puts into its error message.
std::vector<statement> split_statements(std::string_view s) {
  std::vector<statement> out;
  std::string current;
  int line = 1, start_line = 0;
  char quote = 0;  // ' or " while inside a quoted text or name
  // Trailing blanks are trimmed and an empty statement is dropped, so ";;" or a comment before a
  // semicolon yields nothing.
  auto finish = [&] {
    std::size_t end = current.find_last_not_of(" \t\r\n");
    if (end != std::string::npos) out.push_back({current.substr(0, end + 1), start_line});
    current.clear();
    start_line = 0;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // Inside quotes, semicolons and -- are ordinary text; only line breaks are still counted, to
    // keep later line numbers right.
    if (quote) {
      current += c;
      if (c == '\n') ++line;
      if (c == quote) {
        // In 'it''s' the first of the two inner quotes sees its twin and both are copied, so the
        // text ends only at the last quote.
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
        // A comment within a statement leaves a line break behind, so the words on either side of
        // it do not run together: "a--x" followed by "b" on the next line becomes two lines, not
        // "ab".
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
    // start_line is 0 until a statement has begun; blanks before that are skipped, so the recorded
    // line is that of its first word.
    if (!start_line) {
      if (c == ' ' || c == '\t' || c == '\r') continue;
      start_line = line;
    }
    if (c == '\'' || c == '"') quote = c;
    current += c;
  }
  // The last statement needs no closing semicolon.
  finish();
  return out;
}

// {identity} is the one placeholder a schema script may use; it becomes the engine's own
// definition of an automatically numbered key. Any other name makes expand throw.
std::string expand_schema(std::string_view text, const forms::dialect& d) {
  return expand(text, [&](std::string_view name) -> std::optional<std::string> {
    if (name == "identity") return d.identity_primary_key();
    return std::nullopt;
  });
}

// Knows {pwhash:text}, {today} and {birthday}, the last two with an optional day offset. Dates are
// relative to `today`, so demo data stays recent whenever it is loaded. With today at 10 March,
// {birthday+5} gives 15 March 1984.
std::string expand_demo(std::string_view text, const forms::date& today, bool min_cost) {
  return expand(text, [&](std::string_view name) -> std::optional<std::string> {
    constexpr std::string_view pwhash = "pwhash:";
    // Everything after the colon is hashed as it stands, blanks included; since expand ends the
    // name there, the text cannot contain } or a line break.
    if (name.substr(0, pwhash.size()) == pwhash) return hash_password(name.substr(pwhash.size()), min_cost);
    for (std::string_view kind : {std::string_view("today"), std::string_view("birthday")}) {
      if (name.substr(0, kind.size()) != kind) continue;
      std::optional<long> n = day_offset(name.substr(kind.size()));
      // A name such as {todayx} gets as far as the prefix but has no valid offset, and so is
      // reported as unknown.
      if (!n) return std::nullopt;
      forms::date d = today.add_days(*n);
      // 1984 is a leap year, so even a 29 February has its birth date.
      if (kind == "birthday") d = forms::date(1984, d.month(), d.day());
      return d.iso();
    }
    return std::nullopt;
  });
}

// The result is libsodium's self-describing text: it carries the algorithm, cost and a random
// salt, so hashing the same password twice gives different strings, and both cost settings can be
// checked by the same verify call.
std::string hash_password(std::string_view clear, bool min_cost) {
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure and repeated calls are fine.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  char out[crypto_pwhash_STRBYTES];
  unsigned long long ops = min_cost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  std::size_t mem = min_cost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (crypto_pwhash_str_alg(out, clear.data(), clear.size(), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("the password could not be hashed (out of memory)");
  return out;
}

namespace {

// Only A to Z change, independent of the locale; the bytes of UTF-8 names such as Chinese ones
// pass through untouched.
std::string lower_ascii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string quoted(const forms::transaction& t, std::string_view name) { return t.sql_dialect().quote_identifier(name); }

// The schema (and demo) scripts with their placeholders filled for the connected engine.
bool expanded_scripts(const forms::transaction& t, const options& opt, std::vector<script>& out, std::string& why) {
  std::string current;  // the file being expanded, for the message
  try {
    const forms::dialect& d = t.sql_dialect();
    for (script& s : schema_scripts()) {
      current = s.name;
      out.push_back({s.name, expand_schema(s.text, d)});
    }
    if (opt.demo) {
      forms::date today = forms::today();
      for (script& s : demo_scripts()) {
        current = s.name;
        out.push_back({s.name, expand_demo(s.text, today, opt.min_cost)});
      }
    }
  } catch (const std::exception& e) {
    // `current` is still empty when the failure comes before the first file, for example while the
    // schema scripts are loaded; then there is no name to put in front.
    why = current.empty() ? std::string(e.what()) : current + ": " + e.what();
    return false;
  }
  return true;
}

// Runs every statement inside the open unit of work.
bool run_scripts(forms::transaction& t, const std::vector<script>& scripts, std::string& why) {
  for (const script& s : scripts) {
    for (const statement& st : split_statements(s.text)) {
      // The first failure stops the run and leaves the unit of work open, with the earlier
      // statements in it; the caller has to roll back.
      if (t.execute(st.text) != 0) {
        why = s.name + ":" + std::to_string(st.line) + ": the statement failed:\n" + st.text + "\n" + t.sqlerrtext();
        return false;
      }
    }
  }
  return true;
}

// The schema's tables that the database holds, by the schema's names.
bool present_schema_tables(forms::transaction& t, std::vector<std::string>& present, std::string& why) {
  std::vector<std::string> in_db;
  if (database_tables(t, in_db) != 0) {
    why = "the tables of the database could not be listed:\n" + t.sqlerrtext();
    return false;
  }
  std::vector<std::string> lowered;
  // Names are compared without regard to case because PostgreSQL stores unquoted names in lower
  // case, while SQLite keeps the spelling of the script.
  for (const std::string& n : in_db) lowered.push_back(lower_ascii(n));
  for (const std::string& name : schema_tables())
    if (std::find(lowered.begin(), lowered.end(), lower_ascii(name)) != lowered.end()) present.push_back(name);
  return true;
}

// Keeps messages short: seven names with the default limit print as the first five followed by " …
// (7 in all)".
std::string joined(const std::vector<std::string>& names, std::size_t at_most = 5) {
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < at_most; ++i) out += (i ? ", " : "") + names[i];
  if (names.size() > at_most) out += " … (" + std::to_string(names.size()) + " in all)";
  return out;
}

}  // namespace

// Reads the names from the unexpanded scripts, so the scripts stay the single list of tables. The
// order is that of creation, and copy_database fills the tables in it.
std::vector<std::string> schema_tables() {
  std::vector<std::string> out;
  for (const script& s : schema_scripts()) {
    for (const statement& st : split_statements(s.text)) {
      std::string_view text = st.text;
      // The 13 characters are "create table " with its blank. The next word is taken as the name,
      // so the scripts must put the table name directly after it.
      if (lower_ascii(text.substr(0, 13)) != "create table ") continue;
      text.remove_prefix(13);
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      const std::size_t end = text.find_first_of(" (\n\t");
      out.emplace_back(text.substr(0, end));
    }
  }
  return out;
}

int database_tables(forms::transaction& t, std::vector<std::string>& out) {
  out.clear();
  // SQLite's internal tables, such as sqlite_sequence, are left out; otherwise copy_database would
  // refuse the file for holding unknown tables. substr compares the underscore literally, whereas
  // in LIKE it would match any character.
  const char* sql = t.db_engine() == forms::engine::sqlite
                        ? "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_'"
                        : "SELECT table_name FROM information_schema.tables "
                          "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'";
  return t.query_each(sql, {}, [&](std::vector<forms::value>& row) {
    out.push_back(row[0].as_string());
    return true;
  }, {}, {forms::value_type::string});
}

long long copy_report::rows() const {
  long long n = 0;
  for (const table_copy& c : tables) n += c.copied;
  return n;
}

// Returns 0 when built, schema_present when even one table of the schema is there, and -1 on any
// other failure. `error` may be null.
int build_database(forms::transaction& t, const options& opt, std::string* error) {
  // Failures can come before or after the unit of work is opened, hence the test before rolling
  // back.
  auto fail = [&](std::string why) {
    if (t.in_unit_of_work()) t.rollback();
    if (error) *error = std::move(why);
    return -1;
  };
  if (!t.connected()) return fail("not connected to a database");

  std::vector<std::string> present;
  std::string why;
  if (!present_schema_tables(t, present, why)) return fail(why);
  if (!present.empty()) {
    if (error)
      *error = "the database already holds the schema (" + joined(present) + "); nothing was changed";
    return schema_present;
  }
  std::vector<script> scripts;
  // All placeholders are filled before the unit of work opens, so a bad script or a failed
  // password hash is found before the first statement runs.
  if (!expanded_scripts(t, opt, scripts, why)) return fail(why);
  // SQLite and PostgreSQL both undo CREATE TABLE on rollback, so a failed script leaves no
  // half-built schema behind.
  if (t.begin_unit_of_work() != 0) return fail(t.sqlerrtext());
  if (!run_scripts(t, scripts, why)) return fail(why);
  if (t.commit() != 0) return fail("the database could not be committed:\n" + t.sqlerrtext());
  return 0;
}

// ---- copy_database ----

namespace {

// The three lists run in parallel: entry k of each describes the same column, and each row read
// has its values in that order.
struct column_map {
  std::vector<std::string> source, target;  // the same columns, as each engine names them
  std::vector<forms::value_type> types;     // of the target's columns
};

// A table as a statement names it: the file's own spelling, quoted; in the target the schema's
// name as it stands (PostgreSQL folded it to lower case when it made the table).
struct table_name {
  // `label` is for messages, `sql` goes into statements.
  std::string label, sql;
};

// The columns of a table as the connection reports them.
bool table_columns(forms::transaction& t, const table_name& table, std::vector<forms::sql_column>& out,
                   std::string& why) {
  forms::query_result r;
  // The condition is never true, so the result has no rows but still describes the columns.
  if (t.query("SELECT * FROM " + table.sql + " WHERE 1 = 0", {}, r) != 0) {
    why = table.label + ": its columns could not be read:\n" + t.sqlerrtext();
    return false;
  }
  out = r.columns;
  return true;
}

// The columns that the engine computes itself (lower-cased): they are neither read nor written.
bool generated_columns(forms::transaction& t, const std::string& table, std::vector<std::string>& out,
                       std::string& why) {
  const bool sqlite = t.db_engine() == forms::engine::sqlite;
  // In table_xinfo, hidden is 2 for a virtual generated column and 3 for a stored one.
  const char* sql = sqlite ? "SELECT name FROM pragma_table_xinfo(:t) WHERE hidden IN (2, 3)"
                           : "SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                             "AND table_name = :t AND is_generated = 'ALWAYS'";
  // PostgreSQL's catalogue holds the folded name, so it is looked up in lower case; SQLite gets
  // the name as the file spells it.
  const int rc = t.query_each(
      sql, {{"t", forms::value(sqlite ? table : lower_ascii(table))}},
      [&](std::vector<forms::value>& row) {
        // Names are added to `out` without clearing it, which lets map_columns gather both
        // databases' computed columns in one list.
        out.push_back(lower_ascii(row[0].as_string()));
        return true;
      },
      {}, {forms::value_type::string});
  if (rc != 0) why = table + ": its computed columns could not be listed:\n" + t.sqlerrtext();
  return rc == 0;
}

// Columns the schema gained after files were made without them: a file that lacks one is copied all
// the same, and the target's rows take the column's default.
struct later_column {
  const char* table;
  const char* column;
};
// A column added to the schema later needs an entry here, or files made before it are refused as
// lacking it.
constexpr later_column later_columns[] = {{"VN_qxqp_wtd_repair_main", "revision"}};

bool added_later(const std::string& table, const std::string& column) {
  return std::any_of(std::begin(later_columns), std::end(later_columns), [&](const later_column& c) {
    return lower_ascii(c.table) == lower_ascii(table) && lower_ascii(c.column) == lower_ascii(column);
  });
}

// Pairs columns by name, ignoring case, in the target's order, so the two tables may order them
// differently. Apart from computed and later columns, both sides must have the same set: a missing
// column or an unknown one stops the copy rather than losing data silently.
bool map_columns(forms::transaction& from, forms::transaction& to, const std::string& source_name,
                 const table_name& source_table, const table_name& target_table, column_map& map, std::string& why) {
  std::vector<forms::sql_column> src, dst;
  if (!table_columns(from, source_table, src, why) || !table_columns(to, target_table, dst, why)) return false;
  std::vector<std::string> computed;
  if (!generated_columns(from, source_name, computed, why) || !generated_columns(to, target_table.sql, computed, why))
    return false;
  const auto is_computed = [&](const std::string& name) {
    return std::find(computed.begin(), computed.end(), lower_ascii(name)) != computed.end();
  };
  std::vector<std::string> unmatched;
  std::vector<bool> used(src.size(), false);
  // Computed columns of the file count as used from the start, so they are not reported as extra
  // below.
  for (std::size_t i = 0; i < src.size(); ++i) used[i] = is_computed(src[i].name);
  for (const forms::sql_column& c : dst) {
    if (is_computed(c.name)) continue;
    auto it = std::find_if(src.begin(), src.end(),
                           [&](const forms::sql_column& s) { return lower_ascii(s.name) == lower_ascii(c.name); });
    if (it == src.end()) {
      // A later column is simply left out of the map; the INSERT does not name it, and the target
      // fills in its default.
      if (!added_later(target_table.label, c.name)) unmatched.push_back(c.name);
      continue;
    }
    used[std::size_t(it - src.begin())] = true;
    map.source.push_back(it->name);
    map.target.push_back(c.name);
    // Blobs stay bytes; everything else is converted to the target's type, so a value that is not of
    // its column's type stops the copy instead of becoming null.
    map.types.push_back(c.type);
  }
  if (!unmatched.empty()) {
    why = source_table.label + ": the file lacks the column(s) " + joined(unmatched, 20);
    return false;
  }
  std::vector<std::string> extra;
  for (std::size_t i = 0; i < src.size(); ++i)
    if (!used[i]) extra.push_back(src[i].name);
  if (!extra.empty()) {
    why = source_table.label + ": the file has column(s) that the schema does not know: " + joined(extra, 20);
    return false;
  }
  return true;
}

bool count_rows(forms::transaction& t, const table_name& table, long long& n, std::string& why) {
  if (t.select_into("SELECT count(*) FROM " + table.sql, {forms::into(n)}) != 0) {
    why = table.label + ": its rows could not be counted:\n" + t.sqlerrtext();
    return false;
  }
  return true;
}

// Inserts rows in statements of several rows each.
class batch_insert {
 public:
  // Builds the part of the statement that is the same for every batch. The caller must call flush
  // after the last add, or the remaining rows are never sent.
  batch_insert(forms::transaction& t, const table_name& table, const std::vector<std::string>& columns)
      : t_(t), table_(table.label), columns_(columns.size()) {
    head_ = "INSERT INTO " + table.sql + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) head_ += (i ? ", " : "") + quoted(t, columns[i]);
    head_ += ") VALUES ";
    // About 600 values a statement: few round trips, well below every driver's limit.
    per_statement_ = std::max<std::size_t>(1, 600 / std::max<std::size_t>(1, columns_));
  }

  bool add(std::vector<forms::value>& row, std::string& why) {
    pending_.push_back(std::move(row));
    // The caller gets a fresh empty vector back in place of the moved one. False means that this
    // row filled the batch and the batch could not be stored.
    row = std::vector<forms::value>();
    return pending_.size() < per_statement_ || flush(why);
  }

  bool flush(std::string& why) {
    if (pending_.empty()) return true;
    if (!run(pending_, why)) {
      // Find the row that the database refuses, for the message: each row again on its own (the
      // failed statement undid itself). When every row goes in on its own the failure was not a
      // row's, and the copy fails all the same with it.
      const std::string batch_error = why;
      // Rows that succeed here are really inserted, but both ways out of this branch return false
      // and copy_database then rolls everything back.
      for (std::size_t i = 0; i < pending_.size(); ++i) {
        std::vector<std::vector<forms::value>> one{pending_[i]};
        if (!run(one, why)) {
          // done_ counts the rows of earlier batches: with 100 stored, a refusal at i = 4 names
          // row 105.
          why = table_ + ": row " + std::to_string(done_ + i + 1) + " of the file cannot be stored:\n" + why;
          return false;
        }
      }
      why = table_ + ": " + batch_error;
      return false;
    }
    done_ += pending_.size();
    pending_.clear();
    return true;
  }

 private:
  // Makes one INSERT with a host variable per value; two rows of three columns end in "(:v0, :v1,
  // :v2), (:v3, :v4, :v5)". The values are copied, not moved, since flush may need the rows again.
  bool run(const std::vector<std::vector<forms::value>>& rows, std::string& why) {
    std::string sql = head_;
    forms::host_vars vars;
    vars.reserve(rows.size() * columns_);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      sql += r ? ", (" : "(";
      for (std::size_t c = 0; c < columns_; ++c) {
        // The number of variables so far serves as the next number, which keeps names unique
        // across all rows of the statement.
        std::string name = "v" + std::to_string(vars.size());
        sql += (c ? ", :" : ":") + name;
        vars.push_back({std::move(name), rows[r][c]});
      }
      sql += ")";
    }
    if (t_.execute(sql, vars) != 0) {
      why = t_.sqlerrtext();
      return false;
    }
    return true;
  }

  forms::transaction& t_;
  std::string table_, head_;
  std::size_t columns_ = 0, per_statement_ = 1;
  std::vector<std::vector<forms::value>> pending_;
  // Rows stored by completed batches; pending_ is not included.
  long long done_ = 0;
};

// An identity column's counter continues after the highest copied value.
bool continue_identities(forms::transaction& t, std::string& why) {
  // The copied rows bring their own key values, which do not advance a PostgreSQL sequence;
  // without this step the next insert could take a key already in use.
  if (t.db_engine() != forms::engine::postgresql) return true;  // SQLite counts from its rows
  forms::query_result r;
  if (t.query("SELECT table_name, column_name FROM information_schema.columns "
              "WHERE table_schema = current_schema() AND is_identity = 'YES'",
              {}, r, {forms::value_type::string, forms::value_type::string}) != 0) {
    why = "the identity columns could not be listed:\n" + t.sqlerrtext();
    return false;
  }
  for (const auto& row : r.rows) {
    // pg_get_serial_sequence parses its first argument as an identifier but takes the second
    // literally, so the table is passed quoted and the column plain.
    const std::string table = quoted(t, row[0].as_string()), column = quoted(t, row[1].as_string());
    // setval(…, max, true) makes the next value max + 1; an empty table starts at 1 again.
    const std::string sql = "SELECT setval(pg_get_serial_sequence(:t, :c), coalesce(max(" + column +
                            "), 0) + 1, false) FROM " + table;
    // With false as its last argument, setval makes the given number itself the next one: a
    // highest key of 41 gives 42, and an empty table gives 0 + 1 = 1.
    long long next = 0;
    if (t.select_into(sql, {{"t", forms::value(table)}, {"c", forms::value(row[1].as_string())}}, {forms::into(next)}) !=
        0) {
      why = row[0].as_string() + "." + row[1].as_string() + ": its counter could not be set:\n" + t.sqlerrtext();
      return false;
    }
  }
  return true;
}

}  // namespace

// Copies every table or fails as a whole. The tables on both sides are checked before either unit
// of work opens; the target is committed only after every table's counts agree and the counters
// are set.
int copy_database(forms::transaction& from, forms::transaction& to, copy_report& report, std::string* error) {
  report = {};
  std::string why;
  auto fail = [&](std::string text) {
    if (to.in_unit_of_work()) to.rollback();
    if (from.in_unit_of_work()) from.rollback();
    // The report is emptied so that the caller never sees counts of rows that were rolled back.
    report = {};
    if (error) *error = std::move(text) + "\nnothing was written to the target database";
    return -1;
  };
  if (!from.connected() || !to.connected()) return fail("not connected to both databases");

  // The target: no table of the schema, or all of them.
  const std::vector<std::string> schema = schema_tables();
  std::vector<std::string> present;
  if (!present_schema_tables(to, present, why)) return fail(why);
  const bool build = present.empty();
  // A target with only some of the tables is neither built nor filled: creating the schema would
  // collide with those present, and copying would lack the rest.
  if (!build && present.size() != schema.size()) {
    std::vector<std::string> missing;
    for (const std::string& n : schema)
      if (std::find(present.begin(), present.end(), n) == present.end()) missing.push_back(n);
    return fail("the target database holds part of the schema only; it lacks " + joined(missing));
  }

  // The source: exactly the schema's tables.
  std::vector<std::string> source_tables;
  if (database_tables(from, source_tables) != 0) return fail("the tables of the file could not be listed:\n" + from.sqlerrtext());
  // source_name[i] is the file's spelling of schema[i]; it is needed because the name is quoted in
  // the SELECT.
  std::vector<std::string> source_name(schema.size()), missing, extra;
  for (std::size_t i = 0; i < schema.size(); ++i) {
    auto it = std::find_if(source_tables.begin(), source_tables.end(),
                           [&](const std::string& n) { return lower_ascii(n) == lower_ascii(schema[i]); });
    if (it == source_tables.end()) {
      missing.push_back(schema[i]);
    } else {
      source_name[i] = *it;
    }
  }
  for (const std::string& n : source_tables) {
    if (std::none_of(schema.begin(), schema.end(), [&](const std::string& s) { return lower_ascii(s) == lower_ascii(n); }))
      extra.push_back(n);
  }
  if (!missing.empty()) return fail("the file is not a database of this system: it lacks the table(s) " + joined(missing));
  if (!extra.empty()) return fail("the file holds table(s) that the schema does not know: " + joined(extra));

  // One snapshot of the file; one unit of work on the target.
  if (from.begin_unit_of_work() != 0) return fail("the file could not be read consistently:\n" + from.sqlerrtext());
  if (to.begin_unit_of_work() != 0) return fail(to.sqlerrtext());
  if (build) {
    std::vector<script> scripts;
    if (!expanded_scripts(to, {}, scripts, why) || !run_scripts(to, scripts, why)) return fail(why);
  } else {
    for (const std::string& table : schema) {
      long long n = 0;
      // Any existing row stops the copy, since it could collide with copied keys and would upset
      // the final count.
      if (!count_rows(to, {table, table}, n, why)) return fail(why);
      if (n != 0)
        return fail("the target database is not empty: " + table + " holds " + std::to_string(n) + " row(s)");
    }
  }

  for (std::size_t i = 0; i < schema.size(); ++i) {
    const std::string& table = schema[i];
    const table_name source{table, quoted(from, source_name[i])}, target{table, table};
    column_map map;
    if (!map_columns(from, to, source_name[i], source, target, map, why)) return fail(why);
    table_copy c{table};
    if (!count_rows(from, source, c.file_rows, why)) return fail(why);

    std::string select = "SELECT ";
    for (std::size_t k = 0; k < map.source.size(); ++k) select += (k ? ", " : "") + quoted(from, map.source[k]);
    select += " FROM " + source.sql;
    batch_insert insert(to, target, map.target);
    long long read = 0;
    // Kept apart from rc so that a row the target refuses is told from a failure to read the file.
    bool inserted = true;
    const int rc = from.query_each(
        select, {},
        [&](std::vector<forms::value>& row) {
          ++read;
          inserted = insert.add(row, why);
          return inserted;
        },
        {}, map.types);
    if (rc != 0) return fail(table + ": the file could not be read:\n" + from.sqlerrtext());
    // Sends the last, partly filled batch; this has to happen before the target is counted.
    if (!inserted || !insert.flush(why)) return fail(why);
    if (!count_rows(to, target, c.copied, why)) return fail(why);
    // Three numbers must agree: rows counted in the file, rows handed over by the SELECT and rows
    // now in the target. With 120, 120 and 119 the whole copy is undone.
    if (read != c.file_rows || c.copied != c.file_rows)
      return fail(table + ": the file holds " + std::to_string(c.file_rows) + " row(s), " + std::to_string(read) +
                  " were read and the target holds " + std::to_string(c.copied));
    report.tables.push_back(std::move(c));
  }
  // Runs once all tables are filled, since it looks up the highest key in each.
  if (!continue_identities(to, why)) return fail(why);
  if (to.commit() != 0) return fail("the copy could not be committed:\n" + to.sqlerrtext());
  // The file was only read, so ending its unit of work with a rollback loses nothing.
  from.rollback();
  report.schema_built = build;
  return 0;
}

}  // namespace dbinit
