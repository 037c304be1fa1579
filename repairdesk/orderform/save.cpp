#include "repairdesk/orderform/save.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "forms/core/datetime.h"
#include "forms/core/text.h"
#include "forms/dw/engine.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/prepared.h"
#include "repairdesk/orderform/revision.h"

namespace orderform {

using forms::value;

namespace {

bool blank(const std::optional<std::string>& s) { return !s || forms::trim(*s).empty(); }

// A line that holds the value already is left as it is, so a save of a stored order sends only the
// lines that changed.
void set_if_other(const grid& g, long row, const char* column, const std::string& v) {
  if (g->get_item_string(row, column) != v) g->set_item(row, column, value(v));
}

bool is_new(const forms::dw_engine& e, long row) {
  const auto s = e.get_item_status(row, 0);
  return s == forms::dw_status::new_ || s == forms::dw_status::new_modified;
}

// How often a save takes the next number or customer code after another workstation stored the
// one it had: each loss is to a save that committed, so only many workstations on one operator's
// codes lose that often.
constexpr int k_claim_tries = 100;

void show_failure() { forms::messagebox("正在存盘...", "存盘失败，请稍后再存!", forms::icon::stop); }

// Whether a stored row holds the key (`count` counts the rows with :n); a failed count: no. Read
// inside the unit of work after its refused write, so it sees what the others have committed.
bool taken(forms::transaction& t, const char* count, const std::string& key) {
  long long n = 0;
  if (t.select_into(count, {{"n", value(key)}}, {forms::into(n)}) != 0) return false;
  return n > 0;
}

bool number_taken(forms::transaction& t, const std::string& number) {
  return taken(t, "select count(*) from VN_qxqp_wtd_repair_main where yw_code = :n or jsd_id = :n", number);
}

std::string fresh_number(forms::transaction& t, numbering rule, const std::string& old) {
  if (rule == numbering::w_daily) return next_w_number(t, forms::today());
  // The server time moves on between two reads; a second read in the same ten-thousandth of a
  // second is read again.
  std::string n = k_number(t);
  for (int i = 0; i < 100 && n == old; ++i) n = k_number(t);
  return n;
}

void restamp(const grid& header, const std::vector<std::pair<grid, std::string>>& carriers, long row,
             const std::string& old, const std::string& number) {
  header->set_item(row, "jsd_id", value(number));
  header->set_item(row, "yw_code", value(number));
  for (const auto& [g, column] : carriers) {
    if (!g || g->column_number(column) == 0) continue;
    for (long i = 1; i <= g->row_count(); ++i) {
      if (g->get_item_string(i, column).value_or(std::string()) != old) continue;
      // A prepared row nobody filled takes the number and stays unfilled: it is not stored.
      const bool untouched = g->get_item_status(i, 0) == forms::dw_status::new_;
      g->set_item(i, column, value(number));
      if (untouched) g->set_item_status(i, 0, forms::dw_buffer::primary, forms::dw_status::not_modified);
    }
  }
}

std::minstd_rand& jitter() {
  static std::minstd_rand r(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return r;
}

bool customer_code_taken(forms::transaction& t, const std::string& code) {
  return taken(t, "select count(*) from BA_qxqp_repair_repaircustomer_info where customer_id = :n", code);
}

// Registers the walk-in; a code taken meanwhile gives way to the next one. 0 or -1.
int register_walk_in(forms::transaction& t, const grid& header, long row, walk_in c, save_outcome& out) {
  for (int attempt = 0;; ++attempt) {
    out.customer_code = c.row.customer_id;
    if (insert_customer(t, c.row, c.operid) == 0) return 0;
    if (attempt >= k_claim_tries || !customer_code_taken(t, c.row.customer_id)) return -1;
    // Workstations of one operator that lost the same code would all take the same next one:
    // a short pause of its own for each spreads them out (the unit holds no lock at this point).
    const int spread = 10 + 10 * std::min(attempt, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, spread)(jitter())));
    const std::string next = next_customer_code(t, c.rule, c.operid);
    if (next == c.row.customer_id) return -1;
    if (header->get_item_string(row, "khcode") == std::optional<std::string>(c.row.customer_id))
      header->set_item(row, "khcode", value(next));
    c.row.customer_id = next;
    ++out.customer_renumbered;
  }
}

}  // namespace

long long plate_customers(forms::transaction& t, const std::optional<std::string>& plate) {
  long long n = 0;
  if (t.select_into("select count(*) from BA_qxqp_repair_repaircustomer_info where mc = :mc",
                    {{"mc", plate ? value(*plate) : value::null(forms::value_type::string)}}, {forms::into(n)}) != 0)
    return -1;
  return n;
}

