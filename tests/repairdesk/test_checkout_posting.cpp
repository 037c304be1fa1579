// The check-out form's posting (入账), lock (审核), release (反审核) and after-sales follow-up on
// SQLite and PostgreSQL: the refused and unknown settlement methods, the hand-over, each answer of
// the payment window, the paid lines' marks stored with the header, failures of the marks, of the
// save and of the follow-up, an order posted or changed on another workstation meanwhile, and the
// lock's grids and buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/structures.h"
#include "baselib/order_revision.h"
#include "baselib/w_repair_check_jsd_fukuan.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/system.h"
#include "forms/ui/window.h"
#include "tests/repairdesk/checkout_fixture.h"

namespace {

using checkout_test::failed_box;
using checkout_test::failure_text;
using checkout_test::saved_box;
using forms::decimal;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;

// Adds posting helpers to the shared form fixture. marks() and header() query the database, so
// what they return is what was stored, whereas reads through f.dw_1 show only what the open window
// holds.
class CheckoutPosting : public checkout_test::form_case {
 protected:
  // Posts the form's order; the payment window answers `answer` ("" closes it without one). The
  // hand-over goes to *handed; whether the window opened.
  static bool post(checkout_test::form& f, const std::string& answer, st_fk* handed = nullptr) {
    bool opened = false;
    // Registered before the event fires, because the payment window opens while ue_fukuan and the
    // pump run. The callback writes to `opened` by reference, so both must live until the pump has
    // finished.
    when_opened payment("w_repair_check_jsd_fukuan", [&](forms::window& win) {
      auto& p = static_cast<w_repair_check_jsd_fukuan&>(win);
      opened = true;
      if (handed) *handed = p.istr_fk;
      if (answer.empty()) {
        forms::close(&p);
        return;
      }
      if (answer == "-1") p.sle_je->set_text("50");
      // An answer the window does not accept with 1 would leave it open, so the helper then closes
      // it itself.
      if (p.of_answer(answer) != 1) forms::close(&p);
    });
    f.trigger_event("ue_fukuan");
    forms::testing::pump();
    return opened;
  }
  // The posting marks of the order's item lines, in line order.
  static std::string marks(const std::string& number) {
    // A line that yields no value adds nothing. An order with one marked item line gives "O", one
    // with three gives "OOO", so the length is checked along with the marks.
    std::string out;
    for (long xh = 1; xh <= 3; ++xh)
      out += text("select jz_bj from VN_qxqp_wtd_repair_xiangmu where yw_code = '" + number + "' and xh = " +
                  std::to_string(xh))
                 .value_or("");
    return out;
  }
  // A null column comes back as "<null>", which keeps it apart from an empty string. `column` is
  // pasted into the SQL as it is and must be a plain column name.
  static std::string header(const std::string& number, const std::string& column) {
    return text("select " + column + " from VN_qxqp_wtd_repair_main where yw_code = '" + number + "'").value_or("<null>");
  }
};

TEST_P(CheckoutPosting, RefusesPostedAndUnknownMethodsAndHandsOverTheOrder) {
  // An empty `jsfs` optional stands for SQL null and is stored as such, so null and "" are
  // separate cases.
  struct method_case {
    std::optional<std::string> jsfs;
    std::vector<std::string> boxes;
    int beeps;
    bool opens;
  };
  const std::string refused = "提示|已入账单据不允许再次入账";
  // Three outcomes: the first four methods are refused with a box and no beep, the next two with
  // five beeps and no box, and unpaid, empty or null saves the form and opens the payment window.
  const method_case cases[] = {
      {"付讫", {refused}, 0, false},   {"部分已付款", {refused}, 0, false}, {"挂帐", {refused}, 0, false},
      {"已付款", {refused}, 0, false}, {"已付清", {}, 5, false},            {"已付部分款", {}, 5, false},
      {"未付款", {saved_box}, 0, true}, {"", {saved_box}, 0, true},        {std::nullopt, {saved_box}, 0, true},
  };
  for (const method_case& c : cases) {
    SCOPED_TRACE(c.jsfs.value_or("<null>"));
    // As stored: the posting reads the stored row.
    exec("update VN_qxqp_wtd_repair_main set jsfs = " + (c.jsfs ? "'" + *c.jsfs + "'" : std::string("null")) +
         " where yw_code = 'W202501030001'");
    auto& f = open_form("W202501030001");
    st_fk handed;
    // Reset after the form has opened, so that only beeps of the posting are counted.
    forms::reset_beep_count();
    message_script boxes;
    EXPECT_EQ(post(f, "", &handed), c.opens);
    EXPECT_EQ(boxes.summary(), c.boxes);
    EXPECT_EQ(forms::beep_count(), c.beeps);
    if (c.opens) {
      EXPECT_EQ(handed.yw_code, "W202501030001");
      EXPECT_EQ(handed.khmc, "周九");
      EXPECT_EQ(handed.cp, "川A30001");
      // 130 is the 100 the order comes to without its fee line, plus the fee of 30.
      EXPECT_EQ(handed.zje, decimal(130));
      EXPECT_EQ(handed.zt, c.jsfs);
      EXPECT_EQ(handed.khcode, std::nullopt);
      // Button 4 is 入账. It goes off once the payment window has been shown, even though that
      // window was closed without an answer.
      EXPECT_FALSE(enabled(f, 4));
    }
    // `f` refers to a window closed here and must not be used after this. The next pass opens a
    // new form on the row it has just updated.
    forms::testing::close_all_windows();
    w.reset();
  }
}

TEST_P(CheckoutPosting, ANegativeAmountOpensNothingAZeroOrEmptyOneOpens) {
  for (const auto& [fee, opens] : std::vector<std::pair<std::string, bool>>{{"-200", false}, {"-100", true}}) {
    SCOPED_TRACE(fee);
    auto& f = open_form("W202501030001");
    // The fee makes the receivable: 100 - 200 < 0, or exactly 0.
    f.dw_4->set_item(1, "je", value(*decimal::parse(fee)));
    // Carries the fee set above into the totals before the posting looks at them.
    f.trigger_event("ue_sum");
    message_script boxes;
    EXPECT_EQ(post(f, ""), opens);
    // A negative amount is refused without any box. The zero case is not checked here, because its
    // posting goes on to the payment window.
    if (!opens) {
      EXPECT_TRUE(boxes.summary().empty());
    }
    forms::testing::close_all_windows();
    w.reset();
  }
}

TEST_P(CheckoutPosting, PaidInFullMarksTheCustomersLinesWithTheHeaderInOneSave) {
  auto& f = open_form("W202501030001");
  message_script boxes;
  ASSERT_TRUE(post(f, "1"));
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{saved_box});
  // The insurer's line keeps its mark; the line without a nature and the customer's are posted.
  EXPECT_EQ(marks("W202501030001"), "ORR");
  EXPECT_EQ(marks("W202501020001"), "O") << "another order's lines are not touched";
  EXPECT_EQ(header("W202501030001", "jsfs"), "付讫");
  EXPECT_EQ(header("W202501030001", "djzt"), "完工已结算");
  EXPECT_TRUE(f.paid_mark_shown());
  EXPECT_FALSE(enabled(f, 4));
  // Again: refused as posted.
  message_script again;
  // post() fires the event directly, so the disabled button does not get in the way and the
  // refusal by the stored method is what gets tested.
  EXPECT_FALSE(post(f, "1"));
  EXPECT_EQ(again.summary(), std::vector<std::string>{"提示|已入账单据不允许再次入账"});
}

