/*
 * Runs the ODBC side of a statement: a shared environment, owned statement handles, parameter
 * binding and row reading. A caller binds with bind_parameters and, once the statement has run,
 * calls describe before the first next, or before fetch and cell_text. ODBC uses the bound
 * addresses later, so the parameter store must survive the execution and the row_reader the
 * fetching. Failures in binding, describing and fetching become text through read_diagnostic,
 * which has to run before another call on that handle clears its records.
 */
#include "forms/sql/odbc_handles_p.h"
#include "forms/sys/registry.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "forms/sql/sql_value.h"

namespace forms::odbc {

// ---- environment ----------------------------------------------------------------------------------

std::shared_ptr<environment> environment::get() {
  // Guards current: without it two threads could both find it expired and create two environments.
  static std::mutex m;
  // Weak, so the environment is freed with its last holder and the next call creates a new one.
  static std::weak_ptr<environment> current;
  std::lock_guard<std::mutex> lock(m);
  auto e = current.lock();
  if (!e) {
    // make_shared cannot reach the private constructor.
    e.reset(new environment());
    current = e;
  }
  return e;
}

// A failed allocation leaves a null handle instead of throwing, and get still returns the object,
// so a caller has to test handle().
environment::environment() {
  resolve_odbc_folders();  // before the driver manager's first call, which fixes its folders
  if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h_))) {
    // ODBC wants the version set before a connection is allocated from the environment. The number
    // itself travels in the pointer argument.
    SQLSetEnvAttr(h_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  } else {
    h_ = SQL_NULL_HENV;
  }
}

environment::~environment() {
  if (h_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, h_);
}

// ---- diagnostics ----------------------------------------------------------------------------------

diagnostic read_diagnostic(SQLSMALLINT handle_type, SQLHANDLE handle) {
  diagnostic d;
  // Records count from 1, and the loop ends at the first call that does not succeed, normally
  // SQL_NO_DATA after the last record.
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    std::vector<SQLCHAR> msg(1024);
    SQLRETURN r = SQLGetDiagRec(handle_type, handle, i, state, &native, msg.data(),
                                static_cast<SQLSMALLINT>(msg.size()), &len);
    // len leaves out the terminator, so 1024 already means a cut message; the same record is then
    // read again into len + 1 bytes.
    if (r == SQL_SUCCESS_WITH_INFO && len >= static_cast<SQLSMALLINT>(msg.size())) {
      msg.resize(static_cast<std::size_t>(len) + 1);
      r = SQLGetDiagRec(handle_type, handle, i, state, &native, msg.data(), static_cast<SQLSMALLINT>(msg.size()), &len);
    }
    if (!SQL_SUCCEEDED(r)) break;
    std::string text(reinterpret_cast<char*>(msg.data()), std::strlen(reinterpret_cast<char*>(msg.data())));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // ODBC puts the highest-ranking record first, so its state and native error stand for the
    // whole failure.
    if (i == 1) {
      d.state = reinterpret_cast<char*>(state);
      d.native = native;
    }
    if (!d.text.empty()) d.text += '\n';
    d.text += text;
  }
  if (d.text.empty()) d.text = "the ODBC call failed without a message";
  return d;
}

// ---- statement ------------------------------------------------------------------------------------

statement::statement(SQLHDBC dbc) {
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_))) h_ = SQL_NULL_HSTMT;
}

// Frees the handle held so far, then empties o so that only one object frees the new one. The self
// test keeps reset from freeing the handle that is to be kept.
statement& statement::operator=(statement&& o) noexcept {
  if (this != &o) {
    reset();
    h_ = o.h_;
    o.h_ = SQL_NULL_HSTMT;
  }
  return *this;
}

// Can be called repeatedly, as the handle is nulled after freeing. It has to run before the
// connection is closed, because SQLDisconnect frees the connection's statements itself.
void statement::reset() {
  if (h_ != SQL_NULL_HSTMT) {
    SQLFreeHandle(SQL_HANDLE_STMT, h_);
    h_ = SQL_NULL_HSTMT;
  }
}

// ---- parameters -----------------------------------------------------------------------------------

