// The check-out form's save, new order, deletion and close question on SQLite and PostgreSQL: a
// stored order re-saved after an edit, the scratch header and a taken number renumbered, untouched
// prepared rows never stored, a failure at every statement and COMMIT (with the remarks and
// claims, and with a deletion at each of them), two cashiers on one order, the whole-order deletion and its
// refusals, and the close question's answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "baselib/order_revision.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/system.h"
#include "forms/ui/window.h"
#include "tests/repairdesk/checkout_fixture.h"

namespace {

using checkout_test::close_question;
using checkout_test::failed_box;
using checkout_test::failure_text;
using checkout_test::saved_box;
using forms::decimal;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;

class CheckoutSave : public checkout_test::form_case {
 protected:
  static std::string header(const std::string& number, const std::string& column) {
    return text("select " + column + " from VN_qxqp_wtd_repair_main where yw_code = '" + number + "'").value_or("<null>");
  }
};

TEST_P(CheckoutSave, AQuantityEditIsStoredWithItsTotals) {
  auto& f = open_form("W202501020001");
  type(*f.dw_3, 1, "sl", "2");
  EXPECT_EQ(f.dw_3->get_item_decimal(1, "je"), decimal(360));
  message_script boxes;
  EXPECT_EQ(f.trigger_event("ue_save").as_long(), 1);
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{saved_box});
  EXPECT_EQ(text("select je from vn_qxqp_car_repair_part where yw_code = 'W202501020001'").value_or(""), is_postgresql() ? "360.00" : "360");
  EXPECT_EQ(decimal::from_string(header("W202501020001", "zje")), decimal(410));
  EXPECT_EQ(decimal::from_string(header("W202501020001", "ysje")), decimal(410));
  EXPECT_EQ(header("W202501020001", "gjljfy"), "<null>") << "an empty gjljfy stays empty";
  // 查询单据 goes off for good, 入账 on; nothing is pending, so closing asks nothing.
  EXPECT_FALSE(enabled(f, 3));
  EXPECT_TRUE(enabled(f, 4));
  find(f, "W202501030001");
  EXPECT_FALSE(enabled(f, 3));
  message_script none;
  f.trigger_event("ue_close");
  forms::testing::pump();
  EXPECT_TRUE(none.summary().empty());
}

TEST_P(CheckoutSave, SilentSaveAndAnUntouchedPreparedOrderStoreNothingNew) {
  const long long headers = count("select count(*) from VN_qxqp_wtd_repair_main");
  auto& f = open_form();
  {
    message_script boxes;
    EXPECT_EQ(f.trigger_event("ue_save").as_long(), 1);
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{saved_box});
  }
  f.trigger_event("ue_insert");
  EXPECT_EQ(f.dw_1->get_item_string(1, "jsd_id"), "W202501020002");
  {
    message_script boxes;
    EXPECT_EQ(save(f, 0), 1);
    EXPECT_TRUE(boxes.summary().empty()) << "abswitch 0 shows no success";
  }
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main"), headers);
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code in ('W202501020002', '20250102103000')"), 0);
}

