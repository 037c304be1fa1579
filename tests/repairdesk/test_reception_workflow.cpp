// The reception form's look-up, customer pick, whole-order deletion and hand-overs on SQLite and
// PostgreSQL: the deletion's refusals (the stored row decides), everything of the order deleted in
// one unit of work with a failure at every statement and at the COMMIT changing nothing, the
// quotation forgetting a deleted order, one question only; the pick writing nothing for a missing
// or unreadable customer; the dispatch of the order on screen; the pictures button.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/structures.h"
#include "baselib/w_pick_list.h"
#include "baselib/w_wtd_repair_pgd.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "repairdesk/reception/w_repair_check_mr_pic.h"
#include "tests/repairdesk/reception_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using reception_test::form;
using reception_test::quotation;

const std::string old_order = "W202412290001";  // the demo's unfinished reception order
const std::string delete_question = "删除确认...|真的要删除这条 '受理登记 '吗?";

class ReceptionWorkflow : public reception_test::form_case {
 protected:
  // Adds the counts that stored() gives for the order to its picture rows, so 0 means no counted
  // table holds the order any more, and the same total before and after stands for nothing
  // deleted. The number is pasted into the SQL, so it must not contain a quote.
  static long long rows_of(const std::string& n) {
    long long all = 0;
    for (long long c : stored(n)) all += c;
    return all + count("select count(*) from VN_qxqp_wtd_repair_pic where yw_code = '" + n + "'");
  }
};

TEST_P(ReceptionWorkflow, DeletionRefusesWhatMayNotGoAndDeletesTheRestWhole) {
  struct c {
    const char* what;
    const char* load;          // the order found first ("" the blank new order)
    const char* stored_state;  // djzt written elsewhere after loading (nullptr: none)
    // Answers are used up in the order the boxes appear and need not cover all of them: the
    // finished order shows its refusal with no answer listed, and {1} answers the question while
    // the box after it is still recorded.
    std::vector<int> answers;
    std::vector<std::string> boxes;
    bool deleted;
  } cases[] = {
      {"a new order has no number yet", "", nullptr, {}, {"提示|单号为空不能删除"}, false},
      {"a finished order", "W202501020001", nullptr, {}, {"提示|该条记录已经完工不能删除"}, false},
      {"No to the question", "W202412290001", nullptr, {2}, {delete_question}, false},
      {"finished at check-out meanwhile", "W202412290001", "完工未结算", {1},
       {delete_question, "提示|该条记录已经完工不能删除"}, false},
      {"deleted", "W202412290001", nullptr, {1}, {delete_question, "提示|数据删除成功"}, true},
  };
  // The order of the cases matters: three of them load W202412290001, and the one that really
  // deletes it has to come last.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    with_form([&](form& f) {
      const std::string n = k.load;
      if (!n.empty()) find(f, n);
      // Written after the look-up, so the form still holds the unfinished state and asks its
      // question. The refusal that follows the Yes can only come from the stored row.
      if (k.stored_state)
        exec("update VN_qxqp_wtd_repair_main set djzt = '" + std::string(k.stored_state) + "' where yw_code = '" + n + "'");
      const long long before = n.empty() ? 0 : rows_of(n);
      message_script boxes(k.answers);
      f.trigger_event("ue_delete");
      forms::testing::pump();
      EXPECT_EQ(boxes.summary(), k.boxes);
      if (!n.empty()) {
        EXPECT_EQ(rows_of(n), k.deleted ? 0 : before);
      }
      if (k.deleted) {
        // A new order in its place; the picture files stay.
        EXPECT_EQ(number(f), "W202501050001");
        EXPECT_EQ(str(*f.dw_1, 1, "cp"), "null");
      }
      // Puts the demo's state back, because the next case loads the same order and would be
      // refused as finished.
      if (k.stored_state) exec("update VN_qxqp_wtd_repair_main set djzt = '未结算' where yw_code = '" + n + "'");
    });
  }
}

