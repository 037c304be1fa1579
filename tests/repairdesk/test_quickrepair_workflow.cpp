// The quick-repair form's workflow on SQLite and PostgreSQL: the whole-order deletion, the look-up,
// the audit with its follow-up and its screen-only reversal, the posting, the settlement sheet,
// the car-out pass, the car pictures and the dispatch; failures injected at every statement and
// COMMIT of the deletion, the audit and the car-out stamp; orders changed on another workstation.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "baselib/order_revision.h"
#include "baselib/w_repair_check_jsd_fukuan.h"
#include "baselib/win_report_choose_ckdj.h"
#include "forms/core/decimal.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/system.h"
#include "forms/ui/window.h"
#include "tests/repairdesk/quickrepair_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using quickrepair_test::approval_question;
using quickrepair_test::audit_failed;
using quickrepair_test::audited_box;
using quickrepair_test::failure_text;
using quickrepair_test::follow_up_question;
using quickrepair_test::form;
using quickrepair_test::nothing_changed;
using quickrepair_test::saved_box;

// The demo's unfinished order of an earlier day, with an item, a fee, a remark, claims and a picture.
const std::string demo_order = "W202412280001";
// Title and text joined by "|", the form in which message_script::summary() returns a box, so the
// constant compares with it directly. It is the answer to an order whose jsfs is already 挂帐 or
// 已付清.
const std::string posted_refusal = "提示|已入账单据不允许再次入账，请在应收应付里面，应收明细里面选择到账即可交款";
const std::string unapproved_refusal = "温馨提示|单据未审核，请先点审核后再入账";

// Cases run against the form w that the fixture opens. Those that repeat a scenario with different
// failures or data open a fresh form for each pass and work on that one instead. The helpers read
// the database directly rather than the form, so a check sees what was stored and not what the
// screen shows.
class QuickRepairWorkflow : public quickrepair_test::form_case {
 protected:
  // Everything the database holds of an order, pictures and follow-ups too.
  static std::vector<long long> everything(const std::string& n) {
    // The six counts of stored() come first, the header row at index 0, and the pictures are added
    // as the seventh. The demo order gives {1, 1, 0, 1, 1, 1, 1}, and a deletion that took
    // everything gives seven zeros.
    const auto s = stored(n);
    return {s[0], s[1], s[2], s[3], s[4], s[5],
            count("select count(*) from VN_qxqp_wtd_repair_pic where yw_code = '" + n + "'")};
  }
  // Runs start with a hook on the print chooser and returns the print structure the chooser was
  // given, or nullopt if it did not open. The structure is copied before the hook closes the
  // window, since it is a member of that window.
  static std::optional<str_print> chooser_after(const std::function<void()>& start) {
    std::optional<str_print> handed;
    when_opened chooser("win_report_choose_ckdj", [&](forms::window& win) {
      handed = static_cast<win_report_choose_ckdj&>(win).istr_print;
      forms::close(&win);
    });
    start();
    // Events still queued are run while the hook is alive, so a chooser that opens late is still
    // caught and closed.
    forms::testing::pump();
    return handed;
  }
  // Follow-up rows carry the order number in by_2, so that column ties them to the order.
  static long long follow_ups(const std::string& n) {
    return count("select count(*) from VN_qxqp_repair_shouhou_service where by_2 = '" + n + "'");
  }
};

// ---- Deletion ----

