// Expressions: their values, compiling and evaluating them, and the literals of typed text.
#include "forms/dw/expression.h"

#include "forms/dw/expression_p.h"
#include "forms/dw/format.h"
#include "forms/dw/util.h"

namespace forms {
// ---- Values -------------------------------------------------------------------------------------

namespace dw_expr {

// Day and time of day become one count, so datetimes compare as plain integers: day 1 at 01:00
// gives 86400000000 + 3600000000 = 90000000000.
long long datetime_us(const datetime& d) { return d.date().day_number() * us_per_day + d.time().microseconds_of_day(); }
// Expects 0 <= us < one day, since the hours aren't reduced; 3661000005 gives 1:01:01 and 5
// microseconds.
forms::time time_of_us(long long us) {
  return forms::time(int(us / 3600000000LL), int(us / 60000000LL % 60), int(us / 1000000 % 60), int(us % 1000000));
}
datetime datetime_of_us(long long us) {
  // Rounds the day down before 1970 too, where plain division would round towards zero. For us =
  // -1 the day is -1 and the rest is us_per_day - 1, so time_of_us gets no negative number.
  long long day = us >= 0 ? us / us_per_day : -((-us + us_per_day - 1) / us_per_day);
  return datetime(date::from_day_number(static_cast<long>(day)), time_of_us(us - day * us_per_day));
}
}  // namespace dw_expr

using namespace dw_expr;

// Text is copied out of the view, so the returned value doesn't depend on the expression's
// buffers.
value dw_xv::to_value() const {
  switch (k) {
    case kind::null: return value();
    case kind::boolean: return value(b);
    case kind::number: return value(n);
    case kind::string: return value(std::string(s));
    case kind::date: return value(date::from_day_number(static_cast<long>(t)));
    case kind::datetime: return value(datetime_of_us(t));
    case kind::time: return value(time_of_us(t));
  }
  return value();
}

// A text result views buffer, so buffer must outlive the returned dw_xv and stay unchanged
// meanwhile; other kinds leave buffer alone.
dw_xv dw_xv::from_value(const value& v, std::string& buffer) {
  dw_xv x;
  if (v.is_null()) return x;
  switch (v.type()) {
    case value_type::boolean:
      x.k = kind::boolean;
      x.b = v.as_bool();
      break;
    case value_type::integer:
    case value_type::long_:
    case value_type::longlong:
    case value_type::decimal:
      x.k = kind::number;
      x.n = v.as_decimal();
      break;
    case value_type::double_:
      x.k = kind::number;
      x.n = decimal::from_double(v.get_double().value_or(0));
      break;
    case value_type::date:
      x.k = kind::date;
      x.t = v.get_date()->day_number();
      break;
    case value_type::datetime:
      x.k = kind::datetime;
      x.t = datetime_us(*v.get_datetime());
      break;
    case value_type::time:
      x.k = kind::time;
      x.t = v.get_time()->microseconds_of_day();
      break;
    default:
      x.k = kind::string;
      buffer = v.as_string();
      x.s = buffer;
  }
  return x;
}

// ---- dw_expression ------------------------------------------------------------------------------

dw_expression::dw_expression() : p_(std::make_unique<impl>()) {}
dw_expression::~dw_expression() = default;
dw_expression::dw_expression(dw_expression&&) noexcept = default;
dw_expression& dw_expression::operator=(dw_expression&&) noexcept = default;

// Runs lex, parse and check_types in that order and stops at the first that fails; err is written
// only on failure.
std::unique_ptr<dw_expression> dw_expression::compile(std::string_view text, const dw_expr_env& env, std::string& err) {
  std::vector<token> toks;
  std::string e;
  if (!lex(text, env, toks, e)) {
    err = "Expression is not valid: " + e;
    return nullptr;
  }
  auto x = std::make_unique<dw_expression>();
  x->text_ = std::string(text);
  if (!parse(std::move(toks), env, *x->p_, e) || !check_types(*x->p_, env, e)) {
    err = "Expression is not valid: " + e;
    return nullptr;
  }
  return x;
}

// The reference is to the expression's single result slot, which the next evaluate, evaluate_value
// or test overwrites.
const dw_xv& dw_expression::evaluate(const dw_expr_env& env, long row) const {
  p_->eval(env, p_->root, row, p_->result);
  return p_->result;
}

value dw_expression::evaluate_value(const dw_expr_env& env, long row) const { return evaluate(env, row).to_value(); }

bool dw_expression::test(const dw_expr_env& env, long row) const { return truthy(evaluate(env, row)); }

dw_xv::kind dw_expression::result_kind() const { return p_->nodes[static_cast<std::size_t>(p_->root)].xk; }

// Looks just at the root node, so price gives its column index but price + 0 gives -1.
int dw_expression::plain_column() const {
  const node& n = p_->nodes[static_cast<std::size_t>(p_->root)];
  return n.o == op::col ? n.index : -1;
}

// cmp3 answers 2 for a null, which a sort would read as greater from both sides, so nulls are
// settled before it is called.
int dw_compare_for_sort(const dw_xv& a, const dw_xv& b) {
  if (a.is_null() || b.is_null()) return a.is_null() == b.is_null() ? 0 : (a.is_null() ? -1 : 1);
  return cmp3(a, b);
}

// ---- Literals -----------------------------------------------------------------------------------

std::string dw_literal(std::string_view text) {
  std::string r = "'";
  for (char c : text) {
    // The ~ keeps a quote in the text from ending the literal: it's becomes 'it~'s'.
    if (c == '\'' || c == '~' || c == '"') r += '~';
    r += c;
  }
  r += '\'';
  return r;
}

// Text is escaped twice: the backslash shields wildcards from the pattern match, then dw_literal
// shields quotes from the lexer. Column name with text 5% gives name like '%5\%%' escape '\'.
std::string dw_like_contains(std::string_view column, std::string_view text) {
  std::string p = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') p += '\\';
    p += c;
  }
  p += '%';
  return std::string(column) + " like " + dw_literal(p) + " escape '\\'";
}

std::string dw_equals(std::string_view column, std::string_view text) {
  return std::string(column) + " = " + dw_literal(text);
}

}  // namespace forms

