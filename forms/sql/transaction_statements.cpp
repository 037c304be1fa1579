// The statements a transaction runs: host variables bound to markers, SELECT INTO's targets,
// queries row by row, scripts.
#include "forms/sql/transaction.h"

#include <odbcinst.h>

#include "forms/sql/transaction_p.h"
#include "forms/sys/registry.h"
#include "forms/sys/settings.h"

namespace forms {

// ---- into -----------------------------------------------------------------------------------------

into::into(value& v) : t_(&v), declared_(v.type()) {}
// Lets the caller name the type to read, whatever the value holds at the moment; the constructor
// above takes the value's current type instead.
into::into(value& v, value_type declared) : t_(&v), declared_(declared) {}
into::into(std::string& v) : t_(&v), declared_(value_type::string) {}
into::into(std::optional<std::string>& v) : t_(&v), declared_(value_type::string) {}
into::into(long long& v) : t_(&v), declared_(value_type::longlong) {}
into::into(std::optional<long long>& v) : t_(&v), declared_(value_type::longlong) {}
into::into(long& v) : t_(&v), declared_(value_type::long_) {}
// An int is read as long_, like a long, and narrowed in assign().
into::into(int& v) : t_(&v), declared_(value_type::long_) {}
into::into(std::optional<int>& v) : t_(&v), declared_(value_type::long_) {}
into::into(decimal& v) : t_(&v), declared_(value_type::decimal) {}
into::into(std::optional<decimal>& v) : t_(&v), declared_(value_type::decimal) {}
into::into(double& v) : t_(&v), declared_(value_type::double_) {}
into::into(date& v) : t_(&v), declared_(value_type::date) {}
into::into(std::optional<date>& v) : t_(&v), declared_(value_type::date) {}
into::into(datetime& v) : t_(&v), declared_(value_type::datetime) {}
into::into(std::optional<datetime>& v) : t_(&v), declared_(value_type::datetime) {}
into::into(forms::time& v) : t_(&v), declared_(value_type::time) {}
into::into(bool& v) : t_(&v), declared_(value_type::boolean) {}

value_type into::declared_type() const { return declared_; }

// Writes through the pointer the constructor took, so the host variable must outlive this object.
// Optional targets can tell a NULL from a value; a plain double, date, datetime or time gets its
// default when the value yields none.
void into::assign(const value& v) const {
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        // Each pointer type of t_ needs a branch here: a type without one still compiles, and its
        // target is silently left unwritten.
        if constexpr (std::is_same_v<T, value>) {
          *p = v;
        } else if constexpr (std::is_same_v<T, std::string>) {
          *p = v.as_string();
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
          *p = v.get_string();
        } else if constexpr (std::is_same_v<T, long long>) {
          *p = v.as_long();
        } else if constexpr (std::is_same_v<T, std::optional<long long>>) {
          *p = v.get_long();
        } else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, int>) {
          *p = static_cast<T>(v.as_long());
        } else if constexpr (std::is_same_v<T, std::optional<int>>) {
          // Goes through the long long getter and narrows only a present value: 7 becomes 7, and
          // an absent one becomes nullopt, not 0.
          auto n = v.get_long();
          *p = n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
        } else if constexpr (std::is_same_v<T, decimal>) {
          *p = v.as_decimal();
        } else if constexpr (std::is_same_v<T, std::optional<decimal>>) {
          *p = v.get_decimal();
        } else if constexpr (std::is_same_v<T, double>) {
          *p = v.get_double().value_or(0.0);
        } else if constexpr (std::is_same_v<T, date>) {
          *p = v.get_date().value_or(date());
        } else if constexpr (std::is_same_v<T, std::optional<date>>) {
          *p = v.get_date();
        } else if constexpr (std::is_same_v<T, datetime>) {
          *p = v.get_datetime().value_or(datetime());
        } else if constexpr (std::is_same_v<T, std::optional<datetime>>) {
          *p = v.get_datetime();
        } else if constexpr (std::is_same_v<T, forms::time>) {
          *p = v.get_time().value_or(forms::time());
        } else if constexpr (std::is_same_v<T, bool>) {
          *p = v.as_bool();
        }
      },
      t_);
}

