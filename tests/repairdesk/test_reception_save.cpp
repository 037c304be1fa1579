// The reception form's save and printing on SQLite and PostgreSQL: its refusals, the line clean-up
// and totals, the new customer committed on its own, the order and its lines in one unit of work
// (a failure at every statement and at the COMMIT stores nothing of the order and keeps its changes
// for the next save), the quotation's mark stored with the order, a header changed elsewhere, two
// workstations on one number, and the print run that opens one chooser whatever the save asks.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "tests/repairdesk/reception_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using reception_test::failed_box;
using reception_test::form;
using reception_test::quotation;

using counts = std::array<long long, 6>;

// Saves orders from an open form while scripts answer the message boxes, then counts the rows
// under the order's number to see what was really stored. A failure is armed on forms::sqlca just
// before the save it should hit, or another writer changes the data first. The order number is
// read from the form after the save, because saving can give the order a different one. Printing
// runs through the same save, so the print tests count how often the chooser opens as well as
// which boxes appear.
class ReceptionSave : public reception_test::form_case {
 protected:
  // Counts by mc, where the plate is kept: 0 means not registered, and 2 would mean the save
  // registered the customer twice.
  static long long customers(const std::string& plate) {
    return count("select count(*) from BA_qxqp_repair_repaircustomer_info where mc = '" + plate + "'");
  }
};

