#pragma once
// ODBC handles and diagnostics, for the sql layer's own sources.
#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/core/value.h"
#include "forms/sql/transaction.h"

namespace forms::odbc {

// The process's ODBC environment; every connection holds it, so it outlives them all.
class environment {
 public:
  static std::shared_ptr<environment> get();
  ~environment();
  SQLHENV handle() const { return h_; }

 private:
  environment();
  SQLHENV h_ = SQL_NULL_HENV;
};

struct diagnostic {
  std::string state;  // SQLSTATE of the first record
  long native = 0;    // native error of the first record
  std::string text;   // the message texts of every record, one per line
};
diagnostic read_diagnostic(SQLSMALLINT handle_type, SQLHANDLE handle);

class statement {
 public:
  statement() = default;
  explicit statement(SQLHDBC dbc);
  ~statement() { reset(); }
  statement(const statement&) = delete;
  statement& operator=(const statement&) = delete;
  statement(statement&& o) noexcept : h_(o.h_) { o.h_ = SQL_NULL_HSTMT; }
  statement& operator=(statement&& o) noexcept;
  SQLHSTMT get() const { return h_; }
  explicit operator bool() const { return h_ != SQL_NULL_HSTMT; }
  void reset();

 private:
  SQLHSTMT h_ = SQL_NULL_HSTMT;
};

// Storage of the bound parameters of one execution (addresses stay fixed while it runs).
struct bound_parameter {
  std::string text;
  long long whole = 0;
  SQLINTEGER whole32 = 0;
  double real = 0;
  SQLLEN indicator = 0;
};

// Binds each marker's value. Returns an error text, empty on success.
std::string bind_parameters(SQLHSTMT h, const std::vector<const value*>& values, std::vector<bound_parameter>& store);

// Reads the rows of an executed statement, converted to the columns' types.
class row_reader {
 public:
  // Describes the result's columns; types[i] (none: the driver's type) gives each column's type.
  // bind: fetch into bound buffers (fast, for many rows) rather than one SQLGetData per value.
  // Returns an error text, empty on success; sets `diag` when ODBC failed.
  std::string describe(SQLHSTMT h, const std::vector<value_type>* types, bool bind, diagnostic* diag);
  const std::vector<sql_column>& columns() const { return cols_; }
  // SQL_SUCCESS with the row filled, SQL_NO_DATA after the last row, SQL_ERROR with *error set (an
  // ODBC failure also sets *diag).
  SQLRETURN next(SQLHSTMT h, std::vector<value>& row, std::string* error, diagnostic* diag);
  // The same in two steps, for a reader that converts the text itself: fetch the next row, then
  // each cell's text as the driver gives it (raw bytes for a blob column), valid until the next
  // fetch; null for SQL NULL. false with *error set on a driver error.
  SQLRETURN fetch(SQLHSTMT h, std::string* error, diagnostic* diag);
  bool cell_text(SQLHSTMT h, std::size_t c, std::string_view& text, bool& null, std::string* error, diagnostic* diag);

 private:
  bool read_cell(SQLHSTMT h, std::size_t c, value& out, std::string* error, diagnostic* diag);
  std::vector<sql_column> cols_;
  std::vector<bool> natural_;  // the column's type came from the driver
  std::vector<std::vector<char>> bufs_;
  std::vector<SQLLEN> inds_;
  std::vector<bool> bound_;
  std::vector<std::string> scratch_;  // per column: a value read piece by piece
};

}  // namespace forms::odbc
