/*
 * Builds order numbers and customer codes from a date or time, and inserts the customer row that
 * carries such a code. The two sequenced kinds take the same path: make the prefix of the day,
 * read the greatest stored value from that prefix up to prefix_end, and let next_sequence turn it
 * into the next four digits. Reading does not reserve a number; it counts as taken once a row
 * holding it is stored. A failed database read does not stop numbering, since the clock or the
 * sequence has a fallback.
 */
#include "repairdesk/orderform/numbering.h"

#include "forms/core/format.h"
#include "forms/core/text.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "repairdesk/orderform/save.h"

namespace orderform {

using forms::host_vars;
using forms::into;
using forms::value;

// The last field must cover the rule's prefix, the dash and six date digits: 4 + 1 + 6 = 11 here,
// 2 + 1 + 6 = 9 below. A smaller value would cut off day digits and mix several days in one
// sequence.
const customer_code_rule settlement_customer_codes{"QXKH", date_source::server, 11};
const customer_code_rule workshop_customer_codes{"KH", date_source::workstation, 9};

namespace {

// The smallest text above every text that begins with prefix: the prefix with its last byte one
// higher. Prefixes here are ASCII ("W20250102", "KH-250102"), so no byte is 0xFF.
std::string prefix_end(std::string prefix) {
  // "W20250102" becomes "W20250103", used as an exclusive upper bound. back() needs at least one
  // character, so the prefix must not be empty.
  prefix.back() = static_cast<char>(prefix.back() + 1);
  return prefix;
}

}  // namespace

std::string k_number(const forms::datetime& server_time) {
  return "K" + forms::string_of(server_time, "yyyymmddhhmmssffff");
}

std::string k_number(forms::transaction& t, forms::datetime* time) {
  forms::datetime now;
  if (t.server_now(now) != 0) now = forms::now();
  // The caller gets the very time the number was made of, so both can be stored without differing.
  if (time) *time = now;
  return k_number(now);
}

std::string w_day_prefix(const forms::date& day) { return "W" + forms::string_of(day, "yyyymmdd"); }

// "W202501020041" has the tail "0041" and gives "0042". Null, which max() returns when no row
// matches, and empty text both give "0001".
std::string next_sequence(const std::optional<std::string>& greatest) {
  long long last = 0;
  if (greatest && !greatest->empty()) {
    const std::string tail = forms::right(*greatest, 4);
    bool digits = !tail.empty();
    // One character outside 0-9 clears the flag for the whole tail, so "00A7" counts as 0 and not
    // as 7.
    for (char c : tail) digits = digits && c >= '0' && c <= '9';
    last = digits ? forms::to_long(tail) : 0;
  }
  return forms::string_of(last + 1, "0000");
}

std::string next_w_number(forms::transaction& t, const forms::date& day) {
  const std::string prefix = w_day_prefix(day);
  std::optional<std::string> greatest;
  // A key range on yw_code: the index gives the greatest of the day without reading the table.
  if (t.select_into("select max(yw_code) from VN_qxqp_wtd_repair_main where yw_code >= :lo and yw_code < :hi",
                    {{"lo", value(prefix)}, {"hi", value(prefix_end(prefix))}}, {into(greatest)}) != 0)
    greatest.reset();
  return prefix + next_sequence(greatest);
}

std::string scratch_number(const forms::datetime& now) { return forms::string_of(now, "yyyymmddhhmmss"); }

// 13 is 1 letter + 8 date digits + 4 sequence digits. The date and digits are not checked; "K"
// numbers (19 characters) and scratch numbers (14) fail on length.
bool is_w_number(const std::string& number) { return number.size() == 13 && number[0] == 'W'; }

std::string customer_day_prefix(const customer_code_rule& rule, const forms::date& day) {
  return rule.prefix + "-" + forms::string_of(day, "yymmdd");
}

std::string next_customer_code(forms::transaction& t, const customer_code_rule& rule, const std::string& operid) {
  // The workstation date stands unless the rule asks for the server's and that read succeeds.
  forms::date day = forms::today();
  if (rule.source == date_source::server) {
    forms::datetime now;
    if (t.server_now(now) == 0) day = now.date();
  }
  const std::string prefix = forms::left(customer_day_prefix(rule, day), rule.prefix_length);
  std::optional<std::string> greatest;
  // Numbered per operator: the index on (录入人, customer_id) answers the range.
  if (t.select_into("select max(customer_id) from BA_qxqp_repair_repaircustomer_info "
                    "where 录入人 = :op and customer_id >= :lo and customer_id < :hi",
                    {{"op", value(operid)}, {"lo", value(prefix)}, {"hi", value(prefix_end(prefix))}},
                    {into(greatest)}) != 0)
    greatest.reset();
  // For operator "12" on the first code of the day this gives "KH-250102-12-0001".
  return prefix + "-" + operid + "-" + next_sequence(greatest);
}

int insert_customer(forms::transaction& t, const customer_row& r, const std::string& operid, bool commit_now) {
  // An absent field is stored as a string-typed null, while an empty string stays an empty string.
  auto text = [](const std::optional<std::string>& s) {
    return s ? value(*s) : value::null(forms::value_type::string);
  };
  host_vars vars{{"mc", text(r.mc)},           {"cx", text(r.cx)},           {"cz", text(r.cz)},
                 {"address", text(r.address)}, {"phone", text(r.phone)},     {"fdjhm", text(r.fdjhm)},
                 {"linkman", text(r.linkman)}, {"cjhm", text(r.cjhm)},       {"mobile", text(r.mobile)},
                 {"code", value(r.customer_id)}, {"op", value(operid)}};
  const char* sql =
      "insert into BA_qxqp_repair_repaircustomer_info "
      "(mc, cx, cz, address, phone, fdjhm, linkman, cjhm, mobile, customer_id, 录入人) "
      "values (:mc, :cx, :cz, :address, :phone, :fdjhm, :linkman, :cjhm, :mobile, :code, :op)";
  // Here the row stays in the caller's open transaction, which decides about commit or rollback.
  if (!commit_now) return t.execute(sql, vars) == 0 ? 0 : -1;
  // Success is 1 from this call but 0 from execute, so both are mapped to the same 0 or -1.
  return execute_at_once(t, sql, vars, false) == 1 ? 0 : -1;
}

}  // namespace orderform
