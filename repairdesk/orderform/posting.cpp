/*
 * Takes a repair order through payment and writes its after-sales follow-up row. post_payment runs
 * one fixed chain: first save, re-read of the stored jsfs and sh, refusals, hand-over through
 * fill_st_fk, payment window, the answer's columns in the header, second save. A step that stops
 * the chain returns its own posting_result, which posting_ends_entry turns into a yes or no. The
 * follow-up functions stand apart from it: follow_up_exists looks for the cp and by_2 pair that
 * insert_follow_up writes, dated by follow_up_date.
 */
#include "repairdesk/orderform/posting.h"

#include <algorithm>
#include <any>

#include "forms/core/decimal.h"
#include "forms/core/message.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/ui/system.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/revision.h"
#include "repairdesk/orderform/save.h"

namespace orderform {

using forms::value;

std::optional<forms::date> follow_up_date(forms::transaction& t, const std::optional<forms::datetime>& js_date,
                                          const std::optional<std::string>& xllb) {
  std::optional<forms::decimal> days = forms::decimal(0);
  if (xllb) {
    const int rc = t.select_into("select tybz from BA_qxqp_repair_type_info where mc = :mc", {{"mc", value(*xllb)}},
                                 {forms::into(days)});
    // Without a usable row the result is js_date's own day; only a row found with a null tybz
    // leaves days null and yields no date.
    if (rc != 0) days = forms::decimal(0);
  }
  if (!js_date || !days) return std::nullopt;
  // Both fractions are dropped: js_date on the 1st at 14:30 with a tybz of 7.9 gives the 8th.
  return js_date->date().add_days(static_cast<long>(days->trunc().to_long_long()));
}

bool follow_up_exists(forms::transaction& t, const std::string& cp, const std::string& yw_code) {
  long long n = 0;
  // count(*) yields a row even when nothing matches, so a non-zero code here means the statement
  // failed, not that n is 0.
  if (t.select_into("select count(*) from VN_qxqp_repair_shouhou_service where cp = :cp and by_2 = :n",
                    {{"cp", value(cp)}, {"n", value(yw_code)}}, {forms::into(n)}) != 0)
    return false;
  return n > 0;
}

int insert_follow_up(forms::transaction& t, const grid& header) {
  const long r = header->get_row();
  // Keeps a null column null in the insert, typed as string, instead of turning it into empty
  // text.
  auto s = [&](const char* c) {
    const auto v = header->get_item_string(r, c);
    return v ? value(*v) : value::null(forms::value_type::string);
  };
  const auto js = header->get_item_datetime(r, "js_date");
  const auto day = follow_up_date(t, js, header->get_item_string(r, "xllb"));
  // The keys are the statement's placeholders, not always column names: :dh takes lxdh, :gz fills
  // gz_date and :js fills js_date.
  forms::host_vars v{{"by_2", s("yw_code")}, {"cp", s("cp")},     {"cz", s("cz")},       {"cx", s("cx")},
                     {"lxr", s("lxr")},      {"dh", s("lxdh")},   {"czdh", s("czdh")},
                     {"gz", day ? value(*day) : value::null(forms::value_type::date)},
                     {"fdjhm", s("fdjhm")},  {"cjhm", s("cjhm")},
                     {"js", js ? value(*js) : value::null(forms::value_type::datetime)}, {"xllb", s("xllb")}};
  return execute_at_once(t,
                         "insert into VN_qxqp_repair_shouhou_service (by_2, cp, cz, cx, lxr, dh, czdh, gz_date, fdjhm, "
                         "cjhm, js_date, xllb) values (:by_2, :cp, :cz, :cx, :lxr, :dh, :czdh, :gz, :fdjhm, :cjhm, :js, :xllb)",
                         v);
}

st_fk fill_st_fk(const grid& header, bool khcode, st_fk_state state) {
  const long r = header->get_row();
  st_fk f;
  f.khmc = header->get_item_string(r, "cz");
  f.yw_code = header->get_item_string(r, "jsd_id");
  f.zje = header->get_item_decimal(r, "ysje");
  f.cp = header->get_item_string(r, "cp");
  (state == st_fk_state::zt ? f.zt : f.jsfs) = header->get_item_string(r, "jsfs");
  if (khcode) f.khcode = header->get_item_string(r, "khcode");
  return f;
}

int mark_lines_paid(forms::transaction& t, const std::string& jsd_id) {
  // In SQL a null wxnature makes the <> test unknown, so without the second condition those lines
  // would stay unmarked.
  return t.execute("update VN_qxqp_wtd_repair_xiangmu set jz_bj = 'R' "
                   "where yw_code = :n and (wxnature <> '保险' or wxnature is null)",
                   {{"n", value(jsd_id)}});
}

posting_result post_payment(const grid& header, forms::transaction& t, const posting_policy& p,
                            std::string* answer_out) {
  const long row = header->get_row();
  if (row < 1) return posting_result::no_row;
  // A policy without first_save counts as saved; otherwise only exactly 1 does, unlike
  // second_save, where just a negative result is a failure.
  const bool saved = !p.first_save || p.first_save() == 1;
  if (!saved && !p.refusals_before_save_test) return posting_result::save_failed;
  // The stored row decides what was posted and approved.
  std::optional<std::string> jsfs = header->get_item_string(row, "jsfs");
  std::optional<long long> sh = header->get_item(row, "sh").get_long();
  const std::string number = header->get_item_string(row, "yw_code").value_or(std::string());
  if (!number.empty()) {
    std::optional<std::string> stored_jsfs;
    std::optional<int> stored_sh;
    // When the order has no number or this read fails, jsfs and sh keep the header's values; a
    // stored null does replace them.
    if (t.select_into("select jsfs, sh from VN_qxqp_wtd_repair_main where yw_code = :n", {{"n", value(number)}},
                      {forms::into(stored_jsfs), forms::into(stored_sh)}) == 0) {
      jsfs = stored_jsfs;
      sh = stored_sh ? std::optional<long long>(*stored_sh) : std::nullopt;
    }
  }
  const std::string method = jsfs.value_or(std::string());
  auto in = [](const std::vector<std::string>& list, const std::string& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
  };
  if (in(p.refused, method)) {
    forms::messagebox("提示", p.refused_text);
    return posting_result::refused;
  }
  // An empty sh also differs from 1, so an order with no approval value is refused like one with
  // 0.
  if (p.approval_test && sh != 1) {
    forms::messagebox("温馨提示", "单据未审核，请先点审核后再入账");
    return posting_result::not_approved;
  }
  if (!saved) return posting_result::save_failed;
  if (!in(p.allowed, method)) {
    forms::beep(5);
    return posting_result::not_postable;
  }
  st_fk f = fill_st_fk(header, p.khcode);
  // Only an amount below zero stops here; a null or zero zje still opens the window.
  if (f.zje && f.zje->sign() < 0) return posting_result::negative_amount;
  // The payment window's receipt is one of this order's writes: the window follows it.
  const order_revision revision(header);
  f.revision = revision.hand_over();
  forms::open_with_parm(p.payment_window, value::structure_of(f));
  revision.follow_handed(f.revision);
  const std::string answer = forms::message().stringparm;
  if (answer_out) *answer_out = answer;
  // An answer missing from the policy writes nothing, yet second_save still runs with it before
  // no_answer is returned.
  const auto it = p.answers.find(answer);
  std::vector<std::pair<std::string, value>> before;
  if (it != p.answers.end())
    for (const auto& [column, v] : it->second) {
      // The old value is taken before each write and put back in reverse, so a column written
      // twice, A to B to C, returns through B to A.
      before.emplace_back(column, header->get_item(row, column));
      header->set_item(row, column, value(v));
    }
  if (p.second_save && p.second_save(answer) < 0) {
    // The save may have moved the current row, so the restore goes to the row that is current now,
    // or to the starting row when there is none.
    const long now = header->get_row() >= 1 ? header->get_row() : row;
    if (p.restore_on_failure && now <= header->row_count())
      for (auto r = before.rbegin(); r != before.rend(); ++r) header->set_item(now, r->first, r->second);
    if (!p.failure_text.empty())
      forms::messagebox("提示", p.failure_text + (p.failure_db_text ? t.sqlerrtext() : std::string()));
    forms::beep(5);
    return posting_result::second_save_failed;
  }
  return it == p.answers.end() ? posting_result::no_answer : posting_result::posted;
}

// The first three results after the window opened end the entry, even no_answer; refusals reached
// before the window fall to the default and leave it on.
bool posting_ends_entry(posting_result r, bool failed_save_keeps_entry) {
  switch (r) {
    case posting_result::save_failed: return !failed_save_keeps_entry;
    case posting_result::no_answer:
    case posting_result::posted:
    case posting_result::second_save_failed: return true;
    default: return false;
  }
}

}  // namespace orderform
