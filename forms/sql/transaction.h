#pragma once
// The transaction object (the type of `sqlca`) and embedded SQL over ODBC.
//
// Host variables are written `:name` in the statement text and bound by name from a host_vars list
// (names match without regard to ASCII case; a name may be used more than once; `::` is left alone
// for casts, and nothing inside quotes or comments is a host variable). The values are always bound
// as parameters: user text never becomes SQL text.
//
// Status after every operation: sqlcode() 0 success, 100 no row, -1 error; sqlnrows() rows affected
// or fetched; sqldbcode() the driver's native error; sqlerrtext() the driver's own text.
//
// Unit of work: reads run outside any transaction. The first write (execute of a statement that is
// not a SELECT, or a grid update through this object) begins a unit of work, which lasts until
// commit() or rollback(). Nothing is ever committed implicitly; disconnect() rolls back what is
// pending. A failing statement inside a unit of work leaves the earlier statements pending.
// forms::unit_of_work (unit_of_work.h) holds one as a scope that cannot be left pending.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "forms/core/object.h"
#include "forms/core/value.h"

namespace forms {

class dialect;
class cursor;
enum class statement_kind;
struct parsed_statement;
namespace odbc {
class statement;
struct diagnostic;
}
namespace detail {
struct cursor_state;
}

// One bound host variable: `:name` in the text, its value here.
struct host_var {
  std::string name;
  value val;
};
using host_vars = std::vector<host_var>;

// A typed receiver of one selected column (SELECT ... INTO, FETCH ... INTO). The receiver's type
// decides the conversion; the column is read as text and converted, never through a double.
// A SQL NULL sets a value or an optional to null; a plain string or number receives its empty value
// ("" / 0) then, a plain date 1900-01-01.
class into {
 public:
  into(value& v);                 // declared type = v.type(); an untyped value takes the column's type
  into(value& v, value_type declared);
  into(std::string& v);
  into(std::optional<std::string>& v);
  into(long long& v);
  into(std::optional<long long>& v);
  into(long& v);  // the runtime's long: 32 bits
  into(int& v);
  into(std::optional<int>& v);
  into(decimal& v);
  into(std::optional<decimal>& v);
  into(double& v);
  into(date& v);
  into(std::optional<date>& v);
  into(datetime& v);
  into(std::optional<datetime>& v);
  into(forms::time& v);
  into(bool& v);

  // The type the column is converted to.
  value_type declared_type() const;
  // Stores a converted value (already of declared_type(), or null).
  void assign(const value& v) const;

 private:
  using target = std::variant<value*, std::string*, std::optional<std::string>*, long long*,
                              std::optional<long long>*, long*, int*, std::optional<int>*, decimal*,
                              std::optional<decimal>*, double*, date*, std::optional<date>*, datetime*,
                              std::optional<datetime>*, forms::time*, bool*>;
  target t_;
  value_type declared_ = value_type::none;
};

// A column of a result.
struct sql_column {
  std::string name;            // as the driver reports it (UTF-8)
  value_type type = value_type::string;  // what its values are converted to
  int sql_type = 0;            // the ODBC SQL type the driver reports
  long long size = 0;          // column size (characters or digits) as reported
  int scale = 0;               // decimal digits as reported
  bool nullable = true;
};

// Rows of values with their columns. Every value of a column has that column's type (or is null).
struct query_result {
  std::vector<sql_column> columns;
  std::vector<std::vector<value>> rows;
};

// Called once per row by query_each; the row vector is reused for the next row, so the handler may
// move the values out. Return false to stop fetching (the query still succeeds).
using row_handler = std::function<bool(std::vector<value>& row)>;
// Called once, after the statement ran and before the first row.
using columns_handler = std::function<void(const std::vector<sql_column>& columns)>;

enum class engine { none, sqlite, postgresql, other };

class transaction : public object {
  FORMS_CLASS(transaction, object)

 public:
  transaction();
  ~transaction() override;

