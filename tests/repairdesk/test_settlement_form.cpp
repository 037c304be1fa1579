// The settlement form's window on SQLite and PostgreSQL: its controls and their states, the
// toolbar with its switches after each operation, opening on a blank or a passed order and the
// dispatch mode, ue_open and ue_retrieve, the remarks window and closing with or without changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "forms/core/format.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "tests/repairdesk/settlement_fixture.h"

namespace {

using forms::testing::message_script;
using forms::testing::when_opened;

class SettlementForm : public settlement_test::form_case {};

TEST_P(SettlementForm, HoldsItsControlsInTheirStates) {
  auto& f = open_form();
  EXPECT_EQ(f.title(), "会员刷卡消费");
  EXPECT_EQ(f.dw_1->dataobject(), "dw_car_recevice_repair_main_vip_jsd");
  EXPECT_EQ(f.dw_3->dataobject(), "dw_car_recevice_repair_part_jsd_kx");
  EXPECT_EQ(f.dw_4->dataobject(), "vn_qxqp_car_repair_other_money_kx");
  EXPECT_EQ(f.dw_5->dataobject(), "dw_car_recevice_repair_part");
  EXPECT_EQ(f.dw_6->dataobject(), "dw_car_recevice_repair_beizhu_big_kx");
  EXPECT_EQ(f.dw_7->dataobject(), "dw_car_recevice_repair_baoxian");
  EXPECT_EQ(f.dw_8->dataobject(), "d_hy_hykckxfmx");
  EXPECT_EQ(f.dw_time->dataobject(), "dw_databasetime");
  EXPECT_EQ(f.dw_print->dataobject(), "dw_repair_check_wtd_print1");
  // Hidden whatever happens: the buttons without an action and the grids nobody shows.
  for (forms::control* c : std::vector<forms::control*>{f.st_sh, f.cb_5, f.cb_2, f.cb_3, f.cb_4, f.dw_5, f.dw_8,
                                                         f.dw_time, f.dw_print})
    EXPECT_FALSE(c->visible()) << c->name();
  EXPECT_EQ(f.st_sh->text(), "已  审  核");
  EXPECT_EQ(f.tab_1->selectedtab(), 1);
  std::vector<std::string> pages;
  for (int i = 1; i <= f.tab_1->page_count(); ++i) pages.push_back(f.tab_1->page(i)->text());
  EXPECT_EQ(pages, (std::vector<std::string>{"维修项目", "领用配件", "其他费用", "本单备注", "保险索赔"}));
  EXPECT_EQ(f.cb_6->text(), "新增车辆图片");
  EXPECT_EQ(f.cb_7->text(), "放行条");
  EXPECT_EQ(f.cb_11->text(), "显示");
  EXPECT_EQ(f.cb_select->text(), "...");
  // The window's own controls after the ancestor's toolbar, in creation order.
  std::vector<std::string> names;
  for (forms::control* c : f.control_list()) names.push_back(c->name());
  EXPECT_EQ(names, (std::vector<std::string>{"dw_button", "dw_print", "tab_1", "dw_1", "dw_5", "dw_time",
                                             "cb_select", "dw_8", "cb_7", "cb_6", "st_sh", "st_1", "cb_11", "ddlb_1",
                                             "gb_1"}));
  std::vector<std::string> page1;
  for (forms::control* c : f.tabpage_1->control_list()) page1.push_back(c->name());
  EXPECT_EQ(page1, (std::vector<std::string>{"cb_5", "cb_1", "cb_2", "dw_2"}));
}

TEST_P(SettlementForm, TheAddButtonOfTheItemsPageChangesNothing) {
  auto& f = open_form();
  const std::string before = toolbar_state(f);
  const long items = f.dw_2->row_count();
  message_script boxes;
  forms::testing::click(*f.cb_1);
  EXPECT_EQ(f.dw_2->row_count(), items);
  EXPECT_EQ(toolbar_state(f), before);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_P(SettlementForm, ItsToolbarHoldsNineButtonsAndSevenSeparators) {
  auto& f = open_form();
  EXPECT_EQ(toolbar_state(f),
            "新单:1 | 删除:1 | 保存:1 | 打印:1 | 查询单据:1 | 收款:0 审核:0 反审核:0 | 退出:1 |");
  EXPECT_EQ(f.dw_button->igo_event.get(), &f);
  // By number, only buttons count: the fourth is 打印.
  f.dw_button->of_setenabled(4L, false);
  EXPECT_FALSE(enabled(f, "打印"));
  EXPECT_TRUE(enabled(f, "查询单据"));
}

// The toolbar after each operation of the form, in the order a user meets them.
TEST_P(SettlementForm, EachOperationSwitchesItsButtons) {
  exec("update VN_qxqp_wtd_repair_main set sh = 0, djzt = '未结算' where yw_code = 'W202501010001'");
  auto& f = open_form();
  struct step {
    const char* what;
    std::function<void()> run;
    const char* toolbar;
    bool stamp_shown;
    const char* stamp;
  };
  const step steps[] = {
      {"open", [] {}, "新单:1 | 删除:1 | 保存:1 | 打印:1 | 查询单据:1 | 收款:0 审核:0 反审核:0 | 退出:1 |", false,
       "已  审  核"},
      {"find an approved order", [&] { find(f, "W202501020001"); },
       "新单:1 | 删除:0 | 保存:0 | 打印:1 | 查询单据:1 | 收款:1 审核:0 反审核:1 | 退出:1 |", true, "已审核"},
      {"new order", [&] { press(f, "新单"); },
       "新单:1 | 删除:1 | 保存:1 | 打印:1 | 查询单据:1 | 收款:1 审核:0 反审核:0 | 退出:1 |", false, "未审核"},
      {"find an order not approved", [&] { find(f, "W202501010001"); },
       "新单:1 | 删除:1 | 保存:1 | 打印:1 | 查询单据:1 | 收款:0 审核:1 反审核:0 | 退出:1 |", true, "未审核"},
  };
  for (const step& s : steps) {
    SCOPED_TRACE(s.what);
    s.run();
    EXPECT_EQ(toolbar_state(f), s.toolbar);
    EXPECT_EQ(f.st_sh->visible(), s.stamp_shown);
    EXPECT_EQ(f.st_sh->text(), s.stamp);
  }
}

// 保存 clicked, its boxes answered from the keyboard, and clicked again where the pointer rests:
// the order is saved twice.
TEST_P(SettlementForm, TheSameButtonClickedAgainWithoutAMoveRunsAgain) {
  auto& f = open_form("K202501031000000000");
  const auto revision = [] {
    return count("select revision from VN_qxqp_wtd_repair_main where yw_code = 'K202501031000000000'");
  };
  const long long before = revision();
  message_script boxes;  // the approval question takes its default: 否
  press(f, "保存");
  press(f, "保存", /*move_first=*/false);
  const std::vector<std::string> saved{"正在存盘...|存盘成功!"};
  std::vector<std::string> texts;
  for (const auto& b : boxes.shown()) texts.push_back(b.title + "|" + b.text);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), saved[0]), 2) << testing::PrintToString(texts);
  EXPECT_EQ(revision(), before + 2);
}

