// Filter, sort and find.
#include <algorithm>

#include "forms/dw/engine.h"
#include "forms/dw/storage_p.h"
#include "forms/dw/util.h"

namespace forms {

// A filter that cannot be set leaves none, never the one set before.
int dw_engine::set_filter_failed() {
  filter_text_.clear();
  filter_expr_.reset();
  return -1;
}

// Compiles and stores the filter but moves no rows; filter() or the next retrieve applies it. A
// blank text removes the filter and succeeds, while a text that does not compile removes it and
// returns -1.
int dw_engine::set_filter(std::string_view text) {
  std::string t(dwu::trim(text));
  if (t.empty()) {
    filter_text_.clear();
    filter_expr_.reset();
    return 1;
  }
  std::string err;
  auto e = dw_expression::compile(t, *this, err);
  if (!e) return set_filter_failed();
  filter_text_ = t;
  filter_expr_ = std::move(e);
  return 1;
}

int dw_engine::set_filter_contains(dw_col column, std::string_view text) {
  const int c = resolve(column);
  if (c < 0) return set_filter_failed();
  return set_filter(dw_like_contains(def_->columns[static_cast<std::size_t>(c)].name, text));
}

int dw_engine::set_filter_equal(dw_col column, std::string_view text) {
  const int c = resolve(column);
  if (c < 0) return set_filter_failed();
  const auto& col = def_->columns[static_cast<std::size_t>(c)];
  if (col.type.kind == dw_coltype::char_) return set_filter(dw_equals(col.name, text));
  // A number, date or date-time column: the text converted to its type, written as a literal of
  // that type; a text that is none keeps no row.
  if (col.type.kind == dw_coltype::time) return set_filter_failed();
  auto v = detail::convert_to(col.type, value(std::string(dwu::trim(text))), false);
  // False for each row, so applying it empties the primary buffer. The caller gets the result of
  // setting a filter, not an error for the bad text.
  if (!v || v->is_null()) return set_filter("1 = 0");
  if (col.type.kind == dw_coltype::date) return set_filter(col.name + " = date(" + dw_literal(v->as_string()) + ")");
  if (col.type.kind == dw_coltype::datetime)
    return set_filter(col.name + " = datetime(" + dw_literal(v->as_string()) + ")");
  return set_filter(col.name + " = " + v->as_decimal().to_string());
}

// Splits order_ into the primary and filter buffers and leaves order_ itself alone, so each call
// starts from all the rows, not from the last result. With ids 4, 7, 9 and the second refused,
// primary_ becomes 4, 9 and filter_ becomes 7.
int dw_engine::apply_filter() {
  // Every row of the primary and filter buffers, in the order they came: the rows let through
  // keep it (a sort, when one is set, reorders them after).
  const std::vector<std::uint32_t>& all = order_;
  std::vector<std::uint32_t> keep, out;
  if (!filter_expr_) {
    keep = all;
  } else {
    keep.reserve(all.size());
    // The row numbers given to test() are positions in order_, so evaluation has to read through
    // it until the loop ends.
    eval_rows_ = &all;
    ++version_;  // aggregates see every row while the filter is evaluated
    long n = static_cast<long>(all.size());
    try {
      for (long r = 1; r <= n; ++r) {
        if (filter_expr_->test(*this, r)) keep.push_back(all[static_cast<std::size_t>(r - 1)]);
        else out.push_back(all[static_cast<std::size_t>(r - 1)]);
      }
    } catch (...) {
      // The new buffers are still locals here, so a throw leaves primary_ and filter_ as they
      // were; only eval_rows_ has to be put back.
      eval_rows_ = &primary_;
      throw;
    }
    eval_rows_ = &primary_;
  }
  primary_ = std::move(keep);
  filter_ = std::move(out);
  touch();
  return 1;
}

int dw_engine::filter() {
  apply_filter();
  // The rows come back in the order of order_, which loses the previous sort, so the keys are
  // applied again before listeners are told.
  if (!sort_keys_.empty()) apply_sort();
  notify([](dw_listener* l) { l->dw_rows_reordered(); });
  follow_current();
  return 1;
}

// Stores the keys only when each item compiles, so a -1 leaves the former sort in force. "f(x, y)
// d, z" gives two keys, f(x, y) descending and z ascending, as the first comma lies inside
// parentheses. A blank text clears the sort. No rows move until the sort is applied.
int dw_engine::set_sort(std::string_view order) {
  std::vector<std::pair<std::unique_ptr<dw_expression>, bool>> keys;
  std::string s(dwu::trim(order));
  std::size_t i = 0;
  // Items are separated by commas outside parentheses and quotes.
  while (i <= s.size() && !s.empty()) {
    std::size_t j = i;
    int depth = 0;
    char quote = 0;
    for (; j < s.size(); ++j) {
      char c = s[j];
      if (quote) {
        // A tilde takes the next character with it, so an escaped quote does not end the literal.
        if (c == '~') ++j;
        else if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') quote = c;
      else if (c == '(') ++depth;
      else if (c == ')') --depth;
      else if (c == ',' && depth == 0) break;
    }
    std::string item(dwu::trim(std::string_view(s).substr(i, j - i)));
    i = j + 1;
    if (item.empty()) {
      // A trailing comma is accepted, but an empty item before the end, as in "a,,b", fails.
      if (j >= s.size()) break;
      return -1;
    }
    bool desc = false;
    auto sp = item.find_last_of(" \t");
    if (sp != std::string::npos) {
      std::string dir = dwu::lower(dwu::trim(std::string_view(item).substr(sp + 1)));
      // Only a last word of a or d is a direction; anything else stays in the expression. A lone
      // "d" has no blank before it and is taken as the expression itself.
      if (dir == "a" || dir == "d") {
        desc = dir == "d";
        item = std::string(dwu::trim(std::string_view(item).substr(0, sp)));
      }
    }
    std::string err;
    auto e = dw_expression::compile(item, *this, err);
    if (!e) return -1;
    keys.emplace_back(std::move(e), desc);
    if (j >= s.size()) break;
  }
  sort_text_ = s;
  sort_keys_ = std::move(keys);
  return 1;
}

int dw_engine::apply_sort() {
  if (sort_keys_.empty() || primary_.size() < 2) return 1;
  // Keys that are plain columns compare the stored cells; others are evaluated once per row.
  struct key {
    int column = -1;
    bool desc = false;
    std::vector<value> values;  // indexed by position in the unsorted buffer
  };
  std::vector<key> keys;
  // The sort works on a copy, so primary_ keeps its order while keys are evaluated and values[p]
  // belongs to ids[p].
  std::vector<std::uint32_t> ids = primary_;
  std::vector<std::uint32_t> pos_of;  // id → position in ids, for evaluated keys
  bool need_pos = false;
  for (auto& [e, desc] : sort_keys_) {
    key k;
    k.desc = desc;
    k.column = e->plain_column();
    if (k.column < 0) {
      need_pos = true;
      long n = static_cast<long>(ids.size());
      k.values.reserve(ids.size());
      for (long r = 1; r <= n; ++r) k.values.push_back(e->evaluate_value(*this, r));
    }
    keys.push_back(std::move(k));
  }
  if (need_pos) {
    // The comparator is given ids, not positions, so evaluated keys need the way back: with ids 5,
    // 2, pos_of[5] is 0 and pos_of[2] is 1.
    pos_of.assign(next_id_, 0);
    for (std::uint32_t p = 0; p < ids.size(); ++p) pos_of[ids[p]] = p;
  }
  std::stable_sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
    for (const auto& k : keys) {
      int c;
      if (k.column >= 0) {
        c = cols_[static_cast<std::size_t>(k.column)]->compare(a, b);
      } else {
        const value& x = k.values[pos_of[a]];
        const value& y = k.values[pos_of[b]];
        // A null sorts before a value, and so after it when the key is descending; two nulls tie
        // and leave the choice to the next key.
        if (x.is_null() || y.is_null()) c = x.is_null() == y.is_null() ? 0 : (x.is_null() ? -1 : 1);
        else c = compare(x, y).value_or(0);
      }
      if (c != 0) return k.desc ? c > 0 : c < 0;
    }
    return false;
  });
  primary_ = std::move(ids);
  touch();
  return 1;
}