  // ---- Properties set before connect() ----
  std::string dbms;      // "odbc" (case-insensitive)
  std::string database;  // the data source name when dbparm names no connect string
  // "connectstring='<ODBC connection string>'" (further comma-separated parameters are ignored).
  std::string dbparm;
  std::string userid, dbpass;  // UID/PWD added when the connection string has none
  std::string logid, logpass;  // the same (the runtime's other pair of account fields)
  std::string servername;      // not used by ODBC

  // ---- Status of the last operation ----
  long sqlcode() const { return sqlcode_; }
  long long sqlnrows() const { return sqlnrows_; }
  long sqldbcode() const { return sqldbcode_; }
  const std::string& sqlerrtext() const { return sqlerrtext_; }
  const std::string& sqlstate() const { return sqlstate_; }  // five-character SQLSTATE of an error

  // ---- Connection ----
  // CONNECT: 0 on success, -1 with the driver's text otherwise. Connecting a connected object
  // disconnects it first. A SQLite connection never creates a missing database file. A PostgreSQL
  // database must order text by its bytes (collation C, or C.UTF-8, libc or builtin): one whose
  // order follows a locale (en_US.UTF-8, an ICU locale) is refused with a message that says so. A
  // statement waits at most [database] busy_timeout_ms (3000) for what another connection is
  // writing — the database file on SQLite, the rows on PostgreSQL — and then fails with the
  // driver's text.
  int connect();
  // DISCONNECT: rolls back pending work; idempotent (0 when not connected).
  int disconnect();
  bool connected() const;
  // Whether the connection went away under a statement (SQLSTATE class 08, a server that ended the
  // session, the driver's lost-connection text, or a SQLite database file that is gone). The next
  // use outside a unit of work then connects again with the connection string of the last
  // connect(), first; a unit of work that lost its connection only fails (the server has rolled it
  // back), and its ROLLBACK ends it.
  bool connection_lost() const;
  // The ODBC connection string connect() uses (from dbparm or database, userid/dbpass).
  std::string connection_string() const;
  engine db_engine() const;
  // The SQL differences of the connected engine (a neutral one when not connected).
  const dialect& sql_dialect() const;

  // ---- Unit of work ----
  bool in_unit_of_work() const { return in_unit_; }
  // Counts the units of work begun on this object, so a scope can tell its own from a later one.
  unsigned long long unit_serial() const { return unit_serial_; }
  // Begins a unit of work now (a grid update calls it before its first statement); does nothing
  // when one is open. 0 or -1.
  int begin_unit_of_work();
  // COMMIT / ROLLBACK: end the unit of work; 0 on success (also with nothing pending) or -1. A COMMIT
  // that fails rolls the unit of work back, so nothing stays pending. A ROLLBACK that fails leaves
  // the unit of work open and failed (autocommit stays off, which would commit it): every statement
  // and COMMIT then fails without running (a COMMIT tries the ROLLBACK again), until a ROLLBACK
  // succeeds.
  int commit();
  int rollback();
  // Rolls the open unit of work back for an operation inside it that could not undo its own
  // statements (a grid update whose savepoint is lost): the unit stays open and failed, every
  // statement fails without running, the caller's COMMIT fails with `why` and its ROLLBACK ends it
  // (0). Nothing of the unit can be committed after it. -1 with `why` as the status.
  int fail_unit_of_work(std::string why);

  // Savepoints, for an operation that must be all-or-nothing inside the caller's unit of work
  // (a grid update): `set` marks the point (beginning the unit of work when none is open),
  // `rollback_to` undoes every statement after the mark (which stays until released), `release`
  // forgets the mark. The name is one of the runtime's own (letters, digits, _). 0 or -1.
  enum class savepoint_op { set, rollback_to, release };
  int savepoint(savepoint_op op, std::string_view name);