// Each case opens a fresh form, saves once and compares the result, the rows stored, the customer
// table and the exact sequence of boxes.
TEST_P(ReceptionSave, RefusesOrStoresAsTheOrderAndTheAnswersSay) {
  struct c {
    const char* what;
    const char* plate;  // nullptr: left empty
    const char* model;
    // Answers are used in the order of the questions, 1 for yes and 2 for no. In the last case {1,
    // 2} registers the customer and declines the print; the third box only reports the save.
    std::vector<int> answers;
    // An integer 0 saves without the print question and the success box; null brings both up. The
    // question about a new customer appears with either.
    value abswitch;
    long result;
    std::vector<std::string> boxes;
    // A known plate gives 1 because its row was there before the save.
    long long new_customers;  // rows of the plate in the customer table afterwards
  } cases[] = {
      {"no plate", nullptr, "大众朗逸", {}, value::integer(0), -1, {"提示|车牌号码不能为空"}, 0},
      {"no model", "川A30001", "", {}, value::integer(0), -1, {"提示|车型不能为空"}, 0},
      {"a known plate, quietly", "川A12345", "大众朗逸", {}, value::integer(0), 1, {}, 1},
      {"a plate of blanks passes", "  ", "大众朗逸", {2}, value::integer(0), 1, {reception_test::customer_question}, 0},
      {"a new plate, not registered", "川A30002", "大众朗逸", {2}, value::integer(0), 1,
       {reception_test::customer_question}, 0},
      {"a new plate registered, then print? No", "川A30003", "大众朗逸", {1, 2},
       value::null(forms::value_type::integer), 1,
       {reception_test::customer_question, reception_test::print_question, reception_test::saved_box}, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    message_script boxes(k.answers);
    with_form([&](form& f) {
      // fill_order makes a complete order, then the plate and model of the case replace its
      // values. A null plate and one of blanks are kept apart, because the first is refused and
      // the second passes.
      fill_order(f, "x");
      f.dw_1->set_item(1, "cp", k.plate ? value(k.plate) : value::null(forms::value_type::string));
      f.dw_1->set_item(1, "cx", value(k.model));
      EXPECT_EQ(save(f, k.abswitch), k.result);
      // A refusal must leave all six counts at 0. In a stored order the third, the parts, is 0
      // because fill_order adds none.
      const counts expected = k.result == 1 ? counts{1, 1, 0, 1, 1, 1} : counts{0, 0, 0, 0, 0, 0};
      EXPECT_EQ(stored(number(f)), expected);
      if (k.plate) {
        EXPECT_EQ(customers(k.plate), k.new_customers);
      }
      if (k.result == 1) {
        EXPECT_FALSE(f.of_has_changes());
        EXPECT_EQ(f.focused_control(), f.dw_1);
      }
    });
    EXPECT_EQ(boxes.summary(), k.boxes);
    forget_day();
  }
  // The registered customer: the day's first code of operator 0001, the header's data.
  EXPECT_EQ(text("select customer_id from BA_qxqp_repair_repaircustomer_info where mc = '川A30003'"),
            std::optional<std::string>("KH-250105-0001-0001"));
  // The customer is read after the last forget_day, which therefore leaves the customer table
  // alone.
  EXPECT_EQ(text("select 录入人 from BA_qxqp_repair_repaircustomer_info where mc = '川A30003'"),
            std::optional<std::string>("0001"));
}

// Three saves on one form show what counts as a change: a blank order does not, a stored order
// left alone does not, a deleted line does.
TEST_P(ReceptionSave, AnUntouchedBlankOrderOrAStoredOneUnchangedIsNotStored) {
  message_script boxes;
  with_form([&](form& f) {
    // The blank order as opened: nobody's order yet.
    EXPECT_EQ(save(f), -1);
    EXPECT_EQ(stored(number(f))[0], 0);
    // saved_order fills and stores the order and gives back its number, so the save that follows
    // finds nothing pending.
    const std::string n = saved_order(f);
    EXPECT_EQ(save(f), -1);
    EXPECT_EQ(boxes.summary(), std::vector<std::string>(2, reception_test::nothing_changed));
    // Deleting the only remark of a stored order is a change.
    f.dw_6->delete_row(1);
    // The deleted remark is no longer among the rows of dw_6, so the save has to take account of
    // deletions as well as edits. The fifth count, the remarks, falls from 1 to 0.
    EXPECT_EQ(save(f), 1);
    EXPECT_EQ(stored(n), (counts{1, 1, 0, 1, 0, 1}));
  });
}

TEST_P(ReceptionSave, DropsEmptyLinesStampsTheRestAndStoresTheTotals) {
  message_script boxes;
  with_form([&](form& f) {
    fill_order(f, "川A12345");
    auto& items = *f.dw_2;
    // The empty name and the one of blanks are dropped, as is the null row added below. " 洗 车 " is
    // kept with its blanks, which makes two service lines with the one from fill_order.
    for (const char* name : {"", "   ", " 洗 车 "}) {
      const long r = items.insert_row(0);
      items.set_item(r, "xlxm", value(name));
      items.set_item(r, "ssje", value(forms::decimal(10)));
      items.set_item(r, "wxnature", value("保险"));
    }
    items.insert_row(0);  // xlxm null
    // Uses the parts grid's first row if it has one, so that no extra empty row is added.
    const long p = f.dw_3->row_count() >= 1 ? 1 : f.dw_3->insert_row(0);
    f.dw_3->set_item(p, "pjbm", value("P0001"));
    f.dw_3->set_item(p, "je", value(forms::decimal(180)));
    f.dw_3->set_item(p, "by_1", value("索赔"));
    // An empty remark that must not be stored: the remark count stays at the 1 from fill_order.
    f.dw_6->insert_row(0);
    ASSERT_EQ(save(f), 1);
    const std::string n = number(f);
    EXPECT_EQ(stored(n), (counts{1, 2, 1, 1, 1, 1}));
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = '" + n + "' and xlxm = ' 洗 车 '"), 1);
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = '" + n + "' and jz_bj is not null"), 0);
    // 30 paid + 10 insurance labour, 180 warranty parts, 100 fee.
    EXPECT_EQ(text("select cast(zje as varchar(20)) from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'").value_or("").substr(0, 3), "320");
    // The insurance labour and the warranty parts are left out here: 30 + 100 = 130 of the 320.
    // Comparing the leading digits lets the cast show decimals or not.
    EXPECT_EQ(text("select cast(ysje as varchar(20)) from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'").value_or("").substr(0, 3), "130");
    // The nature given to a line decides its column: 保险 puts the 10 of labour in bx_lp, 索赔 puts
    // the 180 of parts in sb_sp.
    EXPECT_EQ(dec(*f.dw_7, 1, "bx_lp"), "10");
    EXPECT_EQ(dec(*f.dw_7, 1, "sb_sp"), "180");
    EXPECT_EQ(text("select yw_code from VN_qxqp_wtd_repair_baoxian where yw_code = '" + n + "'"), std::optional<std::string>(n));
  });
  EXPECT_TRUE(boxes.shown().empty());
}

// Converts the same quotation twice. The mark left by the first order must not block the second,
// which gets its own number and takes over jsd_id.
TEST_P(ReceptionSave, AConvertedQuotationIsMarkedWithTheOrderAndCanBeConvertedAgain) {
  std::string first;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    message_script boxes;
    with_form(
        [&](form& f) {
          ASSERT_EQ(save(f), 1);
          const std::string n = number(f);
          EXPECT_EQ(stored(n), (counts{1, 1, 1, 1, 1, 1}));
          EXPECT_EQ(text("select jsd_id from VN_qxqp_bjd_repair_main where yw_code = '" + quotation + "'"),
                    std::optional<std::string>(n));
          EXPECT_EQ(text("select cast(ssj as varchar(20)) from vn_qxqp_car_repair_part where yw_code = '" + n + "'")
                        .value_or("").substr(0, 2), "60");
          if (round == 0) {
            first = n;
          } else {
            EXPECT_NE(n, first);
          }
        },
        quotation);
    EXPECT_TRUE(boxes.shown().empty());
  }
}

