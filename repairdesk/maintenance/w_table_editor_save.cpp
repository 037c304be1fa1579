// The editor's save: the checks before anything is sent, the unit of work, and what the user is
// told when it fails.
#include <algorithm>
#include <map>
#include <set>

#include "appcore/globals/f_get_py.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/maintenance/w_table_editor.h"

namespace {

using forms::dw_buffer;
using forms::dw_status;
using forms::value;


// Null and text made only of blanks both count as blank, so a cell holding a few spaces does not
// satisfy a required column.
bool is_blank(const value& v) { return v.is_null() || forms::trim(v.as_string()).empty(); }

// A row with status new_ is left out: nothing has been entered in it, so there is nothing to check
// or store.
bool pending(dw_status s) { return s == dw_status::new_modified || s == dw_status::data_modified; }

std::string number_text(const forms::decimal& d) { return d.to_string(); }

}  // namespace

// Returns 1 when the data is stored or there was nothing to store, and -1 when the save stopped.
// Validation, with its own queries, ends before the unit of work opens; from there on each failing
// step before the commit rolls back everything sent so far.
long w_table_editor::ue_save(forms::value abswitch) {
  super::ue_save(abswitch);
  // Text still being typed in the current cell enters the buffer here. Without this the counts and
  // checks below would miss it.
  if (dw_1->accept_text() != 1) return -1;
  forms::dw_engine& e = dw_1->engine();
  bool hidden_pending = false;
  // Column 0 stands for the row as a whole, not for a cell.
  for (long r = 1; r <= e.filtered_count(); ++r)
    if (pending(e.get_item_status(r, 0, dw_buffer::filter))) hidden_pending = true;
  if (e.modified_count() == 0 && e.deleted_count() == 0) {
    of_status("没有需要保存的修改。");
    return 1;
  }
  // Every row to be stored in view, so that a message can point at it.
  if (hidden_pending) {
    // validate() checks cells and points at rows in the primary buffer only, so pending rows must
    // leave the filter buffer before it runs.
    sle_find->set_text("");
    of_search("");
  }
  if (!validate()) return -1;

  // The rows the save inserts: their keys can be typed until it has stored them.
  std::vector<std::pair<long, dw_buffer>> inserted;
  // Gathered now because reset_update() below clears the statuses, after which a row just inserted
  // looks like any stored one.
  for (dw_buffer b : {dw_buffer::primary, dw_buffer::filter}) {
    const long n = b == dw_buffer::primary ? e.row_count() : e.filtered_count();
    for (long r = 1; r <= n; ++r)
      if (e.get_item_status(r, 0, b) == dw_status::new_modified) inserted.emplace_back(r, b);
  }
  // Cleared so that report_update_failure() cannot pick up an error left by an earlier save.
  dberror_ = {};
  forms::unit_of_work uow;
  // Must run before the update: it looks for columns that are still null in the table, and the
  // update overwrites them. Being in the same unit of work, it is undone if a later step fails.
  if (store_null_as() != 0) {
    uow.rollback();
    forms::messagebox("错误", "保存失败，所做的修改没有保存：\n" + forms::sqlca().sqlerrtext(), forms::stop_sign);
    return -1;
  }
  // The second false keeps the row statuses as they are. If a later step fails and the database
  // rolls back, the rows still count as modified and the user can save again.
  if (dw_1->update(false, false) != 1) {
    // Rolled back before any message box, so the transaction is not held open while the user
    // reads.
    uow.rollback();
    report_update_failure();
    return -1;
  }
  // Part of the same unit of work: a failure here also takes back the rows the update has just
  // written.
  if (of_save_more() != 0) {
    uow.rollback();
    forms::messagebox("错误", "保存失败，所做的修改没有保存：\n" + forms::sqlca().sqlerrtext(), forms::stop_sign);
    return -1;
  }
  if (uow.commit() != 0) {
    forms::messagebox("错误", "保存失败，所做的修改没有保存：\n" + forms::sqlca().sqlerrtext(), forms::stop_sign);
    return -1;
  }
  // Only now, with the commit done, may the rows lose their modified status.
  dw_1->reset_update();
  // The rows stored keep their keys from now on.
  const int flag = e.column_number("rd_new");
  for (const auto& [r, b] : inserted) e.set_item_quiet(r, flag, value(0), b);
  of_reset_changes();
  of_saved();
  show_count();
  of_status("保存成功。");
  return 1;
}

