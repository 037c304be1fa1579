// The dispatch window on SQLite and PostgreSQL: which order it shows, the workers stored with the
// order's dispatch state in one unit of work, an order deleted meanwhile, a failure at every
// statement and at the COMMIT, and the question when closing with unsaved workers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "appcore/globals/structures.h"
#include "baselib/w_pick_list.h"
#include "baselib/w_wtd_repair_pgd.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "tests/baselib/baselib_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using baselib_test::open_and_drive;
using forms::testing::click;
using forms::testing::message_script;
using forms::testing::when_opened;

// Takes the dispatch window through opening, saving and closing on one demo order, to which SetUp
// adds a second line. assign types a worker into the grid, of_save stores, and worker and pgzt
// read the tables directly, so what is checked is the database and not the screen. Message boxes
// are answered or recorded by a message_script that must exist before the step that shows them.
// Tests that leave edits unsaved clear them with reset_update before the callback ends, so that
// closing the window raises no further question.
class Dispatch : public baselib_test::db_case {
 protected:
  void SetUp() override {
    db_case::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it is checked
    // here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    exec("insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, wxgz, xlf, zk, ssje) values "
         "(2, 'W202501020001', '四轮定位', '机修', 80.00, 1, 80.00)");
  }
  // Goes through the edit as typing does, so the row counts as modified and of_save has something
  // to store. Without accept_text the name would stay in the edit.
  static void assign(w_wtd_repair_pgd& w, long row, const char* worker) {
    w.dw_1->set_row(row);
    w.dw_1->set_column("xlg");
    w.dw_1->set_text(worker);
    ASSERT_EQ(w.dw_1->accept_text(), 1);
  }
  // Null comes back as "<null>", which keeps it apart from an empty text.
  static std::string worker(int xh) {
    std::optional<std::string> x;
    forms::sqlca().select_into("select xlg from VN_qxqp_wtd_repair_xiangmu where yw_code = 'W202501020001' and xh = :xh",
                               {{"xh", forms::value(xh)}}, {forms::into(x)});
    return x.value_or("<null>");
  }
  // A null state reads as 0. If no row is found, p keeps -1, which matches neither state the tests
  // expect.
  static long long pgzt() {
    long long p = -1;
    forms::sqlca().select_into("select coalesce(pgzt, 0) from VN_qxqp_wtd_repair_main where yw_code = 'W202501020001'",
                               {forms::into(p)});
    return p;
  }
};

TEST_P(Dispatch, TheOrderComesFromTheMessageThenTheParameterThenTheQuery) {
  // The first row gives both sources different orders, so showing W202501020001 proves that
  // gs_message wins. With both empty, the query window must open to let the user choose.
  struct source_case {
    const char* what;
    const char* gs_message;
    const char* parm;
    bool asks;
  } cases[] = {
      {"gs_message over the parameter", "W202501020001", "W202501010001", false},
      {"the parameter", "", "W202501020001", false},
      {"chosen", "", "", true},
  };
  for (const source_case& c : cases) {
    SCOPED_TRACE(c.what);
    gst_message.gs_message = c.gs_message;
    // Set up before the window opens, because the query appears during the opening. The callback
    // makes the wanted order's row current and confirms it; runs() later tells whether the query
    // was needed at all.
    when_opened query("w_wtd_repair_wtd_query_new", [](forms::window& q) {
      auto& p = static_cast<w_pick_list&>(q);
      for (long r = 1; r <= p.dw_1->row_count(); ++r)
        if (p.dw_1->get_item_string(r, "yw_code") == std::string("W202501020001")) p.dw_1->set_row(r);
      click(*p.cb_ok);
    });
    ASSERT_TRUE(open_and_drive("w_wtd_repair_pgd", forms::value(c.parm), [&](forms::window& win) {
      auto& w = static_cast<w_wtd_repair_pgd&>(win);
      forms::testing::pump();
      EXPECT_EQ(w.is_yw_code, "W202501020001");
      EXPECT_NE(w.st_order->text().find("川A12345"), std::string::npos);
      EXPECT_EQ(w.dw_1->row_count(), 2);
      EXPECT_EQ(w.dw_1->get_item_string(1, "xlxm"), "更换机油");
    }));
    EXPECT_EQ(query.runs(), c.asks ? 1 : 0);
    EXPECT_EQ(gst_message.gs_message, "");  // taken once
  }
}