TEST_P(ReceptionSave, AFailureAnywhereInTheSaveStoresNothingOfTheOrderAndTheNextSaveStoresItAll) {
  // A converted quotation on a new plate registered at the question: every statement of the save
  // in turn fails, then the save is repeated without a failure.
  exec("update VN_qxqp_bjd_repair_main set cp = '川A40001' where yw_code = '" + quotation + "'");
  bool reached_the_end = false;
  // pass is the number of statements let through before one fails: 0 fails the first, 1 the
  // second, and so on. The limit of 40 stops the loop if the end is never reached, and the check
  // after the loop then fails.
  for (int pass = 0; pass < 40 && !reached_the_end; ++pass) {
    SCOPED_TRACE(pass);
    with_form(
        [&](form& f) {
          {
            message_script boxes({1});
            forms::sqlca().fail_next_statement(reception_test::failure_text, pass);
            const long result = save(f);
            // A failure still pending means the save ran fewer statements than pass allows, so
            // each of them has had its turn and this save must have succeeded.
            if (forms::sqlca().statement_failure_pending()) {
              reached_the_end = true;
              EXPECT_EQ(result, 1);
              return;
            }
            const counts after = stored(number(f));
            if (result == 1) {
              // A read the save can do without (the day's greatest customer code) failed.
              EXPECT_EQ(after, (counts{1, 1, 1, 1, 1, 1}));
              forget_day();
              return;
            }
            // The order and its lines go together; a later grid may be missing, never a line.
            if (after[0] == 0) {
              EXPECT_EQ(after, (counts{0, 0, 0, 0, 0, 0}));
            } else {
              // Just the first four counts are compared, since the last two may be 0 or 1 after a
              // failure that comes late in the save.
              EXPECT_EQ((std::array<long long, 4>{after[0], after[1], after[2], after[3]}),
                        (std::array<long long, 4>{1, 1, 1, 1}));
            }
            EXPECT_EQ(boxes.summary().back(), failed_box);
            // No success text or question after a failure.
            for (const auto& b : boxes.summary()) EXPECT_EQ(b.find("存盘成功"), std::string::npos);
            // The changes must still be pending, or the repeated save below would find nothing to
            // store.
            EXPECT_TRUE(f.of_has_changes());
          }
          // The first script has ended with its block. Its successor answers the customer question
          // again if the failure came before the customer was committed; otherwise the answer
          // stays unused. Either way the plate must end up registered once.
          message_script again({1});
          ASSERT_EQ(save(f), 1);
          const std::string m = number(f);
          EXPECT_EQ(stored(m), (counts{1, 1, 1, 1, 1, 1}));
          EXPECT_EQ(text("select jsd_id from VN_qxqp_bjd_repair_main where yw_code = '" + quotation + "'"),
                    std::optional<std::string>(m));
          EXPECT_EQ(customers("川A40001"), 1);
          forget_day();
          // Were the customer left in place, the next pass would find the plate known, ask nothing
          // and no longer reach the statements that register it.
          exec("delete from BA_qxqp_repair_repaircustomer_info where mc = '川A40001'");
        },
        quotation);
    // The last pass ends with its failure still armed, and this removes it.
    disarm();
  }
  EXPECT_TRUE(reached_the_end);
}

