// Expressions from text to nodes: reading the tokens, parsing, and the type check.
#include <cstring>
#include <initializer_list>

#include "forms/dw/expression_p.h"
#include "forms/dw/util.h"

namespace forms::dw_expr {

namespace {
// Bytes from 0x80 up count as letters, so a name in a multi-byte encoding such as UTF-8 is read
// whole without being decoded. Digits are left out because a leading digit starts a number token.
bool ident_start(unsigned char c) { return std::isalpha(c) || c == '_' || c == '#' || c == '$' || c >= 0x80; }
// The hyphen is allowed here so that lex() first reads the longest possible name; lex() then cuts
// the name back when the object has no such field. A dot is not a name character, so it ends the
// name.
bool ident_char(unsigned char c) { return std::isalnum(c) || c == '_' || c == '#' || c == '$' || c == '-' || c >= 0x80; }

// Whether a text names a column or computed field of the object.
bool names_something(const dw_expr_env& env, std::string_view n) {
  // Columns and computed fields are found by the same two lookups that name() makes later, so a
  // hyphenated name kept here is one the parser can resolve.
  return env.column_index(n) >= 0 || env.computed_index(n) >= 0;
}
}  // namespace

// Tokens are appended to out, and on success the last one is always tk::end, which the parser
// needs to stop on. Keywords such as and, like or null get no token of their own: they come out as
// ident, and the parser tells them apart by their place. On failure out keeps the tokens read so
// far.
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
    // A dot starts a number only when a digit follows, so ".5" is a number while a lone "." ends
    // in the unexpected character error.
    if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      std::size_t j = i;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
      // Digits and dots are taken greedily, so "1.2.3" becomes one token, and whether it is a
      // number is left to decimal::parse in primary(). A sign is never part of the token; unary()
      // handles it.
      t.t = tk::number;
      t.text = std::string(s.substr(i, j - i));
      i = j;
    } else if (c == '\'' || c == '"') {
      char q = static_cast<char>(c);
      std::size_t j = i + 1;
      bool closed = false;
      while (j < s.size()) {
        char d = s[j];
        // A tilde escapes the next character: ~t, ~n and ~r give control characters, and anything
        // else stands for itself, so ~' gives a quote and ~~ a tilde. A tilde that is the very
        // last character has nothing to escape and is kept as text, after which the string is
        // reported as unterminated.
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
        // Only the quote that opened the string closes it, so "it's" needs no escape. Doubling the
        // quote is not an escape: 'a''b' gives two string tokens, which the parser then rejects.
        if (d == q) {
          closed = true;
          ++j;
          break;
        }
        t.text += d;
        ++j;
      }
      if (!closed) {
        // i still stands on the opening quote, so the message points to where the string began and
        // not to the end of the text.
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
        // The fallback is the first hyphen, used when no shorter prefix is a known name either.
        // The loop tries prefixes that end before a hyphen, longest first: for "a-b-c" it tests
        // "a-b", then "a". With only "a-b" known the token is "a-b", and reading goes on at "-c"
        // as minus c. A name cannot start with a hyphen, so the cut never leaves an empty name.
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
      // After this step i equals the 1-based position of c, which is why the messages below print
      // i without adding 1. It also makes s[i] the next character for the two-character operators.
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
        // The longer operators are tried first, so "<>" and "<=" become one token each. With a
        // space between the characters they are two tokens and no longer parse as one comparison.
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
  // The end token sits one past the last character, so an error about a missing part points just
  // behind the text.
  token e;
  e.t = tk::end;
  e.pos = s.size();
  out.push_back(e);
  return true;
}

// ---- Parser -------------------------------------------------------------------------------------

namespace {

// Recursive descent with one method per level of precedence, from loosest to tightest: or, and,
// not, comparisons, plus and minus, times and divide, sign, power, then single operands. Each
// level returns the index of its node in im_.nodes, or -1 once fail() has stored a message, and
// callers pass the -1 up. An operator is added only after its operands, which is the order the
// type check depends on.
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
    // expr() stops at the first token it cannot use, so leftovers must be refused here; otherwise
    // "a b" would be taken as just a. The root is set only after this test.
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

  // Looking past the end gives the last token again, so lookahead stays in range. The token list
  // must not be empty, since size() - 1 would wrap around.
  const token& peek(std::size_t k = 0) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
  // Keywords match without regard to case, and only as identifiers: a quoted 'and' is a string
  // token and never a keyword.
  bool kw(const char* w, std::size_t k = 0) const { return peek(k).t == tk::ident && dwu::iequal(peek(k).text, w); }
  static std::string describe(const token& t) { return t.t == tk::end ? "end of expression" : t.text.empty() ? "symbol" : t.text; }
  // The first message wins, since it is the one closest to the cause. Returning -1 lets a method
  // report and give up in one statement.
  int fail(const std::string& e) {
    if (err_.empty()) err_ = e;
    return -1;
  }
  // Nodes refer to each other by index because push_back may move the whole vector, which would
  // break pointers or references to nodes.
  int add(node n) {
    im_.nodes.push_back(std::move(n));
    return static_cast<int>(im_.nodes.size()) - 1;
  }
  // Either operand may be the -1 of a failed level, and then no node is added. The position passed
  // in is that of the operator, so type errors on the node point there and not to the left
  // operand.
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
    // Looping instead of recursing groups to the left. The test of l ends the loop as soon as an
    // operand has failed.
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
  // The operand is another not_(), so "not not a" works. As this level lies above cmp(), "not a =
  // b" means not (a = b).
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
  // Comparisons chain to the left: "a = b = c" compares the result of a = b with c. The same loop
  // lets "is null" or an in list be followed by a further comparison.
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
        // Only the "not" is consumed here; the like or in after it is taken by the common step
        // below. A "not" followed by anything else matches no branch, ends the loop and is left
        // for the caller to refuse.
        ++i_;
        o = kw("like") ? op::notlike : op::notin;
      } else if (kw("in")) o = op::in;
      else if (kw("is")) {
        // This branch consumes all its words itself and continues, because there is no right
        // operand to read and the common step would skip one token too many.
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
        // The items are gathered locally and copied to im_.args in one go, because a call or list
        // nested in an item adds its own entries there meanwhile. In "a in (1, max(b))" the
        // argument of max takes args[0], and the two items then take args[1] and args[2], so first
        // is 1 and count is 2.
        std::vector<int> items;
        while (true) {
          // Items are read at the level of plus and minus, so a comparison inside the list needs
          // parentheses. At least one item is required: "in ()" fails here on the closing
          // parenthesis.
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
        // The size is counted in bytes, so a character that takes several bytes is refused. Going
        // through unsigned char keeps the stored value within 0 to 255, apart from the -1 that
        // means no escape.
        if (peek().t != tk::string || peek().text.size() != 1) return fail("one character expected after 'escape'");
        im_.nodes[static_cast<std::size_t>(l)].escape = static_cast<unsigned char>(peek().text[0]);
        ++i_;
      }
    }
    return l;
  }
  // Grouping is to the left, so 10 - 3 - 2 is (10 - 3) - 2 = 5.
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
  // The sign applies to everything unary() reads next, including a power, so -2^2 is -(2^2) = -4.
  // A plus sign leaves no node, so the type check does not see it and it may stand before any kind
  // of value.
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
    // The exponent is read by unary(), which looks for a further caret itself. Powers therefore
    // group to the right, 2^3^2 being 2^9 = 512, and a signed exponent such as 2^-1 is accepted.
    if (l >= 0 && peek().t == tk::caret) {
      const std::size_t at = peek().pos;
      ++i_;
      l = binary(op::pow, l, unary(), at);
    }
    return l;
  }
  int primary() {
    // The reference stays valid after i_ moves on, because t_ is not changed during parsing; t.pos
    // and t.text still belong to this token.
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
      // Parentheses add no node: the index of the inner expression is returned as it is, and
      // grouping lives only in how nodes refer to each other.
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
    // The parenthesis is tested before anything else, so a column may share its name with a
    // function: "left" alone is looked up as a column, while "left(" is a call.
    if (peek().t == tk::lparen) return call(t);
    // The words true, false and null are decided before the column lookup, so a column with one of
    // these names is not reachable by it; its number, as in #2, still works.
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
    // "#3" names a column by its 1-based number and is stored as index 2. Text that is not a
    // number, or one too large for int, makes stoi throw; k then becomes 0 and fails the range
    // test like any other bad number.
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
    // Columns are looked up before computed fields, so a column wins when both have the same name.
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
        // "for all" is accepted after the argument of an aggregate and leaves no trace in the
        // node: sum(x for all) gives the same node as sum(x). Any other range is an error.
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
    // The count is checked against the table only after the closing parenthesis, so a syntax error
    // inside the arguments is reported first. The table gives just a range; date() with two
    // arguments gets through here and is refused by the type check.
    int nargs = static_cast<int>(items.size());
    if (nargs < info->min_args || nargs > info->max_args)
      return fail("wrong number of arguments for " + name.text + "()");
    node n;
    n.pos = name.pos;
    n.o = info->aggregate ? op::agg : op::call;
    n.f = info->f;
    // first is taken after all arguments are parsed, when nested calls have already placed theirs,
    // so the arguments of this call lie next to each other.
    n.first = static_cast<int>(im_.args.size());
    n.count = nargs;
    im_.args.insert(im_.args.end(), items.begin(), items.end());
    return add(std::move(n));
  }
};