TEST_P(Dispatch, WorkersAreStoredWithTheDispatchState) {
  message_script boxes;
  ASSERT_TRUE(open_and_drive("w_wtd_repair_pgd", forms::value("W202501020001"), [&](forms::window& win) {
    auto& w = static_cast<w_wtd_repair_pgd&>(win);
    assign(w, 1, "王师傅");
    assign(w, 2, "李师傅");
    EXPECT_EQ(w.of_save(), 1);
    click(*w.cb_close);
    EXPECT_FALSE(w.is_open());  // nothing left to ask about
  }));
  // Exactly one box, in the form title|text: the save reports success and the close after it adds
  // no question.
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|派工保存成功！"});
  EXPECT_EQ(worker(1), "王师傅");
  EXPECT_EQ(worker(2), "李师傅");
  EXPECT_EQ(pgzt(), 1);
  EXPECT_FALSE(forms::sqlca().in_unit_of_work());
}

TEST_P(Dispatch, AWorkerOnlyOnALaterLineLeavesTheDispatchState) {
  ASSERT_TRUE(open_and_drive("w_wtd_repair_pgd", forms::value("W202501020001"), [&](forms::window& win) {
    auto& w = static_cast<w_wtd_repair_pgd&>(win);
    assign(w, 2, "李师傅");
    message_script boxes;
    EXPECT_EQ(w.of_save(), 1);
  }));
  EXPECT_EQ(worker(2), "李师傅");
  EXPECT_EQ(pgzt(), 0);
}

TEST_P(Dispatch, OrdersThatAreNotStoredStoreNothing) {
  message_script boxes;
  ASSERT_TRUE(open_and_drive("w_wtd_repair_pgd", forms::value("W209912310001"), [&](forms::window& win) {
    auto& w = static_cast<w_wtd_repair_pgd&>(win);
    EXPECT_EQ(w.dw_1->row_count(), 0);
    EXPECT_EQ(w.of_save(), -1);
  }));
  // The first message comes from opening an unknown order, the second from saving with no line on
  // screen.
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|单号为W209912310001的单据不存在，可能还没有保存或已被删除！",
                                                       "提示|请先选择要派工的单据！"}));
  message_script deleted;
  ASSERT_TRUE(open_and_drive("w_wtd_repair_pgd", forms::value("W202501020001"), [&](forms::window& win) {
    auto& w = static_cast<w_wtd_repair_pgd&>(win);
    assign(w, 1, "王师傅");
    // Deletes the order's header behind the open window, as another operator would. The lines stay
    // in the table, so worker(1) can still show that nothing was written to them.
    exec("delete from VN_qxqp_wtd_repair_main where yw_code = 'W202501020001'");
    EXPECT_EQ(w.of_save(), -1);
    // The refused save keeps the edit marked as modified. It is then cleared so that deleted
    // records only the refusal.
    EXPECT_EQ(w.dw_1->modified_count(), 1);
    w.dw_1->reset_update();
  }));
  EXPECT_EQ(deleted.summary(), std::vector<std::string>{"提示|该单据已被其他操作员删除，不能派工！"});
  EXPECT_EQ(worker(1), "<null>");
}

