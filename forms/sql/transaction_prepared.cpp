// Statements a transaction keeps open or prepared: embedded cursors, and the statement_cache of
// the runtime's own layers.
#include "forms/sql/transaction.h"

#include <odbcinst.h>

#include "forms/sql/transaction_p.h"
#include "forms/sys/registry.h"
#include "forms/sys/settings.h"

namespace forms {

// ---- cursor ---------------------------------------------------------------------------------------

cursor::cursor(transaction* t, std::string sql) : trans_(t), s_(std::make_unique<detail::cursor_state>()) {
  s_->sql = std::move(sql);
}

// The state lives on the heap, so its address, which the transaction keeps for an open cursor,
// stays valid after the move. The moved-from cursor has no state left, and its methods then return
// -1 or false.
cursor::cursor(cursor&& o) noexcept = default;

cursor& cursor::operator=(cursor&& o) noexcept {
  if (this != &o) {
    // The transaction holds a bare pointer to an open state, so this cursor is closed and taken
    // off that list before its state is replaced. Note that close() also resets the transaction's
    // status.
    if (is_open()) close();
    trans_ = std::move(o.trans_);
    s_ = std::move(o.s_);
  }
  return *this;
}

// Does the work of close() without touching the transaction's status, so a cursor that goes out of
// scope after an error does not wipe that error.
cursor::~cursor() {
  if (s_ && s_->open && trans_) {
    trans_->d_->cursors.erase(s_.get());
    s_->st.reset();
  }
}

bool cursor::is_open() const { return s_ && s_->open && trans_; }

// Runs the text through transaction::run, so a cursor obeys the same rules on markers, units of
// work and savepoints as other statements. A failed run leaves open false, and open() may be tried
// again.
int cursor::open(const host_vars& vars) {
  if (!s_ || !trans_) return -1;
  transaction& t = *trans_;
  t.clear_status();
  if (s_->open) return t.fail("游标已经打开");
  if (t.run(s_->sql, vars, classify_statement(s_->sql), s_->st) != 0) return -1;
  s_->open = true;
  // Closing drops the statement but leaves the reader's old description, so each opening must have
  // the first fetch describe the new result.
  s_->described = false;
  t.d_->cursors.insert(s_.get());
  return 0;
}

// Returns 0 for a row, 100 when there are no more, and -1 on failure.
int cursor::fetch(const std::vector<into>& targets) {
  if (!s_ || !trans_) return -1;
  transaction& t = *trans_;
  t.clear_status();
  if (!s_->open) return t.fail("游标没有打开");
  odbc::diagnostic dg;
  std::string err;
  // Describing waits for the first fetch because only the targets tell which types to read. Later
  // fetches reuse that description, even when their targets have other types; into::assign then
  // converts.
  if (!s_->described) {
    std::vector<value_type> types;
    for (const into& i : targets) types.push_back(i.declared_type());
    err = s_->reader.describe(s_->st.get(), &types, false, &dg);
    if (!err.empty()) return t.fail(err, dg.native, dg.state);
    s_->described = true;
  }
  // Checked on each fetch and before a row is read: 3 columns against 2 targets fails without
  // consuming the row.
  if (s_->reader.columns().size() != targets.size()) {
    return t.fail("FETCH 读出 " + std::to_string(s_->reader.columns().size()) + " 列，宿主变量却有 " +
                  std::to_string(targets.size()) + " 个");
  }
  std::vector<value> row;
  SQLRETURN r = s_->reader.next(s_->st.get(), row, &err, &dg);
  // The end of the result leaves the targets as they were and the cursor open; the caller still
  // has to close it.
  if (r == SQL_NO_DATA) {
    t.set_status(100);
    return 100;
  }
  if (r != SQL_SUCCESS) return t.fail(err, dg.native, dg.state);
  for (std::size_t i = 0; i < targets.size(); ++i) targets[i].assign(row[i]);
  t.set_status(0, 1);
  return 0;
}

// Closing a cursor that is not open is an error. The SQL text is kept, so the cursor can be opened
// again with other host variables.
int cursor::close() {
  if (!s_ || !trans_) return -1;
  transaction& t = *trans_;
  t.clear_status();
  if (!s_->open) return t.fail("游标没有打开");
  t.d_->cursors.erase(s_.get());
  s_->st.reset();
  s_->open = false;
  return 0;
}

// ---- statement_cache ------------------------------------------------------------------------------

statement_cache::statement_cache(transaction& t) : d_(std::make_unique<impl>()) {
  d_->trans = &t;
  t.d_->caches.insert(d_.get());
}

statement_cache::~statement_cache() {
  // With the transaction object gone there is no list left to take this cache off.
  if (d_->trans) d_->trans->d_->caches.erase(d_.get());
}

int statement_cache::execute(std::string_view sql, const host_vars& vars) {
  if (!d_->trans) return -1;  // the transaction object is gone
  transaction& t = *d_->trans;
  t.clear_status();
  if (t.ensure_connected() != 0) return -1;
  SQLHSTMT st = SQL_NULL_HSTMT;
  if (d_->run(sql, vars, st) != 0) return -1;
  // Closes the result but keeps the statement prepared and cached; ODBC refuses to execute a
  // handle again while its cursor is open.
  SQLFreeStmt(st, SQL_CLOSE);
  return 0;
}

int statement_cache::insert(std::string_view sql, const host_vars& vars, std::string_view identity_column,
                            long long& id) {
  if (!d_->trans) return -1;
  transaction& t = *d_->trans;
  t.clear_status();
  if (t.ensure_connected() != 0) return -1;
  const dialect& d = t.sql_dialect();
  const bool returning = d.identity_by_returning();
  // Asked before anything runs, so no row is inserted whose key could not be read back.
  if (!returning && !d.identity_query()) return t.fail("此数据库不能读回自动编号的值");
  SQLHSTMT st = SQL_NULL_HSTMT;
  if (returning) {
    // With identity column id, "INSERT INTO t (a) VALUES (:a)" runs as "INSERT INTO t (a) VALUES
    // (:a) RETURNING id", and the key arrives as the statement's own result.
    if (d_->run(std::string(sql) + " RETURNING " + std::string(identity_column), vars, st) != 0) return -1;
    const long long n = t.sqlnrows();
    // run() has already counted once for the test hook; this second count lets a failure be placed
    // between the INSERT and the reading of its key. With fail_statement_pass at 1 the INSERT runs
    // and this step fails.
    if (t.injected_failure()) {
      SQLFreeStmt(st, SQL_CLOSE);
      return -1;
    }
    if (d_->read_key(st, id) != 0) return -1;
    // A key was read, so at least one row went in, even when the driver reported no row count and
    // n is 0.
    t.set_status(0, std::max<long long>(n, 1));
    return 0;
  }
  if (d_->run(sql, vars, st) != 0) return -1;
  SQLFreeStmt(st, SQL_CLOSE);
  // Saved now because executing the identity query sets the status anew, with that query's own
  // count.
  const long long n = t.sqlnrows();
  if (t.injected_failure()) return -1;
  if (!d_->identity) {
    odbc::statement fresh(t.d_->dbc);
    const char* q = d.identity_query();
    if (!fresh) {
      auto dg = odbc::read_diagnostic(SQL_HANDLE_DBC, t.d_->dbc);
      return t.fail(dg.text, dg.native, dg.state);
    }
    if (!SQL_SUCCEEDED(SQLPrepare(fresh.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(q)), SQL_NTS))) {
      auto dg = odbc::read_diagnostic(SQL_HANDLE_STMT, fresh.get());
      return t.fail(dg.text, dg.native, dg.state);
    }
    // Kept only once it is prepared, so a failed attempt is made again by the next insert.
    d_->identity = std::move(fresh);
  }
  if (d_->execute(d_->identity.get()) != 0 || d_->read_key(d_->identity.get(), id) != 0) return -1;
  t.set_status(0, n);
  return 0;
}

