#pragma once
// The DataWindow expression language: filters, finds, sort keys, computed fields and per-row
// property expressions. An expression is compiled once against the object it reads (column and
// computed-field names resolved then) and evaluated per row without allocating.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/value.h"

namespace forms {

// A value during evaluation. Text is a view into the row storage, a literal or a node's buffer, and
// stays valid until the next evaluation of the same expression.
struct dw_xv {
  enum class kind : std::uint8_t { null, boolean, number, string, date, datetime, time };
  kind k = kind::null;
  bool b = false;
  decimal n;
  std::string_view s;
  long long t = 0;  // date: day number; datetime: microseconds since 1970; time: microseconds of day

  bool is_null() const { return k == kind::null; }
  static dw_xv null_() { return {}; }
  value to_value() const;
  static dw_xv from_value(const value& v, std::string& buffer);
};

// What an expression reads: implemented by the engine.
class dw_expr_env {
 public:
  virtual ~dw_expr_env() = default;
  virtual int column_index(std::string_view name) const = 0;    // 0-based, -1 when none
  virtual int computed_index(std::string_view name) const = 0;  // 0-based, -1 when none
  virtual int column_count() const = 0;
  virtual long eval_row_count() const = 0;  // rows being evaluated (the primary buffer)
  virtual long eval_current_row() const = 0;
  // Data version: aggregates over all rows are cached until it changes.
  virtual std::uint64_t data_version() const = 0;
  virtual void cell(long row, int col, dw_xv& out) const = 0;  // row 1-based in the primary buffer
  virtual void computed(long row, int idx, dw_xv& out) const = 0;
  // The kind of a column's or computed field's values for the type check at compile time
  // (kind::null: not known, anything goes).
  virtual dw_xv::kind column_kind(int col) const { return dw_xv::kind::null; }
  virtual dw_xv::kind computed_kind(int idx) const { return dw_xv::kind::null; }
  // page() and pagecount(): the page being printed and the number of pages, or on screen the page
  // of rows shown and the pages of rows.
  virtual long eval_page() const { return 1; }
  virtual long eval_page_count() const { return 1; }
};

class dw_expression {
 public:
  dw_expression();
  ~dw_expression();
  dw_expression(dw_expression&&) noexcept;
  dw_expression& operator=(dw_expression&&) noexcept;
  dw_expression(const dw_expression&) = delete;
  dw_expression& operator=(const dw_expression&) = delete;

  // Compiles text against env's names and checks its types: text compared with a number, text
  // plus a number, arithmetic on text or dates, a text function given a number and the like are
  // errors. On failure returns nullptr with err holding the message ("Expression is not valid:
  // unknown column 'xx'", "Expression is not valid: text compared with a number at position 5").
  // A hyphen may belong to a name ("ship-date"); "qty-1" is a subtraction unless the object has a
  // column or computed field of that name.
  static std::unique_ptr<dw_expression> compile(std::string_view text, const dw_expr_env& env, std::string& err);

  // Evaluates for row (1-based primary row; 0 for band-level evaluation).
  const dw_xv& evaluate(const dw_expr_env& env, long row) const;
  value evaluate_value(const dw_expr_env& env, long row) const;
  // A condition: true only when the result is a true boolean (or a non-zero number); null is false.
  bool test(const dw_expr_env& env, long row) const;

  const std::string& text() const { return text_; }
  // The kind of value the expression gives (kind::null when it cannot be told before evaluation).
  dw_xv::kind result_kind() const;
  // The 0-based column the whole expression is, or -1 (sort keys use direct comparison then).
  int plain_column() const;

  struct impl;

 private:
  std::string text_;
  std::unique_ptr<impl> p_;
};

// Three-way comparison of evaluation values for sorting: nulls first, then by value.
int dw_compare_for_sort(const dw_xv& a, const dw_xv& b);

// ---- Building literals from typed text ------------------------------------------------------------
// A string literal that means exactly text: quotes and the escape character are escaped.
std::string dw_literal(std::string_view text);
// "column like '%text%' escape '\'" with %, _ and the escape character of text taken literally; an
// empty text keeps every non-null row.
std::string dw_like_contains(std::string_view column, std::string_view text);
// "column = 'text'" with text as a literal.
std::string dw_equals(std::string_view column, std::string_view text);

}  // namespace forms