TEST_P(QuickRepairWorkflow, DeletionRefusesAnUnnumberedOrFinishedOrderAndTakesTheRestWhole) {
  // A never-saved order has no number.
  forms::reset_beep_count();
  {
    // Each message_script covers one scope: it records the boxes shown and supplies scripted
    // answers. A new one for each step keeps the boxes of an earlier step out of summary().
    message_script boxes;
    w->trigger_event("ue_delete");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|单号为空不能删除"}));
    EXPECT_EQ(forms::beep_count(), 5);
  }
  // An order finished on another workstation since it was loaded: the stored row decides.
  for (const char* state : {"完工未结算", "完工已结算"}) {
    find(*w, demo_order);
    // The state changes behind the form's back, after find has loaded the order. The refusal can
    // therefore come only from a fresh read of the stored row by the deletion.
    exec(std::string("update VN_qxqp_wtd_repair_main set djzt = '") + state + "' where yw_code = '" + demo_order + "'");
    forms::reset_beep_count();
    message_script boxes;
    w->trigger_event("ue_delete");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|该条记录已经完工不能删除"})) << state;
    EXPECT_EQ(forms::beep_count(), 5) << state;
    EXPECT_EQ(everything(demo_order), (std::vector<long long>{1, 1, 0, 1, 1, 1, 1})) << state;
  }
  // The order is made unfinished again, and the find that follows reloads it; otherwise the
  // deletion below would meet the same refusal as in the loop.
  exec("update VN_qxqp_wtd_repair_main set djzt = '未结算' where yw_code = '" + demo_order + "'");
  // No question: the order goes with its claims and pictures, and a new order follows.
  find(*w, demo_order);
  message_script boxes;
  w->trigger_event("ue_delete");
  forms::testing::pump();
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|数据删除成功"}));
  // The seven zeros match the seven counts of everything(): header, lines, claims and pictures are
  // gone together.
  EXPECT_EQ(everything(demo_order), (std::vector<long long>(7, 0)));
  ASSERT_EQ(w->dw_1->row_count(), 1);
  // The new order gets the first number of its own day, W + 20250105 + 0001. The deleted one,
  // W202412280001, belonged to an earlier day and has no effect on the count.
  EXPECT_EQ(number(*w), "W202501050001");
}

TEST_P(QuickRepairWorkflow, AFailedDeletionChangesNothing) {
  int failures = 0;
  // Pass n lets n statements through and fails the next one, so the failure moves one statement
  // further each time. A failed pass must leave the order whole, because the next pass deletes the
  // same one. Once n exceeds the number of statements the deletion needs, nothing fails, the order
  // goes and the loop ends; 20 is only an upper bound.
  for (int pass = 0; pass < 20; ++pass) {
    forms::testing::close_all_windows();
    form& f = open_form();
    find(f, demo_order);
    message_script boxes;
    sqlca().fail_next_statement(failure_text, pass);
    f.trigger_event("ue_delete");
    // Disarmed before anything else runs: a failure the deletion did not reach would otherwise hit
    // the counting queries below.
    disarm();
    forms::testing::pump();
    if (everything(demo_order)[0] == 0) break;  // this pass deleted it
    ++failures;
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{std::string("错误|数据删除失败") + failure_text})) << pass;
    EXPECT_EQ(everything(demo_order), (std::vector<long long>{1, 1, 0, 1, 1, 1, 1})) << pass;
    EXPECT_EQ(f.dw_1->get_item_string(1, "yw_code"), std::optional<std::string>(demo_order)) << pass;
    // The failed deletion must have ended its unit of work; one left open would take in the
    // statements of the next action.
    EXPECT_FALSE(sqlca().in_unit_of_work()) << pass;
  }
  // At least six statements must have been made to fail, so a loop that deletes the order too
  // early does not pass unnoticed. The check after it proves that the loop ended with a deletion
  // and not by running out of passes.
  EXPECT_GE(failures, 6);
  EXPECT_EQ(everything(demo_order)[0], 0);
}

TEST_P(QuickRepairWorkflow, AFailedDeletionCommitChangesNothing) {
  find(*w, demo_order);
  message_script boxes;
  // Here the deleting statements themselves succeed and only the COMMIT fails, so the full set of
  // counts below shows that their effect was undone.
  sqlca().fail_next_commit(failure_text);
  w->trigger_event("ue_delete");
  EXPECT_EQ(boxes.summary().size(), 1u);
  EXPECT_EQ(everything(demo_order), (std::vector<long long>{1, 1, 0, 1, 1, 1, 1}));
}

TEST_P(QuickRepairWorkflow, TheHeaderDeletionAsksFirstAndTakesTheWholeOrder) {
  find(*w, demo_order);
  {
    // Answer 2 declines. The order stays stored and loaded, which lets the second half ask again
    // on the same form.
    message_script boxes({2});
    w->trigger_event("ue_deletedw1");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"删除确认...|真的要删除这条委托单吗?"}));
    EXPECT_EQ(boxes.shown()[0].default_button, 1);
    EXPECT_EQ(everything(demo_order)[0], 1);
  }
  message_script boxes({1});
  w->trigger_event("ue_deletedw1");
  forms::testing::pump();
  EXPECT_EQ(boxes.summary(),
            (std::vector<std::string>{"删除确认...|真的要删除这条委托单吗?", "提示|数据删除成功"}));
  EXPECT_EQ(everything(demo_order), (std::vector<long long>(7, 0)));
}