TEST_P(ReceptionSave, AFailedCommitOfTheCustomerOrOfTheOrderStoresNeither) {
  struct c {
    const char* what;
    // The answer decides which COMMIT comes first and so fails: 1 registers the customer in a
    // commit of its own before the order, 2 goes straight to the order's.
    int answer;  // to the customer question
  } cases[] = {{"the customer's own COMMIT", 1}, {"the order's COMMIT", 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    message_script boxes({k.answer});
    with_form([&](form& f) {
      fill_order(f, "川A40002");
      forms::sqlca().fail_next_commit(reception_test::failure_text);
      EXPECT_EQ(save(f), -1);
      // When the customer's commit fails the save stops there, so no order may exist either.
      EXPECT_EQ(stored(number(f))[0], 0);
      // Zero for two different reasons: in the first case the commit failed, in the second the
      // customer was declined.
      EXPECT_EQ(customers("川A40002"), 0);
      EXPECT_EQ(boxes.summary().back(), failed_box);
    });
  }
}

TEST_P(ReceptionSave, AHeaderChangedElsewhereSinceLoadingFailsTheSave) {
  message_script boxes;
  with_form([&](form& f) {
    const std::string n = saved_order(f);
    // Changes the stored row after the form has loaded it, in the same column the form edits next,
    // so a save that ignored the difference would overwrite it.
    exec("update VN_qxqp_wtd_repair_main set cz = '别处改的' where yw_code = '" + n + "'");
    f.dw_1->set_item(1, "cz", value("这里改的"));
    EXPECT_EQ(save(f), -1);
    EXPECT_EQ(text("select cz from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"),
              std::optional<std::string>("别处改的"));
  });
  EXPECT_EQ(boxes.summary().back(), failed_box);
}

// The forms are nested so that both are open before either saves. The inner one stores first and
// the outer one then has to find another number.
TEST_P(ReceptionSave, TwoWorkstationsOnOneNumberStoreTwoOrders) {
  message_script boxes;
  std::string a, b;
  with_form([&](form& first) {
    fill_order(first, "川A12345");
    with_form(
        [&](form& second) {
          // The conflict needs both forms to start with the same number; without this the test
          // would prove nothing.
          EXPECT_EQ(number(second), number(first));
          ASSERT_EQ(save(second), 1);
          b = number(second);
          // The second quotation mark names the number the order was really stored under.
          EXPECT_EQ(text("select jsd_id from VN_qxqp_bjd_repair_main where yw_code = '" + quotation + "'"),
                    std::optional<std::string>(b));
        },
        quotation);
    ASSERT_EQ(save(first), 1);
    a = number(first);
  });
  EXPECT_NE(a, b);
  // The third count tells the orders apart: the typed order has no parts, the one from the
  // quotation has one.
  EXPECT_EQ(stored(a), (counts{1, 1, 0, 1, 1, 1}));
  EXPECT_EQ(stored(b), (counts{1, 1, 1, 1, 1, 1}));
}

TEST_P(ReceptionSave, PrintingSavesWhatIsPendingAndOpensOneChooser) {
  struct c {
    const char* what;
    bool edit;                 // an edit pending when 打印 is clicked
    std::vector<int> answers;  // print now?
    int choosers;
    std::vector<std::string> boxes;
  } cases[] = {
      {"an unchanged stored order prints without a save", false, {}, 1, {}},
      {"a pending edit is saved, print now? No", true, {2}, 1,
       {reception_test::print_question, reception_test::saved_box}},
      {"a pending edit is saved, print now? Yes", true, {1}, 1, {reception_test::print_question}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    with_form([&](form& f) {
      {
        message_script quiet;
        // Stored under a script of its own, so that its boxes do not mix with those of the print
        // run.
        saved_order(f);
      }
      message_script boxes(k.answers);
      if (k.edit) f.dw_1->set_item(1, "cz", value("赵六"));
      std::vector<std::string> captions;
      when_opened chooser(
          "win_report_choose_ckdj",
          [&](forms::window& w) {
            // One service line, no parts and one fee, plus 3, makes 5; the total has to be set by
            // the time the chooser opens.
            EXPECT_EQ(gi_rowcount, 1 + 0 + 1 + 3);  // items, parts, fees + 3
            captions.push_back(w.title());
            forms::close(&w);
          },
          true);
      f.trigger_event("ue_print");
      forms::testing::pump();
      // With a pending edit the save asks whether to print now. Yes must not open a chooser in
      // addition to the one 打印 asks for, and No must not cancel that one.
      EXPECT_EQ(chooser.runs(), k.choosers);
      EXPECT_EQ(boxes.summary(), k.boxes);
      EXPECT_FALSE(f.of_has_changes());
    });
  }
}

TEST_P(ReceptionSave, SaveWithPrintNowYesPrintsOnceAndARefusedSaveNever) {
  with_form([&](form& f) {
    fill_order(f, "川A12345");
    message_script boxes({1});
    when_opened chooser("win_report_choose_ckdj", [&](forms::window& w) { forms::close(&w); }, true);
    // A null second argument makes the save ask its print question; answered with yes, the save
    // opens the chooser itself, without ue_print.
    EXPECT_EQ(save(f, value::null(forms::value_type::integer)), 1);
    forms::testing::pump();
    EXPECT_EQ(chooser.runs(), 1);
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{reception_test::print_question});
    // A refused save prints nothing.
    f.dw_1->set_item(1, "cp", value(""));
    message_script refused;
    f.trigger_event("ue_print");
    forms::testing::pump();
    // The count runs over the whole test, so 1 again means that the refused save opened no further
    // chooser.
    EXPECT_EQ(chooser.runs(), 1);
    EXPECT_EQ(refused.summary(), std::vector<std::string>{"提示|车牌号码不能为空"});
  });
}

FORMS_DATABASE_TEST_SUITE(ReceptionSave);

}  // namespace