TEST_P(SettlementForm, ADisabledButtonFiresNothingAndNewOrderRunsUnderItsCapitalName) {
  auto& f = open_form();
  const std::string number = f.dw_1->get_item_string(1, "jsd_id").value_or("");
  message_script boxes;
  press(f, "审核");  // disabled since the opening
  press(f, "收款");
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(f.dw_1->get_item_string(1, "jsd_id"), std::optional<std::string>(number));
  // 新单 posts "Ue_insert": the form's ue_insert runs and prepares another blank order.
  f.dw_1->set_item(1, "cp", forms::value("川A99999"));
  press(f, "新单");
  ASSERT_EQ(f.dw_1->row_count(), 1);
  EXPECT_EQ(f.dw_1->get_item_string(1, "cp"), std::nullopt);
}

TEST_P(SettlementForm, OpensWithoutAnOrderOnABlankKOrderOfTheServersTime) {
  for (const char* parm : std::vector<const char*>{"", nullptr}) {
    SCOPED_TRACE(parm ? "an empty parameter" : "no parameter");
    auto& f = parm ? open_form(std::string(parm)) : open_form();
    ASSERT_EQ(f.dw_1->row_count(), 1);
    const std::string number = f.dw_1->get_item_string(1, "jsd_id").value_or("");
    ASSERT_EQ(number.size(), 19u) << number;
    EXPECT_EQ(number[0], 'K');
    const auto at = f.dw_1->get_item_datetime(1, "yw_date");
    ASSERT_TRUE(at);
    EXPECT_EQ(number.substr(1), forms::string_of(*at, "yyyymmddhhmmssffff"));
    EXPECT_EQ(f.dw_1->get_item_string(1, "cp"), std::optional<std::string>("川A"));
    EXPECT_EQ(f.dw_1->get_item_string(1, "yw_code"), std::nullopt);
    for (u_dw* dw : {f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7}) {
      ASSERT_EQ(dw->row_count(), 1) << dw->name();
      // The lines carry is_yw_code, still empty: the first save gives them the number.
      EXPECT_EQ(dw->get_item_string(1, "yw_code").value_or(""), "") << dw->name();
    }
    EXPECT_EQ(f.dw_5->row_count(), 0);
    EXPECT_EQ(f.dw_8->row_count(), 0);
    // The parts grid stays locked and disabled until the form closes.
    EXPECT_FALSE(f.dw_3->enabled());
    EXPECT_EQ(f.dw_3->describe("pjbm.protect"), "1");
    forms::close(&f);
    forms::testing::pump();
  }
}

