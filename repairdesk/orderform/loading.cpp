/*
 * Brings orders into a form's grids and prepares blank ones. Header retrieves for a given order
 * take three arguments, the number and two state patterns, while line grids take the number alone.
 * load_order, find_order and follow_header_row read stored orders; start_new_order and f_insert
 * build new rows, set their values and then pass them to mark_prepared. The functions keep no
 * state of their own: everything lives in the grids and in the structures the caller hands in.
 */
#include "repairdesk/orderform/loading.h"


#include "baselib/u_dw.h"
#include "forms/core/message.h"
#include "forms/core/text.h"
#include "forms/core/value.h"
#include "forms/dwui/datawindow.h"
#include "forms/sql/transaction.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/lines.h"
#include "repairdesk/orderform/prepared.h"

namespace orderform {

using forms::value;

dispatch_mode read_dispatch_mode(forms::transaction& t) {
  dispatch_mode m;
  int fs = 0;
  std::optional<forms::decimal> je;
  // Only a result of 0 changes the defaults. Mode 1 takes je, even a null one, and clears kx1; a
  // row with fs = 2 sets ii_fs to 2 but keeps amount 0 and kx1 true.
  if (t.select_into("select fs, je from BA_qxqp_paigong_type_info where fs < 3", {forms::into(fs), forms::into(je)}) == 0)
    m.ii_fs = fs;
  if (m.ii_fs == 1) {
    m.amount = je;
    m.kx1 = false;
  }
  return m;
}

void load_order(order_grids& g, const std::string& number, const std::vector<int>& lines,
                const std::string& payment_pattern, const std::string& state_pattern) {
  g.header().retrieve({value(number), value(payment_pattern), value(state_pattern)});
  for (const grid& x : g.pick(lines)) x.retrieve({value(number)});
}

int reopen(const grid& header, const std::string& is_message, const std::vector<grid>& quiet) {
  if (is_message.empty()) return 0;
  const long n = header.retrieve();
  // Covers an empty result and a failed retrieve alike, and leaves before drawing is switched off.
  // From there to the second loop there must be no return, or the quiet grids would stay frozen.
  if (n < 1) return 0;
  for (const grid& x : quiet)
    if (x.control()) x.control()->setredraw(false);
  const long row = header->find_value("yw_code", value(is_message), 1, n);
  if (row >= 1) header.scroll_to_row(row);
  for (const grid& x : quiet)
    if (x.control()) x.control()->setredraw(true);
  return row >= 1 ? 1 : 0;
}

void retrieve_current(const grid& header) {
  const long row = header->get_row();
  if (row < 1) return;
  header.retrieve({value(header->get_item_string(row, "jsd_id").value_or(std::string())), value("%"), value("%")});
}

void apply_dataobject(const grid& header, const std::string& is_select, const std::string& table,
                      const std::string& staff_code) {
  // Starts from is_select on each call, so repeated calls do not pile up conditions. The addition
  // begins with "and", so is_select must end inside a WHERE clause. Staff code "A07" gets it,
  // "B07" does not. Rows whose djzt is null drop out as well, because null <> a text is not true
  // in SQL.
  std::string select = is_select;
  if (!staff_code.empty() && (staff_code[0] == 'A' || staff_code[0] == 'a'))
    select += " and " + table + ".zt ='是'  and " + table + ".djzt <> '完工已结算'";
  header->set_property("datawindow.table.select", select);
}

void start_new_order(order_grids& g, const new_order_preset& preset, const std::string& number, const forms::datetime& time,
                     const std::optional<std::string>& line_number) {
  // The resets come first because the list may include the header grid, which would otherwise keep
  // its old row above the new one.
  for (const grid& x : g.pick(preset.reset)) x.reset();
  const grid& h = g.header();
  const long row = h.insert_row(0);
  if (preset.scroll) h.scroll_to_row(row);
  if (preset.plate_column) h.set_column("cp");
  h->set_item(row, "jsd_id", value(number));
  if (preset.plate_prefix) h->set_item(row, "cp", value("川A"));
  if (preset.order_date) h->set_item(row, "yw_date", value(time));
  mark_prepared(h, row);
  const std::string lines = line_number.value_or(number);
  for (const grid& x : g.pick(preset.seed)) {
    const long line = x.insert_row(0);
    x->set_item(line, "yw_code", value(lines));
    mark_prepared(x, line);
  }
}

void f_insert(order_grids& g, const std::string& is_yw_code, const std::string& plate, bool abswitch,
              const f_insert_rule& rule, const std::function<void(int)>& insert_line) {
  const grid& h = g.header();
  const long row = h.insert_row(0);
  h->set_item(row, "cp", value(plate));
  // The first column is addressed by position, so it must stay the order number in the header's
  // DataWindow.
  h->set_item(row, 1, value(is_yw_code));
  if (auto* c = h.control()) {
    const long n = forms::len(c->get_text());
    // The selection starts one past the last character, which puts the cursor behind the text:
    // with two characters it starts at 3.
    c->select_text(n + 1, n);
  }
  h.scroll_to_row(row);
  // Placed after the set_item calls, which mark the row as changed.
  h->set_item_status(row, 0, forms::dw_buffer::primary, forms::dw_status::not_modified);
  mark_prepared(h, row);
  for (const grid& x : g.pick(rule.reset)) x.reset();
  for (int n : rule.seed) {
    // insert_line or insert_numbered_line may add nothing, for instance when an edit is refused.
    // Comparing the counts keeps an existing line from being marked as prepared in that case.
    const long before = g[n] ? g[n]->row_count() : 0;
    if (insert_line) insert_line(n);
    else if (g[n]) insert_numbered_line(g[n], h, abswitch, n == 4 ? rule.fee_date_column : std::string());
    if (g[n] && g[n]->row_count() > before) mark_prepared(g[n]);
  }
}

found find_order(order_grids& g, str_select& istr_select, const find_rule& rule, std::string* number) {
  const grid& h = g.header();
  if (h->row_count() < 1) {
    // A filter left from earlier would hide retrieved orders, so it is cleared before the list is
    // read.
    h->set_filter("");
    h->filter();
    h.retrieve({value("%"), value("%未付款"), value("%未结算")});
  }
  forms::open_with_parm(rule.query_class, value::structure_of(istr_select));
  const str_select* back = forms::message().parm_as<str_select>();
  // Closed without a choice: istr_select, *number and the grids stay as they were.
  if (!back) return found::nothing;
  istr_select = *back;
  const std::string code = istr_select.ls_code;
  // Written before the blank check, so the caller's number can become blank even when the result
  // is found::nothing.
  if (number) *number = code;
  found result;
  if (forms::trim(code).empty()) {
    // A blank number is no choice on the settlement form: what it shows stays as it was.
    if (rule.blank_is_nothing) return found::nothing;
    for (const grid& x : g.pick(rule.blank_resets)) x.reset();
    result = found::blank;
  } else {
    for (const grid& x : g.pick(rule.replaced)) x.reset();
    h.retrieve({value(code), value("%%"), value("%%")});
    for (const grid& x : g.pick(rule.loads)) x.retrieve({value(code)});
    result = found::loaded;
  }
  const bool remarks = rule.remarks == find_rule::remark_row::always ||
                       (rule.remarks == find_rule::remark_row::on_load && result == found::loaded);
  // The row check keeps a loaded remark from getting an empty second row above it.
  if (remarks && g[6] && g[6]->get_row() < 1) g[6].insert_top();
  return result;
}

void follow_header_row(order_grids& g, long currentrow, const header_row_rule& rule) {
  const grid& h = g.header();
  if (currentrow < 1) {
    mark_prepared(h, h.insert_row(0));
    return;
  }
  // A null number counts as blank. Trimming serves the test only; the retrieves get the number as
  // it is stored.
  const std::string number = h->get_item_string(currentrow, "yw_code").value_or(std::string());
  if (!forms::trim(number).empty()) {
    for (const grid& x : g.pick(rule.loads)) x.retrieve({value(number)});
  } else {
    for (const grid& x : g.pick(rule.blank_resets)) x.reset();
  }
}

void lock_grids(const std::vector<grid>& grids, const grid& read_only, bool lock) {
  for (const grid& x : grids) {
    if (auto* u = dynamic_cast<u_dw*>(x.control())) {
      u->set_edit_protect(lock);
      continue;
    }
    // A grid without the ancestor (a DataStore): every column protected or free.
    for (int c = 1; c <= x->column_count(); ++c)
      x->modify(x->column(c)->name + ".protect='" + std::string(lock ? "1" : "0") + "'");
  }
  if (read_only) read_only->set_property("DataWindow.ReadOnly", lock ? "Yes" : "NO");
}

}  // namespace orderform