int statement_cache::query_text_each(std::string_view sql, const host_vars& vars,
                                     const transaction::text_row_handler& on_row, const columns_handler& on_columns) {
  if (!d_->trans) return -1;
  transaction& t = *d_->trans;
  // Inside a unit of work whose engine needs a savepoint around each statement, and for anything
  // but a plain read, the statement runs as any other does.
  if (classify_statement(sql) != statement_kind::read || (t.in_unit_ && t.sql_dialect().savepoint_per_statement()))
    return t.query_text_each(sql, vars, on_row, on_columns);
  t.clear_status();
  if (t.ensure_connected() != 0) return -1;
  const parsed_statement& p = t.d_->parse(sql);
  if (t.marker_values(p, vars, d_->values) != 0) return -1;
  if (t.refused_in_unit() || t.injected_failure()) return -1;
  SQLHSTMT st = SQL_NULL_HSTMT;
  impl::read* rd = nullptr;
  // On a refused prepare, rd points to the entry for this text; when no statement handle could be
  // allocated it stays null and nothing is remembered.
  if (d_->prepare(p, st, &rd) != 0) {
    // The text runs as any other; its failure, when it is the text's own, is reported there.
    if (rd) rd->direct = true;
    return t.query_text_each(sql, vars, on_row, on_columns);
  }
  // An entry marked direct may hold no usable handle, so this test has to come before st is bound
  // or executed.
  if (rd->direct) return t.query_text_each(sql, vars, on_row, on_columns);
  std::string err = odbc::bind_parameters(st, d_->values, d_->store);
  if (!err.empty()) return t.fail(err);
  SQLRETURN r = SQLExecute(st);
  if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_STMT, st);
    SQLFreeStmt(st, SQL_CLOSE);
    // A text that has run before can evidently be prepared, so its failure comes from this
    // execution and is reported as it stands.
    if (!rd->ran) {
      // A server that types the markers only from the values given with the text (PostgreSQL:
      // ":d IS NULL") cannot prepare it alone: this text runs unprepared from now on.
      rd->direct = true;
      t.clear_status();
      return t.query_text_each(sql, vars, on_row, on_columns);
    }
    return t.fail(dg.text, dg.native, dg.state);
  }
  rd->ran = true;
  // The result is described and bound on the first run, again only when its columns changed.
  SQLSMALLINT ncols = 0;
  SQLNumResultCols(st, &ncols);
  // ncols starts at -1, so the first run always describes. Later, a result that goes from 4
  // columns to 5 is described again, while an unchanged count reuses the reader and its bindings.
  if (ncols != rd->ncols) {
    odbc::diagnostic dg;
    SQLFreeStmt(st, SQL_UNBIND);
    rd->reader = odbc::row_reader();
    const std::vector<value_type> types(static_cast<std::size_t>(std::max<SQLSMALLINT>(ncols, 0)), value_type::string);
    err = rd->reader.describe(st, &types, true, &dg);
    if (!err.empty()) {
      // Makes the next run describe afresh instead of trusting a reader whose description failed.
      rd->ncols = -1;
      SQLFreeStmt(st, SQL_CLOSE);
      return t.fail(err, dg.native, dg.state);
    }
    rd->ncols = ncols;
  }
  if (on_columns) on_columns(rd->reader.columns());
  const int rc = impl::text_rows(t, st, rd->reader, on_row);
  // Reached after an error or an early stop by on_row as well, so the cached handle is ready for
  // its next execution.
  SQLFreeStmt(st, SQL_CLOSE);
  return rc;
}


}  // namespace forms
