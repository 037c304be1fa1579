// A transaction's units of work: beginning, committing and rolling back, savepoints, and the
// statements of its own that they run.
#include "forms/sql/transaction.h"

#include <odbcinst.h>

#include "forms/sql/transaction_p.h"
#include "forms/sys/registry.h"
#include "forms/sys/settings.h"

namespace forms {

// A statement of our own (session set-up, savepoints): results are discarded.
int transaction::run_internal(const char* sql, std::string* error) {
  odbc::statement st(d_->dbc);
  if (!st) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
    if (error) *error = dg.text;
    return fail(dg.text, dg.native, dg.state);
  }
  SQLRETURN r = SQLExecDirect(st.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS);
  if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_STMT, st.get());
    if (error) *error = dg.text;
    return fail(dg.text, dg.native, dg.state);
  }
  return 0;
}

int transaction::begin_unit() {
  if (in_unit_) return 0;
  SQLRETURN r = SQLSetConnectAttr(d_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  if (!SQL_SUCCEEDED(r)) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
    return fail(dg.text, dg.native, dg.state);
  }
  in_unit_ = true;
  ++unit_serial_;
  // The PostgreSQL driver opens its transaction block only with a statement it sends, not with a
  // SAVEPOINT: open it now, so the savepoint of the unit's first statement lies inside it.
  if (d_->eng == engine::postgresql && run_internal("SELECT 1", nullptr) != 0) {
    end_unit();
    return -1;
  }
  return 0;
}

void transaction::end_unit() {
  // Back to reads outside any transaction (a lost connection is replaced before its next use).
  if (!d_->lost) SQLSetConnectAttr(d_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  in_unit_ = false;
  d_->rollback_failed = false;
  d_->unit_failed.reset();
}

int transaction::roll_back_unit(odbc::diagnostic* failure) {
  if (!in_unit_) return 0;
  odbc::diagnostic dg;
  bool ok;
  if (d_->fail_rollback) {
    dg.text = std::move(*d_->fail_rollback);
    d_->fail_rollback.reset();
    ok = false;
  } else {
    ok = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, d_->dbc, SQL_ROLLBACK));
    if (!ok) {
      dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
      if (connection_gone(dg.state, dg.text)) d_->lost = true;
    }
  }
  // A server rolls back the work of a session that went away: nothing of it can be committed.
  if (!ok && d_->lost) ok = true;
  if (!ok) {
    d_->rollback_failed = true;
    if (failure) *failure = std::move(dg);
    return -1;
  }
  end_unit();
  return 0;
}

int transaction::begin_unit_of_work() {
  clear_status();
  if (ensure_connected() != 0) return -1;
  return begin_unit();
}

int transaction::fail_unit_of_work(std::string why) {
  clear_status();
  if (!d_->connected) return not_connected();
  if (in_unit_ && !d_->unit_failed) {
    odbc::diagnostic dg;
    if (!d_->rollback_failed && !d_->lost) {
      if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, d_->dbc, SQL_ROLLBACK))) {
        dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
        if (connection_gone(dg.state, dg.text)) {
          d_->lost = true;
        } else {
          d_->rollback_failed = true;  // the COMMIT tries the ROLLBACK again
        }
      }
    }
    d_->unit_failed = why;
  }
  return fail(std::move(why));
}

int transaction::commit() {
  clear_status();
  if (!d_->connected) return not_connected();
  if (d_->rollback_failed || d_->unit_failed) {
    // Nothing of a unit of work that could not be rolled back, or was rolled back under its
    // caller, is ever committed.
    std::string why = d_->unit_failed ? *d_->unit_failed : std::string(rollback_failed_text);
    odbc::diagnostic dg;
    if (roll_back_unit(&dg) != 0) return fail(dg.text, dg.native, dg.state);
    return fail(std::move(why));
  }
  if (d_->fail_commit) {
    std::string text = std::move(*d_->fail_commit);
    d_->fail_commit.reset();
    roll_back_unit(nullptr);
    return fail(std::move(text));
  }
  if (!in_unit_) return 0;
  if (d_->lost) {
    // The server has rolled the session's work back; a driver that forgot it would report the
    // COMMIT done.
    roll_back_unit(nullptr);
    return fail(connection_lost_text);
  }
  if (d_->eng == engine::sqlite && !d_->sqlite_file.still_there()) {
    // Committed into a file that has no name any more, the unit would be lost without a word.
    d_->lost = true;
    roll_back_unit(nullptr);
    return fail(d_->sqlite_file.gone_text());
  }
  SQLRETURN r = SQLEndTran(SQL_HANDLE_DBC, d_->dbc, SQL_COMMIT);
  if (!SQL_SUCCEEDED(r)) {
    auto dg = odbc::read_diagnostic(SQL_HANDLE_DBC, d_->dbc);
    roll_back_unit(nullptr);  // nothing may stay pending after a failed commit
    return fail(dg.text, dg.native, dg.state);
  }
  end_unit();
  return 0;
}

int transaction::rollback() {
  clear_status();
  if (!d_->connected) return not_connected();
  odbc::diagnostic dg;
  if (roll_back_unit(&dg) != 0) return fail(dg.text, dg.native, dg.state);
  return 0;
}

int transaction::savepoint(savepoint_op op, std::string_view name) {
  clear_status();
  if (ensure_connected() != 0) return -1;
  if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
                          std::string_view::npos)
    return fail("不是保存点的名称：" + std::string(name));
  if (refused_in_unit()) return -1;
  if (op == savepoint_op::set && begin_unit() != 0) return -1;
  if (!in_unit_) return fail("没有打开的数据库事务");
  const char* verb = op == savepoint_op::set           ? "SAVEPOINT "
                     : op == savepoint_op::rollback_to ? "ROLLBACK TO SAVEPOINT "
                                                       : "RELEASE SAVEPOINT ";
  return run_internal((verb + std::string(name)).c_str(), nullptr);
}


}  // namespace forms