// Lines up the host variables with the markers, one pointer for each entry of p.names: names d,
// id, d give three pointers, the first and third the same. The pointers lead into vars, which must
// therefore live until the statement has executed.
int transaction::marker_values(const parsed_statement& p, const host_vars& vars, std::vector<const value*>& values) {
  if (!p.error.empty()) return fail(p.error);
  values.clear();
  values.reserve(p.names.size());
  for (const std::string& name : p.names) {
    // Names match without regard to case, and the first match wins. Variables that no marker names
    // are ignored.
    auto it = std::find_if(vars.begin(), vars.end(), [&](const host_var& h) { return iequals(h.name, name); });
    if (it == vars.end()) return fail("宿主变量 :" + name + " 没有值");
    values.push_back(&it->val);
  }
  return 0;
}

bool transaction::injected_failure() {
  // Counts down only while a failure is waiting. With fail_statement_pass at 2, two calls return
  // false and the third fires.
  if (!d_->fail_statement || d_->fail_statement_pass-- != 0) return false;
  std::string text = std::move(*d_->fail_statement);
  // The failure fires once; later statements run normally until the hook is set again.
  d_->fail_statement.reset();
  // Set just around fail(), so that an invented text is not taken for a lost connection.
  d_->injecting = true;
  fail(std::move(text));
  d_->injecting = false;
  return true;
}

// True, with the status set, while the open unit of work can no longer be committed. end_unit()
// clears both conditions, so a successful ROLLBACK, or the COMMIT that reports the failure, lets
// statements run again.
bool transaction::refused_in_unit() {
  if (d_->unit_failed) return fail(*d_->unit_failed), true;
  if (d_->rollback_failed) return fail(rollback_failed_text), true;
  return false;
}

// The common path of statements, queries and cursors. On success st holds the executed statement
// with its result unread, for the caller to fetch from. The caller clears the status beforehand.
int transaction::run(std::string_view sql, const host_vars& vars, statement_kind kind, odbc::statement& st) {
  if (ensure_connected() != 0) return -1;
  const parsed_statement& p = d_->parse(sql);
  std::vector<const value*> values;
  if (marker_values(p, vars, values) != 0) return -1;
  if (kind == statement_kind::outside && in_unit_) {
    return fail("该语句不能在数据库事务中执行，请先提交或回滚");
  }
  // Stands before begin_unit() and the savepoint, so a refused statement sends nothing to the
  // server.
  if (refused_in_unit()) return -1;
  // Only a write opens a unit of work. A read outside one runs under autocommit and leaves no
  // transaction open behind it.
  if (kind == statement_kind::write && begin_unit() != 0) return -1;
  if (injected_failure()) return -1;
  st = odbc::statement(d_->dbc);
  if (!st) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
    return fail(dg.text, dg.native, dg.state);
  }
  // ODBC reads bound parameters when the statement executes, so this has to live until
  // SQLExecDirect returns. Callers may fetch from st afterwards but must not execute it again.
  std::vector<odbc::bound_parameter> store;
  std::string err = odbc::bind_parameters(st.get(), values, store);
  if (!err.empty()) return fail(err);
  // Worked out after begin_unit(), so the write that opens the unit gets its savepoint too.
  const bool savepoint = in_unit_ && dialect_for(d_->eng).savepoint_per_statement();
  if (savepoint && run_internal((std::string("SAVEPOINT ") + savepoint_name).c_str(), nullptr) != 0) return -1;
  SQLRETURN r = SQLExecDirect(st.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(p.odbc_text.c_str())),
                              static_cast<SQLINTEGER>(p.odbc_text.size()));
  // SQL_NO_DATA is no failure: ODBC returns it for an UPDATE or DELETE that matched no row.
  if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
    // Read first, since resetting the statement frees its diagnostics. The closing fail() comes
    // after the savepoint work, because a failure in there would otherwise replace the error the
    // caller needs to see.
    auto dg = odbc::read_diagnostic(SQL_HANDLE_STMT, st.get());
    st.reset();
    if (savepoint) {
      // Undo only this statement; the unit of work goes on.
      run_internal((std::string("ROLLBACK TO SAVEPOINT ") + savepoint_name).c_str(), nullptr);
      // ROLLBACK TO leaves the savepoint itself in place; without the release, one would pile up
      // under the same name for each failed statement.
      run_internal((std::string("RELEASE SAVEPOINT ") + savepoint_name).c_str(), nullptr);
    }
    return fail(dg.text, dg.native, dg.state);
  }
  if (savepoint && run_internal((std::string("RELEASE SAVEPOINT ") + savepoint_name).c_str(), nullptr) != 0) return -1;
  sqlcode_ = 0;
  sqlnrows_ = 0;
  if (r != SQL_NO_DATA) {
    SQLLEN n = 0;
    // Drivers give -1 when they do not know the count, which is then reported as 0.
    if (SQL_SUCCEEDED(SQLRowCount(st.get(), &n)) && n > 0) sqlnrows_ = n;
  }
  return 0;
}

