// The transaction object: its status after each statement, the failures tests inject, and the
// program's one transaction.
#include "forms/sql/transaction.h"

#include <odbcinst.h>

#include "forms/sql/transaction_p.h"
#include "forms/sys/registry.h"
#include "forms/sys/settings.h"

namespace forms {

// Keeps the outcome of the last operation in one set of status fields, which statements,
// connecting and the grid layers all overwrite. Errors go through fail(), which also notes a dead
// connection; ensure_connected() reads that mark and reconnects once no unit of work is open.
FORMS_REGISTER(transaction, nonvisual);

transaction::transaction() : d_(std::make_unique<impl>()) {}

// Needs d_ still alive: disconnect() rolls back pending work and closes open cursors through it.
transaction::~transaction() { disconnect(); }

void transaction::clear_status() {
  sqlcode_ = 0;
  sqlnrows_ = 0;
  sqldbcode_ = 0;
  sqlerrtext_.clear();
  sqlstate_.clear();
}

int transaction::fail(std::string text, long dbcode, std::string state) {
  sqlcode_ = -1;
  sqlnrows_ = 0;
  sqldbcode_ = dbcode;
  sqlerrtext_ = std::move(text);
  sqlstate_ = std::move(state);
  // Tests the members because text and state are already moved from. An injected failure never
  // marks the connection lost, whatever its text says.
  if (d_->connected && !d_->injecting && connection_gone(sqlstate_, sqlerrtext_)) d_->lost = true;
  return -1;
}

int transaction::not_connected() { return fail("事务对象未连接数据库"); }

bool transaction::connection_lost() const { return d_->lost; }

void transaction::set_status(long code, long long nrows, std::string errtext, long dbcode) {
  sqlcode_ = code;
  sqlnrows_ = nrows;
  sqlerrtext_ = std::move(errtext);
  sqldbcode_ = dbcode;
  sqlstate_.clear();
}

bool transaction::connected() const { return d_->connected; }
engine transaction::db_engine() const { return d_->connected ? d_->eng : engine::none; }
const dialect& transaction::sql_dialect() const { return dialect_for(db_engine()); }


// Survives a reconnect by ensure_connected(), but disconnecting a live connection disarms it. A
// negative pass counts as 0.
void transaction::fail_next_statement(std::string errtext, int pass) {
  d_->fail_statement = std::move(errtext);
  d_->fail_statement_pass = std::max(0, pass);
}
bool transaction::statement_failure_pending() const { return d_->fail_statement.has_value(); }
void transaction::fail_next_commit(std::string errtext) { d_->fail_commit = std::move(errtext); }
void transaction::fail_next_rollback(std::string errtext) { d_->fail_rollback = std::move(errtext); }

// Created on the first call and never deleted, so its destructor does not run.
transaction& sqlca() {
  // Lives to the end of the program; the application's close event disconnects it.
  static transaction* t = new transaction();
  return *t;
}

}  // namespace forms