TEST_P(ReceptionWorkflow, DeletingAConvertedOrderClearsTheQuotationsMark) {
  message_script boxes({1});
  with_form(
      [&](form& f) {
        ASSERT_EQ(save(f), 1);
        const std::string n = number(f);
        // The save has to have written the order's number into the quotation first. Without this
        // check the nullopt expected after the deletion could come from a mark that was never set.
        ASSERT_EQ(text("select jsd_id from VN_qxqp_bjd_repair_main where yw_code = '" + quotation + "'"),
                  std::optional<std::string>(n));
        f.trigger_event("ue_delete");
        EXPECT_EQ(rows_of(n), 0);
        EXPECT_EQ(text("select jsd_id from VN_qxqp_bjd_repair_main where yw_code = '" + quotation + "'"), std::nullopt);
      },
      quotation);
}

TEST_P(ReceptionWorkflow, TheOrderOfTheCurrentRowIsDeletedNotRowOne) {
  message_script boxes({1});
  with_form([&](form& f) {
    // The header lists several orders (as the look-up leaves it on an empty grid).
    f.dw_1->retrieve({value("%"), value("%"), value("%")});
    const long r = f.dw_1->engine().find_value("yw_code", value(old_order), 1, f.dw_1->row_count());
    // The order must be found, and below row one. In row one, a deletion that ignored the current
    // row would pass this test as well.
    ASSERT_GT(r, 1);
    f.dw_1->set_row(r);
    f.trigger_event("ue_delete");
    EXPECT_EQ(rows_of(old_order), 0);
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where yw_code = 'W202501010001'"), 1);
  });
}

TEST_P(ReceptionWorkflow, AFailedDeletionAnywhereChangesNothing) {
  const long long before = rows_of(old_order);
  bool reached_the_end = false;
  // Pass 0 fails the first statement of the deletion, pass 3 the fourth, and so on until the armed
  // failure lies beyond the last one and the order goes. A failed pass leaves the order stored, so
  // the next pass can load it again. The 20 only keeps the loop finite, and the check after it
  // fails if the end was not reached.
  for (int pass = 0; pass < 20 && !reached_the_end; ++pass) {
    SCOPED_TRACE(pass);
    with_form([&](form& f) {
      find(f, old_order);
      message_script boxes({1});
      // Armed after the look-up, whose own statements would otherwise use up the count.
      forms::sqlca().fail_next_statement(reception_test::failure_text, pass);
      f.trigger_event("ue_delete");
      // Past the deletion's statements the failure hits the new order's number, which does without.
      if (rows_of(old_order) == 0) {
        reached_the_end = true;
        EXPECT_EQ(boxes.summary().back(), "提示|数据删除成功");
        // Leaves only the lambda, so the disarm below still runs and the loop then stops on its
        // flag.
        return;
      }
      EXPECT_EQ(rows_of(old_order), before);
      // The question and one error box. This is an ASSERT because the next lines read the second
      // entry.
      ASSERT_EQ(boxes.shown().size(), 2u);
      EXPECT_EQ(boxes.shown()[1].title, "错误");
      // rfind from position 0 is a starts-with test, which leaves the rest of the message open.
      EXPECT_EQ(boxes.shown()[1].text.rfind("数据删除失败", 0), 0u) << boxes.shown()[1].text;
      EXPECT_EQ(number(f), old_order);
    });
    // Takes back a failure that was not reached, so that it cannot hit a statement of a later
    // form.
    disarm();
  }
  EXPECT_TRUE(reached_the_end);
}

TEST_P(ReceptionWorkflow, AFailedDeletionCommitChangesNothing) {
  const long long before = rows_of(old_order);
  with_form([&](form& f) {
    find(f, old_order);
    message_script boxes({1});
    // Here the statements go through and only the COMMIT fails, so the unchanged row total shows
    // that they were undone together.
    forms::sqlca().fail_next_commit(reception_test::failure_text);
    f.trigger_event("ue_delete");
    EXPECT_EQ(rows_of(old_order), before);
    EXPECT_EQ(boxes.shown().back().title, "错误");
  });
}