TEST_P(CheckoutPosting, OnAccountOrNoAnswerChangesOnlyWhatTheAnswerSays) {
  struct answer_case {
    std::string answer;
    std::string jsfs, djzt;
  };
  // "0" changes the method alone; "-1" and no answer change neither column. The order's state
  // stays 完工未结算 in all three.
  const answer_case cases[] = {{"0", "挂帐", "完工未结算"}, {"-1", "未付款", "完工未结算"}, {"", "未付款", "完工未结算"}};
  for (const answer_case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Both columns are put back in each pass: the "0" case leaves 挂帐 behind, and the next posting
    // would be refused as already posted.
    exec("update VN_qxqp_wtd_repair_main set jsfs = '未付款', djzt = '完工未结算' where yw_code = 'W202501030001'");
    auto& f = open_form("W202501030001");
    message_script boxes;
    ASSERT_TRUE(post(f, c.answer));
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{saved_box}) << "the form is saved whatever the answer";
    EXPECT_EQ(header("W202501030001", "jsfs"), c.jsfs);
    EXPECT_EQ(header("W202501030001", "djzt"), c.djzt);
    EXPECT_EQ(marks("W202501030001"), "OOO");
    EXPECT_FALSE(f.paid_mark_shown());
    EXPECT_FALSE(enabled(f, 4));
    forms::testing::close_all_windows();
    w.reset();
  }
}