// Runs one statement, with or without a COMMIT at its end. A failing statement is not followed by
// its COMMIT, and the unit of work stays open for the caller to decide on.
int transaction::execute(std::string_view sql, const host_vars& vars) {
  clear_status();
  std::string head;
  if (split_trailing_commit(sql, head)) {
    if (trim(head).empty()) return commit();
    if (execute(head, vars) != 0) return -1;
    // commit() clears the status, so the statement's row count is carried across it: an UPDATE of
    // 5 rows with a trailing COMMIT still reports 5.
    long long n = sqlnrows_;
    if (commit() != 0) return -1;
    sqlnrows_ = n;
    return 0;
  }
  statement_kind kind = classify_statement(sql);
  // COMMIT and ROLLBACK go through the methods, never as text to the driver, so that in_unit_ and
  // the autocommit setting stay in step with the server.
  if (kind == statement_kind::commit) return commit();
  if (kind == statement_kind::rollback) return rollback();
  odbc::statement st;
  return run(sql, vars, kind, st);
}

// Returns 0 for exactly one row, 100 for none and -1 otherwise. The targets are written last, so
// any other outcome leaves them unchanged.
int transaction::select_into(std::string_view sql, const host_vars& vars, const std::vector<into>& targets) {
  clear_status();
  odbc::statement st;
  if (run(sql, vars, classify_statement(sql), st) != 0) return -1;
  std::vector<value_type> types;
  types.reserve(targets.size());
  for (const into& t : targets) types.push_back(t.declared_type());
  odbc::row_reader reader;
  odbc::diagnostic dg;
  std::string err = reader.describe(st.get(), &types, false, &dg);
  if (!err.empty()) return fail(err, dg.native, dg.state);
  if (reader.columns().size() != targets.size()) {
    return fail("SELECT INTO 选出 " + std::to_string(reader.columns().size()) + " 列，宿主变量却有 " +
                std::to_string(targets.size()) + " 个");
  }
  // Two buffers, because the look for a second row must not overwrite the first.
  std::vector<value> row, second;
  SQLRETURN r = reader.next(st.get(), row, &err, &dg);
  if (r == SQL_NO_DATA) {
    set_status(100);
    return 100;
  }
  if (r != SQL_SUCCESS) return fail(err, dg.native, dg.state);
  // A second row makes the statement fail: one value cannot hold two rows.
  r = reader.next(st.get(), second, &err, &dg);
  if (r == SQL_SUCCESS) return fail("SELECT INTO 返回了多于一行的数据");
  if (r != SQL_NO_DATA && !dg.text.empty()) return fail(err, dg.native, dg.state);
  for (std::size_t i = 0; i < targets.size(); ++i) targets[i].assign(row[i]);
  set_status(0, 1);
  return 0;
}