TEST_P(CheckoutSave, AnEditedScratchHeaderAndATakenNumberGetTheNextWNumber) {
  // The opening's header holds the scratch number: edited, it is stored as a new "W" order, its
  // lines and claims with it.
  auto& f = open_form();
  f.dw_1->set_item(1, "cp", value("川A55555"));
  f.dw_2->set_item(1, "xlxm", value("洗车"));
  f.dw_2->set_item(1, "ssje", value(decimal(25)));
  ASSERT_EQ(save(f), 1);
  EXPECT_EQ(f.dw_1->get_item_string(1, "yw_code"), "W202501020002");
  // The claims row carries the order's totals; the prepared part and fee lines nobody filled stay out.
  EXPECT_EQ(stored("W202501020002"), (std::array<long long, 7>{1, 1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = '" + f.is_yw_code + "'"), 0);
  // ue_insert's number taken by another workstation before the save: the next one, in every row.
  f.trigger_event("ue_insert");
  EXPECT_EQ(f.dw_1->get_item_string(1, "jsd_id"), "W202501020003");
  exec("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, djzt) values ('W202501020003', 'W202501020003', '川A66660', '未结算')");
  f.dw_1->set_item(1, "cp", value("川A55556"));
  f.dw_3->set_item(1, "pjbm", value("P0003"));
  f.dw_3->set_item(1, "je", value(decimal(60)));
  f.dw_7->set_item(1, "bx_lp", value(decimal(0)));
  ASSERT_EQ(save(f), 1);
  EXPECT_EQ(f.dw_1->get_item_string(1, "yw_code"), "W202501020004");
  EXPECT_EQ(header("W202501020003", "cp"), "川A66660");
  EXPECT_EQ(stored("W202501020004"), (std::array<long long, 7>{1, 0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(f.dw_3->get_item_string(1, "yw_code"), "W202501020004");
}

TEST_P(CheckoutSave, AFailureAtAnyStatementOrCommitStoresTheOrderWholeOrNotAtAll) {
  // pass p fails the (p+1)-th statement of the save; three whole saves in a row end the walk. A
  // failure in the order's part stores nothing and keeps every flag; a failure among the remarks
  // and claims stores the order, shows the failure, returns -1, and they wait for the next save.
  int nothing = 0, main_only = 0, whole_in_a_row = 0;
  for (int pass = 0; pass < 40 && whole_in_a_row < 3; ++pass) {
    const std::string what = "pass " + std::to_string(pass);
    forms::testing::close_all_windows();
    w.reset();
    exec("update vn_qxqp_car_repair_part set sl = 1, je = 180 where yw_code = 'W202501020001'");
    exec("update VN_qxqp_wtd_beizhu set nr2 = '客户要求保留旧机油滤芯' where yw_code = 'W202501020001'");
    exec("update VN_qxqp_wtd_repair_main set lxr = '张三' where yw_code = 'W202501020001'");
    auto& f = open_form("W202501020001");
    f.dw_1->set_item(1, "lxr", value("张三丰"));
    type(*f.dw_3, 1, "sl", "2");
    f.dw_6->set_item(1, "nr2", value("旧滤芯已交车主"));
    message_script boxes;
    sqlca().fail_next_statement(failure_text, pass);
    const long rc = save(f);
    disarm();
    EXPECT_FALSE(sqlca().in_unit_of_work()) << what;
    const auto summary = boxes.summary();
    const bool header_stored = header("W202501020001", "lxr") == "张三丰";
    const bool part_stored = count("select count(*) from vn_qxqp_car_repair_part where yw_code = 'W202501020001' and sl = 2") == 1;
    const bool remark_stored = text("select nr2 from VN_qxqp_wtd_beizhu where yw_code = 'W202501020001'") == "旧滤芯已交车主";
    EXPECT_EQ(header_stored, part_stored) << what;
    if (rc == 1) {
      EXPECT_TRUE(header_stored && remark_stored) << what;
      ++whole_in_a_row;
      continue;
    }
    whole_in_a_row = 0;
    EXPECT_EQ(std::count(summary.begin(), summary.end(), failed_box), 1) << what;
    EXPECT_EQ(std::count(summary.begin(), summary.end(), saved_box), 0) << what;
    if (!header_stored) {
      ++nothing;
      EXPECT_FALSE(remark_stored) << what;
      EXPECT_GT(f.dw_1->modified_count(), 0) << what;
      EXPECT_GT(f.dw_3->modified_count(), 0) << what;
    } else {
      ++main_only;
      EXPECT_FALSE(remark_stored) << what;
      EXPECT_EQ(f.dw_6->modified_count(), 1) << what;
    }
    // The next save stores what is left.
    ASSERT_EQ(save(f), 1) << what;
    EXPECT_EQ(text("select nr2 from VN_qxqp_wtd_beizhu where yw_code = 'W202501020001'"), "旧滤芯已交车主") << what;
  }
  EXPECT_GE(nothing, 2);
  EXPECT_GE(main_only, 1);
  EXPECT_EQ(whole_in_a_row, 3);
  // A failed COMMIT stores nothing and keeps the flags.
  auto& f = open_form("W202501030001");
  f.dw_1->set_item(1, "lxr", value("周十"));
  message_script boxes;
  sqlca().fail_next_commit(failure_text);
  EXPECT_EQ(save(f), -1);
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{failed_box});
  EXPECT_EQ(header("W202501030001", "lxr"), "周九");
  EXPECT_EQ(f.dw_1->modified_count(), 1);
}

TEST_P(CheckoutSave, TwoCashiersOnOneOrderLoseNothing) {
  auto& a = open_form("W202501030001");
  auto& b = open_form("W202501030001");
  type(*a.dw_3, 1, "sl", "2");
  ASSERT_EQ(save(a), 1);
  // The second cashier's header total is now stale: its save fails whole and says why.
  b.dw_1->set_item(1, "lxr", value("周十"));
  type(*b.dw_4, 1, "je", "40");
  message_script boxes;
  EXPECT_EQ(save(b), -1);
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{checkout_test::changed_box});
  EXPECT_EQ(header("W202501030001", "lxr"), "周九");
  EXPECT_EQ(text("select je from VN_qxqp_wtd_repair_otherfree where yw_code = 'W202501030001'").value_or("").substr(0, 2), "30");
  EXPECT_EQ(decimal::from_string(header("W202501030001", "clfzj")), decimal(70));
}

TEST_P(CheckoutSave, DeletionTakesTheWholeOrderWithTheSave) {
  auto& f = open_form("W202501030002");
  ASSERT_EQ(stored("W202501030002"), (std::array<long long, 7>{1, 1, 1, 1, 1, 1, 1}));
  {
    message_script boxes({1});
    press(f, "删除");
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"删除确认...|真的要删除这条委托单吗?"});
  }
  // Pending until the save; the empty header row left behind is no order.
  EXPECT_EQ(stored("W202501030002")[0], 1);
  EXPECT_EQ(f.dw_1->row_count(), 1);
  EXPECT_EQ(f.dw_1->get_item_status(1, 0), forms::dw_status::new_);
  f.trigger_event("ue_sum");
  EXPECT_EQ(f.dw_1->get_item_status(1, 0), forms::dw_status::new_);
  const long long headers = count("select count(*) from VN_qxqp_wtd_repair_main");
  {
    // A failed statement of the deletion: nothing of it is stored, it stays pending.
    message_script boxes;
    sqlca().fail_next_statement(failure_text, 2);
    EXPECT_EQ(save(f), -1);
    disarm();
    EXPECT_EQ(stored("W202501030002"), (std::array<long long, 7>{1, 1, 1, 1, 1, 1, 1}));
  }
  ASSERT_EQ(save(f), 1);
  EXPECT_EQ(stored("W202501030002"), (std::array<long long, 7>{}));
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main"), headers - 1);
}

TEST_P(CheckoutSave, ADeletionFailingAtAnyStatementOrCommitStaysPendingAndWhole) {
  // One pending deletion, saved first with a failed COMMIT, then with a failure at the first,
  // second, ... statement until a save runs through: every failed save leaves the whole order
  // stored (header, lines, remarks, claims, pictures), shows the failure once, and keeps the
  // deletion pending in the window for the next save.
  auto& f = open_form("W202501030002");
  const std::array<long long, 7> whole{1, 1, 1, 1, 1, 1, 1};
  ASSERT_EQ(stored("W202501030002"), whole);
  {
    message_script yes({1});
    press(f, "删除");
  }
  ASSERT_EQ(f.dw_1->deleted_count(), 1);
  const auto pending = [&f] {
    return f.dw_1->deleted_count() == 1 && f.dw_2->deleted_count() > 0 && f.dw_3->deleted_count() > 0 &&
           f.dw_4->deleted_count() > 0 && f.dw_6->deleted_count() > 0;
  };
  int failed = 0;
  long rc = -1;
  for (int pass = -1; pass < 40 && rc != 1; ++pass) {
    const std::string what = pass < 0 ? "COMMIT" : "statement " + std::to_string(pass + 1);
    message_script boxes;
    if (pass < 0)
      sqlca().fail_next_commit(failure_text);
    else
      sqlca().fail_next_statement(failure_text, pass);
    rc = f.trigger_event("ue_save").as_long();
    forms::testing::pump();
    const bool fired = pass < 0 || !sqlca().statement_failure_pending();
    disarm();
    EXPECT_FALSE(sqlca().in_unit_of_work()) << what;
    if (rc == 1) {
      EXPECT_FALSE(fired) << what << ": a failure that fired was reported as stored";
      EXPECT_EQ(boxes.summary(), std::vector<std::string>{saved_box}) << what;
      break;
    }
    ++failed;
    EXPECT_EQ(rc, -1) << what;
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{failed_box}) << what;
    EXPECT_EQ(stored("W202501030002"), whole) << what;
    EXPECT_TRUE(pending()) << what;
  }
  ASSERT_EQ(rc, 1);
  EXPECT_GE(failed, 4) << "the COMMIT and at least the header's and the lines' statements";
  EXPECT_EQ(stored("W202501030002"), (std::array<long long, 7>{}));
  EXPECT_EQ(f.dw_1->deleted_count(), 0);
  EXPECT_EQ(f.dw_2->deleted_count(), 0);
}

TEST_P(CheckoutSave, DeletionRefusesAFinishedOrderAsStored) {
  struct refusal {
    std::string number;
    std::optional<std::string> set_elsewhere;  // djzt written by another workstation after the load
  };
  const refusal cases[] = {{"W202501030001", std::nullopt}, {"W202501030002", "完工未结算"}};
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.number);
    auto& f = open_form(c.number);
    if (c.set_elsewhere) exec("update VN_qxqp_wtd_repair_main set djzt = '" + *c.set_elsewhere + "' where yw_code = '" + c.number + "'");
    forms::reset_beep_count();
    message_script boxes({1});
    f.trigger_event("ue_delete");
    EXPECT_EQ(forms::beep_count(), 5);
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|该条记录已经完工不能删除"});
    EXPECT_EQ(f.dw_1->deleted_count(), 0);
  }
  // A state that differs by a blank does not refuse; No deletes nothing.
  exec("update VN_qxqp_wtd_repair_main set djzt = '完工已结算 ' where yw_code = 'W202501030002'");
  auto& f = open_form("W202501030002");
  message_script boxes({2});
  f.trigger_event("ue_delete");
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"删除确认...|真的要删除这条委托单吗?"});
  EXPECT_EQ(f.dw_1->deleted_count(), 0);
  // Finished on another workstation after the deletion was confirmed: the save refuses it.
  message_script yes({1});
  f.trigger_event("ue_delete");
  exec("update VN_qxqp_wtd_repair_main set djzt = '完工已结算' where yw_code = 'W202501030002'");
  EXPECT_EQ(save(f), -1);
  EXPECT_EQ(stored("W202501030002")[0], 1);
}