// ---- Look-up ----

TEST_P(QuickRepairWorkflow, TheLookUpLoadsTheChosenOrderAndNothingElse) {
  // A row left in the card-use grid stands for the previous order's; without it the check for an
  // empty dw_8 after the look-up would prove nothing.
  w->dw_8->insert_row(0);
  const std::string before = buttons(*w);
  find(*w, demo_order);
  EXPECT_EQ(w->dw_1->get_item_string(1, "yw_code"), std::optional<std::string>(demo_order));
  EXPECT_EQ(w->dw_2->row_count(), 1);
  EXPECT_EQ(w->dw_6->row_count(), 1);
  EXPECT_EQ(w->dw_8->row_count(), 0);  // the previous order's card uses go
  // Loading an order leaves the buttons in the state they had before the look-up.
  EXPECT_EQ(buttons(*w), before);
  // Cancelled: what is shown stays.
  find(*w, std::nullopt);
  EXPECT_EQ(w->dw_1->get_item_string(1, "yw_code"), std::optional<std::string>(demo_order));
  EXPECT_EQ(w->dw_2->row_count(), 1);
}

// ---- Audit ----

TEST_P(QuickRepairWorkflow, TheAuditStoresShAsksAboutTheFollowUpEachTimeAndLocks) {
  // An unsaved order is not audited, silently.
  {
    message_script boxes;
    w->trigger_event("ue_sh");
    // No box at all, neither a refusal nor the follow-up question.
    EXPECT_TRUE(boxes.shown().empty());
  }
  const std::string n = saved_order(*w);
  // The refusal goes first on purpose: 2 must leave no follow-up row and 1 must then write exactly
  // one. The other way round, the row from the first round would still be counted in the second.
  // The second round also shows that an order already audited can be audited again and asks again.
  for (const int answer : {2, 1}) {
    message_script boxes({1, answer});
    w->trigger_event("ue_sh");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{audited_box, follow_up_question})) << answer;
    EXPECT_EQ(boxes.shown()[1].default_button, 2);
    EXPECT_EQ(text("select sh from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), "1");
    EXPECT_EQ(follow_ups(n), answer == 1 ? 1 : 0);
    // One character for each button, 1 when it is enabled. After the reversal below the string is
    // 011101111, which differs only in the second place.
    EXPECT_EQ(buttons(*w), "001101111");
    EXPECT_EQ(w->dw_7->get_property("DataWindow.ReadOnly"), "yes");
    EXPECT_EQ(w->dw_2->describe("xlxm.protect"), "1");
  }
  // The reversal is the screen's only: sh stays stored, the grids open, 2, 3, 6, 7 come on.
  message_script boxes;
  w->trigger_event("ue_fsh");
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|已反审核"}));
  // The stored flag is still 1 although the form is editable again, so code that reads sh from the
  // database keeps treating the order as audited.
  EXPECT_EQ(text("select sh from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), "1");
  EXPECT_EQ(buttons(*w), "011101111");
  EXPECT_EQ(w->dw_2->describe("xlxm.protect"), "0");
  EXPECT_EQ(w->dw_7->get_property("DataWindow.ReadOnly"), "no");
}

TEST_P(QuickRepairWorkflow, TheAuditStoresPendingEditsAndRequisitionedPartsFirst) {
  const std::string n = saved_order(*w);
  // Set on the screen only and not saved, so the audit itself has to store it.
  w->dw_2->set_item(1, "ssje", value(forms::decimal(40)));
  // A part the requisition stored meanwhile.
  exec("insert into vn_qxqp_car_repair_part (xh, yw_code, pjbm, pjmc, sl, ssj, zk, je) values (1, '" + n +
       "', 'P0001', '机油', 1, 180, 1, 180)");
  // The part was inserted straight into the table; reloading dw_3 brings it into the form, so that
  // the total counts it. The item's 40, the part's 180 and the order's remaining 100 give the zje
  // of 320 checked below.
  w->dw_3->retrieve({value(n)});
  message_script boxes({2});
  w->trigger_event("ue_sh");
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{audited_box, follow_up_question}));
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where zje = 320 and clfzj = 180 and sh = 1 and "
                  "yw_code = '" + n + "'"),
            1);
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where ssje = 40 and yw_code = '" + n + "'"), 1);
}

