// Deleting a whole order from the settlement form on SQLite and PostgreSQL: the refusals in their
// order (checked against the stored row, so an order approved or deleted elsewhere meanwhile is
// refused), the deletion of every row of the order in one unit of work followed by a new order, a
// failure at each statement and at the COMMIT leaving everything as it was, and ue_deletedw1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/sql/transaction.h"
#include "forms/ui/system.h"
#include "forms/testing/ui_testing.h"
#include "tests/repairdesk/settlement_fixture.h"

namespace {

using forms::testing::message_script;
using forms::value;

// The demo's deletable order: an item, a fee, a remark, its claims row and a car picture.
const std::string order = "K202501031000000000";

class SettlementDelete : public settlement_test::form_case {
 protected:
  // The rows the order has in each table it lives in.
  static std::vector<long long> stored_rows(const std::string& number) {
    std::vector<long long> n;
    for (const char* table : {"VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part",
                              "VN_qxqp_wtd_repair_otherfree", "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian",
                              "VN_qxqp_wtd_repair_pic"})
      n.push_back(count(std::string("select count(*) from ") + table + " where yw_code = '" + number + "'"));
    return n;
  }
};

TEST_P(SettlementDelete, TheRefusalsComeInTheirOrder) {
  struct refusal_case {
    const char* what;
    std::string load;         // the order loaded through the query ("" = a blank new order)
    const char* prepare;      // statements run after loading (another workstation's work)
    const char* undo;         // what puts the demo back afterwards
    const char* header_code;  // yw_code written into the header row first (nullptr: as loaded)
    std::string text;         // "" = nothing shown
    long beeps;
  };
  const refusal_case cases[] = {
      {"a new order without a number", "", "", "", nullptr, "提示|单号为空不能删除", 5},
      {"a number no stored order holds", "", "", "", "K209901010000000000",
       "提示|该单是新增加的单号，未保存数据，不用删除", 5},
      {"approved", "W202501020001", "", "", nullptr, "提示|该条记录已经审核不能删除，如要删除请先反审核后在删除", 5},
      {"approved elsewhere since loading", order,
       "update VN_qxqp_wtd_repair_main set sh = 1 where yw_code = 'K202501031000000000'",
       "update VN_qxqp_wtd_repair_main set sh = 0 where yw_code = 'K202501031000000000'", nullptr,
       "提示|该条记录已经审核不能删除，如要删除请先反审核后在删除", 5},
      {"parts issued", "K202501031100000000", "", "", nullptr,
       "提示|该单据已经领料 ,不能删除！真的要删除这条记录，请先删除领料单数据后再删除", 0},
      {"parts returned", order,
       "insert into VN_qxqp_repair_tuiliao_detail (yw_code, pjbm, sl) values ('K202501031000000000', 'P0003', 1)",
       "delete from VN_qxqp_repair_tuiliao_detail", nullptr,
       "提示|该单据已经退料 ,不能删除！真的要删除这条记录，请先删除退料单信息再删除", 0},
      {"issued and returned", "K202501031100000000",
       "insert into VN_qxqp_repair_tuiliao_detail (yw_code, pjbm, sl) values ('K202501031100000000', 'P0003', 1)",
       "delete from VN_qxqp_repair_tuiliao_detail", nullptr,
       "提示|该单据已经领料 ,不能删除！真的要删除这条记录，请先删除领料单数据后再删除", 0},
      // Last: the order does not come back.
      {"deleted elsewhere since loading", "K202501031100000000",
       "delete from VN_qxqp_wtd_repair_main where yw_code = 'K202501031100000000'", "", nullptr,
       "提示|该单是新增加的单号，未保存数据，不用删除", 5},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& f = open_form();
    if (!c.load.empty()) find(f, c.load);
    if (*c.prepare) exec(c.prepare);
    if (c.header_code) f.dw_1->set_item(1, "yw_code", value(c.header_code));
    const std::string shown = f.dw_1->get_item_string(1, "jsd_id").value_or("");
    const std::vector<long long> before = stored_rows(c.load.empty() ? order : c.load);
    const std::string buttons = toolbar_state(f);
    forms::reset_beep_count();
    message_script boxes;
    // The event, whatever the state of its button (an approved order's is off).
    f.trigger_event("ue_delete");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{c.text}));
    EXPECT_EQ(forms::beep_count(), c.beeps);
    EXPECT_EQ(stored_rows(c.load.empty() ? order : c.load), before);
    EXPECT_EQ(f.dw_1->get_item_string(1, "jsd_id"), std::optional<std::string>(shown));
    EXPECT_EQ(toolbar_state(f), buttons);
    if (*c.undo) exec(c.undo);
    forms::testing::close_all_windows();
  }
}