// on_columns is called once, before the rows and even when there are none. An empty result is a
// success with 0 rows, not the 100 of select_into.
int transaction::query_each(std::string_view sql, const host_vars& vars, const row_handler& on_row,
                            const columns_handler& on_columns, const std::vector<value_type>& types) {
  clear_status();
  odbc::statement st;
  if (run(sql, vars, classify_statement(sql), st) != 0) return -1;
  odbc::row_reader reader;
  odbc::diagnostic dg;
  std::string err = reader.describe(st.get(), &types, true, &dg);
  if (!err.empty()) return fail(err, dg.native, dg.state);
  if (on_columns) on_columns(reader.columns());
  std::vector<value> row;
  long long n = 0;
  for (;;) {
    SQLRETURN r = reader.next(st.get(), row, &err, &dg);
    if (r == SQL_NO_DATA) break;
    if (r != SQL_SUCCESS) return fail(err, dg.native, dg.state);
    ++n;
    // The row that stops the loop has been counted: saying false at the third row reports 3.
    // Without a handler the rows are merely counted.
    if (on_row && !on_row(row)) break;
  }
  set_status(0, n);
  return 0;
}

int transaction::query_text_each(std::string_view sql, const host_vars& vars, const text_row_handler& on_row,
                                 const columns_handler& on_columns) {
  clear_status();
  odbc::statement st;
  if (run(sql, vars, classify_statement(sql), st) != 0) return -1;
  odbc::row_reader reader;
  odbc::diagnostic dg;
  // Every column bound as text.
  SQLSMALLINT ncols = 0;
  // The reader is given one type per column, so the number of columns is needed first: 3 columns
  // make three string types. If the call fails, ncols stays 0.
  SQLNumResultCols(st.get(), &ncols);
  const std::vector<value_type> types(static_cast<std::size_t>(std::max<SQLSMALLINT>(ncols, 0)), value_type::string);
  std::string err = reader.describe(st.get(), &types, true, &dg);
  if (!err.empty()) return fail(err, dg.native, dg.state);
  if (on_columns) on_columns(reader.columns());
  return statement_cache::impl::text_rows(*this, st.get(), reader, on_row);
}

int transaction::query(std::string_view sql, const host_vars& vars, query_result& out, const std::vector<value_type>& types) {
  // Emptied first, so a failed call does not leave an earlier result behind. Rows fetched before
  // an error in mid-result do remain in out.
  out.columns.clear();
  out.rows.clear();
  return query_each(
      sql, vars,
      [&](std::vector<value>& row) {
        // The row can be moved out because query_each does not look at it again before the next
        // fetch fills it.
        out.rows.push_back(std::move(row));
        return true;
      },
      [&](const std::vector<sql_column>& cols) { out.columns = cols; }, types);
}

// Runs the statements in order and commits at the end; the first failure rolls back and stops. A
// COMMIT inside the script takes effect at once, so work before it survives a later failure.
int transaction::execute_script(std::string_view script, std::string* failed_statement) {
  clear_status();
  if (ensure_connected() != 0) return -1;
  for (const std::string& s : split_script(script)) {
    if (execute(s) != 0) {
      // Copied because rollback() clears the status; the caller is to see why the statement
      // failed, not how the rollback went.
      long code = sqlcode_, dbcode = sqldbcode_;
      std::string text = sqlerrtext_, state = sqlstate_;
      rollback();
      if (failed_statement) *failed_statement = s;
      sqlcode_ = code;
      sqldbcode_ = dbcode;
      sqlerrtext_ = text;
      sqlstate_ = state;
      return -1;
    }
  }
  return commit();
}

// Returns what select_into does, so 100 when the identity query gives no row; id is then left
// unchanged.
int transaction::last_identity(long long& id) {
  clear_status();
  if (ensure_connected() != 0) return -1;
  const char* query = sql_dialect().identity_query();
  if (!query) return fail("此数据库不能读回自动编号的值");
  return select_into(query, {id});
}

int transaction::server_now(datetime& now) {
  clear_status();
  if (ensure_connected() != 0) return -1;
  return sql_dialect().now(*this, now);
}


// Sends nothing to the database: the text is first parsed and run by cursor::open().
cursor transaction::declare_cursor(std::string sql) { return cursor(this, std::move(sql)); }

}  // namespace forms