// Seven injected failures and one lost order are run through one form and one stored order, so
// each case must hand both on in a usable state. A case counts as failed only if the audit itself
// was stopped; failures that land after it are undone and skipped.
TEST_P(QuickRepairWorkflow, AFailedAuditStoresNothingAndKeepsTheFormAsItWas) {
  const std::string n = saved_order(*w);
  std::vector<std::string> cases;
  for (int pass = 0; pass < 6; ++pass) cases.push_back("statement " + std::to_string(pass));
  cases.push_back("commit");
  // Last in the list because it removes the header row, after which no further audit of this order
  // could succeed.
  cases.push_back("deleted elsewhere");
  int failed = 0;
  for (const std::string& k : cases) {
    // Taken anew for each case: an earlier case that got through the audit and was reversed may
    // leave other buttons enabled than a freshly saved order has.
    const std::string before = buttons(*w);
    if (k == "commit") {
      sqlca().fail_next_commit(failure_text);
    } else if (k == "deleted elsewhere") {
      exec("delete from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'");
    } else {
      // "statement " is ten characters long, so substr(10) of "statement 3" is "3": three
      // statements pass and the fourth fails.
      sqlca().fail_next_statement(failure_text, std::stoi(k.substr(10)));
    }
    message_script boxes({2});
    w->trigger_event("ue_sh");
    // Removes a failure that was not reached, so that it cannot strike the queries and repairs
    // below.
    disarm();
    if (k == "deleted elsewhere") {
      // The order's change counter finds it gone before the audit writes anything.
      EXPECT_EQ(boxes.summary(), (std::vector<std::string>{std::string("提示|") + order_changed_text})) << k;
    } else if (boxes.summary() != std::vector<std::string>{audit_failed}) {
      // The injected failure came after the audit's unit: it is stored; undo it for the next case.
      EXPECT_EQ(boxes.summary().front(), audited_box) << k;
      // Undoing takes three steps: the stored flag is cleared directly, because ue_fsh does not
      // touch it; the header is reloaded so that the screen's sh agrees; then ue_fsh unlocks the
      // grids for the next case.
      exec("update VN_qxqp_wtd_repair_main set sh = 0 where yw_code = '" + n + "'");
      w->dw_1->retrieve({value(n), value("%"), value("%")});
      w->trigger_event("ue_fsh");
      continue;
    }
    ++failed;
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where sh = 1 and yw_code = '" + n + "'"), 0) << k;
    // The header on screen must not claim an audit that was not stored. Both 0 and null pass, as
    // the comparison is only against 1.
    EXPECT_NE(w->dw_1->get_item(1, "sh").get_long(), std::optional<long long>(1)) << k;
    EXPECT_EQ(buttons(*w), before) << k;
    EXPECT_EQ(w->dw_2->describe("xlxm.protect"), "0") << k;
    EXPECT_FALSE(sqlca().in_unit_of_work()) << k;
  }
  // At least four of the eight cases must have stopped the audit itself. With fewer, the injected
  // failures would mostly be landing after it and the checks above would hardly run.
  EXPECT_GE(failed, 4);
}

TEST_P(QuickRepairWorkflow, AFailedFollowUpKeepsTheAuditAndWritesNoRow) {
  // The statements after the audit's unit: the category's days, then the follow-up row. A failure
  // at either shows the database's text; the audit stays stored and the grids are locked.
  int follow_up_failures = 0;
  // Each pass moves the failure one statement further on a new form and a new order. Passes whose
  // failure hit the audit, or showed no plain database error after it, are skipped; only the
  // remainder concern the follow-up.
  for (int pass = 0; pass < 8; ++pass) {
    forms::testing::close_all_windows();
    form& f = open_form();
    const std::string n = saved_order(f);
    // The follow-up question is answered with 1, since declining it would write no row whether or
    // not a statement failed.
    message_script boxes({1, 1, 1});
    sqlca().fail_next_statement(failure_text, pass);
    f.trigger_event("ue_sh");
    disarm();
    const auto summary = boxes.summary();
    if (summary.empty() || summary.front() != audited_box) continue;  // the failure hit the audit itself
    if (std::find(summary.begin(), summary.end(), std::string("错误|") + failure_text) == summary.end()) continue;
    ++follow_up_failures;
    EXPECT_EQ(follow_ups(n), 0) << pass;
    // The audit is a unit of its own and is already committed when the follow-up fails, so the
    // stored flag has to survive.
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where sh = 1 and yw_code = '" + n + "'"), 1) << pass;
    EXPECT_EQ(f.dw_2->describe("xlxm.protect"), "1") << pass;
    EXPECT_FALSE(sqlca().in_unit_of_work()) << pass;
  }
  // Guards against a loop in which each pass was skipped and nothing was checked.
  EXPECT_GE(follow_up_failures, 1);
}

