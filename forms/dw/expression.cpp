#include "forms/dw/expression.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "forms/dw/format.h"
#include "forms/dw/util.h"

namespace forms {

// ---- Values -------------------------------------------------------------------------------------

namespace {
constexpr long long us_per_day = 86400LL * 1000000LL;

long long datetime_us(const datetime& d) { return d.date().day_number() * us_per_day + d.time().microseconds_of_day(); }
forms::time time_of_us(long long us) {
  return forms::time(int(us / 3600000000LL), int(us / 60000000LL % 60), int(us / 1000000 % 60), int(us % 1000000));
}
datetime datetime_of_us(long long us) {
  long long day = us >= 0 ? us / us_per_day : -((-us + us_per_day - 1) / us_per_day);
  return datetime(date::from_day_number(static_cast<long>(day)), time_of_us(us - day * us_per_day));
}
}  // namespace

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

// ---- Lexer --------------------------------------------------------------------------------------

namespace {

enum class tk { end, number, string, ident, lparen, rparen, comma, plus, minus, star, slash, caret, eq, ne, lt, gt, le, ge };

struct token {
  tk t = tk::end;
  std::string text;  // identifier (as written), string contents, number text
  std::size_t pos = 0;
};

bool ident_start(unsigned char c) { return std::isalpha(c) || c == '_' || c == '#' || c == '$' || c >= 0x80; }
bool ident_char(unsigned char c) { return std::isalnum(c) || c == '_' || c == '#' || c == '$' || c == '-' || c >= 0x80; }

// Whether a text names a column or computed field of the object.
bool names_something(const dw_expr_env& env, std::string_view n) {
  return env.column_index(n) >= 0 || env.computed_index(n) >= 0;
}

bool lex(std::string_view s, const dw_expr_env& env, std::vector<token>& out, std::string& err) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    token t;
    t.pos = i;
    if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      std::size_t j = i;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
      t.t = tk::number;
      t.text = std::string(s.substr(i, j - i));
      i = j;
    } else if (c == '\'' || c == '"') {
      char q = static_cast<char>(c);
      std::size_t j = i + 1;
      bool closed = false;
      while (j < s.size()) {
        char d = s[j];
        if (d == '~' && j + 1 < s.size()) {
          char e = s[j + 1];
          switch (e) {
            case 't': t.text += '\t'; break;
            case 'n': t.text += '\n'; break;
            case 'r': t.text += '\r'; break;
            default: t.text += e;
          }
          j += 2;
          continue;
        }
        if (d == q) {
          closed = true;
          ++j;
          break;
        }
        t.text += d;
        ++j;
      }
      if (!closed) {
        err = "unterminated string at position " + std::to_string(i + 1);
        return false;
      }
      t.t = tk::string;
      i = j;
    } else if (ident_start(c)) {
      std::size_t j = i;
      while (j < s.size() && ident_char(static_cast<unsigned char>(s[j]))) ++j;
      // A hyphen belongs to a name only when the object has a name that long: "qty-1" is qty
      // minus 1 unless there is a column "qty-1"; the longest such name is taken.
      if (s.substr(i, j - i).find('-') != std::string_view::npos && !names_something(env, s.substr(i, j - i))) {
        std::size_t cut = s.find('-', i);
        for (std::size_t k = j; k > i; --k)
          if (s[k - 1] == '-' && names_something(env, s.substr(i, k - 1 - i))) {
            cut = k - 1;
            break;
          }
        j = cut;
      }
      t.t = tk::ident;
      t.text = std::string(s.substr(i, j - i));
      i = j;
    } else {
      ++i;
      switch (c) {
        case '(': t.t = tk::lparen; break;
        case ')': t.t = tk::rparen; break;
        case ',': t.t = tk::comma; break;
        case '+': t.t = tk::plus; break;
        case '-': t.t = tk::minus; break;
        case '*': t.t = tk::star; break;
        case '/': t.t = tk::slash; break;
        case '^': t.t = tk::caret; break;
        case '=': t.t = tk::eq; break;
        case '!':
          if (i < s.size() && s[i] == '=') {
            ++i;
            t.t = tk::ne;
            break;
          }
          err = "unexpected '!' at position " + std::to_string(i);
          return false;
        case '<':
          if (i < s.size() && s[i] == '>') {
            ++i;
            t.t = tk::ne;
          } else if (i < s.size() && s[i] == '=') {
            ++i;
            t.t = tk::le;
          } else {
            t.t = tk::lt;
          }
          break;
        case '>':
          if (i < s.size() && s[i] == '=') {
            ++i;
            t.t = tk::ge;
          } else {
            t.t = tk::gt;
          }
          break;
        default:
          err = std::string("unexpected character '") + static_cast<char>(c) + "' at position " + std::to_string(i);
          return false;
      }
    }
    out.push_back(std::move(t));
  }
  token e;
  e.t = tk::end;
  e.pos = s.size();
  out.push_back(e);
  return true;
}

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

const fn_info functions[] = {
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

}  // namespace

struct dw_expression::impl {
  std::vector<node> nodes;
  std::vector<int> args;
  int root = -1;
  mutable dw_xv result;
  mutable int depth = 0;

  void eval(const dw_expr_env& env, int n, long row, dw_xv& out) const;
};

// ---- Parser -------------------------------------------------------------------------------------

namespace {

class parser {
 public:
  parser(std::vector<token> toks, const dw_expr_env& env, dw_expression::impl& im)
      : t_(std::move(toks)), env_(env), im_(im) {}

  bool run(std::string& err) {
    int r = expr();
    if (r < 0) {
      err = err_;
      return false;
    }
    if (peek().t != tk::end) {
      err = "unexpected '" + describe(peek()) + "' at position " + std::to_string(peek().pos + 1);
      return false;
    }
    im_.root = r;
    return true;
  }

 private:
  std::vector<token> t_;
  std::size_t i_ = 0;
  const dw_expr_env& env_;
  dw_expression::impl& im_;
  std::string err_;