  // ---- Embedded SQL ----
  // Singleton SELECT: one row: targets set, sqlcode 0; no row: 100, targets untouched; more than one
  // row: -1 ("SELECT INTO returned more than one row"), targets untouched; an error: -1. The number
  // of targets must equal the number of columns.
  int select_into(std::string_view sql, const host_vars& vars, const std::vector<into>& targets);
  int select_into(std::string_view sql, const std::vector<into>& targets) { return select_into(sql, {}, targets); }

  // INSERT / UPDATE / DELETE and other statements: 0 (also when no row was touched: sqlnrows 0) or
  // -1. A text that ends with the word "commit" runs the statement, then commit(); the texts
  // "commit" and "rollback" alone are commit() and rollback().
  int execute(std::string_view sql, const host_vars& vars = {});

  // A general query: all rows, each value converted to its column's type. `types` may give the type
  // of each column by position (value_type::none: the type the driver reports).
  int query(std::string_view sql, const host_vars& vars, query_result& out,
            const std::vector<value_type>& types = {});
  // The same, row by row, without holding the rows. sqlnrows is the number of rows handed over.
  int query_each(std::string_view sql, const host_vars& vars, const row_handler& on_row,
                 const columns_handler& on_columns = {}, const std::vector<value_type>& types = {});

  // The same for a reader that converts the values itself (the DataWindow engine's retrieve):
  // each row's cells as the driver's text, valid until the handler returns; a SQL NULL has null
  // set. Return false to stop fetching.
  struct text_cell {
    std::string_view text;
    bool null = false;
  };
  using text_row_handler = std::function<bool(const std::vector<text_cell>& row)>;
  int query_text_each(std::string_view sql, const host_vars& vars, const text_row_handler& on_row,
                      const columns_handler& on_columns = {});

  // Runs statements separated by ";" (outside quotes and comments) in one unit of work and commits
  // it; at the first failure rolls back and stops (-1, the driver's text; failed_statement receives
  // the failing statement's text).
  int execute_script(std::string_view script, std::string* failed_statement = nullptr);

  // Cursors: DECLARE c CURSOR FOR <select>; OPEN c; FETCH c INTO ...; CLOSE c. See cursor below.
  cursor declare_cursor(std::string sql);

  // The value of the identity column of the last INSERT on this connection (0 or -1).
  int last_identity(long long& id);
  // The server's current time with microseconds (0 or -1).
  int server_now(datetime& now);

  // ---- Test hooks ----
  // A statement (execute, select_into, query, cursor open; also each statement of a grid update,
  // and the read of the key after each of its INSERTs into a table with an identity column) fails
  // without running: -1 and this text. `pass` statements run first, so 0 fails the next one and 2
  // the third from now. A new call replaces one that has not fired yet.
  void fail_next_statement(std::string errtext, int pass = 0);
  // Whether a failure armed with fail_next_statement is still to come.
  bool statement_failure_pending() const;
  // The next commit() fails with -1 and this text, and the unit of work is rolled back.
  void fail_next_commit(std::string errtext);
  // The next ROLLBACK (rollback(), or the one a failed commit makes) fails with this text.
  void fail_next_rollback(std::string errtext);

  // ---- For the runtime's own layers ----
  // Sets the status as an operation of ours (a grid update reports through it).
  void set_status(long code, long long nrows = 0, std::string errtext = {}, long dbcode = 0);

  struct impl;