TEST_P(SettlementDelete, AnEmptyHeaderDeletesNothingAndSaysNothing) {
  auto& f = open_form("W209901010001");
  ASSERT_EQ(f.dw_1->row_count(), 0);
  forms::reset_beep_count();
  message_script boxes;
  f.trigger_event("ue_delete");
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(forms::beep_count(), 0);
}

TEST_P(SettlementDelete, TheOrderGoesWithEveryRowOfItAndANewOrderFollows) {
  auto& f = open_form();
  find(f, order);
  ASSERT_EQ(f.dw_2->row_count(), 1);
  ASSERT_EQ(stored_rows(order), (std::vector<long long>{1, 1, 0, 1, 1, 1, 1}));
  const long long others = count("select count(*) from VN_qxqp_wtd_repair_xiangmu");
  message_script boxes;
  press(f, "删除");
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|数据删除成功"}));
  EXPECT_EQ(stored_rows(order), (std::vector<long long>{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu"), others - 1);
  // A new blank order under another number, editable.
  ASSERT_EQ(f.dw_1->row_count(), 1);
  const std::string number = f.dw_1->get_item_string(1, "jsd_id").value_or("");
  EXPECT_EQ(number.size(), 19u);
  EXPECT_NE(number, order);
  EXPECT_EQ(f.st_sh->text(), "未审核");
  EXPECT_TRUE(enabled(f, "保存"));
  // Nothing stays open on the connection.
  EXPECT_FALSE(forms::sqlca().in_unit_of_work());
}

// A database error at every statement of the deletion, and at its COMMIT: nothing of the order is
// deleted, the error is shown with the database's text, and the form still shows the order.
TEST_P(SettlementDelete, AFailureAtAnyStatementOrTheCommitLeavesEverythingAsItWas) {
  // The statements of a deletion that goes through: the header, the two counts, the lines, the
  // remarks, the claims row, the pictures and the quotation that named the order.
  const int statements = 10;
  for (int at = 0; at <= statements; ++at) {
    SCOPED_TRACE(at < statements ? "statement " + std::to_string(at + 1) : std::string("COMMIT"));
    auto& f = open_form();
    find(f, order);
    const std::vector<long long> before = stored_rows(order);
    message_script boxes;
    if (at < statements)
      forms::sqlca().fail_next_statement("磁盘已满", at);
    else
      forms::sqlca().fail_next_commit("磁盘已满");
    f.trigger_event("ue_delete");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"错误|数据删除失败磁盘已满"}));
    EXPECT_EQ(stored_rows(order), before);
    EXPECT_EQ(f.dw_1->get_item_string(1, "yw_code"), std::optional<std::string>(order));
    EXPECT_EQ(f.dw_2->row_count(), 1);
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
    forms::testing::close_all_windows();
  }
  // The same deletion then goes through.
  auto& f = open_form();
  find(f, order);
  message_script boxes;
  f.trigger_event("ue_delete");
  EXPECT_EQ(stored_rows(order), (std::vector<long long>{0, 0, 0, 0, 0, 0, 0}));
}

TEST_P(SettlementDelete, DeletingTheHeaderRowAsksAndDeletesTheWholeOrder) {
  {
    auto& f = open_form();
    find(f, order);
    message_script boxes({2});
    f.trigger_event("ue_deletedw1");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"删除确认...|真的要删除这条委托单吗?"}));
    EXPECT_EQ(stored_rows(order)[0], 1);
    forms::testing::close_all_windows();
  }
  {
    auto& f = open_form();
    find(f, "W202501020001");
    message_script boxes({1});
    f.trigger_event("ue_deletedw1");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"删除确认...|真的要删除这条委托单吗?",
                                                         "提示|该条记录已经审核不能删除，如要删除请先反审核后在删除"}));
    forms::testing::close_all_windows();
  }
  auto& f = open_form();
  find(f, order);
  message_script boxes({1});
  f.trigger_event("ue_deletedw1");
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"删除确认...|真的要删除这条委托单吗?", "提示|数据删除成功"}));
  EXPECT_EQ(stored_rows(order), (std::vector<long long>{0, 0, 0, 0, 0, 0, 0}));
}

FORMS_DATABASE_TEST_SUITE(SettlementDelete);

}  // namespace