  const token& peek(std::size_t k = 0) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
  bool kw(const char* w, std::size_t k = 0) const { return peek(k).t == tk::ident && dwu::iequal(peek(k).text, w); }
  static std::string describe(const token& t) { return t.t == tk::end ? "end of expression" : t.text.empty() ? "symbol" : t.text; }
  int fail(const std::string& e) {
    if (err_.empty()) err_ = e;
    return -1;
  }
  int add(node n) {
    im_.nodes.push_back(std::move(n));
    return static_cast<int>(im_.nodes.size()) - 1;
  }
  int binary(op o, int a, int b, std::size_t at) {
    if (a < 0 || b < 0) return -1;
    node n;
    n.o = o;
    n.pos = at;
    n.a = a;
    n.b = b;
    return add(std::move(n));
  }

  int expr() { return or_(); }
  int or_() {
    int l = and_();
    while (l >= 0 && kw("or")) {
      const std::size_t at = peek().pos;
      ++i_;
      l = binary(op::or_, l, and_(), at);
    }
    return l;
  }
  int and_() {
    int l = not_();
    while (l >= 0 && kw("and")) {
      const std::size_t at = peek().pos;
      ++i_;
      l = binary(op::and_, l, not_(), at);
    }
    return l;
  }
  int not_() {
    if (kw("not")) {
      const std::size_t at = peek().pos;
      ++i_;
      int a = not_();
      if (a < 0) return -1;
      node n;
      n.o = op::not_;
      n.pos = at;
      n.a = a;
      return add(std::move(n));
    }
    return cmp();
  }
  int cmp() {
    int l = addsub();
    while (l >= 0) {
      tk t = peek().t;
      const std::size_t at = peek().pos;
      op o;
      if (t == tk::eq) o = op::eq;
      else if (t == tk::ne) o = op::ne;
      else if (t == tk::lt) o = op::lt;
      else if (t == tk::gt) o = op::gt;
      else if (t == tk::le) o = op::le;
      else if (t == tk::ge) o = op::ge;
      else if (kw("like")) o = op::like;
      else if (kw("not") && (kw("like", 1) || kw("in", 1))) {
        ++i_;
        o = kw("like") ? op::notlike : op::notin;
      } else if (kw("in")) o = op::in;
      else if (kw("is")) {
        ++i_;
        bool neg = false;
        if (kw("not")) {
          neg = true;
          ++i_;
        }
        if (!kw("null")) return fail("'null' expected after 'is' at position " + std::to_string(peek().pos + 1));
        ++i_;
        node n;
        n.o = neg ? op::isnotnull : op::isnull;
        n.a = l;
        n.pos = at;
        l = add(std::move(n));
        continue;
      } else break;
      ++i_;
      if (o == op::in || o == op::notin) {
        if (peek().t != tk::lparen) return fail("'(' expected after 'in'");
        ++i_;
        std::vector<int> items;
        while (true) {
          int e = addsub();
          if (e < 0) return -1;
          items.push_back(e);
          if (peek().t == tk::comma) {
            ++i_;
            continue;
          }
          if (peek().t == tk::rparen) {
            ++i_;
            break;
          }
          return fail("',' or ')' expected in the 'in' list at position " + std::to_string(peek().pos + 1));
        }
        node n;
        n.o = o;
        n.a = l;
        n.pos = at;
        n.first = static_cast<int>(im_.args.size());
        n.count = static_cast<int>(items.size());
        im_.args.insert(im_.args.end(), items.begin(), items.end());
        l = add(std::move(n));
        continue;
      }
      int r = addsub();
      if (r < 0) return -1;
      l = binary(o, l, r, at);
      if ((o == op::like || o == op::notlike) && kw("escape")) {
        ++i_;
        if (peek().t != tk::string || peek().text.size() != 1) return fail("one character expected after 'escape'");
        im_.nodes[static_cast<std::size_t>(l)].escape = static_cast<unsigned char>(peek().text[0]);
        ++i_;
      }
    }
    return l;
  }
  int addsub() {
    int l = muldiv();
    while (l >= 0 && (peek().t == tk::plus || peek().t == tk::minus)) {
      op o = peek().t == tk::plus ? op::add : op::sub;
      const std::size_t at = peek().pos;
      ++i_;
      l = binary(o, l, muldiv(), at);
    }
    return l;
  }
  int muldiv() {
    int l = unary();
    while (l >= 0 && (peek().t == tk::star || peek().t == tk::slash)) {
      op o = peek().t == tk::star ? op::mul : op::div;
      const std::size_t at = peek().pos;
      ++i_;
      l = binary(o, l, unary(), at);
    }
    return l;
  }
  int unary() {
    if (peek().t == tk::minus) {
      const std::size_t at = peek().pos;
      ++i_;
      int a = unary();
      if (a < 0) return -1;
      node n;
      n.o = op::neg;
      n.pos = at;
      n.a = a;
      return add(std::move(n));
    }
    if (peek().t == tk::plus) {
      ++i_;
      return unary();
    }
    int l = primary();
    if (l >= 0 && peek().t == tk::caret) {
      const std::size_t at = peek().pos;
      ++i_;
      l = binary(op::pow, l, unary(), at);
    }
    return l;
  }
  int primary() {
    const token& t = peek();
    switch (t.t) {
      case tk::number: {
        auto d = decimal::parse(t.text);
        if (!d) return fail("not a number: " + t.text);
        ++i_;
        node n;
        n.pos = t.pos;
        n.lit.k = dw_xv::kind::number;
        n.lit.n = *d;
        return add(std::move(n));
      }
      case tk::string: {
        node n;
        n.pos = t.pos;
        n.lit.k = dw_xv::kind::string;
        n.owned = t.text;
        ++i_;
        return add(std::move(n));
      }
      case tk::lparen: {
        ++i_;
        int e = expr();
        if (e < 0) return -1;
        if (peek().t != tk::rparen) return fail("')' expected at position " + std::to_string(peek().pos + 1));
        ++i_;
        return e;
      }
      case tk::ident: return name();
      default:
        return fail("unexpected " + describe(t) + " at position " + std::to_string(t.pos + 1));
    }
  }
  int name() {
    token t = peek();
    ++i_;
    if (peek().t == tk::lparen) return call(t);
    if (dwu::iequal(t.text, "true") || dwu::iequal(t.text, "false")) {
      node n;
      n.pos = t.pos;
      n.lit.k = dw_xv::kind::boolean;
      n.lit.b = dwu::iequal(t.text, "true");
      return add(std::move(n));
    }
    node n;
    n.pos = t.pos;
    if (dwu::iequal(t.text, "null")) return add(std::move(n));
    if (t.text.size() > 1 && t.text[0] == '#') {
      int k = 0;
      try {
        k = std::stoi(t.text.substr(1));
      } catch (...) {
        k = 0;
      }
      if (k < 1 || k > env_.column_count()) return fail("no column " + t.text);
      n.o = op::col;
      n.index = k - 1;
      return add(std::move(n));
    }
    int c = env_.column_index(t.text);
    if (c >= 0) {
      n.o = op::col;
      n.index = c;
      return add(std::move(n));
    }
    c = env_.computed_index(t.text);
    if (c >= 0) {
      n.o = op::comp;
      n.index = c;
      return add(std::move(n));
    }
    return fail("unknown column '" + t.text + "'");
  }
  int call(const token& name) {
    const fn_info* info = nullptr;
    for (const auto& f : functions)
      if (dwu::iequal(f.name, name.text)) info = &f;
    if (!info) return fail("unknown function '" + name.text + "'");
    ++i_;  // (
    std::vector<int> items;
    if (peek().t != tk::rparen) {
      while (true) {
        int e = expr();
        if (e < 0) return -1;
        items.push_back(e);
        if (info->aggregate && kw("for")) {
          ++i_;
          if (!kw("all")) return fail("only 'for all' is supported in " + name.text + "()");
          ++i_;
        }
        if (peek().t == tk::comma) {
          ++i_;
          continue;
        }
        break;
      }
    }
    if (peek().t != tk::rparen) return fail("')' expected at position " + std::to_string(peek().pos + 1));
    ++i_;
    int nargs = static_cast<int>(items.size());
    if (nargs < info->min_args || nargs > info->max_args)
      return fail("wrong number of arguments for " + name.text + "()");
    node n;
    n.pos = name.pos;
    n.o = info->aggregate ? op::agg : op::call;
    n.f = info->f;
    n.first = static_cast<int>(im_.args.size());
    n.count = nargs;
    im_.args.insert(im_.args.end(), items.begin(), items.end());
    return add(std::move(n));
  }
};

// ---- Type check ---------------------------------------------------------------------------------
// Each node's kind follows from its operands' (null: not known before evaluation, which passes
// everywhere). Nodes come after their operands, so one pass in order sees every operand checked.

using xk = dw_xv::kind;

const char* kind_name(xk k) {
  switch (k) {
    case xk::boolean: return "a boolean";
    case xk::number: return "a number";
    case xk::string: return "text";
    case xk::date: return "a date";
    case xk::datetime: return "a date-time";
    case xk::time: return "a time";
    default: return "a value";
  }
}

bool temporal(xk k) { return k == xk::date || k == xk::datetime; }

// Whether two kinds can be compared (or stand for each other, as the branches of IF()).
bool comparable(xk a, xk b) {
  if (a == xk::null || b == xk::null || a == b) return true;
  return temporal(a) && temporal(b);
}

class type_checker {
 public:
  type_checker(dw_expression::impl& im, const dw_expr_env& env) : im_(im), env_(env) {}