// Each pending row gets two passes: the first trims and fills cells, the second checks them, so
// the checks see the values that will be stored. The first failing cell ends the run.
bool w_table_editor::validate() {
  forms::dw_engine& e = dw_1->engine();
  // The columns by number, found once: the grid may hold tens of thousands of rows.
  struct checked {
    // Points into table_.columns, so that list must not change while cols is in use.
    const maint_column* c;
    int col;
    bool key;
    bool trimmed;  // a key of text: new rows lose the blanks around it
    // Number of the column the initials are made from; 0 when this column holds no initials.
    int pinyin_of;
  };
  std::vector<checked> cols;
  for (const maint_column& c : table_.columns) {
    const int col = e.column_number(c.name);
    const bool key = std::find(table_.key.begin(), table_.key.end(), c.name) != table_.key.end();
    cols.push_back({&c, col, key, key && e.column(col)->type.kind == forms::dw_coltype::char_,
                    c.pinyin_of.empty() ? 0 : e.column_number(c.pinyin_of)});
  }
  for (long r = 1; r <= e.row_count(); ++r) {
    const dw_status st = e.get_item_status(r, 0);
    if (!pending(st)) continue;
    // Keys of new rows lose the blanks around them; initials are made for names that have none.
    for (const checked& k : cols) {
      // Limited to new rows, because the key of a stored row is what finds it in the table. " A1 "
      // becomes "A1".
      if (st == dw_status::new_modified && k.trimmed) {
        const auto v = e.get_item_string(r, k.col);
        if (v && forms::trim(*v) != *v) e.set_item(r, k.col, value(forms::trim(*v)));
      }
      // Initials the user typed are kept. Made ones are upper-cased and cut to their first 20
      // characters.
      if (k.pinyin_of > 0 && is_blank(e.get_item(r, k.col)) && !is_blank(e.get_item(r, k.pinyin_of)))
        e.set_item(r, k.col, value(forms::upper(f_get_py(e.get_item_string(r, k.pinyin_of))).substr(0, 20)));
    }
    for (const checked& k : cols) {
      const maint_column& c = *k.c;
      // The user cannot type in such a cell, so a message about it could not be acted on.
      if (c.hidden || c.read_only) continue;
      const value v = e.get_item(r, k.col);
      // A key column must be filled even if its own definition does not say required.
      if ((c.required || k.key) && is_blank(v))
        return of_cell_message(r, c.name, "第" + std::to_string(r) + "行的「" + c.heading + "」不能为空，请填写。");
      // Null passes, since an optional column may stay empty. The bounds themselves are allowed:
      // with 0 and 100, both 0 and 100 pass, while 101 is refused with the text naming both
      // limits.
      if ((c.min || c.max) && !v.is_null()) {
        const auto d = e.get_item_decimal(r, k.col);
        if (d && ((c.min && *d < *c.min) || (c.max && *d > *c.max))) {
          std::string range = c.min && c.max ? "应在 " + number_text(*c.min) + " 到 " + number_text(*c.max) + " 之间"
                              : c.min        ? "不能小于 " + number_text(*c.min)
                                             : "不能大于 " + number_text(*c.max);
          return of_cell_message(r, c.name, "第" + std::to_string(r) + "行的「" + c.heading + "」" + range + "。");
        }
      }
    }
  }
  // Runs after the loop has trimmed all the new keys, so that "A1" and "A1 " are compared as
  // equal.
  if (!check_keys()) return false;
  return of_validate();
}

// Looks for repeated keys first among the rows held by the editor, then in the table with one
// query per new row. False means the user has been told and the save must stop.
bool w_table_editor::check_keys() {
  forms::dw_engine& e = dw_1->engine();
  // Stored rows keep their keys, which the table holds once each: only new rows can repeat one.
  bool any_new = false;
  for (dw_buffer b : {dw_buffer::primary, dw_buffer::filter}) {
    const long n = b == dw_buffer::primary ? e.row_count() : e.filtered_count();
    for (long r = 1; r <= n && !any_new; ++r) any_new = e.get_item_status(r, 0, b) == dw_status::new_modified;
  }
  if (!any_new) return true;
  // The column a key message points at, and its heading ("卡号、项目编号" for a key of two).
  std::string first_visible, headings;
  for (const std::string& k : table_.key) {
    const maint_column* c = of_column(k);
    if (!c || c->hidden) continue;
    if (first_visible.empty()) first_visible = k;
    headings += (headings.empty() ? "" : "、") + c->heading;
  }
  // A null part becomes "\x01", which keeps it apart from empty text. With original set, the key
  // is the one read from the table, not the one now in the row.
  auto key_of = [&](long r, dw_buffer b, bool original) {
    std::vector<std::string> k;
    for (const std::string& col : table_.key) {
      const value v = e.get_item(r, col, b, original);
      k.push_back(v.is_null() ? std::string("\x01") : v.as_string());
    }
    return k;
  };
  // Keys the save frees: stored rows it deletes.
  std::set<std::vector<std::string>> freed;
  for (long r = 1; r <= e.deleted_count(); ++r) {
    // A row that was added and deleted again was never stored, so it frees no key.
    const dw_status st = e.get_item_status(r, 0, dw_buffer::delete_);
    if (st == dw_status::not_modified || st == dw_status::data_modified) freed.insert(key_of(r, dw_buffer::delete_, true));
  }
  std::map<std::vector<std::string>, long> seen;
  for (dw_buffer b : {dw_buffer::primary, dw_buffer::filter}) {
    const long n = b == dw_buffer::primary ? e.row_count() : e.filtered_count();
    for (long r = 1; r <= n; ++r) {
      const dw_status st = e.get_item_status(r, 0, b);
      if (st == dw_status::new_) continue;  // an untouched new row is not stored
      const auto k = key_of(r, b, false);
      // If rows 3 and 7 share a key, adding row 7 fails and at->second gives 3, so the message
      // names both.
      const auto [at, added] = seen.emplace(k, r);
      // A clash met in the filter buffer gives no message, as r is not a visible row there. If
      // that row is stored, the query below finds it.
      if (!added && b == dw_buffer::primary)
        return of_cell_message(r, first_visible,
                               "第" + std::to_string(r) + "行的「" + headings + "」“" + of_key_text(r) + "”与第" +
                                   std::to_string(at->second) + "行相同，不能重复。");
    }
  }
  // A new row whose key is stored already (and not freed by this save).
  for (long r = 1; r <= e.row_count(); ++r) {
    if (e.get_item_status(r, 0) != dw_status::new_modified) continue;
    const auto k = key_of(r, dw_buffer::primary, false);
    // The deletes have not been sent yet, so the query would still count the old row and refuse a
    // key that is about to be free.
    if (freed.count(k)) continue;
    std::string where;
    forms::host_vars vars;
    for (std::size_t i = 0; i < table_.key.size(); ++i) {
      // A key of two columns a and b gives "a = :k1 AND b = :k2", with the values bound in the
      // same order.
      const std::string p = "k" + std::to_string(i + 1);
      where += (where.empty() ? "" : " AND ") + table_.key[i] + " = :" + p;
      vars.push_back({p, e.get_item(r, table_.key[i])});
    }
    long long stored = 0;
    if (forms::sqlca().select_into("SELECT count(*) FROM " + table_.table + " WHERE " + where, vars,
                                   {forms::into(stored)}) != 0) {
      forms::sqlerror_box();
      return false;
    }
    if (stored > 0)
      return of_cell_message(r, first_visible,
                             "第" + std::to_string(r) + "行的「" + headings + "」“" + of_key_text(r) +
                                 "”已经存在，不能重复。");
  }
  return true;
}