TEST_P(Dispatch, FailureAtEveryStatementAndCommitStoresNothing) {
  // Each pass lets one more statement through before the failure: pass 0 fails the first, pass 1
  // the second, and so on. The loop ends with the first pass in which the save gets through.
  for (int pass = 0;; ++pass) {
    SCOPED_TRACE(pass);
    bool stored = false;
    message_script boxes;
    ASSERT_TRUE(open_and_drive("w_wtd_repair_pgd", forms::value("W202501020001"), [&](forms::window& win) {
      auto& w = static_cast<w_wtd_repair_pgd&>(win);
      assign(w, 1, "王师傅");
      assign(w, 2, "李师傅");
      forms::sqlca().fail_next_statement("injected failure", pass);
      stored = w.of_save() == 1;
      // Moves the failure far beyond anything the test runs, so that closing the window and the
      // reads below are not hit.
      forms::sqlca().fail_next_statement("", 1000000);
      if (!stored) {
        EXPECT_EQ(w.dw_1->modified_count(), 2);  // still on screen, to be stored again
        w.dw_1->reset_update();
      }
    }));
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
    if (stored) {
      EXPECT_EQ(worker(1), "王师傅");
      EXPECT_EQ(pgzt(), 1);
      // Passes 0 to 3 must each have failed at one of these four statements; a smaller number
      // would mean that a failure went unnoticed.
      EXPECT_GE(pass, 4);  // the header read, two line updates, the dispatch state
      break;
    }
    EXPECT_EQ(worker(1), "<null>");
    EXPECT_EQ(worker(2), "<null>");
    EXPECT_EQ(pgzt(), 0);
    ASSERT_FALSE(boxes.shown().empty());
    // Bounds the loop should the save never succeed.
    ASSERT_LT(pass, 10);
  }
  // The last pass stored its workers. Clearing them lets null and 0 after the failed COMMIT show
  // that nothing was kept.
  exec("update VN_qxqp_wtd_repair_xiangmu set xlg = null; update VN_qxqp_wtd_repair_main set pgzt = 0");
  ASSERT_TRUE(open_and_drive("w_wtd_repair_pgd", forms::value("W202501020001"), [&](forms::window& win) {
    auto& w = static_cast<w_wtd_repair_pgd&>(win);
    assign(w, 1, "王师傅");
    // All statements succeed this time and only the COMMIT fails, so the updates already made have
    // to be undone.
    forms::sqlca().fail_next_commit("injected commit failure");
    message_script boxes;
    EXPECT_EQ(w.of_save(), -1);
    EXPECT_EQ(w.dw_1->modified_count(), 1);
    w.dw_1->reset_update();
  }));
  EXPECT_EQ(worker(1), "<null>");
  EXPECT_EQ(pgzt(), 0);
}

TEST_P(Dispatch, ClosingWithUnsavedWorkersAsks) {
  struct close_case {
    int answer;
    bool closed;
    const char* stored;
  } cases[] = {{1, true, "王师傅"}, {2, true, "<null>"}, {3, false, "<null>"}};
  for (const close_case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The case answered with Yes stores a worker, which would spoil the null expected by the next
    // one.
    exec("update VN_qxqp_wtd_repair_xiangmu set xlg = null");
    message_script boxes({c.answer});
    ASSERT_TRUE(open_and_drive("w_wtd_repair_pgd", forms::value("W202501020001"), [&](forms::window& win) {
      auto& w = static_cast<w_wtd_repair_pgd&>(win);
      assign(w, 1, "王师傅");
      click(*w.cb_close);
      EXPECT_EQ(!w.is_open(), c.closed);
      // After Cancel the edit is still open, and the script has no second answer for another
      // question.
      if (w.is_open()) w.dw_1->reset_update();
    }));
    // Only the first box is examined, since a save after Yes can add its own message.
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown()[0].title, "关闭");
    EXPECT_EQ(boxes.shown()[0].default_button, 3);
    EXPECT_EQ(worker(1), c.stored);
  }
}

FORMS_DATABASE_TEST_SUITE(Dispatch);

}  // namespace