// ---- Posting ----

TEST_P(QuickRepairWorkflow, PostingTakesThePaymentWindowsAnswerForAnAuditedOrder) {
  // One row is one posting: the stored audit flag and payment method, what the payment window is
  // told, and what must follow. Only a flag of exactly 1 lets the posting through; 0, 2 and null
  // get the same refusal. An unknown payment method such as 付讫 ends with beeps and no box of its
  // own.
  struct c {
    const char* what;
    std::optional<std::string> sh, jsfs;  // as stored before the posting
    const char* answer;                   // nullptr: the window must not open
    std::vector<std::string> boxes;       // after the first save's "没有修改数据"
    long beeps;
    const char* stored;                   // jsfs/djzt afterwards
    bool print_off;
  } cases[] = {
      {"paid in full", "1", std::nullopt, "1", {approval_question, saved_box}, 0, "已付清/完工已结算", true},
      {"on account", "1", "未结算", "0", {approval_question, saved_box}, 0, "挂帐/完工已结算", true},
      {"part paid", "1", "", "-1", {approval_question, saved_box}, 0, "已付部分款/完工已结算", true},
      {"no answer", "1", std::nullopt, "", {nothing_changed}, 5, "<null>/未结算", true},
      {"posted already", "1", "挂帐", nullptr, {posted_refusal}, 0, "挂帐/未结算", false},
      {"paid already", "1", "已付清", nullptr, {posted_refusal}, 0, "已付清/未结算", false},
      {"an unknown method", "1", "付讫", nullptr, {}, 5, "付讫/未结算", false},
      {"not audited", "0", std::nullopt, nullptr, {unapproved_refusal}, 0, "<null>/未结算", false},
      {"no audit flag", std::nullopt, std::nullopt, nullptr, {unapproved_refusal}, 0, "<null>/未结算", false},
      {"an audit flag of 2", "2", std::nullopt, nullptr, {unapproved_refusal}, 0, "<null>/未结算", false},
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    const std::string n = saved_order(f);
    // Written as SQL text so that a missing value becomes null while an empty jsfs becomes '', two
    // different starting points that both still allow posting.
    exec("update VN_qxqp_wtd_repair_main set sh = " + k.sh.value_or("null") + ", jsfs = " +
         (k.jsfs ? "'" + *k.jsfs + "'" : std::string("null")) + " where yw_code = '" + n + "'");
    // The form still shows the order as it was saved; reloading gives the header the flag and
    // method just stored.
    f.dw_1->retrieve({value(n), value("%"), value("%")});
    int opened = 0;
    std::optional<st_fk> handed;
    when_opened payment("w_repair_check_jsd_fukuan", [&](forms::window& win) {
      auto& p = static_cast<w_repair_check_jsd_fukuan&>(win);
      ++opened;
      // Copied while the window exists; the checks on the handed-over data run after it has
      // closed.
      handed = p.istr_fk;
      if (std::string(k.answer).empty()) {
        forms::close(&p);
        return;
      }
      // A part payment needs an amount: 50 of the 130 owed.
      if (std::string(k.answer) == "-1") p.sle_je->set_text("50");
      // If the window does not accept the answer it is closed here, so that the posting does not
      // stay waiting on an open window.
      if (p.of_answer(k.answer) != 1) forms::close(&p);
    });
    forms::reset_beep_count();
    message_script boxes;
    f.trigger_event("ue_fukuan");
    // Posting begins with a save, and the order has no unsaved edits, so the box about nothing
    // having changed leads in each case. "paid in full" therefore expects three boxes: this one,
    // the approval question and the saved box.
    std::vector<std::string> expected{nothing_changed};
    expected.insert(expected.end(), k.boxes.begin(), k.boxes.end());
    EXPECT_EQ(boxes.summary(), expected) << k.what;
    EXPECT_EQ(forms::beep_count(), k.beeps) << k.what;
    EXPECT_EQ(opened, k.answer ? 1 : 0) << k.what;
    if (handed) {
      EXPECT_EQ(handed->yw_code, n) << k.what;
      EXPECT_EQ(handed->khmc, "王五") << k.what;
      EXPECT_FALSE(handed->khcode.has_value()) << k.what;
      EXPECT_EQ(handed->zje, forms::decimal(130)) << k.what;
    }
    // Each column is wrapped in coalesce because joining a null with || would make the whole text
    // null. "on account" reads 挂帐/完工已结算, and a refused unpaid order reads <null>/未结算.
    EXPECT_EQ(text("select coalesce(jsfs, '<null>') || '/' || coalesce(djzt, '<null>') from VN_qxqp_wtd_repair_main "
                   "where yw_code = '" + n + "'"),
              k.stored)
        << k.what;
    // Button 4 goes off in exactly the cases where the payment window opened, even when it was
    // closed without an answer; a refusal before that leaves it on.
    EXPECT_EQ(enabled(f, 4), !k.print_off) << k.what;
    EXPECT_FALSE(sqlca().in_unit_of_work()) << k.what;
  }
}

