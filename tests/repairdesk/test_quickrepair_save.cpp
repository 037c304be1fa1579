// The quick-repair form's save on SQLite and PostgreSQL: the change test and the plate and model
// checks, what it stores (lines cleaned and stamped, header states, a new customer after the
// question), the question after a save with 1, a failure injected at every statement and at the
// COMMIT, and two workstations numbering or registering at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "tests/repairdesk/quickrepair_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;
using quickrepair_test::approval_question;
using quickrepair_test::audited_box;
using quickrepair_test::customer_question;
using quickrepair_test::failed_box;
using quickrepair_test::failure_text;
using quickrepair_test::follow_up_question;
using quickrepair_test::form;
using quickrepair_test::nothing_changed;
using quickrepair_test::saved_box;

// The tests fill an order through the fixture, save it with the boxes answered by a script, and
// compare the return value, the boxes and the stored rows. Where several cases run in one test,
// each closes the windows and opens a form of its own.
class QuickRepairSave : public quickrepair_test::form_case {
 protected:
  // Counts the customers whose name in mc is the plate. The plate is put into the SQL text as it
  // stands, so it must not contain a quote.
  static long long customers_of(const std::string& plate) {
    return count("select count(*) from BA_qxqp_repair_repaircustomer_info where mc = '" + plate + "'");
  }
};

TEST_P(QuickRepairSave, NothingChangedIsRefusedWhateverTheArgument) {
  // The blank order the opening prepared is nobody's order yet: nothing is numbered or stored.
  {
    message_script boxes;
    EXPECT_EQ(save(*w), -1);
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{nothing_changed}));
    // A value-initialised array is six zeros: neither a header nor a line is stored under the
    // number the form shows.
    EXPECT_EQ(stored(number(*w)), (std::array<long long, 6>{}));
  }
  const std::string n = saved_order(*w);
  // After a full save nothing is pending, so even argument 1 stops at the refusal and does not
  // reach the audit question.
  for (const int abswitch : {0, 1}) {
    message_script boxes;
    EXPECT_EQ(w->trigger_event("ue_save", {value::integer(static_cast<std::int16_t>(abswitch))}).as_long(), -1);
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{nothing_changed})) << abswitch;
  }
  // Changes of the claims or the card uses alone are no change of the order.
  w->dw_7->set_item(1, "bx_lp", value(forms::decimal(5)));
  // insert_row(0) appends and returns the new row's number, which set_item then uses.
  w->dw_8->set_item(w->dw_8->insert_row(0), "hykb_kh", value("HY0001"));
  message_script boxes;
  EXPECT_EQ(save(*w), -1);
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{nothing_changed}));
  // The claim changed to 5 in the form is still 0 in the table: the refused save did not write the
  // claims on their own either.
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_baoxian where bx_lp = 0 and yw_code = '" + n + "'"), 1);
}

TEST_P(QuickRepairSave, PlateAndModelAreCheckedUntrimmed) {
  // The expected boxes show the order of the checks: with both fields null only the plate is
  // reported. Two blanks are not empty and pass, but no customer has that plate, so the customer
  // question follows.
  struct c {
    const char* what;
    std::optional<std::string> cp, cx;
    std::vector<std::string> boxes;
    long rc;
  } cases[] = {
      {"no plate and no model: only the plate is named", std::nullopt, std::nullopt, {"提示|车牌号码不能为空"}, -1},
      {"an empty plate", "", "大众朗逸", {"提示|车牌号码不能为空"}, -1},
      {"no model", "川A12345", std::nullopt, {"提示|车型不能为空"}, -1},
      {"an empty model", "川A12345", "", {"提示|车型不能为空"}, -1},
      {"a plate of blanks passes", "  ", "大众朗逸", {customer_question}, 1},
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    // Starts from an order that would save, then overwrites only plate and model, so a refusal can
    // come from nothing else.
    fill_order(f, "川A12345");
    f.dw_1->set_item(1, "cp", k.cp ? value(*k.cp) : value::null(forms::value_type::string));
    f.dw_1->set_item(1, "cx", k.cx ? value(*k.cx) : value::null(forms::value_type::string));
    // Answers the customer question with No. The refused cases never ask it, and their single
    // notice has no choice to make.
    message_script boxes({2});
    EXPECT_EQ(save(f), k.rc) << k.what;
    EXPECT_EQ(boxes.summary(), k.boxes) << k.what;
    EXPECT_EQ(stored(number(f))[0], k.rc == 1 ? 1 : 0) << k.what;
  }
}