TEST_P(CheckoutPosting, AFailedMarkOrSaveStoresNoMarkAndGivesTheHeaderBack) {
  // pass 0: the marks' UPDATE fails; pass 1: the header's UPDATE of the save after it.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto& f = open_form("W202501030001");
    message_script boxes;
    forms::reset_beep_count();
    // The window's own reads and writes come first: the failure is armed when it answers.
    bool opened = false;
    when_opened payment("w_repair_check_jsd_fukuan", [&](forms::window& win) {
      opened = true;
      auto& p = static_cast<w_repair_check_jsd_fukuan&>(win);
      // A failed ASSERT leaves only this callback, not the test, and the failure below would then
      // not be armed.
      ASSERT_EQ(p.of_answer("1"), 1);
      // `pass` is the number of statements let through first: 0 fails the very next one, 1 the one
      // after it.
      sqlca().fail_next_statement(failure_text, pass);
    });
    f.trigger_event("ue_fukuan");
    forms::testing::pump();
    // Shows that the armed failure really struck. Without this check a save that never reached the
    // statement could be mistaken for one that handled it. It has to come before disarm().
    EXPECT_FALSE(sqlca().statement_failure_pending());
    disarm();
    ASSERT_TRUE(opened);
    const auto summary = boxes.summary();
    ASSERT_FALSE(summary.empty());
    // rfind(..., 0) == 0 means "starts with". Only the marks' failure is compared with its whole
    // text below; for the header's failure the prefix is enough.
    EXPECT_EQ(summary.back().rfind(failed_box, 0), 0u) << summary.back();
    if (pass == 0) {
      EXPECT_EQ(summary.back(), failed_box + failure_text);
    }
    EXPECT_EQ(std::count(summary.begin(), summary.end(), saved_box), 0);
    EXPECT_EQ(marks("W202501030001"), "OOO");
    EXPECT_EQ(header("W202501030001", "jsfs"), "未付款");
    // The window's own header must be back at its old values too, not just the stored row;
    // otherwise a later save could still write the paid state.
    EXPECT_EQ(f.dw_1->get_item_string(1, "jsfs"), "未付款");
    EXPECT_EQ(f.dw_1->get_item_string(1, "djzt"), "完工未结算");
    EXPECT_FALSE(f.paid_mark_shown());
    EXPECT_FALSE(enabled(f, 4));
    EXPECT_FALSE(sqlca().in_unit_of_work());
    forms::testing::close_all_windows();
    w.reset();
  }
}

