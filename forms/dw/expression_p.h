#pragma once
// Inside the expression code: the tokens, the node list an expression compiles to, and the steps
// from its text to its value (reading and parsing, the type check, evaluation helpers).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/datetime.h"
#include "forms/dw/expression.h"

namespace forms {

namespace dw_expr {

using xk = dw_xv::kind;

// ---- Tokens -------------------------------------------------------------------------------------

enum class tk { end, number, string, ident, lparen, rparen, comma, plus, minus, star, slash, caret, eq, ne, lt, gt, le, ge };

struct token {
  tk t = tk::end;
  std::string text;  // identifier (as written), string contents, number text
  std::size_t pos = 0;
};

// ---- Nodes --------------------------------------------------------------------------------------

enum class op : std::uint8_t {
  lit, col, comp, neg, not_, add, sub, mul, div, pow, eq, ne, lt, gt, le, ge, and_, or_,
  like, notlike, in, notin, isnull, isnotnull, call, agg
};

enum class fn : std::uint8_t {
  if_, isnull, getrow, currentrow, rowcount, rgb, upper, lower, trim, ltrim, rtrim, len, left, right, mid, pos,
  string, number, dec, integer, long_, abs, round, truncate, int_, mod, today, now, date, datetime, year, month,
  day, daysafter, relativedate, fill, space, page, pagecount,
  sum, count, avg, max, min
};

struct fn_info {
  const char* name;
  fn f;
  int min_args, max_args;
  bool aggregate;
};

inline constexpr fn_info functions[] = {
    {"if", fn::if_, 3, 3, false},         {"isnull", fn::isnull, 1, 1, false},
    {"getrow", fn::getrow, 0, 0, false},  {"currentrow", fn::currentrow, 0, 0, false},
    {"rowcount", fn::rowcount, 0, 0, false}, {"rgb", fn::rgb, 3, 3, false},
    {"upper", fn::upper, 1, 1, false},    {"lower", fn::lower, 1, 1, false},
    {"trim", fn::trim, 1, 1, false},      {"lefttrim", fn::ltrim, 1, 1, false},
    {"righttrim", fn::rtrim, 1, 1, false}, {"len", fn::len, 1, 1, false},
    {"left", fn::left, 2, 2, false},      {"right", fn::right, 2, 2, false},
    {"mid", fn::mid, 2, 3, false},        {"pos", fn::pos, 2, 3, false},
    {"string", fn::string, 1, 2, false},  {"number", fn::number, 1, 1, false},
    {"dec", fn::dec, 1, 1, false},        {"integer", fn::integer, 1, 1, false},
    {"long", fn::long_, 1, 1, false},     {"abs", fn::abs, 1, 1, false},
    {"round", fn::round, 2, 2, false},    {"truncate", fn::truncate, 2, 2, false},
    {"int", fn::int_, 1, 1, false},       {"mod", fn::mod, 2, 2, false},
    {"today", fn::today, 0, 0, false},    {"now", fn::now, 0, 0, false},
    {"date", fn::date, 1, 3, false},      {"datetime", fn::datetime, 1, 2, false},
    {"year", fn::year, 1, 1, false},      {"month", fn::month, 1, 1, false},
    {"day", fn::day, 1, 1, false},        {"daysafter", fn::daysafter, 2, 2, false},
    {"relativedate", fn::relativedate, 2, 2, false}, {"fill", fn::fill, 2, 2, false},
    {"space", fn::space, 1, 1, false},    {"page", fn::page, 0, 0, false},
    {"pagecount", fn::pagecount, 0, 0, false},
    {"sum", fn::sum, 1, 1, true},         {"count", fn::count, 1, 1, true},
    {"avg", fn::avg, 1, 1, true},         {"max", fn::max, 1, 1, true},
    {"min", fn::min, 1, 1, true},
};

struct node {
  op o = op::lit;
  fn f = fn::if_;
  int a = -1, b = -1;        // operands
  int first = 0, count = 0;  // call arguments / in-list in args
  int index = -1;            // column or computed index
  int escape = -1;           // like: escape byte, -1 none
  std::size_t pos = 0;       // where it starts in the text (0-based), for messages
  dw_xv::kind xk = dw_xv::kind::null;  // the kind the type check found (null: any)
  dw_xv lit;                 // literal (text in owned)
  std::string owned;
  mutable std::string scratch;
  mutable std::uint64_t cache_version = ~0ULL;
  mutable long cache_rows = -1;
  mutable dw_xv cache;
  mutable std::string cache_text;
};

// Date-times as microseconds since day 0, as evaluation compares and adds them.
constexpr long long us_per_day = 86400LL * 1000000LL;
long long datetime_us(const datetime& d);
forms::time time_of_us(long long us);
datetime datetime_of_us(long long us);

}  // namespace dw_expr

struct dw_expression::impl {
  std::vector<dw_expr::node> nodes;
  std::vector<int> args;
  int root = -1;
  mutable dw_xv result;
  mutable int depth = 0;

  void eval(const dw_expr_env& env, int n, long row, dw_xv& out) const;
};

namespace dw_expr {

// The text as tokens; false with err on a character or literal that is none.
bool lex(std::string_view s, const dw_expr_env& env, std::vector<token>& out, std::string& err);
// The tokens as the node list of im; false with err.
bool parse(std::vector<token> toks, const dw_expr_env& env, dw_expression::impl& im, std::string& err);
// Each node's kind from its operands'; false with err on text compared with a number and the like.
bool check_types(dw_expression::impl& im, const dw_expr_env& env, std::string& err);

bool truthy(const dw_xv& v);
int cmp3(const dw_xv& a, const dw_xv& b);

}  // namespace dw_expr

}  // namespace forms
