#pragma once
// What differs between the database engines: everything else is written once in the SQL common to
// SQLite and PostgreSQL (|| for joining text, coalesce, substr, CASE, dates as ISO text).
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/datetime.h"
#include "forms/sql/transaction.h"

namespace forms {

class dialect {
 public:
  virtual ~dialect() = default;
  virtual engine kind() const = 0;
  virtual const char* name() const = 0;  // "sqlite", "postgresql", "odbc"

  // The server's current time with microseconds. SQLite runs on the workstation, so its time is the
  // workstation clock (forms::now(), which tests can replace); PostgreSQL asks the server.
  virtual int now(transaction& t, datetime& out) const = 0;
  // The query giving the identity value that the last INSERT on this connection generated;
  // nullptr when the engine has none known to us.
  virtual const char* identity_query() const = 0;
  // True when an INSERT hands its new key back itself through the driver (INSERT … RETURNING):
  // the SQLite driver returns no rows for it.
  virtual bool identity_by_returning() const = 0;

  // Statements run once after connecting (outside any unit of work).
  virtual std::vector<std::string> session_setup() const = 0;
  // True when a failed statement aborts the whole open transaction, so each statement inside a unit
  // of work runs under a savepoint and a failure rolls back to it.
  virtual bool savepoint_per_statement() const = 0;

  // A reserved word used as a name ("window"): "\"window\"". Other names stay unquoted everywhere
  // (PostgreSQL folds unquoted names to lower case).
  std::string quote_identifier(std::string_view name) const;

  // Column types for DDL.
  virtual std::string type_varchar(int length) const;
  virtual std::string type_numeric(int precision, int scale) const;
  virtual std::string type_integer() const { return "integer"; }
  virtual std::string type_bigint() const { return "bigint"; }
  virtual std::string type_double() const = 0;
  virtual std::string type_text() const { return "text"; }
  virtual std::string type_date() const { return "date"; }
  virtual std::string type_time() const { return "time"; }
  virtual std::string type_datetime() const = 0;
  virtual std::string type_blob() const = 0;
  // An auto-numbered integer primary key column (the whole column definition after its name).
  virtual std::string identity_primary_key() const = 0;
};

// The dialect of an engine (engine::none and engine::other give a neutral one that follows SQLite's
// forms where a choice is needed and asks the server nothing it may not know).
const dialect& dialect_for(engine e);

}  // namespace forms
