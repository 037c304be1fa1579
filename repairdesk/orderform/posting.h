#pragma once
// After-sales follow-up records, the payment hand-over (st_fk) and the posting of an approved
// order to the payment window.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/structures.h"
#include "forms/core/datetime.h"
#include "repairdesk/orderform/order_grids.h"

namespace orderform {

// The follow-up date: the date of js_date plus tybz whole days of the repair category (0 when the
// category is not listed); null when js_date or tybz is null.
std::optional<forms::date> follow_up_date(forms::transaction& t, const std::optional<forms::datetime>& js_date,
                                          const std::optional<std::string>& xllb);
// Whether the plate and order already have a follow-up row (the settlement form asks only then); a
// failed count counts as none.
bool follow_up_exists(forms::transaction& t, const std::string& cp, const std::string& yw_code);
// INSERTs the follow-up row of the header's current row (by_2 … xllb) and commits it at once: 1,
// or -1 rolled back after "错误" with the database's text.
int insert_follow_up(forms::transaction& t, const grid& header);

// The payment hand-over of the header's current row: khmc ← cz, yw_code ← jsd_id, zje ← ysje, cp,
// the payment state jsfs into zt (the posting) or into jsfs (the settlement form's receipt), and
// khcode when asked. The other field stays unset.
enum class st_fk_state { zt, jsfs };
st_fk fill_st_fk(const grid& header, bool khcode, st_fk_state state = st_fk_state::zt);

// The check-out posting's mark on the paid order's lines, for its save's unit of work: jz_bj "R" on
// every item line of the order that is not the insurer's (a line without nature included). 0 or -1.
int mark_lines_paid(forms::transaction& t, const std::string& jsd_id);

struct posting_policy {
  // The save before anything else (none on the check-out form); the posting stops unless it
  // returns 1.
  std::function<long()> first_save;
  // Where a failed first save stops the posting: at once, or (the settlement form) only after the
  // refusals of a posted or unapproved order have been shown.
  bool refusals_before_save_test = false;
  std::vector<std::string> refused;  // settlement methods already posted
  std::string refused_text;
  bool approval_test = true;         // sh must be 1: "温馨提示"/"单据未审核，请先点审核后再入账"
  std::vector<std::string> allowed;  // methods that may be posted ("" stands for empty and null)
  bool khcode = false;
  // The payment window's answers and what each writes into the header row, in order.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> answers;
  // The save after the answer, given the answer (the check-out form marks lines with it).
  std::function<long(const std::string& answer)> second_save;
  // When that save fails: the columns the answer wrote get back their values, so the screen shows
  // what is stored (check-out); otherwise the answer waits in the header for the next save
  // (settlement, quick repair: the payment window has recorded the payment already).
  bool restore_on_failure = false;
  // The form's text after that failure ("提示"; empty: only the save's own box), with the
  // database's text appended when db_text.
  std::string failure_text;
  bool failure_db_text = false;
  std::string payment_window = "w_repair_check_jsd_fukuan";
};

enum class posting_result {
  no_row, save_failed, refused, not_approved, not_postable, negative_amount, no_answer, posted, second_save_failed
};
// ue_fukuan. The settlement method and the approval are those of the stored row (when the order is
// stored), so an order posted or un-approved elsewhere meanwhile is refused; the second save's
// header update fails when another workstation changed them after the read. The payment window's
// answer goes to *answer when the window opened.
posting_result post_payment(const grid& header, forms::transaction& t, const posting_policy& p,
                            std::string* answer = nullptr);

// Whether 入账 (the toolbar's button 4) goes off after a posting that ended so: once the payment
// window was answered, and after a first save that failed unless `failed_save_keeps_entry`.
bool posting_ends_entry(posting_result r, bool failed_save_keeps_entry = false);

}  // namespace orderform