TEST_P(CheckoutSave, TheItemGridsDeletionAsksItsOwnQuestions) {
  auto& f = open_form("W202501030002");
  {
    message_script boxes({2});
    f.dw_2->trigger_event("ue_del");
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"注意|是否真的删除当前行数据？"});
    EXPECT_EQ(f.dw_1->deleted_count(), 0);
  }
  {
    message_script boxes({1});
    f.dw_2->trigger_event("ue_del");
    EXPECT_EQ(f.dw_1->deleted_count(), 1);
    EXPECT_EQ(stored("W202501030002")[0], 1) << "no update of its own";
  }
  ASSERT_EQ(save(f), 1);
  EXPECT_EQ(stored("W202501030002"), (std::array<long long, 7>{}));
  f.dw_1->reset();
  message_script boxes;
  f.dw_2->trigger_event("ue_del");
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|没有数据不能删除"});
}

TEST_P(CheckoutSave, TheCloseQuestionCountsOnlyTheUsersEdits) {
  struct close_case {
    std::string what;
    std::string edit;             // "", "remark", "claims", "prepared"
    std::vector<int> answers;     // 1 Yes, 2 No, 3 Cancel
    bool fail_save;
    bool asked, closed, stored;
  };
  const close_case cases[] = {
      {"no edit", "", {}, false, false, true, false},
      {"prepared rows only", "prepared", {}, false, false, true, false},
      {"remark, No", "remark", {2}, false, true, true, false},
      {"remark, Cancel", "remark", {3}, false, true, false, false},
      {"remark, Yes, saved", "remark", {1}, false, true, true, true},
      {"claims, No", "claims", {2}, false, true, true, false},
      {"remark, Yes, save fails", "remark", {1}, true, true, false, false},
  };
  for (const close_case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("update VN_qxqp_wtd_beizhu set nr2 = '客户要求保留旧机油滤芯' where yw_code = 'W202501020001'");
    exec("update VN_qxqp_wtd_repair_baoxian set bx_lp = 0 where yw_code = 'W202501020001'");
    forms::ref<checkout_test::form> f(&open_form("W202501020001"));
    if (c.edit == "remark") f->dw_6->set_item(1, "nr2", value("车主来电确认"));
    if (c.edit == "claims") f->dw_7->set_item(1, "bx_lp", value(decimal(5)));
    if (c.edit == "prepared") f->trigger_event("ue_insert");
    message_script boxes(c.answers);
    if (c.fail_save) sqlca().fail_next_commit(failure_text);
    f->trigger_event("ue_close");
    forms::testing::pump();
    const auto summary = boxes.summary();
    EXPECT_EQ(!summary.empty() && summary.front() == close_question, c.asked);
    if (c.asked) {
      EXPECT_EQ(boxes.shown().front().default_button, 3);
      EXPECT_EQ(boxes.shown().front().box_buttons, forms::buttons::yes_no_cancel);
    }
    EXPECT_EQ(!(f.valid() && f->is_open()), c.closed);
    const bool remark = text("select nr2 from VN_qxqp_wtd_beizhu where yw_code = 'W202501020001'") == "车主来电确认";
    const bool claims = count("select count(*) from VN_qxqp_wtd_repair_baoxian where yw_code = 'W202501020001' and bx_lp = 5") == 1;
    EXPECT_EQ(remark || claims, c.stored);
    forms::testing::close_all_windows();
    forms::testing::pump();
    w.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(db, CheckoutSave, forms::testing::engines(), forms::testing::engine_case_name);

}  // namespace
