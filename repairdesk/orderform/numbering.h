#pragma once
// Order numbers and customer codes of the order forms, and the customer row a save registers.
//
//   "K" numbers (the settlement form): "K" + the server time "yyyymmddhhmmssffff", 19 characters.
//   "W" numbers (quick repair, reception, check-out; one daily sequence for the three): "W" + the
//   workstation date "yyyymmdd" + four digits, one more than the last four of the greatest stored
//   yw_code of that day. The greatest is read by a key range on yw_code, so the index answers it.
//   Scratch numbers (the check-out form's opening): the workstation time "yyyymmddhhmmss".
//   Customer codes: prefix + "-" + date "yymmdd" + "-" + operator + "-" + four digits, numbered per
//   operator and day from the codes whose 录入人 is that operator.
#include <optional>
#include <string>

#include "forms/core/datetime.h"

namespace forms {
class transaction;
}

namespace orderform {

// ---- Order numbers ----
std::string k_number(const forms::datetime& server_time);
// Reads the server time (forms::transaction::server_now) and makes the "K" number of it; the time
// goes to *time when given. A failed read makes the number of the workstation clock.
std::string k_number(forms::transaction& t, forms::datetime* time = nullptr);
// "W" + yyyymmdd of the day.
std::string w_day_prefix(const forms::date& day);
// The next "W" number of the day: a failed or empty read gives sequence 0001; last four characters
// that are not digits count as 0.
std::string next_w_number(forms::transaction& t, const forms::date& day);
// The workstation time as "yyyymmddhhmmss".
std::string scratch_number(const forms::datetime& now);
// Whether a number is a "W" number (what the quick-repair, reception and check-out saves store).
bool is_w_number(const std::string& number);

// The next sequence after the greatest stored value (its last four characters, plus 1, as "0000").
std::string next_sequence(const std::optional<std::string>& greatest);

// ---- Customer codes ----
enum class date_source { server, workstation };
struct customer_code_rule {
  std::string prefix;  // "QXKH" or "KH"
  date_source source = date_source::workstation;
  int prefix_length = 9;  // characters of the day prefix that select the day: 11 or 9
};
// The settlement form: "QXKH-" + server date; the quick-repair and reception forms: "KH-" + workstation date.
extern const customer_code_rule settlement_customer_codes;
extern const customer_code_rule workshop_customer_codes;

// The day prefix of a rule ("QXKH-250102", "KH-250102").
std::string customer_day_prefix(const customer_code_rule& rule, const forms::date& day);
// The next code of the operator on the day the rule's clock gives.
std::string next_customer_code(forms::transaction& t, const customer_code_rule& rule, const std::string& operid);

// ---- The customer row a save registers ----
struct customer_row {
  std::optional<std::string> mc, cx, cz, address, phone, fdjhm, linkman, cjhm, mobile;
  std::string customer_id;
};
// INSERTs the row with 录入人 = operid: 0, or -1 with the transaction's status (a code already
// stored is refused by the key). With commit_now the INSERT is committed at once (tested).
int insert_customer(forms::transaction& t, const customer_row& row, const std::string& operid, bool commit_now = false);

}  // namespace orderform