TEST_P(QuickRepairWorkflow, PostingStopsWhenItsFirstSaveFailsAndANegativeAmountEndsSilently) {
  const std::string n = saved_order(*w);
  // The flag is set directly in the table instead of through ue_sh, which would lock the grids
  // that this test still has to edit.
  exec("update VN_qxqp_wtd_repair_main set sh = 1 where yw_code = '" + n + "'");
  w->dw_1->retrieve({value(n), value("%"), value("%")});
  int opened = 0;
  when_opened payment("w_repair_check_jsd_fukuan", [&](forms::window& win) {
    ++opened;
    forms::close(&win);
  }, true);
  {
    // An edit whose save is refused: the order on screen is not the stored one.
    w->dw_1->set_item(1, "cx", value(""));
    message_script boxes;
    w->trigger_event("ue_fukuan");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|车型不能为空"}));
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(enabled(*w, 4));
  }
  // The car model is put back so that the save passes this time and the posting gets as far as
  // looking at the amount.
  w->dw_1->set_item(1, "cx", value("大众朗逸"));
  // The saved order came to 130, so a line of -200 pulls the total below zero. The save still
  // stores it, and the posting then ends without the payment window or a box of its own.
  w->dw_4->set_item(1, "ssje", value(forms::decimal(-200)));
  message_script boxes({2});
  w->trigger_event("ue_fukuan");
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{approval_question, saved_box}));
  EXPECT_EQ(opened, 0);
}

// ---- Printing, car-out pass, pictures ----

TEST_P(QuickRepairWorkflow, PrintingSavesOnlyWhatChangedAndStopsWhenThatFails) {
  const std::string n = saved_order(*w);
  {
    message_script boxes;
    // Nothing has changed since the save, so the sheet goes straight to the chooser with no box
    // from a second save.
    const auto handed = chooser_after([&] { w->trigger_event("ue_print"); });
    ASSERT_TRUE(handed);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(handed->retrieve5, "jsd");
    EXPECT_EQ(handed->retrieve1, n);
    EXPECT_EQ(handed->name1, "结算单A--单双栏");
    EXPECT_EQ(gi_rowcount, 5);
    EXPECT_FALSE(handed->name13.empty());
  }
  {
    // A requisitioned part: the totals change, the sheet is printed from the stored order with it.
    exec("insert into vn_qxqp_car_repair_part (xh, yw_code, pjbm, pjmc, sl, ssj, zk, je) values (1, '" + n +
         "', 'P0001', '机油', 1, 180, 1, 180)");
    // Without this reload the form would not know of the part and would see nothing to save. With
    // it the total goes from 130 to 130 + 180 = 310, which the print stores before the chooser
    // opens.
    w->dw_3->retrieve({value(n)});
    message_script boxes({2});
    const auto handed = chooser_after([&] { w->trigger_event("ue_print"); });
    EXPECT_TRUE(handed);
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{approval_question, saved_box}));
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where zje = 310 and yw_code = '" + n + "'"), 1);
  }
  // A save that fails prints nothing.
  w->dw_1->set_item(1, "cp", value(""));
  forms::reset_beep_count();
  message_script boxes;
  const auto handed = chooser_after([&] { w->trigger_event("ue_print"); });
  EXPECT_FALSE(handed);
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|车牌号码不能为空"}));
  EXPECT_EQ(forms::beep_count(), 5);
}