customer_row walk_in_row(const grid& header, long row) {
  auto s = [&](const char* column) { return header->get_item_string(row, column); };
  customer_row c;
  c.mc = s("cp");
  c.cx = s("cx");
  c.cz = s("cz");
  c.address = s("khdz");
  c.phone = s("czdh");
  c.fdjhm = s("fdjhm");
  c.linkman = s("lxr");
  c.cjhm = s("cjhm");
  c.mobile = s("lxdh");
  return c;
}

int execute_at_once(forms::transaction& t, const std::string& sql, const forms::host_vars& vars, bool report) {
  forms::unit_of_work uow(t);
  const bool ran = t.execute(sql, vars) == 0;
  if (!ran) uow.rollback();
  if (!ran || uow.commit() != 0) {
    if (report) forms::sqlerror_box(t);
    return -1;
  }
  return 1;
}

int claim_order_number(forms::transaction& t, const grid& header, numbering rule,
                       const std::vector<std::pair<grid, std::string>>& carriers, std::string& number,
                       bool& renumbered) {
  const long row = header->get_row();
  const bool new_order = is_new(header.e(), row);
  number = header->get_item_string(row, "jsd_id").value_or(std::string());
  renumbered = false;
  auto take_next = [&] {
    const std::string fresh = fresh_number(t, rule, number);
    restamp(header, carriers, row, number, fresh);
    number = fresh;
    renumbered = true;
  };
  if (new_order && rule == numbering::w_daily && !is_w_number(number)) take_next();
  for (int attempt = 0;; ++attempt) {
    if (header->update(true, false) == 1) return 1;
    // Another workstation stored an order under this number meanwhile: the form's rule gives the
    // next one, inside this unit of work.
    if (!new_order || number.empty() || attempt >= k_claim_tries || !number_taken(t, number)) return -1;
    take_next();
  }
}

int check_plate_and_model(const grid& header) {
  const long row = header->get_row();
  const auto cp = header->get_item_string(row, "cp");
  const auto cx = header->get_item_string(row, "cx");
  if (!cp || cp->empty()) {
    forms::messagebox("提示", "车牌号码不能为空");
    return -1;
  }
  if (!cx || cx->empty()) {
    forms::messagebox("提示", "车型不能为空");
    return -1;
  }
  return 1;
}

std::vector<line_key> standard_line_keys(const order_grids& g) {
  std::vector<line_key> out;
  const std::pair<int, const char*> keys[] = {{2, "xlxm"}, {3, "pjbm"}, {4, "fymc"}, {6, "nr2"}};
  for (const auto& [n, key] : keys)
    if (g[n]) out.push_back({g[n], key});
  return out;
}

std::string stamp_and_clean(const grid& header, const std::vector<line_key>& lines, const grid& claims, bool jz_bj) {
  const long row = header->get_row();
  const std::string number = header->get_item_string(row, "jsd_id").value_or(std::string());
  header->set_item(row, "yw_code", value(number));
  for (const line_key& k : lines) {
    const bool items = forms::equals_ignoring_case(k.key_column, "xlxm");
    for (long i = 1; i <= k.lines->row_count();) {
      if (blank(k.lines->get_item_string(i, k.key_column))) {
        k.lines->delete_row(i);
        continue;
      }
      set_if_other(k.lines, i, "yw_code", number);
      if (items && jz_bj) set_if_other(k.lines, i, "jz_bj", "O");
      ++i;
    }
  }
  if (claims && claims->get_row() >= 1) set_if_other(claims, claims->get_row(), "yw_code", number);
  return number;
}

void fill_line_numbers(const std::string& number, const std::vector<grid>& lines) {
  for (const grid& g : lines)
    for (long i = 1; i <= g->row_count(); ++i)
      if (g->get_item_status(i, 0) != forms::dw_status::new_ &&
          g->get_item_string(i, "yw_code").value_or(std::string()).empty())
        g->set_item(i, "yw_code", value(number));
}

void header_states(const grid& header, const grid& parts, const grid& items, pgzt_rule rule, long djzt_row) {
  const long row = header->get_row();
  const auto djzt = header->get_item_string(row, "djzt");
  if (!djzt || djzt->empty()) header->set_item(djzt_row > 0 ? djzt_row : row, "djzt", value("未结算"));
  if (parts && parts->row_count() > 0) header->set_item(row, "llzt", value("已领料"));
  if (items && items->row_count() > 0) {
    const auto xlg = items->get_item_string(1, "xlg");
    if (xlg && (rule == pgzt_rule::not_null || !xlg->empty())) header->set_item(row, "pgzt", value(1));
  }
}

std::vector<std::pair<grid, std::string>> standard_carriers(const order_grids& g) {
  std::vector<std::pair<grid, std::string>> out;
  for (int n : {2, 3, 4, 6, 7})
    if (g[n]) out.emplace_back(g[n], "yw_code");
  if (g[8]) out.emplace_back(g[8], "cz_id");
  if (g[9]) out.emplace_back(g[9], "jsd_id");
  return out;
}