TEST_P(ReceptionWorkflow, TheGridsOwnDeletionsAskOnceAndDeleteTheWholeOrder) {
  struct c {
    const char* what;
    const char* event;  // raised on the form ("ue_deletedw1") or on dw_2 ("ue_del")
    std::string question;
  } cases[] = {{"ue_deletedw1", "ue_deletedw1", "删除确认...|真的要删除这条委托单吗?"},
               {"the item grid's ue_del", "ue_del", "注意|是否真的删除当前行数据？"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    with_form([&](form& f) {
      // Each case saves an order of its own, since the one before it deleted its order.
      const std::string n = saved_order(f);
      message_script boxes({1});
      if (std::string(k.event) == "ue_del") {
        f.dw_2->trigger_event("ue_del");
      } else {
        f.trigger_event(k.event);
      }
      // The whole list is compared, so a second question from the form's own deletion would show
      // up as an extra entry.
      EXPECT_EQ(boxes.summary(), (std::vector<std::string>{k.question, "提示|数据删除成功"}));
      EXPECT_EQ(rows_of(n), 0);
    });
  }
  with_form([&](form& f) {
    // With no header row the refusal comes before any question, which is why the script has no
    // answers.
    f.dw_1->reset();
    message_script boxes;
    f.dw_2->trigger_event("ue_del");
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|没有数据不能删除"});
  });
}

TEST_P(ReceptionWorkflow, TheLookUpLoadsTheChosenOrderOrEmptiesTheLinesForABlankChoice) {
  with_form([&](form& f) {
    find(f, old_order);
    EXPECT_EQ(number(f), old_order);
    EXPECT_EQ(str(*f.dw_2, 1, "xlxm"), "更换机油");
    EXPECT_EQ(str(*f.dw_3, 1, "pjbm"), "P0001");
    EXPECT_EQ(f.dw_6->row_count(), 1);
    // Filling the grids from the database must not count as an edit.
    EXPECT_FALSE(f.of_has_changes());
    // nullopt stands for a cancelled look-up and leaves the loaded order alone, whereas the blanks
    // further down are a choice that empties the line grids.
    find(f, std::nullopt);  // cancelled: nothing changes
    EXPECT_EQ(number(f), old_order);
    EXPECT_EQ(f.dw_2->row_count(), 1);
    find(f, "W202501010001");  // an order without remarks gets one empty remark row
    EXPECT_EQ(f.dw_6->row_count(), 1);
    // str() gives the text "null" for a null item, so the added remark row is there but holds no
    // text.
    EXPECT_EQ(str(*f.dw_6, 1, "nr2"), "null");
    find(f, "   ");
    for (u_dw* g : {f.dw_2, f.dw_3, f.dw_4, f.dw_6}) EXPECT_EQ(g->row_count(), 0) << g->name();
    EXPECT_EQ(f.dw_7->row_count(), 1);
  });
}

TEST_P(ReceptionWorkflow, TheCustomerPickFillsTheHeaderOrWritesNothing) {
  struct c {
    const char* what;
    const char* pick;    // "" cancelled
    bool fail_read;
    const char* djzt;    // the row's state before
    const char* plate;   // cp afterwards
    const char* state;   // djzt afterwards
    // Title and bar only, without the message, so "错误|" matches whatever text the failed read
    // reports.
    std::vector<std::string> boxes;
  } cases[] = {
      {"a customer", "KH-250101-0001-0002", false, nullptr, "川A54321", "未结算", {}},
      {"cancelled", "", false, nullptr, "null", "null", {}},
      {"a customer deleted meanwhile", "KH-NO-SUCH", false, nullptr, "null", "null", {}},
      {"the read fails", "KH-250101-0001-0002", true, nullptr, "null", "null", {"错误|"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    with_form([&](form& f) {
      // Has to be in place before the button is clicked, because it plays the user's part in the
      // picker while the click is being handled.
      when_opened picker("w_bus_sel", [&](forms::window& w) {
        auto& p = static_cast<w_pick_list&>(w);
        if (std::string(k.pick).empty()) {
          p.of_cancel();
          return;
        }
        str_select s;
        s.s_code[1] = k.pick;
        // Armed just before the picker closes, so the failure is meant for the read of the chosen
        // customer and not for the picker's own statements.
        if (k.fail_read) forms::sqlca().fail_next_statement(reception_test::failure_text);
        forms::close_with_return(&w, value::structure_of(s));
      });
      message_script boxes;
      f.cb_select->trigger_event("clicked");
      forms::testing::pump();
      EXPECT_EQ(str(*f.dw_1, 1, "cp"), k.plate);
      // Plate and state are checked together: after a cancel, a missing customer or a failed read
      // both are still null, so no half-filled header is left.
      EXPECT_EQ(str(*f.dw_1, 1, "djzt"), k.state);
      std::vector<std::string> shown;
      for (const auto& b : boxes.shown()) shown.push_back(b.title + "|");
      EXPECT_EQ(shown, k.boxes);
      if (std::string(k.plate) != "null") {
        EXPECT_EQ(str(*f.dw_1, 1, "lxr"), "王五");
        // A successful pick also moves the cursor on to the jcr column.
        EXPECT_EQ(f.dw_1->get_column_name(), "jcr");
      }
    });
    disarm();
  }
}

TEST_P(ReceptionWorkflow, DispatchHandsOnTheOrderOnScreenAndCloses) {
  message_script boxes;
  // Declared outside the form because it is compared after the form has gone. nullopt would mean
  // that the dispatch window never opened.
  std::optional<std::string> parm;
  with_form([&](form& f) {
    // Refused before the order has its number.
    f.trigger_event("ue_pgd");
    forms::testing::pump();
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"温馨提示|请填写委托单保存后再进行派工"});
    // Saved as A, then B loaded: B goes.
    saved_order(f);
    find(f, old_order);
    // Registered only now, since the refused attempt above must not open the window.
    when_opened pgd("w_wtd_repair_pgd", [&](forms::window& win) {
      parm = static_cast<w_wtd_repair_pgd&>(win).is_yw_code;
      forms::close(&win);
    });
    f.trigger_event("ue_pgd");
    forms::testing::pump();
  });
  // The number of the order loaded last, not of the one saved just before it.
  EXPECT_EQ(parm, std::optional<std::string>(old_order));
  // The handler closes only the dispatch window, so the reception form must have closed itself.
  EXPECT_EQ(reception_test::windows_of("w_repair_check_mr"), 0u);
}

TEST_P(ReceptionWorkflow, ThePicturesButtonOpensTheStoredOrdersPictures) {
  with_form([&](form& f) {
    int opened = 0;
    std::string parm;
    when_opened pic(
        "w_repair_check_mr_pic",
        [&](forms::window& win) {
          // The window is left open here, unlike in the dispatch test, so that its rows can be
          // counted once the click has returned.
          ++opened;
          parm = static_cast<w_repair_check_mr_pic&>(win).is_ywcode;
        },
        true);
    f.cb_7->trigger_event("clicked");
    forms::testing::pump();
    // On the blank order the click opens nothing. The same button opens the window once a stored
    // order is loaded.
    EXPECT_EQ(opened, 0);
    find(f, old_order);
    f.cb_7->trigger_event("clicked");
    forms::testing::pump();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(parm, old_order);
    // It takes input beside the form and lists the order's two pictures.
    ASSERT_EQ(reception_test::windows_of("w_repair_check_mr_pic"), 1u);
    for (forms::window* w : forms::open_windows())
      if (w->classname() == "w_repair_check_mr_pic") {
        EXPECT_EQ(static_cast<w_repair_check_mr_pic*>(w)->dw_1->row_count(), 2);
        forms::close(w);
      }
  });
}

// TEST_P bodies run only for an instantiated suite, here once for each database engine.
FORMS_DATABASE_TEST_SUITE(ReceptionWorkflow);

}  // namespace
