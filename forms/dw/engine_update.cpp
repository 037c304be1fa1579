// Retrieval and update through the transaction object.
#include <algorithm>

#include "forms/dw/engine.h"
#include "forms/dw/storage_p.h"
#include "forms/dw/util.h"
#include "forms/sql/dialect.h"
#include "forms/sql/transaction.h"

namespace forms {

namespace {
// An argument the call leaves out: "%" for a text, which matches everything in a LIKE; a null of
// the declared type for the others, since no number or date can mean "everything".
value left_out_argument(const std::string& type) {
  if (type == "string") return value("%");
  if (type == "date") return value::null(value_type::date);
  if (type == "datetime") return value::null(value_type::datetime);
  if (type == "time") return value::null(value_type::time);
  if (type == "long") return value::null(value_type::long_);
  if (type == "decimal") return value::null(value_type::decimal);
  return value::null(value_type::double_);
}
}  // namespace

namespace {

// The column name in the update table: the part of dbname after the last dot.
std::string db_column(const dw_column& c) {
  const std::string& n = c.dbname.empty() ? c.name : c.dbname;
  auto dot = n.rfind('.');
  return dot == std::string::npos ? n : n.substr(dot + 1);
}

// A display form of a statement with its values (for dberror's syntax argument; never executed).
std::string with_values(const std::string& sql, const host_vars& vars) {
  std::string out = sql;
  for (auto it = vars.rbegin(); it != vars.rend(); ++it) {
    std::string shown = it->val.is_null() ? "NULL" : "'" + it->val.as_string() + "'";
    std::string key = ":" + it->name;
    std::size_t at = 0;
    while ((at = out.find(key, at)) != std::string::npos) {
      out.replace(at, key.size(), shown);
      at += shown.size();
    }
  }
  return out;
}

}  // namespace

// ---- Retrieve -----------------------------------------------------------------------------------

long dw_engine::retrieve(const args& a) {
  long old_current = current_row_;
  // A list read again usually comes back as long as it was: its storage is made that size at once.
  const std::size_t rows_before = next_id_;
  notify([](dw_listener* l) { l->dw_retrieve_start(); });
  // The texts of the rows read before keep their room for the rows that come now: a text of the
  // same length then needs no new memory.
  std::vector<std::vector<std::string>> texts(cols_.size());
  for (std::size_t c = 0; c < cols_.size(); ++c) texts[c] = std::move(cols_[c]->s);
  clear_rows();
  for (std::size_t c = 0; c < cols_.size(); ++c) cols_[c]->s = std::move(texts[c]);
  current_row_ = 0;
  current_id_ = no_row;
  notify([](dw_listener* l) { l->dw_reset(); });
  retrieved_once_ = true;

  auto finish_current = [&] {
    long n = row_count();
    if (n > 0) {
      set_current(1, true, true);  // the first row is a new current row, also when the number stays 1
    } else if (old_current != 0) {
      current_row_ = old_current;
      set_current(0, true);
    }
  };

  if (def_->select.empty()) {
    // An object without a SELECT holds only its own rows.
    load_own_rows();
    current_row_ = 0;
    current_id_ = no_row;
    if (filter_expr_) apply_filter();
    if (!sort_keys_.empty()) apply_sort();
    finish_current();
    notify([&](dw_listener* l) { l->dw_retrieve_end(row_count()); });
    raise("retrieveend", {value(static_cast<long long>(row_count()))});
    return row_count();
  }

  if (!trans_ || !trans_anchor_ || !trans_anchor_->self) {
    raise_dberror(-1, "数据窗口没有设置事务对象。", def_->select, dw_buffer::primary, 0);
    finish_current();
    return -1;
  }
  host_vars vars;
  for (std::size_t i = 0; i < def_->arguments.size(); ++i) {
    const auto& arg = def_->arguments[i];
    if (i < a.size() && a[i].type() != value_type::none) {
      // A string argument is bound as text whatever the caller passes (a number as its digits),
      // so that one argument can take a number or a pattern such as "%".
      if (arg.type == "string" && a[i].type() != value_type::string)
        vars.push_back({arg.name, a[i].is_null() ? value::null(value_type::string) : value(a[i].as_string())});
      else
        vars.push_back({arg.name, a[i]});
    }
    else if (i < a.size()) vars.push_back({arg.name, value::null(value_type::string)});
    else vars.push_back({arg.name, left_out_argument(arg.type)});
  }
  std::size_t ncols = cols_.size();
  // The SELECT's result columns bind to the object's columns by position: another number of
  // columns is a mistake in the object, not something to guess around.
  std::size_t selected = ncols;
  std::string misplaced;
  std::string bad_cell;
  // The column vectors grow by blocks, not by row, and take their size at the end.
  std::size_t room = 0;
  row_status_.reserve(rows_before);
  primary_.reserve(rows_before);
  order_.reserve(rows_before);
  if (!select_statement_ || select_statement_anchor_ != trans_anchor_ || select_statement_text_ != def_->select) {
    select_statement_ = std::make_unique<statement_cache>(*trans_);
    select_statement_anchor_ = trans_anchor_;
    select_statement_text_ = def_->select;
  }
  int rc = select_statement_->query_text_each(
      def_->select, vars,
      [&](const std::vector<transaction::text_cell>& row) {
        if (selected != ncols || !misplaced.empty()) return false;
        const std::uint32_t id = next_id_++;
        if (next_id_ > room) {
          room = std::max<std::size_t>({1024, room * 2, rows_before});
          for (auto& cd : cols_) cd->resize(room);
        }
        for (std::size_t c = 0; c < ncols; ++c) {
          if (!cols_[c]->put_text(id, row[c].text, row[c].null, &bad_cell)) {
            bad_cell = "column " + def_->columns[c].name + ": " + bad_cell;
            return false;
          }
        }
        row_status_.push_back(static_cast<std::uint8_t>(dw_status::not_modified));
        primary_.push_back(id);
        order_.push_back(id);
        return true;
      },
      [&](const std::vector<sql_column>& columns) {
        selected = columns.size();
        std::vector<std::string> names;
        for (const sql_column& c : columns) names.push_back(c.name);
        misplaced = detail::misplaced_column(*def_, names);
      });
  for (auto& cd : cols_) cd->resize(next_id_);
  if (row_status_.size() < next_id_) row_status_.resize(next_id_, static_cast<std::uint8_t>(dw_status::not_modified));
  if (rc == 0 && !bad_cell.empty()) {
    trans_->set_status(-1, 0, bad_cell, 0);
    rc = -1;
  }
  touch();
  if (rc == 0 && selected != ncols) {
    const std::string text = "数据窗口 " + def_->name + " 的查询有 " + std::to_string(selected) +
                             " 列，而对象有 " + std::to_string(ncols) + " 列。";
    trans_->set_status(-1, 0, text, 0);
    rc = -1;
  } else if ((rc == 0 || rc == 100) && !misplaced.empty()) {
    trans_->set_status(-1, 0, misplaced, 0);
    rc = -1;
  }
  if (rc != 0 && rc != 100) {
    long code = trans_->sqldbcode();
    std::string text = trans_->sqlerrtext();
    clear_rows();
    raise_dberror(code, text, with_values(def_->select, vars), dw_buffer::primary, 0);
    finish_current();
    notify([&](dw_listener* l) { l->dw_retrieve_end(-1); });
    return -1;
  }
  if (filter_expr_) apply_filter();
  if (!sort_keys_.empty()) apply_sort();
  if (row_count() > 0) notify([&](dw_listener* l) { l->dw_rows_inserted(1, row_count()); });
  finish_current();
  notify([&](dw_listener* l) { l->dw_retrieve_end(row_count()); });
  raise("retrieveend", {value(static_cast<long long>(row_count()))});
  return row_count();
}

// ---- Update -------------------------------------------------------------------------------------

namespace {
enum class stmt_kind { del, upd, ins };
struct statement {
  stmt_kind kind;
  std::string sql;
  host_vars vars;
  dw_buffer buf;
  long row;
  std::uint32_t id;
};
}  // namespace

// Deleted rows picked out by one key column alone, as one DELETE per block of rows: a grid that
// lets go of many rows sends few statements, each of them prepared once for its number of rows.
// Each statement must still match exactly its rows. Other statements stay as they are.
constexpr std::size_t k_delete_block = 100;

bool single_key_delete(const statement& s) {
  if (s.kind != stmt_kind::del || s.vars.size() != 1) return false;
  const std::string tail = " = :" + s.vars[0].name;
  return s.sql.size() > tail.size() && s.sql.compare(s.sql.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether the key of out[j] is one of out[i, j): two rows of one key stay apart, so that the
// second finds its row gone as it would alone.
bool repeats(const std::vector<statement>& out, std::size_t i, std::size_t j) {
  for (std::size_t k = i; k < j; ++k)
    if (out[k].vars[0].val == out[j].vars[0].val) return true;
  return false;
}

struct update_statement {
  statement s;
  long rows = 1;  // the rows it stands for
};

std::vector<update_statement> with_delete_blocks(std::vector<statement> out) {
  std::vector<update_statement> sent;
  sent.reserve(out.size());
  for (std::size_t i = 0; i < out.size();) {
    std::size_t j = i + 1;
    if (single_key_delete(out[i]))
      while (j < out.size() && j - i < k_delete_block && single_key_delete(out[j]) && out[j].sql == out[i].sql &&
             !repeats(out, i, j))
        ++j;
    if (j - i == 1) {
      sent.push_back({std::move(out[i]), 1});
      i = j;
      continue;
    }
    statement block = out[i];
    const std::string tail = " = :" + block.vars[0].name;
    block.sql.resize(block.sql.size() - tail.size());
    block.sql += " IN (";
    block.vars.clear();
    for (std::size_t k = i; k < j; ++k) {
      const std::string p = "p" + std::to_string(k - i + 1);
      block.sql += (k > i ? ", :" : ":") + p;
      block.vars.push_back({p, out[k].vars[0].val});
    }
    block.sql += ")";
    sent.push_back({std::move(block), static_cast<long>(j - i)});
    i = j;
  }
  return sent;
}

struct dw_update_run {
  const dw_engine& e;
  const dialect& d;
  std::vector<statement> out;
  std::string error;
  dw_buffer error_buf = dw_buffer::primary;
  long error_row = 0;

  // Column names stay unquoted (PostgreSQL folds them); only a reserved word is quoted.
  std::string name(const dw_column& c) const {
    static const char* reserved[] = {"all", "and", "as", "asc", "case", "check", "column", "default", "desc", "end",
                                     "from", "group", "in", "is", "like", "limit", "not", "null", "offset", "on",
                                     "or", "order", "primary", "references", "select", "table", "to", "unique",
                                     "user", "when", "where", "window"};
    std::string n = db_column(c);
    std::string l = dwu::lower(n);
    for (const char* r : reserved)
      if (l == r) return d.quote_identifier(l);
    return n;
  }

  // WHERE for a stored row, with original values.
  bool where(std::uint32_t id, statement& s) {
    const auto& def = e.definition();
    std::string w;
    bool any_key = false;
    for (std::size_t c = 0; c < def.columns.size(); ++c) {
      const auto& col = def.columns[c];
      bool use = col.key;
      if (!use && col.updatable) {
        if (def.update.where == dw_where::key_updatable) use = true;
        else if (def.update.where == dw_where::key_modified) use = e.cols_[c]->modified(id);
      }
      if (!use) continue;
      any_key = any_key || col.key;
      value v = e.read(id, static_cast<int>(c), true);
      if (col.key && v.is_null()) {
        // A WHERE on a null key matches every row whose key is null: it cannot pick out this one.
        error = "第 " + std::to_string(s.row) + " 行的关键列 " + col.name + " 为空。";
        error_buf = s.buf;
        error_row = s.row;
        return false;
      }
      if (!w.empty()) w += " AND ";
      if (v.is_null()) {
        w += name(col) + " IS NULL";
      } else {
        std::string p = "p" + std::to_string(s.vars.size() + 1);
        w += name(col) + " = :" + p;
        s.vars.push_back({p, v});
      }
    }
    if (!any_key) {
      error = "更新表 " + def.update.table + " 没有关键列。";
      return false;
    }
    s.sql += " WHERE " + w;
    return true;
  }

  bool build() {
    const auto& def = e.definition();
    const std::string table = def.update.table;
    for (std::size_t r = 0; r < e.delete_.size(); ++r) {
      std::uint32_t id = e.delete_[r];
      statement s{stmt_kind::del, "DELETE FROM " + table, {}, dw_buffer::delete_, static_cast<long>(r + 1), id};
      if (!where(id, s)) return false;
      out.push_back(std::move(s));
    }
    for (dw_buffer b : {dw_buffer::primary, dw_buffer::filter}) {
      const auto& ids = e.buffer(b);
      for (std::size_t r = 0; r < ids.size(); ++r) {
        std::uint32_t id = ids[r];
        auto st = static_cast<dw_status>(e.row_status_[id]);
        if (st == dw_status::data_modified) {
          statement s{stmt_kind::upd, "UPDATE " + table + " SET ", {}, b, static_cast<long>(r + 1), id};
          bool any = false;
          for (std::size_t c = 0; c < def.columns.size(); ++c) {
            const auto& col = def.columns[c];
            if (!col.updatable || col.identity || !e.cols_[c]->modified(id)) continue;
            std::string p = "p" + std::to_string(s.vars.size() + 1);
            if (any) s.sql += ", ";
            s.sql += name(col) + " = :" + p;
            s.vars.push_back({p, e.cols_[c]->get(id)});
            any = true;
          }
          if (!any) continue;  // nothing of the update table changed
          if (!where(id, s)) return false;
          out.push_back(std::move(s));
        } else if (st == dw_status::new_modified) {
          statement s{stmt_kind::ins, "INSERT INTO " + table, {}, b, static_cast<long>(r + 1), id};
          std::string names, values;
          for (std::size_t c = 0; c < def.columns.size(); ++c) {
            const auto& col = def.columns[c];
            if (!(col.updatable || col.key) || col.identity) continue;
            value v = e.cols_[c]->get(id);
            if (v.is_null() && !e.cols_[c]->modified(id)) continue;
            std::string p = "p" + std::to_string(s.vars.size() + 1);
            if (!names.empty()) {
              names += ", ";
              values += ", ";
            }
            names += name(col);
            values += ":" + p;
            s.vars.push_back({p, v});
          }
          if (names.empty()) s.sql += " DEFAULT VALUES";
          else s.sql += " (" + names + ") VALUES (" + values + ")";
          out.push_back(std::move(s));
        }
      }
    }
    return true;
  }
};

std::vector<std::string> dw_engine::pending_statements() const {
  const dialect& d = trans_ ? trans_->sql_dialect() : dialect_for(engine::none);
  dw_update_run run{*this, d, {}, {}, dw_buffer::primary, 0};
  std::vector<std::string> out;
  if (def_->update.table.empty()) return out;
  if (!run.build()) return {run.error};
  for (const auto& s : run.out) out.push_back(with_values(s.sql, s.vars));
  return out;
}

int dw_engine::update(bool accept, bool reset_flags) {
  if (accept && accept_text() != 1) return -1;
  bool pending = !delete_.empty() || modified_count() > 0;
  if (!pending) {
    if (reset_flags) reset_update();
    return 1;
  }
  if (def_->update.table.empty()) {
    raise_dberror(-1, "该数据窗口对象不能更新。", {}, dw_buffer::primary, 0);
    return -1;
  }
  if (!trans_ || !trans_anchor_ || !trans_anchor_->self) {
    raise_dberror(-1, "数据窗口没有设置事务对象。", {}, dw_buffer::primary, 0);
    return -1;
  }
  // Key fill: a new row whose key is empty takes the other column's value.
  if (!def_->update.key_fill_column.empty()) {
    int kc = column_number(def_->update.key_fill_column) - 1;
    int fc = column_number(def_->update.key_fill_from) - 1;
    for (const auto* b : {&primary_, &filter_})
      for (auto id : *b) {
        if (row_status_[id] != static_cast<std::uint8_t>(dw_status::new_modified)) continue;
        value k = cols_[static_cast<std::size_t>(kc)]->get(id);
        if (k.is_null() || k.as_string().empty()) {
          auto conv = detail::convert_to(def_->columns[static_cast<std::size_t>(kc)].type,
                                         cols_[static_cast<std::size_t>(fc)]->get(id), true);
          if (conv) {
            cols_[static_cast<std::size_t>(kc)]->put(id, *conv);
            cols_[static_cast<std::size_t>(kc)]->set_modified(id, true);
          }
        }
      }
  }
  dw_update_run run{*this, trans_->sql_dialect(), {}, {}, dw_buffer::primary, 0};
  if (!run.build()) {
    trans_->set_status(-1, 0, run.error, 0);
    raise_dberror(-1, run.error, {}, run.error_buf, run.error_row);
    return -1;
  }
  // All or nothing inside the caller's unit of work: a savepoint before the first statement, and
  // back to it when one fails, so none of this grid's statements stays pending and the next update
  // sends them again without doubling any.
  constexpr const char* mark = "forms_dw_update";
  if (trans_->savepoint(transaction::savepoint_op::set, mark) != 0) {
    raise_dberror(trans_->sqldbcode(), trans_->sqlerrtext(), {}, dw_buffer::primary, 0);
    return -1;
  }
  int identity_col = -1;
  for (std::size_t c = 0; c < def_->columns.size(); ++c)
    if (def_->columns[c].identity) identity_col = static_cast<int>(c);
  std::vector<std::pair<std::uint32_t, value>> identities;  // read back, with the values before
  auto undo = [&](long code, std::string text, const statement& s) {
    // The statements cannot be undone alone: nothing of the unit may stay, and the caller's COMMIT
    // must not report it stored.
    if (trans_->savepoint(transaction::savepoint_op::rollback_to, mark) != 0 ||
        trans_->savepoint(transaction::savepoint_op::release, mark) != 0)
      trans_->fail_unit_of_work("表格存盘失败且无法单独撤销，本次事务已全部回滚，不能提交：" + text);
    for (auto it = identities.rbegin(); it != identities.rend(); ++it)
      cols_[static_cast<std::size_t>(identity_col)]->put(it->first, it->second);
    touch();
    trans_->set_status(-1, 0, text, code);
    raise_dberror(code, text, with_values(s.sql, s.vars), s.buf, s.row);
    return -1;
  };
  // Rows of one shape share one prepared statement; the savepoint above stands for each of them.
  statement_cache statements(*trans_);
  const std::string identity_name =
      identity_col >= 0 ? run.name(def_->columns[static_cast<std::size_t>(identity_col)]) : std::string();
  const std::vector<update_statement> sent = with_delete_blocks(std::move(run.out));
  for (const auto& [s, rows] : sent) {
    long long idv = 0;
    const bool read_key = s.kind == stmt_kind::ins && identity_col >= 0;
    // A row stored without its key could not be changed or deleted by this grid: a failed read
    // fails the update like a failed statement.
    if ((read_key ? statements.insert(s.sql, s.vars, identity_name, idv) : statements.execute(s.sql, s.vars)) != 0)
      return undo(trans_->sqldbcode(), trans_->sqlerrtext(), s);
    // An UPDATE or DELETE stands for exactly its rows (one, or a block of deleted keys): fewer
    // means a row is gone or changed (as the where-clause mode compares it), more means the key is
    // not unique.
    const long long n = trans_->sqlnrows();
    if (s.kind != stmt_kind::ins && n != rows) {
      if (n < rows) return undo(0, dw_row_changed_text, s);
      return undo(0, "第 " + std::to_string(s.row) + " 行的关键字不唯一：该语句将修改 " + std::to_string(n) +
                         " 行。",
                  s);
    }
    if (read_key) {
      identities.emplace_back(s.id, cols_[static_cast<std::size_t>(identity_col)]->get(s.id));
      cols_[static_cast<std::size_t>(identity_col)]->put(s.id, value(idv));
      touch();
    }
  }
  if (trans_->savepoint(transaction::savepoint_op::release, mark) != 0)
    return undo(trans_->sqldbcode(), trans_->sqlerrtext(), sent.back().s);
  trans_->set_status(0, 0);
  if (reset_flags) reset_update();
  notify([](dw_listener* l) { l->dw_item_changed(0, 0); });
  return 1;
}

int dw_engine::reset_update() {
  for (auto id : delete_) free_ids_.push_back(id);
  delete_.clear();
  for (const auto* b : {&primary_, &filter_})
    for (auto id : *b) {
      clear_status(id);
      row_status_[id] = static_cast<std::uint8_t>(row_status_[id] == static_cast<std::uint8_t>(dw_status::new_)
                                                      ? dw_status::new_
                                                      : dw_status::not_modified);
    }
  touch();
  return 1;
}

}  // namespace forms
