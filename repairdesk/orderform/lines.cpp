/*
 * Inserts, numbers and deletes lines in the order grids, fills part lines from the catalogue or
 * the stock table, and runs the parts requisition. The line functions change the grid buffer only;
 * the SQL here just reads values for new lines. Codes such as those pick_codes returns go to
 * add_catalogue_parts or add_stock_parts, which read each code separately and skip the ones they
 * cannot read. The requisition depends on its order of steps: header checks, save, approval check,
 * window, then the parts grid read again and the totals callback.
 */
#include "repairdesk/orderform/lines.h"

#include <optional>

#include "appcore/globals/structures.h"
#include "baselib/w_wtd_repair_wxll_main_kx.h"
#include "forms/core/datetime.h"
#include "forms/core/message.h"
#include "forms/core/text.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/ui/control.h"
#include "forms/ui/menu.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/revision.h"

namespace orderform {

using forms::decimal;
using forms::value;

namespace {

// Writes an empty text where the database gave null, for columns such as pjmc that should hold a
// text in any case; text_or_null keeps the null.
value text_or_empty(const std::optional<std::string>& s) { return value(s.value_or(std::string())); }
// The null carries its type, so the column receives a string null rather than an untyped value.
value text_or_null(const std::optional<std::string>& s) {
  return s ? value(*s) : value::null(forms::value_type::string);
}
value dec_or_null(const std::optional<decimal>& d) { return d ? value(*d) : value::null(forms::value_type::decimal); }

}  // namespace

int insert_numbered_line(const grid& lines, const grid& header, bool abswitch, const std::string& today_column) {
  // An edit still open in the grid is taken over first; if it is refused, the user stays on that
  // line and no new one appears. The 1 returned then is the same as for success, so callers cannot
  // tell the two apart by the result.
  if (lines.accept_text() < 1) return 1;
  const long h = header->get_row();
  if (h < 1) return -1;
  // Read before the insertion, because the test below asks whether the grid had a current row
  // before the new line came.
  const long p = lines->get_row();
  const long l = lines.insert_row(0);
  if (p > 0) {
    // The number follows the previous last line; an unnumbered last line gives none.
    const auto prev = lines->get_item(l - 1, 1).get_long();
    lines->set_item(l, 1, prev ? value(*prev + 1) : value::null(forms::value_type::longlong));
  } else {
    lines->set_item(l, 1, value(1));
  }
  lines->set_item(l, "yw_code", text_or_null(header->get_item_string(h, "jsd_id")));
  if (!today_column.empty()) lines->set_item(l, today_column, value(forms::today()));
  // Column 0 stands for the whole row. This has to come after the set_item calls, which would
  // otherwise mark the row as changed again.
  if (abswitch) lines->set_item_status(l, 0, forms::dw_buffer::primary, forms::dw_status::not_modified);
  return 1;
}

long plain_add_line(const grid& lines) { return lines.insert_row(0); }

void delete_current_line(const grid& lines) {
  // Row 0 means the current row to delete_row, hence the check that there is one.
  if (lines->get_row() >= 1) lines->delete_row(0);
}

void stamp_first_work_date(const grid& items) {
  if (items->row_count() < 1) return;
  const forms::datetime n = forms::now();
  items->set_item(1, "wg_date", value(forms::datetime(n.date(), n.time().whole_seconds())));
}

bool requisition(const order_grids& g, str_select& istr_select, const std::vector<int>& counted,
                 const std::function<long()>& save, const std::function<void()>& after_reread) {
  const grid& h = g[1];
  const long row = h->get_row();
  if (row < 1) return false;
  auto empty_text = [](const std::optional<std::string>& t) { return !t || t->empty(); };
  const std::optional<std::string> cp = h->get_item_string(row, "cp");
  const std::optional<std::string> cz = h->get_item_string(row, "cz");
  if (empty_text(cp)) {
    forms::messagebox("提示", "请先录入车牌号后再选择添加配件信息");
    return false;
  }
  if (empty_text(cz)) {
    forms::messagebox("提示", "请先录入车主名称后再选择添加配件信息");
    return false;
  }
  std::optional<std::string> number = h->get_item_string(row, "jsd_id");
  if (empty_text(number)) {
    forms::messagebox("提示", "请先录入维修单号");
    return false;
  }
  // Asked before the window opens, because the requisition works from the stored order and would
  // not know of edits that are only in the grids.
  if (pending_changes(g.pick(counted)) > 0) {
    if (forms::messagebox("操作提示", "您已修改或录入新的数据，您需要保存吗？", forms::icon::question,
                          forms::buttons::yes_no, 2) != 1)
      return false;
    // A refused or failed save has shown its message: the requisition does not open.
    if (save() != 1) return false;
    // The row is asked for again too, since save runs the form's own code and may have moved the
    // current row.
    number = h->get_item_string(h->get_row(), "jsd_id");  // renumbered when another took it
  }
  // No part goes into an approved order, whose receivable no save could correct.
  if (w_wtd_repair_wxll_main_kx::refuses_approved(forms::sqlca(), number.value_or(""))) return false;
  istr_select.is_chepaino_kx = cp.value_or("");
  istr_select.is_chezhuname_kx = cz.value_or("");
  istr_select.ls_ywcode = number.value_or("");
  istr_select.is_flag_kx = std::string(1, 'M');
  // The requisition's store is one of the order's writes: the window follows it.
  const order_revision revision(h);
  istr_select.revision = revision.hand_over();
  forms::open_with_parm("w_wtd_repair_wxll_main_kx", value::structure_of(istr_select));
  // Done before the check for "M", so the revision is taken over however the window was closed.
  // istr_select belongs to the caller and lives on, so the handed revision is then removed from
  // it.
  revision.follow_handed(istr_select.revision);
  istr_select.revision.reset();
  if (forms::message().stringparm != "M") return false;
  // A failed read has emptied the grid and shown why: totals made from it would drop stored parts.
  if (g[3].retrieve({value(number.value_or(""))}) < 0) return false;
  if (after_reread) after_reread();
  return true;
}

int delete_line(const grid& lines, const std::string& question, bool renumber) {
  const long r = lines->get_row();
  const long n = lines->row_count();
  if (r < 1 || r > n) return 0;
  if (forms::messagebox("删除确认...", question, forms::icon::question, forms::buttons::yes_no, 1) != 1) return 0;
  const long start = lines->get_row();
  const long before = lines->row_count();
  lines->delete_row(r);
  // After the deletion the following lines have moved up by one. Deleting row 2 of 5 leaves former
  // rows 3 to 5 at 2 to 4, the range of this loop, and their numbers 3, 4, 5 become 2, 3, 4. When
  // the last line was deleted, start equals before and nothing follows.
  if (renumber && start != before)
    for (long i = start; i <= before - 1; ++i) {
      const auto v = lines->get_item(i, 1).get_long();
      // A line without a number stays without one.
      if (v) lines->set_item(i, 1, value(*v - 1));
    }
  return 1;
}

// Only appends: the cursor is not placed in the new line, unlike in append_after_last_column.
bool append_on_last_row(const grid& lines, const std::string& edited_column, const std::string& trigger_column) {
  if (lines->get_row() != lines->row_count() || !forms::equals_ignoring_case(edited_column, trigger_column)) return false;
  lines.insert_row(0);
  return true;
}

bool append_after_last_column(const grid& lines, const std::string& first_column) {
  const long r = lines->get_row();
  if (lines->get_column() != lines->column_count() || r != lines->row_count()) return false;
  lines.insert_row(0);
  // r was the last row, so the appended one is r + 1: from row 4 of 4 the cursor goes to row 5.
  // The row is changed before the column, so that first_column is set on the new line.
  lines.scroll_to_row(r + 1);
  lines.set_column(first_column);
  return true;
}

int add_catalogue_parts(const grid& parts, const std::vector<std::string>& codes, forms::transaction& t,
                        const catalogue_rule& rule) {
  int added = 0;
  for (const std::string& code : codes) {
    // Every value is read afresh for each code: a code the catalogue does not hold adds no line.
    std::optional<std::string> pjbm, name, model, unit;
    std::optional<decimal> price, cost;
    // The column name is picked from two literals and rule.name_column is only compared, so its
    // text never becomes part of the SQL. Any value other than 配件名称规格 reads 配件名称.
    const std::string sql = "select 配件编码, " + std::string(rule.name_column == "配件名称规格" ? "配件名称规格" : "配件名称") +
                            ", 所属车型, 单位, 销售价格, 进价 from ba_car_partinfo_list where 配件编码 = :code";
    // A failed read is treated like a missing code: the code is skipped without a message, and the
    // caller sees it only in a lower count.
    if (t.select_into(sql, {{"code", value(code)}},
                      {forms::into(pjbm), forms::into(name), forms::into(model), forms::into(unit), forms::into(price),
                       forms::into(cost)}) != 0)
      continue;
    const decimal ssj = price.value_or(decimal(0));
    // The new line is row 1 each time, which is why the calls below use a fixed 1; codes A, B end
    // up as B, A. With sl at 1, the amount je equals the price ssj.
    parts.insert_top();
    parts->set_item(1, "pjbm", text_or_null(pjbm));
    parts->set_item(1, "pjmc", text_or_empty(name));
    if (rule.model) parts->set_item(1, "cx", text_or_null(model));
    parts->set_item(1, "dw", text_or_null(unit));
    parts->set_item(1, "sl", value(decimal(1)));
    parts->set_item(1, "ssj", value(ssj));
    parts->set_item(1, "cb", dec_or_null(cost));
    parts->set_item(1, "je", value(ssj));
    ++added;
  }
  // Depends on the codes passed, not on the lines added: the focus moves even if every code was
  // skipped.
  if (!codes.empty()) parts.setfocus();
  return added;
}

int add_stock_parts(const grid& parts, const std::vector<std::string>& codes, forms::transaction& t) {
  if (codes.empty()) return 0;
  // The line the user picked from gives way to the picked parts. It goes once, before the loop,
  // and also when none of the codes is found afterwards.
  if (parts->get_row() >= 1) parts->delete_row(0);
  int added = 0;
  for (const std::string& code : codes) {
    std::optional<std::string> pjbm, pjmc, ck, dw;
    std::optional<decimal> xsj;
    if (t.select_into("select pjbm, pjmc, ck, dw, xsj from VN_qxqp_qipei_KC_kucun_main where pjbm = :code",
                      {{"code", value(code)}},
                      {forms::into(pjbm), forms::into(pjmc), forms::into(ck), forms::into(dw), forms::into(xsj)}) != 0)
      continue;
    const long r = parts.insert_row(0);
    parts->set_item(r, "pjbm", text_or_null(pjbm));
    parts->set_item(r, "pjmc", text_or_empty(pjmc));
    parts->set_item(r, "ck", text_or_empty(ck));
    parts->set_item(r, "dw", text_or_null(dw));
    // Quantity and amount are not set here, unlike in add_catalogue_parts.
    parts->set_item(r, "ssj", value(xsj.value_or(decimal(0))));
    ++added;
  }
  parts.setfocus();
  parts.set_column("pjbm");
  return added;
}

std::vector<std::string> pick_codes(const std::string& picker_class, const std::string& parm) {
  forms::open_with_parm(picker_class, value(parm));
  // The pointer leads into the message object, so the codes are returned as a vector of their own
  // rather than by reference. A null pointer, when no str_select came back, gives an empty list.
  const str_select* s = forms::message().parm_as<str_select>();
  return s ? s->s_code.items() : std::vector<std::string>{};
}

void pop_line_menu(const forms::control& lines, const forms::control& tab, const std::string& submenu, int y_offset) {
  // The menu is owned by this function and is gone when it returns. An object that is not a menu,
  // or a menu without the named item, shows nothing.
  forms::owned<forms::object> o = forms::create_object("m_operate");
  auto* m = dynamic_cast<forms::menu*>(o.get());
  if (!m) return;
  // The pointer position is relative to the grid, so the tab's position is added. Pointer 200/100,
  // tab 50/300 and y_offset 80 give 250/480.
  if (forms::menu* item = m->find_item(submenu))
    item->popmenu(lines.pointerx() + tab.x(), lines.pointery() + tab.y() + y_offset);
}

}  // namespace orderform