TEST_P(SettlementForm, OpensOnAPassedOrderWithItsLinesAndItsSecondPartsList) {
  auto& f = open_form("W202501020001");
  ASSERT_EQ(f.dw_1->row_count(), 1);
  EXPECT_EQ(f.dw_1->get_item_string(1, "cp"), std::optional<std::string>("川A12345"));
  EXPECT_EQ(f.is_message, "W202501020001");
  EXPECT_EQ(f.dw_2->row_count(), 1);
  EXPECT_EQ(f.dw_3->row_count(), 1);
  EXPECT_EQ(f.dw_7->row_count(), 1);
  EXPECT_EQ(f.dw_6->row_count(), 1);  // its remark, and no blank row
  // dw_5 comes through the header's row change.
  EXPECT_EQ(f.dw_5->row_count(), 1);
  EXPECT_EQ(f.dw_8->row_count(), 0);
  EXPECT_FALSE(f.dw_3->enabled());
  EXPECT_FALSE(enabled(f, "审核"));
  EXPECT_FALSE(enabled(f, "反审核"));
  EXPECT_FALSE(enabled(f, "收款"));
}

TEST_P(SettlementForm, OpensOnAnUnknownNumberWithEveryGridEmptyAndNoMessage) {
  message_script boxes;
  auto& f = open_form("W209901010001");
  for (forms::datawindow* dw : std::vector<forms::datawindow*>{f.dw_1, f.dw_2, f.dw_3, f.dw_4, f.dw_5, f.dw_6, f.dw_7, f.dw_8})
    EXPECT_EQ(dw->row_count(), 0) << dw->name();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(f.dw_3->enabled());
  EXPECT_FALSE(enabled(f, "审核"));
}