  bool run(std::string& err) {
    for (auto& n : im_.nodes)
      if (!check(n)) {
        err = err_;
        return false;
      }
    return true;
  }

 private:
  dw_expression::impl& im_;
  const dw_expr_env& env_;
  std::string err_;

  xk kind(int n) const { return im_.nodes[static_cast<std::size_t>(n)].xk; }
  xk arg(const node& n, int k) const { return kind(im_.args[static_cast<std::size_t>(n.first + k)]); }
  bool fail(const node& n, const std::string& text) {
    err_ = text + " at position " + std::to_string(n.pos + 1);
    return false;
  }
  // An operand that must be one of the kinds (or is not known).
  bool want(const node& n, xk got, std::initializer_list<xk> allowed, const std::string& what) {
    if (got == xk::null) return true;
    for (xk k : allowed)
      if (k == got) return true;
    return fail(n, what + " takes " + kind_name(*allowed.begin()) + ", not " + kind_name(got));
  }
  bool text_arg(const node& n, int k, const char* f) { return want(n, arg(n, k), {xk::string}, std::string(f) + "()"); }
  bool number_arg(const node& n, int k, const char* f) { return want(n, arg(n, k), {xk::number}, std::string(f) + "()"); }
  bool date_arg(const node& n, int k, const char* f) {
    return want(n, arg(n, k), {xk::date, xk::datetime, xk::string}, std::string(f) + "()");
  }
  bool numbers(const node& n, const char* what) {
    for (xk k : {kind(n.a), kind(n.b)})
      if (k != xk::null && k != xk::number) return fail(n, std::string(kind_name(k)) + " in " + what);
    return true;
  }