TEST_P(CheckoutPosting, AnOrderPostedOrChangedElsewhereIsNotPostedAgain) {
  // Posted by another cashier after this one loaded it: refused as the stored row says.
  auto& a = open_form("W202501030001");
  // Written after `a` has loaded, so the window still holds 未付款 while the stored row says 挂帐.
  exec("update VN_qxqp_wtd_repair_main set jsfs = '挂帐' where yw_code = 'W202501030001'");
  message_script refused;
  EXPECT_FALSE(post(a, "1"));
  EXPECT_EQ(refused.summary(), std::vector<std::string>{"提示|已入账单据不允许再次入账"});
  exec("update VN_qxqp_wtd_repair_main set jsfs = '未付款' where yw_code = 'W202501030001'");
  forms::testing::close_all_windows();
  w.reset();
  // Changed by another cashier: this one's totals are stale, its save fails, no mark stays.
  auto& b = open_form("W202501030001");
  // `b` and `c` load the same stored order. `c` then saves a fee of 40, which leaves the totals in
  // `b` out of date.
  auto& c = open_form("W202501030001");
  type(*c.dw_4, 1, "je", "40");
  ASSERT_EQ(save(c), 1);
  message_script boxes;
  // The payment window still opens, since the stored method is unpaid. The conflict comes to light
  // only in the save that follows the answer.
  ASSERT_TRUE(post(b, "1"));
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{checkout_test::changed_box});
  EXPECT_EQ(marks("W202501030001"), "OOO");
  EXPECT_EQ(header("W202501030001", "jsfs"), "未付款");
  // The fee saved by `c` stands. It is compared as a decimal because the engines may return the
  // same amount with or without decimals, as "40.00" or "40".
  EXPECT_EQ(decimal::from_string(header("W202501030001", "fjfzj")), decimal(40));
}

TEST_P(CheckoutPosting, LockAddsAFollowUpOnYesAndFreesOnRelease) {
  auto& f = open_form("W202501020001");
  const std::string follow_ups = "select count(*) from VN_qxqp_repair_shouhou_service where by_2 = 'W202501020001'";
  {
    message_script boxes({1});
    press(f, "审核");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"询问|是否导入维修跟踪信息？", "提示|已审核，数据不能再调整"}));
    // The default button is No, so confirming the question without choosing adds no follow-up.
    EXPECT_EQ(boxes.shown().front().default_button, 2);
  }
  EXPECT_EQ(count(follow_ups), 1);
  // PostgreSQL needs the date formatted as text; SQLite already returns it in that form.
  EXPECT_EQ(text("select " + std::string(is_postgresql() ? "to_char(gz_date, 'YYYY-MM-DD')" : "gz_date") +
                 " from VN_qxqp_repair_shouhou_service where by_2 = 'W202501020001'"),
            "2025-04-02");
  EXPECT_EQ(text("select dh from VN_qxqp_repair_shouhou_service where by_2 = 'W202501020001'"), "13800000001");
  EXPECT_EQ(toolbar_state(f), "删除:0 | 保存:0 | 查询单据:1 | 入账:0 审核:1 反审核:1 | 打印:1 | 退出:1 |");
  EXPECT_EQ(f.dw_1->get_property("DataWindow.ReadOnly"), "yes");
  // The header is locked through ReadOnly, these grids through their columns' protect property,
  // sampled on one column each. The cast gives the list a single pointer type.
  for (u_dw* dw : {f.dw_2, f.dw_3, f.dw_4, f.dw_6, static_cast<u_dw*>(f.dw_7)})
    EXPECT_EQ(dw->describe(dw->engine().column(2)->name + ".protect"), "1") << dw->name();
  // Again with No: no further row, the lock and its message all the same.
  {
    message_script boxes({2});
    f.trigger_event("ue_sh");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"询问|是否导入维修跟踪信息？", "提示|已审核，数据不能再调整"}));
  }
  EXPECT_EQ(count(follow_ups), 1);
  {
    message_script boxes;
    press(f, "反审核");
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|已反审核"});
  }
  EXPECT_EQ(toolbar_state(f), "删除:1 | 保存:1 | 查询单据:1 | 入账:1 审核:1 反审核:1 | 打印:1 | 退出:1 |");
  EXPECT_EQ(f.dw_1->get_property("DataWindow.ReadOnly"), "no");
  EXPECT_EQ(f.dw_3->describe("sl.protect"), "0");
  EXPECT_EQ(count(follow_ups), 1) << "the release keeps the follow-up";
  // Every Yes adds one.
  message_script yes({1});
  f.trigger_event("ue_sh");
  EXPECT_EQ(count(follow_ups), 2);
}