std::string bind_parameters(SQLHSTMT h, const std::vector<const value*>& values, std::vector<bound_parameter>& store) {
  store.clear();
  // Sized once, before an address is taken: ODBC reads the buffers and indicators at execution,
  // and growing the store in between would move them.
  store.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const value& v = *values[i];
    bound_parameter& p = store[i];
    const bool null = v.is_null();
    SQLSMALLINT ctype = SQL_C_CHAR, stype = SQL_VARCHAR, digits = 0;
    SQLULEN size = 1;
    SQLPOINTER buf = nullptr;
    SQLLEN buflen = 0;
    // Keeps the text in the store and points ODBC at that copy. A column_size of 0 means the
    // text's own length in bytes, at least 1 so that an empty text is not declared with size 0.
    auto as_text = [&](std::string text, SQLSMALLINT sql_type, SQLULEN column_size, SQLSMALLINT dec) {
      p.text = std::move(text);
      ctype = SQL_C_CHAR;
      stype = sql_type;
      size = column_size ? column_size : std::max<SQLULEN>(p.text.size(), 1);
      digits = dec;
      buf = p.text.data();
      buflen = static_cast<SQLLEN>(p.text.size());
      p.indicator = static_cast<SQLLEN>(p.text.size());
    };
    switch (v.type()) {
      case value_type::boolean:
      case value_type::integer:
      case value_type::long_: {
        p.whole32 = null ? 0 : static_cast<SQLINTEGER>(v.as_long());
        ctype = SQL_C_SLONG;
        stype = SQL_INTEGER;
        // The largest value, 2147483647, has 10 digits.
        size = 10;
        buf = &p.whole32;
        break;
      }
      case value_type::longlong:
        p.whole = null ? 0 : v.as_long();
        ctype = SQL_C_SBIGINT;
        stype = SQL_BIGINT;
        size = 19;
        buf = &p.whole;
        break;
      case value_type::decimal: {
        decimal d = null ? decimal() : v.as_decimal();
        // Sent as text, so no digit passes through a double. The declared scale follows the value:
        // scale 2 goes out as a NUMERIC with 2 decimal digits.
        as_text(d.to_string(), SQL_NUMERIC, decimal::max_digits, static_cast<SQLSMALLINT>(d.scale()));
        break;
      }
      case value_type::double_:
        p.real = null ? 0.0 : v.get_double().value_or(0.0);
        ctype = SQL_C_DOUBLE;
        stype = SQL_DOUBLE;
        size = 15;
        buf = &p.real;
        break;
      case value_type::string:
      case value_type::none: {
        std::string s = null ? std::string() : v.as_string();
        // Counts bytes, not characters, and affects only the declared type: 4000 bytes go as
        // VARCHAR, 4001 as LONGVARCHAR.
        SQLSMALLINT t = s.size() > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
        as_text(std::move(s), t, 0, 0);
        break;
      }
      case value_type::date:
        as_text(null ? std::string() : v.get_date()->iso(), SQL_TYPE_DATE, 10, 0);
        break;
      case value_type::time:
        // 15 is the width of 12:34:56.123456, with its 6 digits of fraction.
        as_text(null ? std::string() : v.get_time()->iso(), SQL_TYPE_TIME, 15, 6);
        break;
      case value_type::datetime:
        // 26 is 10 for the date, 1 for the separator and 15 for the time.
        as_text(null ? std::string() : v.get_datetime()->iso(), SQL_TYPE_TIMESTAMP, 26, 6);
        break;
      case value_type::blob: {
        const blob* b = v.get_blob();
        p.text = (null || !b) ? std::string() : std::string(b->begin(), b->end());
        ctype = SQL_C_BINARY;
        stype = p.text.size() > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
        size = std::max<SQLULEN>(p.text.size(), 1);
        buf = p.text.data();
        buflen = static_cast<SQLLEN>(p.text.size());
        p.indicator = buflen;
        break;
      }
      default:
        return std::string("a value of type ") + type_name(v.type()) + " cannot be a host variable";
    }
    // Has to follow the switch, where as_text and the blob case store a length in the indicator.
    // The type chosen there is still declared for the null.
    if (null) p.indicator = SQL_NULL_DATA;
    SQLRETURN r = SQLBindParameter(h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, ctype, stype, size, digits,
                                   buf, buflen, &p.indicator);
    // Earlier parameters stay bound at this point, so the statement must not be executed after an
    // error text.
    if (!SQL_SUCCEEDED(r)) return read_diagnostic(SQL_HANDLE_STMT, h).text;
  }
  return {};
}

// ---- rows -----------------------------------------------------------------------------------------

