// Posting an order to the payment window, by each form's policy, with the real payment window: the
// settlement methods refused, the approval test, the methods that beep, what each answer writes
// into the header, the stored row deciding over the screen, and the saves around it; then the
// check-out posting's mark on the paid lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "baselib/w_repair_check_jsd_fukuan.h"
#include "forms/sql/transaction.h"
#include "forms/ui/system.h"
#include "forms/testing/ui_testing.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/posting.h"
#include "tests/repairdesk/order_scenario.h"
#include "tests/repairdesk/orderform_fixture.h"

using namespace orderform;
using forms::sqlca;
using forms::value;
using forms::testing::click;
using forms::testing::message_script;
using forms::testing::when_opened;

namespace {

// Written into both yw_code and jsd_id by store(), and used again as yw_code of the lines in the
// last test. Nothing here is numbered by the program, so the queries can name it literally.
constexpr const char* number = "W202501020001";

// Each test writes the order into the database first and loads a form from it, because the posting
// judges the stored row and not just the screen; two copies of the order are therefore in play in
// every case.
class posting_test : public orderform_test::core_test {
 protected:
  // The stored order: its settlement method, approval and amount due.
  void store(const char* jsfs, int sh, const char* ysje = "300.00") {
    // The method must go in unquoted as null when jsfs is nullptr: a null method and an empty one
    // are separate inputs, and the cases below use both. The one amount fills ysje and zje alike.
    exec(std::string("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cz, khcode, djzt, jsfs, sh, ysje, zje) "
                     "values ('") +
         number + "', '" + number + "', '川A12345', '张三', 'KH-250101-07-0001', '完工未结算', " +
         (jsfs ? "'" + std::string(jsfs) + "'" : "null") + ", " + std::to_string(sh) + ", " + ysje + ", " + ysje + ")");
  }
  // The check in here is EXPECT and not ASSERT because an ASSERT needs a function returning void.
  // After a failed load the test therefore runs on with a grid that lacks its one row.
  static std::unique_ptr<order_scenario::order> loaded(form_kind kind) {
    auto o = order_scenario::make_order(kind);
    EXPECT_EQ((*o)[1].retrieve({value(number), value("%"), value("%")}), 1);
    return o;
  }
};

using payment_act = std::function<void(w_repair_check_jsd_fukuan&)>;
// These acts play the user inside the payment window. Paying in full hands back answer "1", which
// the settlement policy turns into 已付清 and the check-out policy into 付讫.
const payment_act pays_in_full = [](w_repair_check_jsd_fukuan& w) { click(*w.cb_1); };
const payment_act on_account = [](w_repair_check_jsd_fukuan& w) { click(*w.cb_2); };
// The amount has to be in the field before the click. 100 of the 300 due is a part payment: the
// quick form writes 已付部分款 for it, while the check-out form has no such answer and ends with
// no_answer.
const payment_act pays_a_part = [](w_repair_check_jsd_fukuan& w) {
  w.sle_je->set_text("100");
  click(*w.cb_3);
};
// Leaves the header as it was and gives no_answer. It also serves as the way out when a window
// opens in a case that expects none.
const payment_act cancels = [](w_repair_check_jsd_fukuan& w) { click(*w.cb_4); };

// A case goes through five steps: store the row, load the form, let another workstation change the
// row if asked, post, then compare result, boxes, beeps, screen and database. The same answer
// gives different texts by form, so the expected values belong to the pair of form and answer.
TEST_P(posting_test, each_forms_policy_from_the_stored_row_to_the_answer) {
  struct c {
    const char* what;
    form_kind form;
    // Also the expected method in the hand-over. That holds because no case with a payment has a
    // change made meanwhile, so screen and stored row agree there.
    const char* jsfs;  // stored
    int sh;            // stored
    // Has no where clause and relies on the order being the single row of the table. The screen
    // keeps the old 未结算, with which the posting would go through as in the on-account case; a
    // refusal thus proves that the stored row was read again.
    const char* meanwhile;  // run after the order was loaded: another workstation
    // Doubles as an expectation: the window must open exactly once when an act is given and not at
    // all otherwise.
    payment_act pay;        // nullptr: the payment window must not open
    posting_result result;
    std::vector<std::string> boxes;
    long beeps;
    // A refused posting leaves the screen alone, even when the stored method differs: with 挂帐
    // stored meanwhile this is still 未结算.
    const char* jsfs_after;  // the header row's, on screen
    const char* djzt_after;
  } cases[] = {
      {"settlement: posted already", form_kind::settlement, "已付清", 1, nullptr, nullptr, posting_result::refused,
       {"提示|已入账单据不允许再次入账，请在应收应付里面，应收明细里面选择到账即可交款"}, 0, "已付清", "完工未结算"},
      {"settlement: not approved", form_kind::settlement, nullptr, 0, nullptr, nullptr, posting_result::not_approved,
       {"温馨提示|单据未审核，请先点审核后再入账"}, 0, nullptr, "完工未结算"},
      {"settlement: a method that cannot be posted", form_kind::settlement, "未付款", 1, nullptr, nullptr,
       posting_result::not_postable, {}, 5, "未付款", "完工未结算"},
      {"settlement: paid in full", form_kind::settlement, nullptr, 1, nullptr, pays_in_full, posting_result::posted, {}, 0,
       "已付清", "完工已结算"},
      {"quick: on account", form_kind::quick, "未结算", 1, nullptr, on_account, posting_result::posted, {}, 0, "挂帐",
       "完工已结算"},
      {"quick: partly paid", form_kind::quick, "", 1, nullptr, pays_a_part, posting_result::posted, {}, 0, "已付部分款",
       "完工已结算"},
      {"quick: cancelled", form_kind::quick, "未结算", 1, nullptr, cancels, posting_result::no_answer, {}, 0, "未结算",
       "完工未结算"},
      {"quick: posted on another workstation meanwhile", form_kind::quick, "未结算", 1,
       "update VN_qxqp_wtd_repair_main set jsfs = '挂帐'", nullptr, posting_result::refused,
       {"提示|已入账单据不允许再次入账，请在应收应付里面，应收明细里面选择到账即可交款"}, 0, "未结算", "完工未结算"},
      {"quick: approval reversed meanwhile", form_kind::quick, "未结算", 1, "update VN_qxqp_wtd_repair_main set sh = 0",
       nullptr, posting_result::not_approved, {"温馨提示|单据未审核，请先点审核后再入账"}, 0, "未结算", "完工未结算"},
      {"check-out: no approval needed, paid in full", form_kind::checkout, nullptr, 0, nullptr, pays_in_full,
       posting_result::posted, {}, 0, "付讫", "完工已结算"},
      {"check-out: on account writes the method only", form_kind::checkout, "未付款", 0, nullptr, on_account,
       posting_result::posted, {}, 0, "挂帐", "完工未结算"},
      {"check-out: partly paid writes nothing", form_kind::checkout, "", 0, nullptr, pays_a_part,
       posting_result::no_answer, {}, 0, "", "完工未结算"},
      {"check-out: posted already", form_kind::checkout, "部分已付款", 1, nullptr, nullptr, posting_result::refused,
       {"提示|已入账单据不允许再次入账"}, 0, "部分已付款", "完工未结算"},
      {"check-out: a settlement form's method beeps", form_kind::checkout, "未结算", 1, nullptr, nullptr,
       posting_result::not_postable, {}, 5, "未结算", "完工未结算"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // One row at a time: the number is the same in all cases, and both the update made meanwhile
    // and the queries below address the table without a condition.
    exec("delete from VN_qxqp_wtd_repair_main");
    store(k.jsfs, k.sh);
    auto o = loaded(k.form);
    // Must stay after the load, or the form would simply show the changed row and the case would
    // no longer tell screen and database apart.
    if (k.meanwhile) exec(k.meanwhile);
    // Taken after the other workstation's change, so that this change is part of what the posting
    // has to leave in place. The coalesce keeps null apart from an empty text and stops one null
    // from making the whole concatenation null.
    const auto stored_before =
        text("select coalesce(jsfs, '<null>') || '/' || coalesce(djzt, '<null>') from VN_qxqp_wtd_repair_main");
    // Filled while the window is open and before the act, so it shows what post_payment handed
    // over and not what the user's answer did to it.
    st_fk handed;
    // The hook has to exist before post_payment is called. A window that opens against expectation
    // is cancelled, and the case then fails on the number of runs.
    when_opened payment("w_repair_check_jsd_fukuan", [&](forms::window& w) {
      auto& p = static_cast<w_repair_check_jsd_fukuan&>(w);
      handed = p.istr_fk;
      if (k.pay) k.pay(p);
      else cancels(p);
    });
    // The count is shared by all cases; without the reset the 5 beeps of a method that cannot be
    // posted would carry over into the next case, which expects 0.
    forms::reset_beep_count();
    message_script boxes;
    EXPECT_EQ(post_payment(o->grids.header(), sqlca(), *preset_for(k.form).posting), k.result);
    EXPECT_EQ(payment.runs(), k.pay ? 1 : 0);
    EXPECT_EQ(boxes.summary(), k.boxes);
    EXPECT_EQ(forms::beep_count(), k.beeps);
    const grid& h = o->grids.header();
    // Null and empty text are compared as different values: a part payment on the check-out form
    // must leave "" and not turn it into null.
    EXPECT_EQ(h->get_item_string(1, "jsfs"), k.jsfs_after ? std::optional<std::string>(k.jsfs_after) : std::nullopt);
    EXPECT_EQ(h->get_item_string(1, "djzt"), k.djzt_after);
    if (k.pay) {
      // The hand-over: owner, number, amount due, plate, method; the customer code on the
      // settlement form only.
      EXPECT_EQ(handed.khmc, "张三");
      EXPECT_EQ(handed.yw_code, number);
      EXPECT_EQ(handed.zje, forms::decimal(300));
      EXPECT_EQ(handed.cp, "川A12345");
      EXPECT_EQ(handed.zt, k.jsfs ? std::optional<std::string>(k.jsfs) : std::nullopt);
      // The stored row has a customer code in every case, so an empty one here comes from the
      // form's policy and not from missing data.
      EXPECT_EQ(handed.khcode.has_value(), k.form == form_kind::settlement);
    }
    // Nothing is stored by the posting itself: the form's second save does that.
    EXPECT_EQ(text("select coalesce(jsfs, '<null>') || '/' || coalesce(djzt, '<null>') from VN_qxqp_wtd_repair_main"),
              stored_before);
  }
}

// The saves are replaced by functions with fixed results, which separates the posting's order of
// steps from the forms' real saving. A failed first save keeps the window shut; a failed second
// one is reported after the user has already answered.
TEST_P(posting_test, the_saves_around_the_payment_and_a_negative_amount) {
  // Once is enough for all cases: the payment is written on the screen only and the stub saves
  // store nothing, so the row stays approved and without a method.
  store(nullptr, 1);
  struct c {
    const char* what;
    long first, second;  // the saves' results (0: the policy has none)
    const char* ysje;
    bool opens;
    posting_result result;
    long beeps;
  } cases[] = {
      {"the first save fails: nothing opens", -1, 1, "300.00", false, posting_result::save_failed, 0},
      {"both saves succeed", 1, 1, "300.00", true, posting_result::posted, 0},
      {"the second save fails: five beeps", 1, -1, "300.00", true, posting_result::second_save_failed, 5},
      {"a negative amount due ends silently", 1, 1, "-5.00", false, posting_result::negative_amount, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Runs before the load, so that screen and stored row carry the same amount. Only ysje
    // changes; zje remains 300.00, and -5.00 in ysje alone is enough to end the posting.
    exec(std::string("update VN_qxqp_wtd_repair_main set ysje = ") + k.ysje);
    auto o = loaded(form_kind::quick);
    // A copy, so that putting in the two saves leaves the form's preset as it is.
    posting_policy p = *preset_for(form_kind::quick).posting;
    // Shows both that the second save ran once and which answer it was given. It stays empty when
    // no window opened, and holds "1" even when that save then fails.
    std::vector<std::string> answers_saved;
    p.first_save = [&] { return k.first; };
    p.second_save = [&](const std::string& answer) {
      answers_saved.push_back(answer);
      return k.second;
    };
    when_opened payment("w_repair_check_jsd_fukuan", [](forms::window& w) { pays_in_full(static_cast<w_repair_check_jsd_fukuan&>(w)); });
    forms::reset_beep_count();
    message_script boxes;
    EXPECT_EQ(post_payment(o->grids.header(), sqlca(), p), k.result);
    EXPECT_EQ(payment.runs(), k.opens ? 1 : 0);
    EXPECT_EQ(answers_saved, k.opens ? std::vector<std::string>{"1"} : std::vector<std::string>{});
    EXPECT_EQ(forms::beep_count(), k.beeps);
    EXPECT_TRUE(boxes.shown().empty());
  }
}

// The insurer's lines are recognised by the exact text 保险, so the one with a trailing blank is
// marked R like a customer's. The line with a null nature matters because a plain "not equal" in
// SQL is neither true nor false for null and would pass it over.
TEST_P(posting_test, the_check_out_posting_marks_every_paid_line_but_the_insurers) {
  store(nullptr, 1);
  struct line {
    int xh;
    const char* nature;
    const char* mark;  // jz_bj afterwards
  } lines[] = {{1, nullptr, "R"}, {2, "", "R"}, {3, "保险", "O"}, {4, "索赔", "R"}, {5, "三包", "R"}, {6, "保险 ", "R"}};
  // Every line starts at O, so an R can only come from the call and the insurer's O shows that the
  // line was left out.
  for (const auto& l : lines)
    exec(std::string("insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, wxnature, jz_bj) values (") +
         std::to_string(l.xh) + ", '" + number + "', 'x', " + (l.nature ? "'" + std::string(l.nature) + "'" : "null") +
         ", 'O')");
  // A line of another order with the same xh as one above: it stays O only if the marking is
  // limited to the order's number.
  exec("insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, jz_bj) values (1, 'W202501020002', 'x', 'O')");
  // Returns 0 on success, as the commit does. Both are ASSERTs since the marks read afterwards
  // would mean nothing if either had failed.
  ASSERT_EQ(mark_lines_paid(sqlca(), number), 0);
  ASSERT_EQ(sqlca().commit(), 0);
  for (const auto& l : lines)
    EXPECT_EQ(text("select jz_bj from VN_qxqp_wtd_repair_xiangmu where yw_code = '" + std::string(number) +
                   "' and xh = " + std::to_string(l.xh)),
              l.mark)
        << l.xh;
  EXPECT_EQ(text("select jz_bj from VN_qxqp_wtd_repair_xiangmu where yw_code = 'W202501020002'"), "O");
}

// TEST_P bodies run only when their suite is instantiated with parameters, so another fixture of
// this kind needs a line of its own.
FORMS_DATABASE_TEST_SUITE(posting_test);

}  // namespace