TEST_P(QuickRepairSave, LinesAreCleanedAndStampedAndTheHeaderGetsItsStates) {
  fill_order(*w, "川A12345");
  auto& items = *w->dw_2;
  // The save must overwrite this mark: both stored items are counted with jz_bj = 'O' below.
  items.set_item(1, "jz_bj", value("R"));
  items.set_item(1, "xlg", value(""));  // an empty worker counts as dispatched
  // With the line fill_order made, the grid now has five: that one, two empty ones, one of blanks
  // only and a real one. The save keeps the first and the last, in the form as well as in the
  // table.
  items.insert_row(0);
  items.insert_row(0);
  items.set_item(items.insert_row(0), "xlxm", value("   "));
  items.set_item(items.insert_row(0), "xlxm", value("全车打蜡"));
  // A part line without code is dropped even with a quantity and a price.
  w->dw_3->set_item(1, "sl", value(forms::decimal(2)));
  w->dw_3->set_item(1, "ssj", value(forms::decimal(60)));
  message_script boxes;
  ASSERT_EQ(save(*w), 1);
  EXPECT_TRUE(boxes.shown().empty());
  const std::string n = number(*w);
  EXPECT_EQ(n, "W202501050001");
  EXPECT_EQ(w->is_yw_code, n);
  // One order, two items, no part and one fee; the part line was dropped although it had a
  // quantity and a price.
  EXPECT_EQ(stored(n), (std::array<long long, 6>{1, 2, 0, 1, 1, 1}));
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = '" + n + "' and jz_bj = 'O'"), 2);
  EXPECT_EQ(items.row_count(), 2);
  EXPECT_EQ(text("select djzt from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), "未结算");
  // The empty worker text is enough for the state "1", since only a null worker counts as not
  // dispatched. Without a part line the issue state stays null.
  EXPECT_EQ(text("select pgzt from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), "1");
  EXPECT_EQ(text("select llzt from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), std::nullopt);
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where zje = 130 and yw_code = '" + n + "'"), 1);
  // The header takes the focus in its first column.
  EXPECT_EQ(w->dw_1->get_column(), 1);

  // The states the next save keeps or sets.
  struct c {
    // Each case changes one thing on a fresh order: a state already set, a part line, or a worker.
    // An empty or null djzt becomes 未结算, while another text is kept.
    const char* what;
    std::optional<std::string> djzt;
    bool part;
    std::optional<std::string> xlg;
    const char* djzt_after;
    const char* llzt_after;
    const char* pgzt_after;
  } cases[] = {
      {"a finished order keeps its state", "完工未结算", false, std::nullopt, "完工未结算", "", "0"},
      {"a part line marks the parts issued", "", true, std::nullopt, "未结算", "已领料", "0"},
      {"a worker on line 1 dispatches", std::nullopt, false, "李师傅", "未结算", "", "1"},
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    fill_order(f, "川A12345");
    // Starts as not dispatched, so a "1" after the save can only have come from the save.
    f.dw_1->set_item(1, "pgzt", value(0));
    f.dw_1->set_item(1, "djzt", k.djzt ? value(*k.djzt) : value::null(forms::value_type::string));
    if (k.part) f.dw_3->set_item(1, "pjbm", value("P0001"));
    f.dw_2->set_item(1, "xlg", k.xlg ? value(*k.xlg) : value::null(forms::value_type::string));
    ASSERT_EQ(save(f), 1) << k.what;
    const std::string m = number(f);
    EXPECT_EQ(text("select djzt from VN_qxqp_wtd_repair_main where yw_code = '" + m + "'"), k.djzt_after) << k.what;
    // A null state is read as empty text here, so the cases can write "" for an order without
    // issued parts.
    EXPECT_EQ(text("select llzt from VN_qxqp_wtd_repair_main where yw_code = '" + m + "'").value_or(""), k.llzt_after)
        << k.what;
    EXPECT_EQ(text("select pgzt from VN_qxqp_wtd_repair_main where yw_code = '" + m + "'"), k.pgzt_after) << k.what;
  }
}

TEST_P(QuickRepairSave, APlateNoCustomerHasBecomesOneOnlyAfterYes) {
  // An empty list of answers lets the default button decide, which must be No. The plates differ
  // so that a customer registered by one case is not counted in the next.
  struct c {
    const char* what;
    const char* plate;
    std::vector<int> answers;
    std::vector<std::string> boxes;
    long long customers;
  } cases[] = {
      {"Yes", "川A88888", {1}, {customer_question}, 1},
      {"No: the order alone", "川A88887", {2}, {customer_question}, 0},
      {"nobody answers: No is the default", "川A88886", {}, {customer_question}, 0},
      {"a customer's plate asks nothing", "川A12345", {}, {}, 1},
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    fill_order(f, k.plate);
    message_script boxes(k.answers);
    ASSERT_EQ(save(f), 1) << k.what;
    EXPECT_EQ(boxes.summary(), k.boxes) << k.what;
    if (!k.boxes.empty()) {
      EXPECT_EQ(boxes.shown()[0].default_button, 2) << k.what;
    }
    // The last plate already belongs to a customer and must still have exactly one afterwards, not
    // a second.
    EXPECT_EQ(customers_of(k.plate), k.customers) << k.what;
    EXPECT_EQ(stored(number(f))[0], 1) << k.what;
    // The header keeps no customer code.
    EXPECT_EQ(f.dw_1->get_item_string(1, "khcode").value_or(""), "") << k.what;
  }
  // The code holds the date, the operator's 0001 and a running number. The other columns show that
  // the operator, the owner and the model were taken over from the order.
  EXPECT_EQ(text("select customer_id || '/' || 录入人 || '/' || cz || '/' || cx from BA_qxqp_repair_repaircustomer_info "
                 "where mc = '川A88888'"),
            "KH-250105-0001-0001/0001/王五/大众朗逸");
  // The operator's second new customer of the day gets the next code.
  forms::testing::close_all_windows();
  form& f = open_form();
  fill_order(f, "川A88889");
  message_script boxes({1});
  ASSERT_EQ(save(f), 1);
  // The form keeps the new code in ls_return; it must be the one stored. The running number goes
  // from 0001 to 0002 for the same operator and day.
  EXPECT_EQ(f.ls_return, "KH-250105-0001-0002");
  EXPECT_EQ(text("select customer_id from BA_qxqp_repair_repaircustomer_info where mc = '川A88889'"),
            "KH-250105-0001-0002");
}

TEST_P(QuickRepairSave, OnlyASaveWith1EndsWithTheAuditQuestion) {
  // The values 0 and 2 surround 1 to show that the question depends on exactly 1 and not on any
  // value other than zero.
  struct c {
    const char* what;
    std::optional<int> abswitch;  // nullopt: the toolbar's click
    std::vector<int> answers;
    std::vector<std::string> boxes;
    const char* sh;
  } cases[] = {
      {"the toolbar's click: silent", std::nullopt, {}, {}, "0"},
      {"0: silent", 0, {}, {}, "0"},
      {"2: silent", 2, {}, {}, "0"},
      {"1, No", 1, {2}, {approval_question, saved_box}, "0"},
      {"1, Yes: the audit follows", 1, {1, 2}, {approval_question, audited_box, follow_up_question}, "1"},
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    fill_order(f, "川A12345");
    // Starts as not audited, so a stored "1" proves that the audit ran.
    f.dw_1->set_item(1, "sh", value(0));
    message_script boxes(k.answers);
    if (k.abswitch) {
      EXPECT_EQ(f.trigger_event("ue_save", {value::integer(static_cast<std::int16_t>(*k.abswitch))}).as_long(), 1)
          << k.what;
    } else {
      // A posted event has no result to compare and runs only when the queue is pumped, so this
      // branch relies on the boxes and the stored rows.
      f.post_event("ue_save");
      forms::testing::pump();
    }
    EXPECT_EQ(boxes.summary(), k.boxes) << k.what;
    if (!k.boxes.empty()) {
      EXPECT_EQ(boxes.shown()[0].default_button, 2) << k.what;
    }
    EXPECT_EQ(stored(number(f))[0], 1) << k.what;
    EXPECT_EQ(text("select sh from VN_qxqp_wtd_repair_main where yw_code = '" + number(f) + "'"), k.sh) << k.what;
    // Whichever way the boxes were answered, the save and the audit must leave no transaction
    // open.
    EXPECT_FALSE(sqlca().in_unit_of_work()) << k.what;
  }
}

TEST_P(QuickRepairSave, AFailureAtAnyStatementOrCommitStoresTheOrderWholeOrNotAtAll) {
  // pass p fails the (p+1)-th statement of the save; five whole saves in a row end the walk. A
  // failure up to the order's COMMIT stores nothing, the new customer neither; a failure among
  // the remarks, claims and card uses stores the order, and they wait for the next save.
  int nothing = 0, main_only = 0, whole_in_a_row = 0;
  // A failed pass sets the run of whole saves back to zero, so one success does not end the walk.
  // The limit of 60 ends it if five in a row never come.
  for (int pass = 0; pass < 60 && whole_in_a_row < 5; ++pass) {
    forms::testing::close_all_windows();
    // Every pass needs a plate without a customer and no card uses left from earlier passes;
    // otherwise the save would skip the registration or the counts would be too high.
    exec("delete from BA_qxqp_repair_repaircustomer_info where mc = '川A99999'");
    exec("delete from hykckxfmx where cz_id like 'W20250105%'");
    form& f = open_form();
    fill_order(f, "川A99999");
    const long use = f.dw_8->insert_row(0);
    f.dw_8->set_item(use, "hykb_kh", value("HY0001"));
    f.dw_8->set_item(use, "cz_id", value(number(f)));
    message_script boxes({1});
    // The second argument is the number of statements to let through: pass 0 fails the first
    // statement, pass 3 the fourth.
    sqlca().fail_next_statement(failure_text, pass);
    const long rc = save(f);
    // Once the walk is past the last statement the injected failure is still waiting, and would
    // otherwise hit the queries the test makes next.
    disarm();
    const std::string what = "pass " + std::to_string(pass);
    EXPECT_FALSE(sqlca().in_unit_of_work()) << what;
    const auto now = stored(number(f));
    const long long uses = count("select count(*) from hykckxfmx where cz_id = '" + number(f) + "'");
    if (rc == 1) {
      EXPECT_EQ(now, (std::array<long long, 6>{1, 1, 0, 1, 1, 1})) << what;
      EXPECT_EQ(uses, 1) << what;
      EXPECT_EQ(customers_of("川A99999"), 1) << what;
      ++whole_in_a_row;
      continue;
    }
    whole_in_a_row = 0;
    const auto summary = boxes.summary();
    // However far the save got, the operator is told once.
    EXPECT_EQ(std::count(summary.begin(), summary.end(), failed_box), 1) << what;
    // Whether the header is stored tells on which side of the order's COMMIT the failure fell, and
    // so which of the two outcomes must hold in full.
    if (now[0] == 0) {
      ++nothing;
      EXPECT_EQ(now, (std::array<long long, 6>{})) << what;
      EXPECT_EQ(uses, 0) << what;
      EXPECT_EQ(customers_of("川A99999"), 0) << what;
      // After the rollback the header must still count as modified, or the next save would find
      // nothing changed and refuse.
      EXPECT_GT(f.dw_1->modified_count(), 0) << what;
    } else {
      ++main_only;
      EXPECT_EQ(customers_of("川A99999"), 1) << what;
      // What was not written has to remain marked in at least one of the three side grids, so that
      // the next save can pick it up.
      EXPECT_GT(f.dw_6->modified_count() + f.dw_7->modified_count() + f.dw_8->modified_count(), 0) << what;
    }
    // The next save stores what is left, once.
    message_script again({1});
    ASSERT_EQ(save(f), 1) << what;
    EXPECT_EQ(stored(number(f)), (std::array<long long, 6>{1, 1, 0, 1, 1, 1})) << what;
    // Exactly one card use and one customer: repeating the save must not write a second time what
    // the first had already stored.
    EXPECT_EQ(count("select count(*) from hykckxfmx where cz_id = '" + number(f) + "'"), 1) << what;
    EXPECT_EQ(customers_of("川A99999"), 1) << what;
  }
  // Guards the walk itself: it must have met at least four failures before the COMMIT and two
  // after it, so neither branch above went untested.
  EXPECT_GE(nothing, 4);
  EXPECT_GE(main_only, 2);
  EXPECT_EQ(whole_in_a_row, 5);

  // A failed COMMIT stores nothing.
  forms::testing::close_all_windows();
  // The last pass registered this plate, and the customer question is expected again here.
  exec("delete from BA_qxqp_repair_repaircustomer_info where mc = '川A99999'");
  form& f = open_form();
  fill_order(f, "川A99999");
  message_script boxes({1});
  sqlca().fail_next_commit(failure_text);
  EXPECT_EQ(save(f), -1);
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{customer_question, failed_box}));
  EXPECT_EQ(stored(number(f)), (std::array<long long, 6>{}));
  // The customer is written in the same transaction as the order, so a failed COMMIT takes back
  // both.
  EXPECT_EQ(customers_of("川A99999"), 0);
}

TEST_P(QuickRepairSave, TwoWorkstationsOnOneNumberStoreTwoOrders) {
  // Both open on W…0001 before either saves; the second is renumbered inside its save, with its
  // lines, claims and card uses.
  form& a = *w;
  // Opened without closing the first form, so both hold the same number and neither order is in
  // the table yet.
  form& b = open_form();
  ASSERT_EQ(number(a), number(b));
  fill_order(a, "川A12345");
  fill_order(b, "川A12345");
  const long use = b.dw_8->insert_row(0);
  b.dw_8->set_item(use, "hykb_kh", value("HY0001"));
  // The card use carries the number from before the save. It must follow the renumbering, or it
  // would be booked to the other workstation's order.
  b.dw_8->set_item(use, "cz_id", value(number(b)));
  ASSERT_EQ(save(a), 1);
  message_script boxes;
  ASSERT_EQ(save(b), 1);
  // The number is replaced without telling the operator; the known plate brings up no question
  // either.
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(number(a), "W202501050001");
  EXPECT_EQ(number(b), "W202501050002");
  EXPECT_EQ(b.is_yw_code, "W202501050002");
  // Both orders are complete, each under its own number, so the second save neither overwrote the
  // first order nor added lines to it.
  EXPECT_EQ(stored("W202501050001"), (std::array<long long, 6>{1, 1, 0, 1, 1, 1}));
  EXPECT_EQ(stored("W202501050002"), (std::array<long long, 6>{1, 1, 0, 1, 1, 1}));
  EXPECT_EQ(count("select count(*) from hykckxfmx where cz_id = 'W202501050002'"), 1);
  // The open form's lines are renumbered too, not just the stored ones, so a later save from it
  // goes to the right order.
  EXPECT_EQ(b.dw_2->get_item_string(1, "yw_code"), std::optional<std::string>("W202501050002"));
}

// Binds the tests above to the database parameters; a TEST_P suite runs only through such an
// instantiation.
FORMS_DATABASE_TEST_SUITE(QuickRepairSave);

}  // namespace