namespace {

constexpr SQLLEN max_bound_text = 1024;  // longer texts are read in pieces after the fetch

bool floating(int sql_type) { return sql_type == SQL_REAL || sql_type == SQL_FLOAT || sql_type == SQL_DOUBLE; }

}  // namespace

std::string row_reader::describe(SQLHSTMT h, const std::vector<value_type>* types, bool bind, diagnostic* diag) {
  // Clearing lets the reader serve another result, but it also frees the buffers of earlier
  // bindings: a statement bound through this reader must not be fetched again after that.
  cols_.clear();
  natural_.clear();
  bufs_.clear();
  inds_.clear();
  bound_.clear();
  SQLSMALLINT n = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(h, &n))) {
    *diag = read_diagnostic(SQL_HANDLE_STMT, h);
    return diag->text;
  }
  cols_.resize(n);
  scratch_.assign(static_cast<std::size_t>(n), std::string());
  natural_.resize(n);
  bufs_.resize(n);
  // Sized before the loop, because SQLBindCol keeps the address of each indicator.
  inds_.resize(n);
  bound_.resize(n);
  for (SQLSMALLINT c = 0; c < n; ++c) {
    std::vector<SQLCHAR> name(256);
    SQLSMALLINT name_len = 0, sql_type = 0, dec = 0, nullable = SQL_NULLABLE_UNKNOWN;
    SQLULEN size = 0;
    SQLRETURN r = SQLDescribeCol(h, static_cast<SQLUSMALLINT>(c + 1), name.data(), static_cast<SQLSMALLINT>(name.size()),
                                 &name_len, &sql_type, &size, &dec, &nullable);
    if (r == SQL_SUCCESS_WITH_INFO && name_len >= static_cast<SQLSMALLINT>(name.size())) {
      name.resize(static_cast<std::size_t>(name_len) + 1);
      r = SQLDescribeCol(h, static_cast<SQLUSMALLINT>(c + 1), name.data(), static_cast<SQLSMALLINT>(name.size()),
                         &name_len, &sql_type, &size, &dec, &nullable);
    }
    if (!SQL_SUCCEEDED(r)) {
      *diag = read_diagnostic(SQL_HANDLE_STMT, h);
      return diag->text;
    }
    sql_column& col = cols_[c];
    col.name.assign(reinterpret_cast<char*>(name.data()), std::strlen(reinterpret_cast<char*>(name.data())));
    col.sql_type = sql_type;
    col.size = static_cast<long long>(size);
    col.scale = dec;
    col.nullable = nullable != SQL_NO_NULLS;
    // A list that is absent, too short or holds none at this place leaves the choice to the
    // driver's type.
    value_type want = (types && static_cast<std::size_t>(c) < types->size()) ? (*types)[c] : value_type::none;
    natural_[c] = want == value_type::none;
    col.type = natural_[c] ? natural_value_type(sql_type) : want;
    // Bound buffers are fetched as characters, so a blob is left to SQLGetData, which asks for raw
    // bytes.
    if (bind && col.type != value_type::blob) {
      // Room for the column's characters in UTF-8, within limits.
      SQLLEN room = 64;
      if (col.type == value_type::string) {
        // Four bytes per character plus the terminator: size 20 gives 81 bytes, 10 gives 41 and is
        // raised to 64, 300 gives 1201 and is cut to 1024. An unknown or large size counts as 256
        // characters, which also ends at 1024.
        SQLLEN chars = size > 0 && size < static_cast<SQLULEN>(max_bound_text) ? static_cast<SQLLEN>(size) : max_bound_text / 4;
        room = std::max<SQLLEN>(64, std::min<SQLLEN>(chars * 4 + 1, max_bound_text));
      }
      bufs_[c].resize(static_cast<std::size_t>(room));
      r = SQLBindCol(h, static_cast<SQLUSMALLINT>(c + 1), SQL_C_CHAR, bufs_[c].data(), room, &inds_[c]);
      if (!SQL_SUCCEEDED(r)) {
        *diag = read_diagnostic(SQL_HANDLE_STMT, h);
        return diag->text;
      }
      bound_[c] = true;
    }
  }
  return {};
}