// The dispatch mode: the item grid's object, gdc_je and ii_fs.
TEST_P(SettlementForm, TheDispatchModeChoosesTheItemGridAndTheAmount) {
  struct mode_case {
    const char* rows;  // the table's rows
    int ii_fs;
    std::optional<forms::decimal> gdc_je;
    const char* items;
  };
  const mode_case cases[] = {
      {"", 0, forms::decimal(0), "dw_car_recevice_repair_project_kx1"},
      {"(0, 5.00)", 0, forms::decimal(0), "dw_car_recevice_repair_project_kx1"},
      {"(2, 5.00)", 2, forms::decimal(0), "dw_car_recevice_repair_project_kx1"},
      {"(1, 12.50)", 1, forms::decimal::parse("12.50"), "dw_car_recevice_repair_project_kx2"},
      {"(1, null)", 1, std::nullopt, "dw_car_recevice_repair_project_kx2"},
      {"(3, 7.00)", 0, forms::decimal(0), "dw_car_recevice_repair_project_kx1"},
  };
  for (const mode_case& c : cases) {
    SCOPED_TRACE(c.rows);
    exec("delete from BA_qxqp_paigong_type_info");
    if (*c.rows) exec(std::string("insert into BA_qxqp_paigong_type_info (fs, je) values ") + c.rows);
    gdc_je = forms::decimal(99);
    auto& f = open_form();
    EXPECT_EQ(f.ii_fs, c.ii_fs);
    EXPECT_EQ(gdc_je, c.gdc_je);
    EXPECT_EQ(f.dw_2->dataobject(), c.items);
    forms::close(&f);
    forms::testing::pump();
  }
}

TEST_P(SettlementForm, ReopenMovesToThePassedOrderAndRetrieveReadsTheCurrentOne) {
  auto& f = open_form("W202501020001");
  f.trigger_event("ue_open");
  // The header lists every order; the passed one is current.
  EXPECT_GE(f.dw_1->row_count(), 2);
  const long row = f.dw_1->get_row();
  ASSERT_GE(row, 1);
  EXPECT_EQ(f.dw_1->get_item_string(row, "yw_code"), std::optional<std::string>("W202501020001"));
  f.trigger_event("ue_retrieve");
  ASSERT_EQ(f.dw_1->row_count(), 1);
  EXPECT_EQ(f.dw_1->get_item_string(1, "yw_code"), std::optional<std::string>("W202501020001"));

  // Without a passed order ue_open does nothing; ue_retrieve of a blank order finds nothing stored
  // and the header gets its empty row back.
  forms::close(&f);
  auto& blank = open_form();
  const std::string number = blank.dw_1->get_item_string(1, "jsd_id").value_or("");
  blank.trigger_event("ue_open");
  EXPECT_EQ(blank.dw_1->get_item_string(1, "jsd_id"), std::optional<std::string>(number));
  blank.trigger_event("ue_retrieve");
  ASSERT_EQ(blank.dw_1->row_count(), 1);
  EXPECT_EQ(blank.dw_1->get_item_string(1, "jsd_id"), std::nullopt);
}

TEST_P(SettlementForm, TheRemarksWindowOpensWithWtd) {
  auto& f = open_form();
  std::string parm;
  when_opened on("w_wtd_bz", [&](forms::window& w) {
    parm = forms::message().stringparm;
    forms::close(&w);
  });
  f.trigger_event("ue_other");
  forms::testing::pump();
  EXPECT_EQ(on.runs(), 1);
  EXPECT_EQ(parm, "wtd");
}

// 退出: the blank order and a loaded order close without a question; an edit asks, and Cancel
// keeps the window.
TEST_P(SettlementForm, ExitAsksOnlyAboutTheUsersChanges) {
  {
    message_script boxes;
    auto& f = open_form();
    press(f, "退出");
    EXPECT_FALSE(form.valid());
    EXPECT_TRUE(boxes.shown().empty());
  }
  {
    message_script boxes;
    auto& f = open_form();
    find(f, "W202501020001");
    forms::testing::pump();
    press(f, "退出");
    EXPECT_FALSE(form.valid());
    EXPECT_TRUE(boxes.shown().empty());
  }
  {
    message_script boxes({3});
    auto& f = open_form();
    f.dw_1->set_item(1, "cx", forms::value("大众宝来"));
    press(f, "退出");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"关闭|保存所做的改变?"}));
    EXPECT_TRUE(form.valid());
  }
}

FORMS_DATABASE_TEST_SUITE(SettlementForm);

}  // namespace
