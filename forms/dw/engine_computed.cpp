// The engine as the environment of its expressions: cells, computed fields and compiled texts.
#include "forms/dw/engine.h"

#include "forms/dw/storage_p.h"
#include "forms/dw/util.h"

namespace forms {

using detail::dw_column_data;

// ---- Expression environment -----------------------------------------------------------------------

int dw_engine::column_index(std::string_view name) const { return column_number(name) - 1; }

// Zero-based, unlike column_number; the first match wins among duplicate names, and -1 means no
// match.
int dw_engine::computed_index(std::string_view name) const {
  for (std::size_t i = 0; i < def_->computed.size(); ++i)
    if (dwu::iequal(def_->computed[i].name, name)) return static_cast<int>(i);
  return -1;
}

// The row is 1-based and turned into a storage id through eval_rows_. Nothing is checked here, so
// the caller must pass a row within that list; row 0 would wrap the index.
void dw_engine::cell(long row, int col, dw_xv& out) const {
  std::uint32_t id = (*eval_rows_)[static_cast<std::size_t>(row - 1)];
  cols_[static_cast<std::size_t>(col)]->to_xv(id, out);
}

void dw_engine::computed(long row, int idx, dw_xv& out) const {
  const auto& e = computed_exprs_[static_cast<std::size_t>(idx)];
  if (!e) {
    out = dw_xv{};
    return;
  }
  out = e->evaluate(*this, row);
}

namespace {
dw_xv::kind kind_of(const dw_type& t) {
  switch (t.kind) {
    case dw_coltype::char_: return dw_xv::kind::string;
    case dw_coltype::date: return dw_xv::kind::date;
    case dw_coltype::datetime: return dw_xv::kind::datetime;
    case dw_coltype::time: return dw_xv::kind::time;
    default: return dw_xv::kind::number;
  }
}
}  // namespace

dw_xv::kind dw_engine::column_kind(int col) const { return kind_of(def_->columns[static_cast<std::size_t>(col)].type); }

dw_xv::kind dw_engine::computed_kind(int idx) const {
  const auto i = static_cast<std::size_t>(idx);
  // A declared type wins over the kind of the compiled expression; null means that neither is
  // known yet.
  if (def_->computed[i].type) return kind_of(*def_->computed[i].type);
  // Fields are compiled in order: one compiled before knows its kind.
  if (i < computed_exprs_.size() && computed_exprs_[i]) return computed_exprs_[i]->result_kind();
  return dw_xv::kind::null;
}

long dw_engine::eval_page() const {
  if (print_pages_ > 0) return print_page_;
  // The rows on view give the page size: rows 11 to 20 make 10 per page, so (11 - 1) / 10 + 1 is
  // page 2. Without a valid range the answer is page 1.
  const long per_page = last_row_ >= first_row_ && first_row_ > 0 ? last_row_ - first_row_ + 1 : 0;
  return per_page > 0 ? (first_row_ - 1) / per_page + 1 : 1;
}

long dw_engine::eval_page_count() const {
  if (print_pages_ > 0) return print_pages_;
  const long per_page = last_row_ >= first_row_ && first_row_ > 0 ? last_row_ - first_row_ + 1 : 0;
  // Rounds up, so 25 rows at 10 per page make 34 / 10 = 3 pages; an empty result still counts as
  // one.
  return per_page > 0 ? std::max(1L, (row_count() + per_page - 1) / per_page) : 1;
}

value dw_engine::computed_value(std::string_view name, long row) const {
  int k = computed_index(name);
  if (k < 0 || !computed_exprs_[static_cast<std::size_t>(k)]) return value();
  // Row 0 passes this check, but an unknown name has already returned an empty value, whatever the
  // row.
  if (row < 0 || row > row_count()) throw_index(row, row_count(), "行");
  value v = computed_exprs_[static_cast<std::size_t>(k)]->evaluate_value(*this, row);
  const auto& c = def_->computed[static_cast<std::size_t>(k)];
  if (c.type) {
    // A value that doesn't convert to the declared type is returned as evaluated.
    if (auto conv = detail::convert_to(*c.type, v, false)) return *conv;
  }
  return v;
}

// Failed texts are cached as null too, which saves compiling them again. The cache owns the
// result: a later call with a new text may clear it, so don't keep the pointer.
const dw_expression* dw_engine::compiled(const std::string& text) const {
  auto it = expr_cache_.find(text);
  if (it != expr_cache_.end()) return it->second.get();
  std::string err;
  auto e = dw_expression::compile(text, *this, err);
  auto* p = e.get();
  // Finds with typed values make a new text each time: keep the cache small.
  if (expr_cache_.size() >= 256) expr_cache_.clear();
  expr_cache_.emplace(text, std::move(e));
  return p;
}

}  // namespace forms