// For columns with a null_as value, writes that value over a null in the table wherever the user
// changed the cell. Returns 0, or -1 at the first statement that fails; the caller rolls back.
int w_table_editor::store_null_as() {
  forms::dw_engine& e = dw_1->engine();
  for (const maint_column& c : table_.columns) {
    if (c.null_as.empty()) continue;
    const int col = e.column_number(c.name);
    // The IS NULL condition leaves a row alone when its column already holds a value.
    std::string sql = "UPDATE " + table_.table + " SET " + c.name + " = :v WHERE " + c.name + " IS NULL";
    for (std::size_t i = 0; i < table_.key.size(); ++i)
      sql += " AND " + table_.key[i] + " = :k" + std::to_string(i + 1);
    for (dw_buffer b : {dw_buffer::primary, dw_buffer::filter}) {
      const long n = b == dw_buffer::primary ? e.row_count() : e.filtered_count();
      for (long r = 1; r <= n; ++r) {
        // Both the row and this cell must be changed. New rows are passed over, as the table has
        // no row of theirs yet.
        if (e.get_item_status(r, 0, b) != dw_status::data_modified ||
            e.get_item_status(r, col, b) != dw_status::data_modified)
          continue;
        forms::host_vars vars{{"v", value(c.null_as)}};
        // Uses the original key values, the ones the table still holds at this point.
        for (std::size_t i = 0; i < table_.key.size(); ++i)
          vars.push_back({"k" + std::to_string(i + 1), e.get_item(r, table_.key[i], b, true)});
        if (forms::sqlca().execute(sql, vars) != 0) return -1;
      }
    }
  }
  return 0;
}

// Tells a row changed by another workstation, where reading again helps, from other database
// errors. The error is copied and cleared first, so it is reported once.
void w_table_editor::report_update_failure() {
  const dberror_seen seen = dberror_;
  dberror_ = {};
  if (seen.text == forms::dw_row_changed_text) {
    std::string what;
    // Row numbers count within one buffer, so the buffer decides where the key text is looked up.
    if (seen.buffer == static_cast<long>(dw_buffer::delete_))
      what = "要删除的“" + of_key_text(seen.row, dw_buffer::delete_, true) + "”";
    else if (seen.row >= 1 && seen.row <= dw_1->row_count())
      what = "第" + std::to_string(seen.row) + "行“" + of_key_text(seen.row, dw_buffer::primary, true) + "”";
    else
      what = "有的行";
    // 1 is the first button, yes. Reading again drops the unsaved edits; on no they stay in the
    // window.
    if (forms::messagebox("提示",
                          what + "已被其他工作站修改或删除，本次保存没有存入任何修改。\n是否重新读取？"
                                 "重新读取将放弃本窗口中未保存的修改。",
                          forms::icon::question, forms::buttons::yes_no, 1) == 1) {
      of_retrieve();
      of_status("已重新读取。");
    } else {
      of_status("修改仍在窗口中，没有保存。");
    }
    return;
  }
  // When no row error was recorded, the text comes from the connection instead.
  forms::messagebox("错误", "保存失败，所做的修改没有保存：\n" + (seen.seen ? seen.text : forms::sqlca().sqlerrtext()),
                    forms::stop_sign);
}