TEST_P(QuickRepairWorkflow, TheCarOutPassStampsTheDayFirst) {
  // An unsaved order still gets the chooser.
  auto handed = chooser_after([&] { w->cb_7->trigger_event("clicked"); });
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed->retrieve5, "fxt");
  EXPECT_EQ(handed->name, "车辆放行条");
  const std::string n = saved_order(*w);
  handed = chooser_after([&] { w->cb_7->trigger_event("clicked"); });
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed->retrieve1, n);
  // Looked up by jsd_id, which holds the same number as yw_code for a saved order.
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where cc_date is not null and jsd_id = '" + n + "'"), 1);
  // A stamp that fails (at its statement or its COMMIT) gives no pass.
  exec("update VN_qxqp_wtd_repair_main set cc_date = null where jsd_id = '" + n + "'");
  for (const bool at_commit : {false, true}) {
    if (at_commit) {
      sqlca().fail_next_commit(failure_text);
    } else {
      // No count of statements to let through is given, so the first one after the click fails.
      sqlca().fail_next_statement(failure_text);
    }
    message_script boxes;
    handed = chooser_after([&] { w->cb_7->trigger_event("clicked"); });
    disarm();
    EXPECT_FALSE(handed) << at_commit;
    EXPECT_EQ(boxes.summary().size(), 1u) << at_commit;
    // Counts over the whole table, not one order: after the reset above, no row may carry a
    // car-out date.
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where cc_date is not null"), 0) << at_commit;
  }
}

TEST_P(QuickRepairWorkflow, CarPicturesNeedAStoredOrder) {
  {
    message_script boxes;
    int opened = 0;
    when_opened pic("w_repair_check_mr_pic", [&](forms::window& win) {
      ++opened;
      forms::close(&win);
    });
    w->cb_11->trigger_event("clicked");
    forms::testing::pump();
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|请先录入维修客户信息!"}));
    EXPECT_EQ(opened, 0);
  }
  const std::string n = saved_order(*w);
  std::string parm;
  when_opened pic("w_repair_check_mr_pic", [&](forms::window& win) {
    // The order number travels in the shared message object, so it is read while the window is
    // opening and kept in parm for the check afterwards.
    parm = forms::message().stringparm;
    forms::close(&win);
  });
  w->cb_11->trigger_event("clicked");
  forms::testing::pump();
  EXPECT_EQ(parm, n);
}

// ---- Dispatch ----

TEST_P(QuickRepairWorkflow, TheDispatchButtonStopsUnlessItsSaveStores) {
  struct c {
    const char* what;
    const char* failure;  // "model": the save refuses; "commit": its COMMIT fails; "": none
    bool opens;
  } cases[] = {{"stored", "", true}, {"refused", "model", false}, {"failed", "commit", false}};
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    // The order is filled in but not saved, so the button's own save is the one under test, and
    // the stored count below shows whether it took place.
    fill_order(f, "川A12345");
    if (std::string(k.failure) == "model") f.dw_1->set_item(1, "cx", value(""));
    if (std::string(k.failure) == "commit") sqlca().fail_next_commit(failure_text);
    std::optional<std::string> parm;
    when_opened pgd("w_wtd_repair_pgd", [&](forms::window& win) {
      parm = forms::message().stringparm;
      forms::close(&win);
    });
    // Supplies the answer for a question the save may ask; without boxes of its own the test
    // checks only whether the window opened and the order was stored.
    message_script boxes({2});
    f.cb_5->trigger_event("clicked");
    forms::testing::pump();
    EXPECT_EQ(parm.has_value(), k.opens) << k.what;
    if (parm) {
      EXPECT_EQ(*parm, number(f)) << k.what;
    }
    EXPECT_EQ(stored(number(f))[0], k.opens ? 1 : 0) << k.what;
  }
}

// Instantiates the parameterised cases above, once for each database; TEST_P alone only defines
// them.
FORMS_DATABASE_TEST_SUITE(QuickRepairWorkflow);

}  // namespace