 private:
  friend class cursor;
  friend class statement_cache;
  // The values of a parsed statement's markers from `vars`, in marker order (0 or -1).
  int marker_values(const parsed_statement& p, const host_vars& vars, std::vector<const value*>& values);
  // Whether fail_next_statement fires for this statement (then the status is set).
  bool injected_failure();
  // Runs one statement on a new handle in `st`: binds the host variables, begins the unit of work
  // for a write, wraps it in a savepoint where the engine needs one. 0 or -1 (status set).
  int run(std::string_view sql, const host_vars& vars, statement_kind kind, odbc::statement& st);
  int run_internal(const char* sql, std::string* error);
  std::string postgresql_order_problem();
  int begin_unit();
  // Autocommit on again after the unit of work ended.
  void end_unit();
  // ROLLBACK of the open unit of work: 0, or -1 with the driver's diagnostic in *failure (the status
  // is left to the caller) and the unit of work kept open and failed.
  int roll_back_unit(odbc::diagnostic* failure);
  void clear_status();
  int fail(std::string text, long dbcode = 0, std::string state = {});
  int not_connected();
  // Connects again after a lost connection, when no unit of work is open; then, or when not
  // connected, "Transaction not connected" or the new connection's failure. 0 when usable.
  int ensure_connected();
  int connect_with(std::string cs);
  // A unit of work that is open but failed takes no statement: true with the status set.
  bool refused_in_unit();
  long sqlcode_ = 0;
  long long sqlnrows_ = 0;
  long sqldbcode_ = 0;
  std::string sqlerrtext_;
  std::string sqlstate_;
  bool in_unit_ = false;
  unsigned long long unit_serial_ = 0;
  std::unique_ptr<impl> d_;
};

// An embedded cursor. Status goes to the transaction's sqlcode/sqlerrtext as for every statement.
class cursor {
 public:
  cursor() = default;
  cursor(cursor&&) noexcept;
  cursor& operator=(cursor&&) noexcept;
  ~cursor();  // closes the cursor when open

  // OPEN: runs the SELECT with the host variables' values of now. 0 or -1.
  int open(const host_vars& vars = {});
  // FETCH INTO: 0 with the targets set, 100 after the last row (targets untouched), -1 on error.
  int fetch(const std::vector<into>& targets);
  // CLOSE: 0, or -1 when the cursor was not open.
  int close();
  bool is_open() const;

 private:
  friend class transaction;
  cursor(transaction* t, std::string sql);
  ref<transaction> trans_;
  std::unique_ptr<detail::cursor_state> s_;
};

// Statements that one operation of the runtime's own layers runs many times (a grid update's
// INSERTs of one shape): each text is prepared once, on its first run, and then only executed
// with the new values. It sets no savepoint of its own per statement: the caller holds one and
// rolls back to it after a failure (until then a PostgreSQL transaction takes no other
// statement). Status goes to the transaction as for every statement, and each run counts for
// fail_next_statement. The prepared statements are freed with this object (or at disconnect).
class statement_cache {
 public:
  explicit statement_cache(transaction& t);
  ~statement_cache();
  statement_cache(const statement_cache&) = delete;
  statement_cache& operator=(const statement_cache&) = delete;

  // A statement that writes: 0 (sqlnrows the rows it touched) or -1. Begins the unit of work.
  int execute(std::string_view sql, const host_vars& vars);
  // An INSERT, then the value the engine gave its identity column `identity_column`: read in the
  // same statement where the engine returns it (PostgreSQL: RETURNING), else by the engine's own
  // function (SQLite: last_insert_rowid()) prepared once. The read counts as a statement of its
  // own for fail_next_statement. 0, or -1 when either fails: a failed read leaves the row
  // inserted, for the caller to roll back.
  int insert(std::string_view sql, const host_vars& vars, std::string_view identity_column, long long& id);
  // A SELECT prepared once and its result described once, each later run only executed: rows as
  // transaction::query_text_each gives them. In a unit of work that needs a savepoint around each
  // statement, and for a statement that is no plain read, the text runs as transaction's would.
  int query_text_each(std::string_view sql, const host_vars& vars, const transaction::text_row_handler& on_row,
                      const columns_handler& on_columns = {});

  struct impl;

 private:
  std::unique_ptr<impl> d_;
};

// The program's one transaction object.
transaction& sqlca();

// One value of an ODBC connection string: as it is, or between braces (a "}" in it written twice)
// when it holds ";", a brace or blanks at its ends, so that it cannot add attributes of its own.
std::string connection_string_value(std::string_view v);

}  // namespace forms