// The view points into the bound buffer or the column's own scratch string, so reading another
// column leaves it intact. Ask for a cell read in pieces once per row: SQLGetData hands its data
// out a single time, and a second request would yield an empty text.
bool row_reader::cell_text(SQLHSTMT h, std::size_t c, std::string_view& text, bool& null, std::string* error,
                           diagnostic* diag) {
  const sql_column& col = cols_[c];
  const char* data = nullptr;
  std::size_t len = 0;
  null = false;
  // The indicator holds the full length even when the text was cut. A 64-byte buffer takes 63
  // bytes and the terminator, so 64 or more means truncation. SQL_NULL_DATA is negative and passes
  // this test.
  if (bound_[c] && inds_[c] != SQL_NO_TOTAL && inds_[c] < static_cast<SQLLEN>(bufs_[c].size())) {
    null = inds_[c] == SQL_NULL_DATA;
    data = bufs_[c].data();
    len = null ? 0 : static_cast<std::size_t>(inds_[c]);
  } else {
    // Not bound, or longer than its buffer: read it whole, piece by piece.
    const SQLSMALLINT ctype = col.type == value_type::blob ? SQL_C_BINARY : SQL_C_CHAR;
    const std::size_t terminator = ctype == SQL_C_CHAR ? 1 : 0;
    std::string& scratch = scratch_[c];
    scratch.clear();
    char piece[4096];
    for (;;) {
      SQLLEN ind = 0;
      SQLRETURN r = SQLGetData(h, static_cast<SQLUSMALLINT>(c + 1), ctype, piece, sizeof piece, &ind);
      if (r == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(r)) {
        *diag = read_diagnostic(SQL_HANDLE_STMT, h);
        *error = diag->text;
        return false;
      }
      if (ind == SQL_NULL_DATA) {
        null = true;
        break;
      }
      // ind is the length still to come, not the length of this piece. A text of 5000 bytes first
      // reports 5000 and yields 4095, then reports 905 and yields those. A full blob piece has no
      // terminator and yields 4096.
      std::size_t got = (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof piece))
                            ? sizeof piece - terminator
                            : static_cast<std::size_t>(ind);
      scratch.append(piece, got);
      if (r == SQL_SUCCESS) break;
    }
    data = scratch.data();
    len = scratch.size();
  }
  text = std::string_view(data ? data : "", len);
  return true;
}

bool row_reader::read_cell(SQLHSTMT h, std::size_t c, value& out, std::string* error, diagnostic* diag) {
  const sql_column& col = cols_[c];
  std::string_view text;
  bool null = false;
  if (!cell_text(h, c, text, null, error, diag)) return false;
  if (null) {
    out = value::null(col.type);
    return true;
  }
  if (col.type == value_type::string) {
    out = value(std::string(text));
    return true;
  }
  // Copied directly, as value_from_sql_text would turn an empty blob into null.
  if (col.type == value_type::blob) {
    out = value(blob(text.begin(), text.end()));
    return true;
  }
  std::string why;
  auto v = value_from_sql_text(text, col.type, &why);
  // Only a type taken from the driver may be replaced, not one the caller asked for. A value such
  // as 1e300 then arrives as a double although columns() still says decimal.
  if (!v && natural_[c] && floating(col.sql_type)) {
    // A floating-point value too large or too fine for a decimal.
    v = value_from_sql_text(text, value_type::double_, &why);
  }
  if (!v) {
    *error = "column " + col.name + ": " + why;
    return false;
  }
  out = std::move(*v);
  return true;
}

// Reduces SQL_SUCCESS_WITH_INFO to SQL_SUCCESS: a bound text that was cut is reported that way,
// and cell_text reads it again in full.
SQLRETURN row_reader::fetch(SQLHSTMT h, std::string* error, diagnostic* diag) {
  SQLRETURN r = SQLFetch(h);
  if (r == SQL_NO_DATA) return SQL_NO_DATA;
  if (!SQL_SUCCEEDED(r)) {
    *diag = read_diagnostic(SQL_HANDLE_STMT, h);
    *error = diag->text;
    return SQL_ERROR;
  }
  return SQL_SUCCESS;
}

SQLRETURN row_reader::next(SQLHSTMT h, std::vector<value>& row, std::string* error, diagnostic* diag) {
  if (SQLRETURN r = fetch(h, error, diag); r != SQL_SUCCESS) return r;
  row.resize(cols_.size());
  // Ascending column order is what SQLGetData requires unless a driver allows more. An error
  // leaves the row partly filled.
  for (std::size_t c = 0; c < cols_.size(); ++c) {
    if (!read_cell(h, c, row[c], error, diag)) return SQL_ERROR;
  }
  return SQL_SUCCESS;
}

}  // namespace forms::odbc