int dw_engine::sort() {
  apply_sort();
  notify([](dw_listener* l) { l->dw_rows_reordered(); });
  follow_current();
  return 1;
}

// Returns the number of the first matching row, 0 for none and -1 when the text does not compile.
// A start above end searches backwards: with five rows, start 5 and end 2 test rows 5, 4, 3, 2.
long dw_engine::find(std::string_view text, long start, long end) {
  const dw_expression* e = compiled(std::string(dwu::trim(text)));
  if (!e) return -1;
  long n = row_count();
  if (n == 0) return 0;
  if (start < 1) start = 1;
  if (end > n) end = n;
  if (end < 1) end = 1;
  if (start > n) {
    if (end >= start) return 0;
    start = n;
  }
  if (start <= end) {
    for (long r = start; r <= end; ++r)
      if (e->test(*this, r)) return r;
  } else {
    for (long r = start; r >= end; --r)
      if (e->test(*this, r)) return r;
  }
  return 0;
}

long dw_engine::find_value(dw_col col, const value& v, long start, long end) const {
  int c = resolve(col);
  if (c < 0) return -1;
  long n = row_count();
  if (n == 0) return 0;
  if (start < 1) start = 1;
  if (end > n) end = n;
  auto conv = detail::convert_to(def_->columns[static_cast<std::size_t>(c)].type, v, false);
  // A null, or a value that does not convert to the column's type, matches nothing and gives 0; -1
  // is kept for an unknown column.
  if (!conv || conv->is_null()) return 0;
  const auto& cd = *cols_[static_cast<std::size_t>(c)];
  bool text = cd.kind == dw_coltype::char_;
  std::string t = text ? conv->as_string() : std::string();
  auto match = [&](long r) {
    std::uint32_t id = primary_[static_cast<std::size_t>(r - 1)];
    if (cd.is_null(id)) return false;
    // Text is compared in place and exactly, case included, without building a value for each row.
    if (text) return cd.s[id] == t;
    return equal(cd.get(id), *conv).value_or(false);
  };
  if (start <= end) {
    for (long r = start; r <= end; ++r)
      if (match(r)) return r;
  } else {
    for (long r = start; r >= end; --r)
      if (match(r)) return r;
  }
  return 0;
}

}  // namespace forms