save_outcome save_unit(const save_request& r) {
  save_outcome out;
  forms::transaction& t = *r.trans;
  const long row = r.header ? r.header->get_row() : 0;
  auto restore_khcode = [&] {
    if (r.khcode_before && row >= 1) {
      const auto& k = *r.khcode_before;
      r.header->set_item(row, "khcode", k ? value(*k) : value::null(forms::value_type::string));
    }
  };
  auto failed = [&] {
    restore_khcode();
    show_failure();
    out.result = -1;
    return out;
  };
  if (row < 1) {
    out.failed_at = save_outcome::step::begin;
    return failed();
  }
  // A blank order nobody edited is no order: neither numbered nor stored, its prepared rows stay
  // new and unsent; what the grids hold besides (the deletion of the previous order) is stored.
  std::vector<grid> grids_of_order{r.lines};
  grids_of_order.insert(grids_of_order.end(), r.further.begin(), r.further.end());
  const bool untouched = untouched_order(r.header, grids_of_order);
  if (untouched) {
    grids_of_order.push_back(r.header);
    for (const grid& g : grids_of_order)
      for (long i = 1; i <= g->row_count(); ++i)
        if (untouched_prepared(g, i)) g->set_item_status(i, 0, forms::dw_buffer::primary, forms::dw_status::not_modified);
  }
  out.stored_order = !untouched;
  // The save reports its failures with its own text: no database error box on the way.
  forms::dw_error_box_silence silence;
  {
    forms::unit_of_work order(t);
    auto fail = [&] {
      order.rollback();
      return failed();
    };
    out.failed_at = save_outcome::step::begin;
    if (order.status() != 0) return failed();
    // Nothing is written into an order another workstation wrote since this window read it.
    const order_revision revision(r.header);
    out.failed_at = save_outcome::step::revision;
    if (const revision_claim c = revision.claim(t); c != revision_claim::taken) {
      if (c == revision_claim::failed) return fail();
      order.rollback();
      restore_khcode();
      out.stale = true;
      return out;
    }
    out.failed_at = save_outcome::step::pre_writes;
    if (!untouched && r.customer && register_walk_in(t, r.header, row, *r.customer, out) != 0) return fail();
    if (!untouched && r.pre_writes && r.pre_writes(t) != 0) return fail();
    if (r.deletion_writes && r.deletion_writes(t) != 0) return fail();
    out.failed_at = save_outcome::step::header;
    if (untouched) {
      out.number = r.header->get_item_string(row, "jsd_id").value_or(std::string());
      if (r.header->update(true, false) != 1) return fail();
    } else if (claim_order_number(t, r.header, r.rule, r.carriers, out.number, out.renumbered) != 1) {
      return fail();
    }
    out.failed_at = save_outcome::step::lines;
    bool lines_ok = true;
    for (const grid& g : r.lines) lines_ok = g->update(true, false) == 1 && lines_ok;  // every grid is sent
    if (!lines_ok) return fail();
    // The further grids come after the order inside a savepoint: their failure leaves the order
    // whole, and one COMMIT stores what succeeded.
    bool further_ok = true, further_sent = false;
    for (const grid& g : r.further) further_sent = further_sent || g->modified_count() + g->deleted_count() > 0;
    if (further_sent) {
      out.failed_at = save_outcome::step::further;
      further_ok = t.savepoint(forms::transaction::savepoint_op::set, "order_further") == 0;
      for (const grid& g : r.further) further_ok = further_ok && g->update(true, false) == 1;
      if (!further_ok) t.savepoint(forms::transaction::savepoint_op::rollback_to, "order_further");
      t.savepoint(forms::transaction::savepoint_op::release, "order_further");
    }
    out.failed_at = save_outcome::step::commit;
    if (order.commit() != 0) return failed();
    out.failed_at = save_outcome::step::none;
    r.header->reset_update();
    revision.follow();
    for (const grid& g : r.lines) g->reset_update();
    if (!further_ok) {
      // The order and its lines are stored; the further grids keep their changes for the next save.
      show_failure();
      out.failed_at = save_outcome::step::further;
      out.further_failed = true;
      out.result = -1;
      return out;
    }
    for (const grid& g : r.further) g->reset_update();
  }
  out.result = 1;
  return out;
}

int ask_after_save(const std::string& lead, const std::string& title, const std::vector<std::string>& lines) {
  std::string text = lead + title + "?";
  for (const std::string& l : lines) text += "\n" + l;
  return forms::messagebox("正在存盘...", text, forms::icon::question, forms::buttons::yes_no, 2);
}

}  // namespace orderform