  bool check(node& n) {
    switch (n.o) {
      case op::lit: n.xk = n.lit.k; return true;
      case op::col: n.xk = env_.column_kind(n.index); return true;
      case op::comp: n.xk = env_.computed_kind(n.index); return true;
      case op::neg: n.xk = xk::number; return want(n, kind(n.a), {xk::number}, "a minus sign");
      case op::not_: n.xk = xk::boolean; return want(n, kind(n.a), {xk::boolean, xk::number}, "not");
      case op::and_:
      case op::or_: {
        n.xk = xk::boolean;
        const char* w = n.o == op::and_ ? "and" : "or";
        return want(n, kind(n.a), {xk::boolean, xk::number}, w) && want(n, kind(n.b), {xk::boolean, xk::number}, w);
      }
      case op::add: {
        const xk a = kind(n.a), b = kind(n.b);
        if (a == xk::string || b == xk::string) {
          const xk other = a == xk::string ? b : a;
          if (other != xk::string && other != xk::null) return fail(n, std::string("text plus ") + kind_name(other));
          n.xk = xk::string;
          return true;
        }
        n.xk = a == xk::null && b == xk::null ? xk::null : xk::number;
        return numbers(n, "a sum");
      }
      case op::sub: n.xk = xk::number; return numbers(n, "a subtraction");
      case op::mul: n.xk = xk::number; return numbers(n, "a product");
      case op::div: n.xk = xk::number; return numbers(n, "a quotient");
      case op::pow: n.xk = xk::number; return numbers(n, "a power");
      case op::eq:
      case op::ne:
      case op::lt:
      case op::gt:
      case op::le:
      case op::ge:
        n.xk = xk::boolean;
        if (!comparable(kind(n.a), kind(n.b)))
          return fail(n, std::string(kind_name(kind(n.a))) + " compared with " + kind_name(kind(n.b)));
        return true;
      case op::like:
      case op::notlike: n.xk = xk::boolean; return want(n, kind(n.a), {xk::string}, "like") && want(n, kind(n.b), {xk::string}, "like");
      case op::in:
      case op::notin:
        n.xk = xk::boolean;
        for (int k = 0; k < n.count; ++k)
          if (!comparable(kind(n.a), arg(n, k)))
            return fail(n, std::string(kind_name(kind(n.a))) + " compared with " + kind_name(arg(n, k)));
        return true;
      case op::isnull:
      case op::isnotnull: n.xk = xk::boolean; return true;
      case op::agg:
        switch (n.f) {
          case fn::sum: n.xk = xk::number; return number_arg(n, 0, "sum");
          case fn::avg: n.xk = xk::number; return number_arg(n, 0, "avg");
          case fn::count: n.xk = xk::number; return true;
          default: n.xk = arg(n, 0); return true;
        }
      case op::call: break;
    }
    switch (n.f) {
      case fn::if_: {
        const xk a = arg(n, 1), b = arg(n, 2);
        if (!comparable(a, b)) return fail(n, std::string("IF() gives ") + kind_name(a) + " or " + kind_name(b));
        n.xk = a == xk::null ? b : a;
        return want(n, arg(n, 0), {xk::boolean, xk::number}, "the condition of IF()");
      }
      case fn::isnull: n.xk = xk::boolean; return true;
      case fn::getrow:
      case fn::currentrow:
      case fn::rowcount:
      case fn::page:
      case fn::pagecount: n.xk = xk::number; return true;
      case fn::rgb: n.xk = xk::number; return number_arg(n, 0, "RGB") && number_arg(n, 1, "RGB") && number_arg(n, 2, "RGB");
      case fn::upper: n.xk = xk::string; return text_arg(n, 0, "upper");
      case fn::lower: n.xk = xk::string; return text_arg(n, 0, "lower");
      case fn::trim:
      case fn::ltrim:
      case fn::rtrim: n.xk = xk::string; return text_arg(n, 0, "trim");
      case fn::len: n.xk = xk::number; return text_arg(n, 0, "len");
      case fn::left:
      case fn::right:
      case fn::mid:
        n.xk = xk::string;
        return text_arg(n, 0, "left, right or mid") && number_arg(n, 1, "left, right or mid") &&
               (n.count < 3 || number_arg(n, 2, "mid"));
      case fn::pos: n.xk = xk::number; return text_arg(n, 0, "pos") && text_arg(n, 1, "pos") && (n.count < 3 || number_arg(n, 2, "pos"));
      case fn::fill: n.xk = xk::string; return text_arg(n, 0, "fill") && number_arg(n, 1, "fill");
      case fn::space: n.xk = xk::string; return number_arg(n, 0, "space");
      case fn::string: n.xk = xk::string; return n.count < 2 || text_arg(n, 1, "string");
      case fn::number:
      case fn::dec:
      case fn::integer:
      case fn::long_:
      case fn::int_: n.xk = xk::number; return want(n, arg(n, 0), {xk::number, xk::string, xk::boolean}, "a number conversion");
      case fn::abs: n.xk = xk::number; return number_arg(n, 0, "abs");
      case fn::round:
      case fn::truncate:
      case fn::mod: n.xk = xk::number; return number_arg(n, 0, "round, truncate or mod") && number_arg(n, 1, "round, truncate or mod");
      case fn::today: n.xk = xk::date; return true;
      case fn::now: n.xk = xk::time; return true;
      case fn::date:
        n.xk = xk::date;
        if (n.count == 3) return number_arg(n, 0, "date") && number_arg(n, 1, "date") && number_arg(n, 2, "date");
        if (n.count != 1) return fail(n, "date() takes one or three arguments");
        return date_arg(n, 0, "date");
      case fn::datetime:
        n.xk = xk::datetime;
        return date_arg(n, 0, "datetime") && (n.count < 2 || want(n, arg(n, 1), {xk::time, xk::string}, "datetime()"));
      case fn::year:
      case fn::month:
      case fn::day: n.xk = xk::number; return date_arg(n, 0, "year, month or day");
      case fn::daysafter: n.xk = xk::number; return date_arg(n, 0, "daysafter") && date_arg(n, 1, "daysafter");
      case fn::relativedate: n.xk = xk::date; return date_arg(n, 0, "relativedate") && number_arg(n, 1, "relativedate");
      default: return true;
    }
  }
};

// ---- Helpers for evaluation ----------------------------------------------------------------------

std::size_t u8len(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;
}

// Pattern match on characters: % any run, _ one character, esc makes the next character literal.
bool like_match(std::string_view s, std::string_view p, int esc) {
  std::size_t si = 0, pi = 0;
  std::size_t star_p = std::string_view::npos, star_s = 0;
  while (si < s.size()) {
    if (pi < p.size()) {
      unsigned char pc = static_cast<unsigned char>(p[pi]);
      if (esc >= 0 && pc == esc && pi + 1 < p.size()) {
        std::size_t l = u8len(static_cast<unsigned char>(p[pi + 1]));
        std::size_t sl = u8len(static_cast<unsigned char>(s[si]));
        if (l == sl && p.substr(pi + 1, l) == s.substr(si, sl)) {
          pi += 1 + l;
          si += sl;
          continue;
        }
      } else if (pc == '%') {
        star_p = ++pi;
        star_s = si;
        continue;
      } else if (pc == '_') {
        ++pi;
        si += u8len(static_cast<unsigned char>(s[si]));
        continue;
      } else {
        std::size_t l = u8len(pc);
        std::size_t sl = u8len(static_cast<unsigned char>(s[si]));
        if (l == sl && p.substr(pi, l) == s.substr(si, sl)) {
          pi += l;
          si += sl;
          continue;
        }
      }
    }
    if (star_p == std::string_view::npos) return false;
    star_s += u8len(static_cast<unsigned char>(s[star_s]));
    si = star_s;
    pi = star_p;
  }
  while (pi < p.size() && p[pi] == '%') ++pi;
  return pi == p.size();
}

void set_bool(dw_xv& out, bool b) {
  out.k = dw_xv::kind::boolean;
  out.b = b;
}
void set_num(dw_xv& out, const decimal& d) {
  out.k = dw_xv::kind::number;
  out.n = d;
}
void set_str(dw_xv& out, std::string_view s) {
  out.k = dw_xv::kind::string;
  out.s = s;
}

bool truthy(const dw_xv& v) {
  if (v.k == dw_xv::kind::boolean) return v.b;
  if (v.k == dw_xv::kind::number) return !v.n.is_zero();
  return false;
}

// Text form of a value for concatenation and string().
void text_of(const dw_xv& v, std::string& buf) {
  switch (v.k) {
    case dw_xv::kind::null: buf.clear(); break;
    case dw_xv::kind::boolean: buf = v.b ? "true" : "false"; break;
    case dw_xv::kind::number: buf = v.n.to_string(); break;
    case dw_xv::kind::string: buf.assign(v.s); break;
    case dw_xv::kind::date:
    case dw_xv::kind::datetime:
    case dw_xv::kind::time: buf = v.to_value().as_string(); break;
  }
}

std::optional<decimal> num_of(const dw_xv& v) {
  if (v.k == dw_xv::kind::number) return v.n;
  if (v.k == dw_xv::kind::string) return decimal::parse(v.s);
  if (v.k == dw_xv::kind::boolean) return decimal(v.b ? 1 : 0);
  return std::nullopt;
}

bool is_temporal(dw_xv::kind k) { return k == dw_xv::kind::date || k == dw_xv::kind::datetime; }
long long as_us(const dw_xv& v) { return v.k == dw_xv::kind::date ? v.t * us_per_day : v.t; }

// -1/0/1, or 2 when not comparable (null).
int cmp3(const dw_xv& a, const dw_xv& b) {
  if (a.is_null() || b.is_null()) return 2;
  if (a.k == dw_xv::kind::number && b.k == dw_xv::kind::number) {
    auto c = a.n <=> b.n;
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (a.k == dw_xv::kind::string && b.k == dw_xv::kind::string) {
    int c = a.s.compare(b.s);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (is_temporal(a.k) && is_temporal(b.k)) {
    long long x = as_us(a), y = as_us(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.k == b.k) {
    long long x = a.k == dw_xv::kind::boolean ? a.b : a.t, y = b.k == dw_xv::kind::boolean ? b.b : b.t;
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.k == dw_xv::kind::number || b.k == dw_xv::kind::number) {
    auto x = num_of(a), y = num_of(b);
    if (x && y) {
      auto c = *x <=> *y;
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
  std::string x, y;
  text_of(a, x);
  text_of(b, y);
  int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::optional<date> date_of(const dw_xv& v) {
  if (v.k == dw_xv::kind::date) return date::from_day_number(static_cast<long>(v.t));
  if (v.k == dw_xv::kind::datetime) return datetime_of_us(v.t).date();
  if (v.k == dw_xv::kind::string) {
    if (auto d = date::parse(v.s)) return d;
    if (auto dt = datetime::parse(v.s)) return dt->date();
  }
  return std::nullopt;
}

// x ^ y: exact for a whole exponent up to 64 (by squaring), else in floating point; null where
// there is no real result (a negative base with a fractional exponent, 0 to a negative power) or
// the result is out of range.
void power(const decimal& x, const decimal& y, dw_xv& out) {
  const decimal whole = y.trunc(0);
  if (whole == y && whole <= decimal(64) && whole >= decimal(-64)) {
    long long e = whole.to_long_long();
    const bool neg = e < 0;
    if (neg) e = -e;
    decimal r(1), b = x;
    try {
      while (e > 0) {
        if (e & 1) r = r * b;
        e >>= 1;
        if (e > 0) b = b * b;
      }
    } catch (const std::exception&) {
      return;  // beyond the decimal range
    }
    if (neg) {
      if (r.is_zero()) return;
      r = decimal(1) / r;
    }
    return set_num(out, r);
  }
  const double v = std::pow(x.to_double(), y.to_double());
  if (!std::isfinite(v) || std::fabs(v) >= 1e27) return;
  set_num(out, decimal::from_double(v));
}

}  // namespace

void dw_expression::impl::eval(const dw_expr_env& env, int ni, long row, dw_xv& out) const {
  const node& n = nodes[static_cast<std::size_t>(ni)];
  out = dw_xv{};
  switch (n.o) {
    case op::lit:
      out = n.lit;
      if (out.k == dw_xv::kind::string) out.s = n.owned;
      return;
    case op::col:
      if (row < 1 || row > env.eval_row_count()) return;
      env.cell(row, n.index, out);
      return;
    case op::comp:
      if (depth > 32) return;  // a computed field that refers to itself
      ++depth;
      env.computed(row, n.index, out);
      --depth;
      return;
    case op::neg: {
      dw_xv a;
      eval(env, n.a, row, a);
      if (auto d = num_of(a)) set_num(out, -*d);
      return;
    }
    case op::not_: {
      dw_xv a;
      eval(env, n.a, row, a);
      if (a.is_null()) return;
      set_bool(out, !truthy(a));
      return;
    }
    case op::and_: {
      dw_xv a;
      eval(env, n.a, row, a);
      if (!a.is_null() && !truthy(a)) return set_bool(out, false);
      dw_xv b;
      eval(env, n.b, row, b);
      if (!b.is_null() && !truthy(b)) return set_bool(out, false);
      if (a.is_null() || b.is_null()) return;
      return set_bool(out, true);
    }
    case op::or_: {
      dw_xv a;
      eval(env, n.a, row, a);
      if (truthy(a)) return set_bool(out, true);
      dw_xv b;
      eval(env, n.b, row, b);
      if (truthy(b)) return set_bool(out, true);
      if (a.is_null() || b.is_null()) return;
      return set_bool(out, false);
    }
    case op::add:
    case op::sub:
    case op::mul:
    case op::div:
    case op::pow: {
      dw_xv a, b;
      eval(env, n.a, row, a);
      eval(env, n.b, row, b);
      if (a.is_null() || b.is_null()) return;
      if (n.o == op::add && (a.k == dw_xv::kind::string || b.k == dw_xv::kind::string)) {
        // Text joined with text, built in this node's buffer (the operands live in the children's).
        std::string& buf = n.scratch;
        buf.clear();
        if (a.k == dw_xv::kind::string) buf.append(a.s);
        else {
          std::string t;
          text_of(a, t);
          buf += t;
        }
        if (b.k == dw_xv::kind::string) buf.append(b.s);
        else {
          std::string t;
          text_of(b, t);
          buf += t;
        }
        return set_str(out, buf);
      }
      auto x = num_of(a), y = num_of(b);
      if (!x || !y) return;
      switch (n.o) {
        case op::add: return set_num(out, *x + *y);
        case op::sub: return set_num(out, *x - *y);
        case op::mul: return set_num(out, *x * *y);
        case op::div:
          if (y->is_zero()) return;
          return set_num(out, *x / *y);
        default: return power(*x, *y, out);
      }
    }
    case op::eq:
    case op::ne:
    case op::lt:
    case op::gt:
    case op::le:
    case op::ge: {
      dw_xv a, b;
      eval(env, n.a, row, a);
      eval(env, n.b, row, b);
      int c = cmp3(a, b);
      if (c == 2) return;
      bool r = false;
      switch (n.o) {
        case op::eq: r = c == 0; break;
        case op::ne: r = c != 0; break;
        case op::lt: r = c < 0; break;
        case op::gt: r = c > 0; break;
        case op::le: r = c <= 0; break;
        default: r = c >= 0;
      }
      return set_bool(out, r);
    }
    case op::like:
    case op::notlike: {
      dw_xv a, b;
      eval(env, n.a, row, a);
      eval(env, n.b, row, b);
      if (a.is_null() || b.is_null()) return;
      std::string ta, tb;
      std::string_view sa = a.s, sb = b.s;
      if (a.k != dw_xv::kind::string) {
        text_of(a, ta);
        sa = ta;
      }
      if (b.k != dw_xv::kind::string) {
        text_of(b, tb);
        sb = tb;
      }
      bool m = like_match(sa, sb, n.escape);
      return set_bool(out, n.o == op::like ? m : !m);
    }
    case op::in:
    case op::notin: {
      dw_xv a;
      eval(env, n.a, row, a);
      if (a.is_null()) return;
      for (int k = 0; k < n.count; ++k) {
        dw_xv b;
        eval(env, args[static_cast<std::size_t>(n.first + k)], row, b);
        if (cmp3(a, b) == 0) return set_bool(out, n.o == op::in);
      }
      return set_bool(out, n.o != op::in);
    }
    case op::isnull:
    case op::isnotnull: {
      dw_xv a;
      eval(env, n.a, row, a);
      return set_bool(out, a.is_null() == (n.o == op::isnull));
    }
    case op::agg: {
      if (n.cache_version == env.data_version() && n.cache_rows == env.eval_row_count()) {
        out = n.cache;
        if (out.k == dw_xv::kind::string) out.s = n.cache_text;
        return;
      }
      int arg = args[static_cast<std::size_t>(n.first)];
      long rows = env.eval_row_count();
      decimal total;
      long counted = 0;
      dw_xv best;
      std::string best_text;
      for (long r = 1; r <= rows; ++r) {
        dw_xv v;
        eval(env, arg, r, v);
        if (v.is_null()) continue;
        ++counted;
        if (n.f == fn::sum || n.f == fn::avg) {
          if (auto d = num_of(v)) total += *d;
        } else if (n.f == fn::max || n.f == fn::min) {
          int c = best.is_null() ? 2 : cmp3(v, best);
          if (c == 2 || (n.f == fn::max ? c > 0 : c < 0)) {
            best = v;
            if (v.k == dw_xv::kind::string) {
              best_text.assign(v.s);
              best.s = best_text;
            }
          }
        }
      }
      dw_xv res;
      switch (n.f) {
        case fn::sum:
          if (counted) set_num(res, total);
          break;
        case fn::avg:
          if (counted) set_num(res, total / decimal(static_cast<long long>(counted)));
          break;
        case fn::count: set_num(res, decimal(static_cast<long long>(counted))); break;
        default: res = best;
      }
      n.cache = res;
      n.cache_text = best_text;
      if (n.cache.k == dw_xv::kind::string) n.cache.s = n.cache_text;
      n.cache_version = env.data_version();
      n.cache_rows = rows;
      out = n.cache;
      return;
    }
    case op::call: break;
  }
  // Function calls.
  auto A = [&](int k, dw_xv& v) { eval(env, args[static_cast<std::size_t>(n.first + k)], row, v); };
  switch (n.f) {
    case fn::if_: {
      dw_xv c;
      A(0, c);
      A(truthy(c) ? 1 : 2, out);
      return;
    }
    case fn::isnull: {
      dw_xv a;
      A(0, a);
      return set_bool(out, a.is_null());
    }
    case fn::getrow: return set_num(out, decimal(static_cast<long long>(row)));
    case fn::currentrow: return set_num(out, decimal(static_cast<long long>(env.eval_current_row())));
    case fn::rowcount: return set_num(out, decimal(static_cast<long long>(env.eval_row_count())));
    case fn::page: return set_num(out, decimal(static_cast<long long>(env.eval_page())));
    case fn::pagecount: return set_num(out, decimal(static_cast<long long>(env.eval_page_count())));
    case fn::rgb: {
      dw_xv r, g, b;
      A(0, r);
      A(1, g);
      A(2, b);
      auto x = num_of(r), y = num_of(g), z = num_of(b);
      if (!x || !y || !z) return;
      auto clamp = [](long long v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
      return set_num(out, decimal(clamp(x->to_long_long()) + clamp(y->to_long_long()) * 256 + clamp(z->to_long_long()) * 65536));
    }
    case fn::upper:
    case fn::lower:
    case fn::trim:
    case fn::ltrim:
    case fn::rtrim: {
      dw_xv a;
      A(0, a);
      if (a.is_null()) return;
      std::string& t = n.scratch;
      text_of(a, t);
      if (n.f == fn::upper)
        for (auto& c : t) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
      else if (n.f == fn::lower)
        for (auto& c : t) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
      else {
        std::size_t b = 0, e = t.size();
        if (n.f != fn::rtrim)
          while (b < e && t[b] == ' ') ++b;
        if (n.f != fn::ltrim)
          while (e > b && t[e - 1] == ' ') --e;
        t.erase(e);
        t.erase(0, b);
      }
      return set_str(out, t);
    }
    case fn::len: {
      dw_xv a;
      A(0, a);
      if (a.is_null()) return;
      if (a.k == dw_xv::kind::string) return set_num(out, decimal(static_cast<long long>(dwu::gbk_length(a.s))));
      std::string t;
      text_of(a, t);
      return set_num(out, decimal(static_cast<long long>(dwu::gbk_length(t))));
    }
    case fn::left:
    case fn::right:
    case fn::mid:
    case fn::fill: {
      dw_xv a, b, c;
      A(0, a);
      A(1, b);
      if (n.count > 2) A(2, c);
      auto k = num_of(b);
      if (a.is_null() || !k) return;
      std::string t;
      text_of(a, t);
      long kn = static_cast<long>(k->to_long_long());
      std::string r;
      if (n.f == fn::left) r = dwu::gbk_left(t, kn);
      else if (n.f == fn::right) r = dwu::gbk_right(t, kn);
      else if (n.f == fn::mid) {
        long len = -1;
        if (n.count > 2) {
          auto l = num_of(c);
          if (!l) return;
          len = static_cast<long>(l->to_long_long());
        }
        r = dwu::gbk_mid(t, kn, len);
      } else {
        if (!t.empty())
          while (static_cast<long>(r.size()) < kn) r += t;
        r = dwu::gbk_left(r, kn);
      }
      n.scratch.swap(r);
      return set_str(out, n.scratch);
    }
    case fn::space: {
      dw_xv a;
      A(0, a);
      auto k = num_of(a);
      if (!k) return;
      n.scratch.assign(static_cast<std::size_t>(std::max(0LL, k->to_long_long())), ' ');
      return set_str(out, n.scratch);
    }
    case fn::pos: {
      dw_xv a, b, c;
      A(0, a);
      A(1, b);
      long start = 1;
      if (n.count > 2) {
        A(2, c);
        auto k = num_of(c);
        if (!k) return;
        start = static_cast<long>(k->to_long_long());
      }
      if (a.is_null() || b.is_null()) return;
      std::string x, y;
      text_of(a, x);
      text_of(b, y);
      return set_num(out, decimal(static_cast<long long>(dwu::gbk_pos(x, y, start))));
    }
    case fn::string: {
      dw_xv a, m;
      A(0, a);
      if (a.is_null()) return;
      std::string r;
      if (n.count > 1) {
        A(1, m);
        if (m.is_null()) return;
        std::string mask;
        text_of(m, mask);
        r = dw_format(a.to_value(), mask);
      } else {
        text_of(a, r);
      }
      n.scratch.swap(r);
      return set_str(out, n.scratch);
    }
    case fn::number:
    case fn::dec: {
      dw_xv a;
      A(0, a);
      if (a.is_null()) return;
      if (a.k == dw_xv::kind::string) {
        if (n.f == fn::dec) {
          // The runtime's Dec(): "" (or blanks) is 0, text that is no number is null.
          if (auto d = to_dec(a.s)) return set_num(out, *d);
          return;
        }
        if (auto d = decimal::parse(a.s)) return set_num(out, *d);
        return set_num(out, decimal(0));
      }
      if (auto d = num_of(a)) set_num(out, *d);
      return;
    }
    case fn::integer:
    case fn::long_:
    case fn::int_: {
      dw_xv a;
      A(0, a);
      if (a.is_null()) return;
      if (a.k == dw_xv::kind::string) return set_num(out, decimal(to_long(a.s)));
      auto d = num_of(a);
      if (!d) return;
      if (n.f == fn::int_) {
        // Int(): the largest whole number not above the value.
        decimal t = d->trunc(0);
        if (t > *d) t = t - decimal(1);
        return set_num(out, t);
      }
      return set_num(out, d->trunc(0));
    }
    case fn::abs: {
      dw_xv a;
      A(0, a);
      auto d = num_of(a);
      if (!d) return;
      return set_num(out, d->sign() < 0 ? -*d : *d);
    }
    case fn::round:
    case fn::truncate:
    case fn::mod: {
      dw_xv a, b;
      A(0, a);
      A(1, b);
      auto x = num_of(a), y = num_of(b);
      if (!x || !y) return;
      if (n.f == fn::round) return set_num(out, x->round(static_cast<int>(y->to_long_long())));
      if (n.f == fn::truncate) return set_num(out, x->trunc(static_cast<int>(y->to_long_long())));
      if (y->is_zero()) return;
      return set_num(out, *x - (*x / *y).trunc(0) * *y);
    }
    case fn::today:
      out.k = dw_xv::kind::date;
      out.t = forms::today().day_number();
      return;
    case fn::now:
      out.k = dw_xv::kind::time;
      out.t = forms::now().time().microseconds_of_day();
      return;
    case fn::date: {
      dw_xv a;
      A(0, a);
      if (n.count == 3) {
        dw_xv b, c;
        A(1, b);
        A(2, c);
        auto y = num_of(a), m = num_of(b), d = num_of(c);
        if (!y || !m || !d) return;
        int yy = int(y->to_long_long()), mm = int(m->to_long_long()), dd = int(d->to_long_long());
        if (!date::valid(yy, mm, dd)) return;
        out.k = dw_xv::kind::date;
        out.t = date(yy, mm, dd).day_number();
        return;
      }
      if (auto d = date_of(a)) {
        out.k = dw_xv::kind::date;
        out.t = d->day_number();
      }
      return;
    }
    case fn::datetime: {
      dw_xv a, b;
      A(0, a);
      if (n.count > 1) A(1, b);
      if (a.k == dw_xv::kind::datetime && n.count == 1) {
        out = a;
        return;
      }
      if (a.k == dw_xv::kind::string && n.count == 1) {
        if (auto dt = datetime::parse(a.s)) {
          out.k = dw_xv::kind::datetime;
          out.t = datetime_us(*dt);
        }
        return;
      }
      auto d = date_of(a);
      if (!d) return;
      long long t = 0;
      if (n.count > 1) {
        if (b.k == dw_xv::kind::time) t = b.t;
        else if (b.k == dw_xv::kind::string) {
          auto tt = time::parse(b.s);
          if (!tt) return;
          t = tt->microseconds_of_day();
        } else if (!b.is_null()) return;
      }
      out.k = dw_xv::kind::datetime;
      out.t = d->day_number() * us_per_day + t;
      return;
    }
    case fn::year:
    case fn::month:
    case fn::day: {
      dw_xv a;
      A(0, a);
      auto d = date_of(a);
      if (!d) return;
      return set_num(out, decimal(n.f == fn::year ? d->year() : n.f == fn::month ? d->month() : d->day()));
    }
    case fn::daysafter: {
      dw_xv a, b;
      A(0, a);
      A(1, b);
      auto x = date_of(a), y = date_of(b);
      if (!x || !y) return;
      return set_num(out, decimal(static_cast<long long>(x->days_after(*y))));
    }
    case fn::relativedate: {
      dw_xv a, b;
      A(0, a);
      A(1, b);
      auto x = date_of(a);
      auto k = num_of(b);
      if (!x || !k) return;
      out.k = dw_xv::kind::date;
      out.t = x->add_days(static_cast<long>(k->to_long_long())).day_number();
      return;
    }
    default: return;
  }
}

// ---- dw_expression ------------------------------------------------------------------------------

dw_expression::dw_expression() : p_(std::make_unique<impl>()) {}
dw_expression::~dw_expression() = default;
dw_expression::dw_expression(dw_expression&&) noexcept = default;
dw_expression& dw_expression::operator=(dw_expression&&) noexcept = default;

std::unique_ptr<dw_expression> dw_expression::compile(std::string_view text, const dw_expr_env& env, std::string& err) {
  std::vector<token> toks;
  std::string e;
  if (!lex(text, env, toks, e)) {
    err = "Expression is not valid: " + e;
    return nullptr;
  }
  auto x = std::make_unique<dw_expression>();
  x->text_ = std::string(text);
  parser p(std::move(toks), env, *x->p_);
  if (!p.run(e) || !type_checker(*x->p_, env).run(e)) {
    err = "Expression is not valid: " + e;
    return nullptr;
  }
  return x;
}

const dw_xv& dw_expression::evaluate(const dw_expr_env& env, long row) const {
  p_->eval(env, p_->root, row, p_->result);
  return p_->result;
}

value dw_expression::evaluate_value(const dw_expr_env& env, long row) const { return evaluate(env, row).to_value(); }

bool dw_expression::test(const dw_expr_env& env, long row) const { return truthy(evaluate(env, row)); }

dw_xv::kind dw_expression::result_kind() const { return p_->nodes[static_cast<std::size_t>(p_->root)].xk; }

int dw_expression::plain_column() const {
  const node& n = p_->nodes[static_cast<std::size_t>(p_->root)];
  return n.o == op::col ? n.index : -1;
}

int dw_compare_for_sort(const dw_xv& a, const dw_xv& b) {
  if (a.is_null() || b.is_null()) return a.is_null() == b.is_null() ? 0 : (a.is_null() ? -1 : 1);
  return cmp3(a, b);
}

// ---- Literals -----------------------------------------------------------------------------------

std::string dw_literal(std::string_view text) {
  std::string r = "'";
  for (char c : text) {
    if (c == '\'' || c == '~' || c == '"') r += '~';
    r += c;
  }
  r += '\'';
  return r;
}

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
