// Evaluating an expression's nodes for a row.
#include <cmath>
#include <cstring>

#include "forms/dw/expression_p.h"
#include "forms/dw/format.h"
#include "forms/dw/util.h"

namespace forms {

namespace dw_expr {

// ---- Helpers for evaluation ----------------------------------------------------------------------

std::size_t u8len(unsigned char c) {
  // The lead byte tells the length of a UTF-8 character: 0xE4 >> 4 is 0xE, so 3 bytes. A stray
  // continuation byte counts as 1, so a caller's scan moves forward on malformed text too.
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;
}

// Pattern match on characters: % any run, _ one character, esc makes the next character literal.
bool like_match(std::string_view s, std::string_view p, int esc) {
  std::size_t si = 0, pi = 0;
  // Only the last % is remembered: star_p is the pattern position after it and star_s the end of
  // the text its run has taken. For aab against %ab, the run starts empty, a matches, b fails
  // against the second a, then the run takes one a and the rest fits.
  std::size_t star_p = std::string_view::npos, star_s = 0;
  while (si < s.size()) {
    if (pi < p.size()) {
      unsigned char pc = static_cast<unsigned char>(p[pi]);
      // A negative esc means there is no escape character. An escape that ends the pattern has
      // nothing to shield and is handled by the branches below like any other character.
      if (esc >= 0 && pc == esc && pi + 1 < p.size()) {
        std::size_t l = u8len(static_cast<unsigned char>(p[pi + 1]));
        std::size_t sl = u8len(static_cast<unsigned char>(s[si]));
        if (l == sl && p.substr(pi + 1, l) == s.substr(si, sl)) {
          pi += 1 + l;
          si += sl;
          continue;
        }
      } else if (pc == '%') {
        // The run starts empty: the pattern moves on while si stays, and the run grows only when a
        // later mismatch forces it to.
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
    // Without an earlier % there is nothing to retry, so the first mismatch is final.
    if (star_p == std::string_view::npos) return false;
    // Lengthens the run by a whole character, not a byte, so matching doesn't resume inside a
    // multibyte character.
    star_s += u8len(static_cast<unsigned char>(s[star_s]));
    si = star_s;
    pi = star_p;
  }
  while (pi < p.size() && p[pi] == '%') ++pi;
  // Once the text is used up only % may be left in the pattern: ab fits ab% but not ab_.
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
// Stores a view, not a copy, so s must outlive out; eval passes text kept in a node for this
// reason.
void set_str(dw_xv& out, std::string_view s) {
  out.k = dw_xv::kind::string;
  out.s = s;
}

// Null, text, dates and times count as false, even the text 'true'.
bool truthy(const dw_xv& v) {
  if (v.k == dw_xv::kind::boolean) return v.b;
  if (v.k == dw_xv::kind::number) return !v.n.is_zero();
  return false;
}

// Text form of a value for concatenation and string().
void text_of(const dw_xv& v, std::string& buf) {
  switch (v.k) {
    // Null and empty text look the same afterwards, so callers that must tell them apart test for
    // null first.
    case dw_xv::kind::null: buf.clear(); break;
    case dw_xv::kind::boolean: buf = v.b ? "true" : "false"; break;
    case dw_xv::kind::number: buf = v.n.to_string(); break;
    case dw_xv::kind::string: buf.assign(v.s); break;
    case dw_xv::kind::date:
    case dw_xv::kind::datetime:
    case dw_xv::kind::time: buf = v.to_value().as_string(); break;
  }
}

// Text is parsed and a boolean counts as 1 or 0. Null, dates and times have no number, which
// callers in eval mostly turn into a null result.
std::optional<decimal> num_of(const dw_xv& v) {
  if (v.k == dw_xv::kind::number) return v.n;
  if (v.k == dw_xv::kind::string) return decimal::parse(v.s);
  if (v.k == dw_xv::kind::boolean) return decimal(v.b ? 1 : 0);
  return std::nullopt;
}

// A plain time is left out because it has no day and can't be placed on the same scale as dates.
bool is_temporal(dw_xv::kind k) { return k == dw_xv::kind::date || k == dw_xv::kind::datetime; }
// A date counts as its midnight, so it equals a datetime at 00:00 of that day and is less than one
// at 00:01.
long long as_us(const dw_xv& v) { return v.k == dw_xv::kind::date ? v.t * us_per_day : v.t; }

// -1/0/1, or 2 when not comparable (null).
int cmp3(const dw_xv& a, const dw_xv& b) {
  if (a.is_null() || b.is_null()) return 2;
  if (a.k == dw_xv::kind::number && b.k == dw_xv::kind::number) {
    auto c = a.n <=> b.n;
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (a.k == dw_xv::kind::string && b.k == dw_xv::kind::string) {
    // Compares bytes, so case matters and 'B' comes before 'a'.
    int c = a.s.compare(b.s);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (is_temporal(a.k) && is_temporal(b.k)) {
    long long x = as_us(a), y = as_us(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Booleans and times are what is left here with equal kinds; false comes before true.
  if (a.k == b.k) {
    long long x = a.k == dw_xv::kind::boolean ? a.b : a.t, y = b.k == dw_xv::kind::boolean ? b.b : b.t;
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Number against text compares by value when the text parses: 10 is greater than '9', though as
  // text it would be smaller. Otherwise the text forms below decide.
  if (a.k == dw_xv::kind::number || b.k == dw_xv::kind::number) {
    auto x = num_of(a), y = num_of(b);
    if (x && y) {
      auto c = *x <=> *y;
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
  // Last resort for mixed kinds, so that two non-null values yield -1, 0 or 1 and the 2 stays
  // reserved for null.
  std::string x, y;
  text_of(a, x);
  text_of(b, y);
  int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Drops the time of a datetime. Text is tried as a date first and then as a datetime; if neither
// parses there is no date.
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
  // On failure out is left as it came, so the caller must pass it in as null, as eval does.
  const decimal whole = y.trunc(0);
  if (whole == y && whole <= decimal(64) && whole >= decimal(-64)) {
    long long e = whole.to_long_long();
    const bool neg = e < 0;
    if (neg) e = -e;
    // b runs through x, x^2, x^4 and so on, and r collects those whose bit is set in e. For 3 ^ 5,
    // r becomes 3, b goes to 9 and then 81, and r ends at 3 * 81 = 243.
    decimal r(1), b = x;
    try {
      while (e > 0) {
        if (e & 1) r = r * b;
        e >>= 1;
        // Skips the squaring after the last bit, as that unused product could overflow and turn a
        // valid result into null.
        if (e > 0) b = b * b;
      }
    } catch (const std::exception&) {
      return;  // beyond the decimal range
    }
    // The power was built with the positive exponent, so 2 ^ -3 is 1 / 8 = 0.125; a zero r has no
    // reciprocal and stays null.
    if (neg) {
      if (r.is_zero()) return;
      r = decimal(1) / r;
    }
    return set_num(out, r);
  }
  const double v = std::pow(x.to_double(), y.to_double());
  // pow gives NaN for a negative base with a fractional exponent, which isfinite filters out along
  // with infinities.
  if (!std::isfinite(v) || std::fabs(v) >= 1e27) return;
  set_num(out, decimal::from_double(v));
}

}  // namespace dw_expr

using namespace dw_expr;

// Evaluates node ni by evaluating its operands into locals first and then filling out. Text
// results are views into row storage or into buffers kept in the nodes. Although const, it writes
// those buffers and the aggregate caches, so two threads must not evaluate the same expression at
// once.
void dw_expression::impl::eval(const dw_expr_env& env, int ni, long row, dw_xv& out) const {
  const node& n = nodes[static_cast<std::size_t>(ni)];
  // Null is the starting result, so each bare return below means null unless out was filled before
  // it.
  out = dw_xv{};
  switch (n.o) {
    case op::lit:
      out = n.lit;
      // The view is taken from the node's own text on each evaluation, because a view saved
      // earlier could go stale when the node is moved.
      if (out.k == dw_xv::kind::string) out.s = n.owned;
      return;
    case op::col:
      // Row 0, used for band-level evaluation, therefore gives null for a plain column, while
      // aggregates still work there.
      if (row < 1 || row > env.eval_row_count()) return;
      env.cell(row, n.index, out);
      return;
    case op::comp:
      // env.computed may lead back into eval for the field's own expression, so depth is raised
      // around the call; past the limit the field is null and the recursion ends.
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
      // Not of null stays null, while truthy alone would have made it true.
      if (a.is_null()) return;
      set_bool(out, !truthy(a));
      return;
    }
    case op::and_: {
      dw_xv a;
      eval(env, n.a, row, a);
      // A false left side settles the result and the right side isn't evaluated. A null left side
      // still needs the right one: null and false is false, null and true is null.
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
      // truthy is false for null, so a null left side goes on to the right: null or true is true,
      // null or false is null.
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
      // A null operand makes the result null, in text joins as well: 'a' + null is null, not 'a'.
      if (a.is_null() || b.is_null()) return;
      // One text operand is enough to make + a join: 'No ' + 5 gives 'No 5'. This must come before
      // num_of, which would turn text such as '3' into a number.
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
          // Division by zero gives null, so one such row doesn't stop the evaluation of the
          // others.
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
      // A comparison with null is null, for <> too, and test then treats the row as not matching.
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
      // Other kinds are matched by their text form, so 125 like '12%' is true. Local buffers are
      // enough, since only a boolean leaves this block.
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
        // A null in the list compares as 2 and so is just no match: 1 in (2, null) is false here
        // and 1 not in (2, null) is true, where SQL gives null for both. Elements after the first
        // match aren't evaluated.
        if (cmp3(a, b) == 0) return set_bool(out, n.o == op::in);
      }
      return set_bool(out, n.o != op::in);
    }
    case op::isnull:
    case op::isnotnull: {
      dw_xv a;
      eval(env, n.a, row, a);
      // Gives a boolean even for null: with isnotnull a null compares true with false, which is
      // false.
      return set_bool(out, a.is_null() == (n.o == op::isnull));
    }
    case op::agg: {
      // The result doesn't depend on row, so it is kept until the data version or the row count
      // changes. Without this, a sum used on each of 1000 rows would evaluate its argument a
      // million times.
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
        // Nulls take no part, so avg over 10, null and 20 is 30 / 2 = 15 and count is 2.
        if (v.is_null()) continue;
        ++counted;
        if (n.f == fn::sum || n.f == fn::avg) {
          if (auto d = num_of(v)) total += *d;
        } else if (n.f == fn::max || n.f == fn::min) {
          // 2 marks the first value found, as cmp3 can't return it for two non-null values. A tie
          // keeps the earlier one.
          int c = best.is_null() ? 2 : cmp3(v, best);
          if (c == 2 || (n.f == fn::max ? c > 0 : c < 0)) {
            best = v;
            if (v.k == dw_xv::kind::string) {
              // v.s may view a node's buffer that the next row overwrites, so the best text is
              // copied and best.s pointed at the copy.
              best_text.assign(v.s);
              best.s = best_text;
            }
          }
        }
      }
      dw_xv res;
      switch (n.f) {
        case fn::sum:
          // With no non-null value sum stays null, as does avg, whose division by zero this also
          // prevents; count gives 0.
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
      // Until here the cached view points into best_text, which ends with this block. It must be
      // moved to cache_text before n.cache is copied to out.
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
  // Only op::call gets here. Arguments sit side by side in args from n.first on and are evaluated
  // for the same row as the call.
  switch (n.f) {
    case fn::if_: {
      dw_xv c;
      A(0, c);
      // Only the chosen branch is evaluated, straight into out, so if(qty = 0, 0, price / qty)
      // divides only when needed. A null condition takes the third argument.
      A(truthy(c) ? 1 : 2, out);
      return;
    }
    case fn::isnull: {
      dw_xv a;
      A(0, a);
      return set_bool(out, a.is_null());
    }
    // Gives the row being evaluated, which differs from currentrow and is 0 at band level.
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
      // Red is in the lowest byte: rgb(255, 128, 0) is 255 + 128 * 256 = 33023. Clamping keeps a
      // part such as 300 from spilling into the next colour.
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
      // Works on a copy in the node's buffer, since a.s may view the row storage, which must not
      // change.
      text_of(a, t);
      // Changes ASCII letters only; the bytes of multibyte UTF-8 characters fall outside both
      // ranges and stay whole.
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
        // The tail goes first, because cutting the front would shift e. Two spaces, ab and one
        // space give b = 2 and e = 4, leaving ab. Only spaces are trimmed, not tabs.
        t.erase(e);
        t.erase(0, b);
      }
      return set_str(out, t);
    }
    case fn::len: {
      dw_xv a;
      A(0, a);
      if (a.is_null()) return;
      // Measured by the gbk helper, not in UTF-8 bytes. left, right, mid, fill and pos use helpers
      // of the same family, so a change of unit here has to be made there too.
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
        // -1 tells gbk_mid that no length was given; a length that is given but null or not a
        // number makes the result null.
        long len = -1;
        if (n.count > 2) {
          auto l = num_of(c);
          if (!l) return;
          len = static_cast<long>(l->to_long_long());
        }
        r = dwu::gbk_mid(t, kn, len);
      } else {
        // Repeats the text past the wanted length and then cuts it: fill('ab', 5) builds ababab
        // and keeps ababa. An empty text would never grow, so it skips the loop.
        if (!t.empty())
          while (static_cast<long>(r.size()) < kn) r += t;
        r = dwu::gbk_left(r, kn);
      }
      // r ends with this block, so its text is handed to the node before the result views it.
      n.scratch.swap(r);
      return set_str(out, n.scratch);
    }
    case fn::space: {
      dw_xv a;
      A(0, a);
      auto k = num_of(a);
      if (!k) return;
      // A negative count gives empty text; cast to size_t unclamped, it would ask for a huge
      // string.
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
        // A third argument that is null or not a number gives null; it doesn't fall back to the
        // start at 1.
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
        // A null mask gives null, which differs from leaving the mask out, where the plain text
        // form is used.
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
        // Text that doesn't parse is 0 for number but null for dec; a null argument stays null for
        // both.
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
      // Text goes through to_long for the three functions alike, so the rounding down below
      // concerns only other kinds.
      if (a.k == dw_xv::kind::string) return set_num(out, decimal(to_long(a.s)));
      auto d = num_of(a);
      if (!d) return;
      if (n.f == fn::int_) {
        // Int(): the largest whole number not above the value.
        decimal t = d->trunc(0);
        // trunc cuts towards zero, so negative fractions need one less: -2.5 becomes -2 and then
        // -3, while integer and long stop at -2.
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
      // The quotient is cut towards zero, so the result takes the sign of the first argument:
      // mod(-7, 3) is -7 - (-2 * 3) = -1.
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
        // Checked before a date is built, so date(2023, 2, 30) is null and doesn't roll over into
        // March.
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
      // Alone, a datetime keeps its time; with a second argument only its day is used and the time
      // comes from that argument.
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
        // The second argument may be a time or text that parses as one. A null leaves t at 0, so
        // midnight, while other kinds make the result null.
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
      // date_of also accepts datetimes and text, so year('2024-05-01') works where the text
      // parses; without a date the result is null.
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
      // The result is a plain date even for a datetime argument, whose time date_of has dropped.
      out.t = x->add_days(static_cast<long>(k->to_long_long())).day_number();
      return;
    }
    default: return;
  }
}

}  // namespace forms