// ---- Type check ---------------------------------------------------------------------------------
// Each node's kind follows from its operands' (null: not known before evaluation, which passes
// everywhere). Nodes come after their operands, so one pass in order sees every operand checked.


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

// A time of day is not included, so a time compares only with another time or with an unknown
// kind.
bool temporal(xk k) { return k == xk::date || k == xk::datetime; }

// Whether two kinds can be compared (or stand for each other, as the branches of IF()).
bool comparable(xk a, xk b) {
  if (a == xk::null || b == xk::null || a == b) return true;
  return temporal(a) && temporal(b);
}

// Fills in the kind of every node and stops at the first mismatch. run() goes through the nodes in
// list order, check() reads operand kinds through kind() and arg(), and the helpers below build
// the message on failure. An unknown kind satisfies each test, so such a mismatch can only show at
// evaluation.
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
  // k counts within the node's own slice of args. It must stay below n.count, or the kind of
  // another node's argument would be read.
  xk arg(const node& n, int k) const { return kind(im_.args[static_cast<std::size_t>(n.first + k)]); }
  bool fail(const node& n, const std::string& text) {
    err_ = text + " at position " + std::to_string(n.pos + 1);
    return false;
  }
  // An operand that must be one of the kinds (or is not known).
  bool want(const node& n, xk got, std::initializer_list<xk> allowed, const std::string& what) {
    // Only the first allowed kind is named in the message, so the order of the list matters: text
    // after not gives "not takes a boolean, not text".
    if (got == xk::null) return true;
    for (xk k : allowed)
      if (k == got) return true;
    return fail(n, what + " takes " + kind_name(*allowed.begin()) + ", not " + kind_name(got));
  }
  bool text_arg(const node& n, int k, const char* f) { return want(n, arg(n, k), {xk::string}, std::string(f) + "()"); }
  bool number_arg(const node& n, int k, const char* f) { return want(n, arg(n, k), {xk::number}, std::string(f) + "()"); }
  // Text is let through as well, so whether a given text really is a date is not settled by this
  // check.
  bool date_arg(const node& n, int k, const char* f) {
    return want(n, arg(n, k), {xk::date, xk::datetime, xk::string}, std::string(f) + "()");
  }
  // For operators with operands in a and b. Booleans are refused too: true + 1 fails with "a
  // boolean in a sum".
  bool numbers(const node& n, const char* what) {
    for (xk k : {kind(n.a), kind(n.b)})
      if (k != xk::null && k != xk::number) return fail(n, std::string(kind_name(k)) + " in " + what);
    return true;
  }

  // The first switch returns for every operator except call, which breaks out to the switch on
  // functions. That matters because f has the default if_ in nodes that are not calls, and they
  // must not reach the second switch.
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
        // Plus either joins text or adds numbers. One text operand decides for text, and the other
        // must then be text or unknown: 'a' + 1 fails with "text plus a number". If both are
        // unknown the result stays unknown, so either use remains possible further up.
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
        // Each item is compared with the left operand, not with the other items, so when the left
        // kind is unknown the list may mix kinds.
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
          // This is max and min, which return a value of the kind they are given, so they work on
          // text and dates as well as numbers.
          default: n.xk = arg(n, 0); return true;
        }
      case op::call: break;
    }
    switch (n.f) {
      case fn::if_: {
        const xk a = arg(n, 1), b = arg(n, 2);
        if (!comparable(a, b)) return fail(n, std::string("IF() gives ") + kind_name(a) + " or " + kind_name(b));
        // The first branch gives the kind unless it is unknown: if(x, null, 5) is a number. With a
        // date and a date-time, which count as comparable, the kind of the first branch is used.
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
        // The count is tested first because the third argument is optional; without that, arg(n,
        // 2) would read beyond this call's slice.
        return text_arg(n, 0, "left, right or mid") && number_arg(n, 1, "left, right or mid") &&
               (n.count < 3 || number_arg(n, 2, "mid"));
      case fn::pos: n.xk = xk::number; return text_arg(n, 0, "pos") && text_arg(n, 1, "pos") && (n.count < 3 || number_arg(n, 2, "pos"));
      case fn::fill: n.xk = xk::string; return text_arg(n, 0, "fill") && number_arg(n, 1, "fill");
      case fn::space: n.xk = xk::string; return number_arg(n, 0, "space");
      // The first argument may be of any kind, since turning a value into text is the point of the
      // call; only the optional second one must be text.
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
        // Two arguments lie within the table's range of 1 to 3 but have no meaning here, so this
        // is where they are refused.
        if (n.count != 1) return fail(n, "date() takes one or three arguments");
        return date_arg(n, 0, "date");
      case fn::datetime:
        n.xk = xk::datetime;
        return date_arg(n, 0, "datetime") && (n.count < 2 || want(n, arg(n, 1), {xk::time, xk::string}, "datetime()"));
      case fn::year:
      case fn::month:
      case fn::day: n.xk = xk::number; return date_arg(n, 0, "year, month or day");
      case fn::daysafter: n.xk = xk::number; return date_arg(n, 0, "daysafter") && date_arg(n, 1, "daysafter");
      // The result is a date even when the first argument is a date-time.
      case fn::relativedate: n.xk = xk::date; return date_arg(n, 0, "relativedate") && number_arg(n, 1, "relativedate");
      default: return true;
    }
  }
};

}  // namespace

// The tokens must come from lex(), whose end token stops the parser. Nodes and arguments are added
// to im as parsing goes on, so after a failure im holds a partial list and its root has not been
// set.
bool parse(std::vector<token> toks, const dw_expr_env& env, dw_expression::impl& im, std::string& err) {
  return parser(std::move(toks), env, im).run(err);
}

// Run this after parse() has succeeded and with the same env, because the column and computed
// indexes in the nodes were looked up there. It changes only the kinds of the nodes.
bool check_types(dw_expression::impl& im, const dw_expr_env& env, std::string& err) {
  return type_checker(im, env).run(err);
}

}  // namespace forms::dw_expr
