// The check-out form's window on SQLite and PostgreSQL: its controls, the toolbar and its numbers,
// the opening that ends in the order look-up, what the look-up lists and loads (the paid mark and
// the buttons it switches), ue_open, ue_retrieve, wf_dataobject and the remarks window.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "baselib/w_pick_list.h"
#include "forms/core/message.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "tests/repairdesk/checkout_fixture.h"

namespace {

using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;

// Adds nothing to the fixture but a suite name of its own, which the instantiation at the end
// needs.
class CheckoutForm : public checkout_test::form_case {};

// Keeps the order of the control list, so a comparison also notices a control that moved, is
// missing or was added.
std::vector<std::string> names_of(const forms::container& c) {
  std::vector<std::string> names;
  for (forms::control* x : c.control_list()) names.push_back(x->name());
  return names;
}

TEST_P(CheckoutForm, HoldsItsControlsAndToolbar) {
  auto& f = open_form();
  EXPECT_EQ(f.title(), "结算出厂");
  EXPECT_EQ(f.width(), 3854);
  EXPECT_EQ(f.height(), 2404);
  EXPECT_EQ(names_of(f), (std::vector<std::string>{"dw_button", "dw_print", "tab_1", "dw_5", "dw_time", "cb_select",
                                                   "cb_5", "cb_7", "dw_1", "dw_8"}));
  EXPECT_EQ(names_of(*f.tabpage_5), (std::vector<std::string>{"cb_8", "cb_6", "dw_7"}));
  std::vector<std::string> pages;
  // Tab pages count from 1, so the last index is the page count itself.
  for (int i = 1; i <= f.tab_1->page_count(); ++i) pages.push_back(f.tab_1->page(i)->text());
  EXPECT_EQ(pages, (std::vector<std::string>{"维修项目", "领用配件", "其他费用", "本单备注", "保险与索赔"}));
  EXPECT_EQ(f.dw_1->dataobject(), "dw_car_recevice_repair_main_jsd");
  EXPECT_EQ(f.dw_3->dataobject(), "dw_car_recevice_repair_part_jsd");
  EXPECT_EQ(f.dw_5->dataobject(), "dw_car_recevice_repair_part_jsd");
  EXPECT_EQ(f.dw_7->classname(), "uo_dw");
  for (forms::control* c : std::vector<forms::control*>{f.cb_5, f.cb_2, f.cb_3, f.cb_4, f.dw_5, f.dw_8, f.dw_time,
                                                         f.dw_print})
    EXPECT_FALSE(c->visible()) << c->name();
  EXPECT_EQ(toolbar_state(f), "删除:1 | 保存:1 | 查询单据:1 | 入账:1 审核:1 反审核:1 | 打印:1 | 退出:1 |");
  // Button numbers skip separators: number 4 is 入账, the seventh item; above 8 there is none.
  f.dw_button->of_setenabled(4, false);
  f.dw_button->of_setenabled(9, false);
  EXPECT_EQ(toolbar_state(f), "删除:1 | 保存:1 | 查询单据:1 | 入账:0 审核:1 反审核:1 | 打印:1 | 退出:1 |");
}

// The opening must leave no trace in the database: the header count taken before it is compared
// again after closing.
TEST_P(CheckoutForm, OpeningPreparesAScratchOrderAndGoesStraightToTheLookUp) {
  const long long headers = count("select count(*) from VN_qxqp_wtd_repair_main");
  int lookups = 0;
  // Set up before open_form, because the look-up appears while the form is still opening.
  when_opened seen("w_wtd_repair_wtd_query_new_jsd", [&](forms::window&) { ++lookups; }, true);
  auto& f = open_form();
  EXPECT_EQ(lookups, 1);
  // The scratch number of the workstation's time, in the header and the prepared lines and claims.
  EXPECT_EQ(f.is_yw_code, "20250102103000");
  EXPECT_EQ(f.dw_1->row_count(), 1);
  EXPECT_EQ(f.dw_1->get_item_string(1, "jsd_id"), f.is_yw_code);
  for (forms::datawindow* dw : {static_cast<forms::datawindow*>(f.dw_2), static_cast<forms::datawindow*>(f.dw_3),
                                static_cast<forms::datawindow*>(f.dw_4), static_cast<forms::datawindow*>(f.dw_7)}) {
    // ASSERT, so that row 1 is not read from an empty grid.
    ASSERT_EQ(dw->row_count(), 1) << dw->name();
    EXPECT_EQ(dw->get_item_string(1, "yw_code"), f.is_yw_code) << dw->name();
  }
  EXPECT_EQ(f.dw_5->row_count(), 0);
  EXPECT_EQ(f.dw_6->row_count(), 0);
  // Nothing the user did: closing asks nothing and stores nothing.
  message_script boxes;
  f.trigger_event("ue_close");
  forms::testing::pump();
  EXPECT_TRUE(boxes.summary().empty());
  // Holds whether the window object is gone or still exists but is closed.
  EXPECT_FALSE(w.valid() && w->is_open());
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main"), headers);
}

// The look-up's content can only be read while it is open, so the handler copies the order numbers
// into a list and the checks run afterwards.
TEST_P(CheckoutForm, LookUpListsUnsettledOrdersAndSettledOnesFlaggedYes) {
  std::vector<std::string> listed;
  when_opened read("w_wtd_repair_wtd_query_new_jsd", [&](forms::window& q) {
    auto& list = *static_cast<w_pick_list&>(q).dw_1;
    for (long r = 1; r <= list.row_count(); ++r) listed.push_back(list.get_item_string(r, "yw_code").value_or(""));
    // Cancelling ends the look-up without a choice, so no order is loaded.
    static_cast<w_pick_list&>(q).of_cancel();
  });
  open_form();
  auto has = [&](const std::string& n) { return std::find(listed.begin(), listed.end(), n) != listed.end(); };
  EXPECT_TRUE(has("W202501020001"));
  EXPECT_TRUE(has("W202501030001"));
  EXPECT_TRUE(has("W202501030002"));
  // The settled order that is listed all the same; together with the next one it shows that the
  // flag decides, not the settlement alone.
  EXPECT_TRUE(has("W202501030003")) << "settled, but flagged 是";
  EXPECT_FALSE(has("W202501010001")) << "settled and not flagged";
}

TEST_P(CheckoutForm, LoadsTheChosenOrderWithItsPaidMarkAndButtons) {
  // What one order must show once loaded: the paid mark, the state of the toolbar and the row
  // count of each grid.
  struct load_case {
    std::string number;
    bool paid;
    std::string toolbar;
    std::array<long, 6> rows;  // dw_2, dw_3, dw_4, dw_5, dw_6, dw_7
  };
  // 入账 is off for all three orders, while 删除 is off only for the paid one. The second order has
  // three item lines, which tells its load apart from the others.
  const load_case cases[] = {
      {"W202501020001", false, "删除:1 | 保存:1 | 查询单据:1 | 入账:0 审核:1 反审核:1 | 打印:1 | 退出:1 |", {1, 1, 0, 1, 1, 1}},
      {"W202501030001", false, "删除:1 | 保存:1 | 查询单据:1 | 入账:0 审核:1 反审核:1 | 打印:1 | 退出:1 |", {3, 1, 1, 1, 0, 1}},
      {"W202501030003", true, "删除:0 | 保存:1 | 查询单据:1 | 入账:0 审核:1 反审核:1 | 打印:1 | 退出:1 |", {1, 0, 0, 0, 0, 1}},
  };
  for (const load_case& c : cases) {
    SCOPED_TRACE(c.number);
    auto& f = open_form(c.number);
    // Fatal, because the checks after it read row 1.
    ASSERT_EQ(f.dw_1->row_count(), 1);
    EXPECT_EQ(f.dw_1->get_item_string(1, "yw_code"), c.number);
    EXPECT_EQ(f.paid_mark_shown(), c.paid);
    EXPECT_EQ(toolbar_state(f), c.toolbar);
    const std::array<long, 6> rows{f.dw_2->row_count(), f.dw_3->row_count(), f.dw_4->row_count(),
                                   f.dw_5->row_count(), f.dw_6->row_count(), f.dw_7->row_count()};
    EXPECT_EQ(rows, c.rows);
    // A loaded order is no change: closing asks nothing.
    message_script boxes;
    // Closes the form as well, so the next pass starts with a new one.
    f.trigger_event("ue_close");
    forms::testing::pump();
    EXPECT_TRUE(boxes.summary().empty());
  }
}

// Starts from a paid order, so that the mark is already showing: a cancelled look-up must keep it
// and an unpaid order must take it away.
TEST_P(CheckoutForm, LookUpCancelledChangesNothingAndAnUnpaidOrderHidesTheMark) {
  auto& f = open_form("W202501030003");
  ASSERT_TRUE(f.paid_mark_shown());
  // No number means the look-up is cancelled.
  find(f, std::nullopt);
  EXPECT_EQ(f.dw_1->get_item_string(1, "yw_code"), "W202501030003");
  EXPECT_TRUE(f.paid_mark_shown());
  EXPECT_EQ(f.dw_2->row_count(), 1);
  find(f, "W202501030001");
  EXPECT_FALSE(f.paid_mark_shown());
  // 删除 keeps the state the paid order gave it.
  EXPECT_FALSE(enabled(f, 1));
  // Three item lines instead of one prove that the second order was really loaded and not just the
  // mark removed.
  EXPECT_EQ(f.dw_2->row_count(), 3);
}

TEST_P(CheckoutForm, OpenWithoutANumberDoesNothingAndRetrieveReadsTheOrderAgain) {
  auto& f = open_form("W202501030001");
  // No number: nothing happens.
  f.is_message = "";
  // The result is 1 although nothing was loaded, so the row count is checked as well.
  EXPECT_EQ(f.trigger_event("ue_open").as_long(), 1);
  EXPECT_EQ(f.dw_1->row_count(), 1);
  // ue_retrieve reads the current order again, by its settlement number.
  f.dw_1->set_item(1, "cp", value("川A00000"));
  f.trigger_event("ue_retrieve");
  ASSERT_EQ(f.dw_1->row_count(), 1);
  // The plate typed over above was never saved, so the stored one coming back shows that the row
  // was read from the database again.
  EXPECT_EQ(f.dw_1->get_item_string(1, "cp"), "川A30001");
}

// The added condition starts with " and", so the base select has to bring its own WHERE, as the
// one set here does.
TEST_P(CheckoutForm, DataObjectNarrowsForStaffCodesStartingWithA) {
  auto& f = open_form();
  f.is_select = "SELECT qx_jsd_main.yw_code FROM qx_jsd_main WHERE qx_jsd_main.yw_code like 'W%'";
  const struct {
    std::string code;
    bool narrowed;
  } cases[] = {{"A001", true}, {"a9", true}, {"B001", false}, {"", false}};
  // A001 and a9 show that upper and lower case count alike; B001 and the empty code leave the
  // select as it is.
  for (const auto& c : cases) {
    g_ry_code = c.code;
    f.wf_dataobject();
    const std::string select = f.dw_1->get_property("datawindow.table.select");
    // Compared as a whole: a9 follows A001 on the same form, so a condition added to the previous
    // select instead of is_select would appear twice.
    EXPECT_EQ(select, f.is_select + (c.narrowed ? " and qx_jsd_main.zt ='是'  and qx_jsd_main.djzt <> '完工已结算'" : ""))
        << c.code;
  }
  // The staff code is a global, so it is emptied again for the tests that follow.
  g_ry_code.clear();
}

TEST_P(CheckoutForm, RemarksWindowOpensWithWtd) {
  auto& f = open_form();
  std::string parm;
  when_opened seen("w_wtd_bz", [&](forms::window& b) {
    // Read while the window opens, because the message object is shared and a later open can
    // replace its parameter.
    parm = forms::message().stringparm;
    forms::close(&b);
  });
  f.trigger_event("ue_other");
  forms::testing::pump();
  EXPECT_EQ(parm, "wtd");
}

// Runs each test of the suite once per database engine; without it the TEST_P bodies would have no
// parameter to run with.
INSTANTIATE_TEST_SUITE_P(db, CheckoutForm, forms::testing::engines(), forms::testing::engine_case_name);

}  // namespace