TEST_P(CheckoutPosting, FollowUpDatesAndAFailedFollowUpStillLock) {
  struct due_case {
    std::string xllb;
    std::optional<std::string> js_date;
    std::optional<std::string> due;
  };
  exec("insert into BA_qxqp_repair_type_info (mc, tybz) values ('钣喷', null)");
  // 维修 adds 30 days: 2017-03-20 becomes 2017-04-19, and the time is dropped. An unknown type adds
  // nothing, while a null settlement time or a type whose tybz is null gives a null date.
  const due_case cases[] = {
      {"维修", "2017-03-20 10:15:00", "2017-04-19"},
      {"没有的类别", "2017-03-20 10:15:00", "2017-03-20"},
      {"维修", std::nullopt, std::nullopt},
      {"钣喷", "2017-03-20 10:15:00", std::nullopt},
  };
  const char* due_sql = is_postgresql() ? "to_char(gz_date, 'YYYY-MM-DD')" : "gz_date";
  for (const due_case& c : cases) {
    SCOPED_TRACE(c.xllb + " " + c.js_date.value_or("<null>"));
    // The queries below have no order filter, so rows of earlier passes must be gone.
    exec("delete from VN_qxqp_repair_shouhou_service");
    exec("update VN_qxqp_wtd_repair_main set xllb = '" + c.xllb + "', js_date = " +
         (c.js_date ? "'" + *c.js_date + "'" : std::string("null")) + " where yw_code = 'W202501030001'");
    auto& f = open_form("W202501030001");
    message_script boxes({1});
    f.trigger_event("ue_sh");
    // The row is added even when its date comes out null.
    EXPECT_EQ(count("select count(*) from VN_qxqp_repair_shouhou_service"), 1);
    EXPECT_EQ(text(std::string("select ") + due_sql + " from VN_qxqp_repair_shouhou_service"), c.due);
    forms::testing::close_all_windows();
    w.reset();
  }
  // The INSERT fails: "错误" with the database's text, nothing stored, the lock follows.
  exec("delete from VN_qxqp_repair_shouhou_service");
  auto& f = open_form("W202501030001");
  message_script boxes({1});
  // The 1 lets one statement of ue_sh through, and the INSERT after it fails. Another statement
  // placed before the INSERT would shift the failure onto the wrong one.
  sqlca().fail_next_statement(failure_text, 1);
  f.trigger_event("ue_sh");
  disarm();
  const auto summary = boxes.summary();
  // Question, error and lock message, in that order. ASSERT stops the test here, because the
  // indexes below need all three.
  ASSERT_EQ(summary.size(), 3u);
  EXPECT_EQ(summary[1].rfind("错误|", 0), 0u) << summary[1];
  EXPECT_NE(summary[1].find(failure_text), std::string::npos);
  EXPECT_EQ(summary[2], "提示|已审核，数据不能再调整");
  EXPECT_EQ(count("select count(*) from VN_qxqp_repair_shouhou_service"), 0);
  // Button 2 is 保存: the lock is in force although the follow-up was not stored.
  EXPECT_FALSE(enabled(f, 2));
  EXPECT_FALSE(sqlca().in_unit_of_work());
}

TEST_P(CheckoutPosting, LockAndReleaseWithoutAnOrderNumberDoNothing) {
  auto& f = open_form();
  for (const char* e : {"ue_sh", "ue_fsh"}) {
    message_script boxes;
    f.trigger_event(e);
    EXPECT_TRUE(boxes.summary().empty()) << e;
  }
  // All buttons are still on, the same state a release leaves, so neither event changed the
  // toolbar.
  EXPECT_EQ(toolbar_state(f), "删除:1 | 保存:1 | 查询单据:1 | 入账:1 审核:1 反审核:1 | 打印:1 | 退出:1 |");
}

// Runs each test above once per engine that engines() supplies; without it the TEST_P bodies would
// not run at all.
INSTANTIATE_TEST_SUITE_P(db, CheckoutPosting, forms::testing::engines(), forms::testing::engine_case_name);

}  // namespace
