// The quick-repair form's window on SQLite and PostgreSQL: its controls and toolbar, the opening
// on a new "W" order or a passed one, the dispatch mode, a new order after a member's booking, the
// menu's descendant, the remarks window and closing with or without the user's edits.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "baselib/w_outside_placeholder.h"
#include "forms/core/decimal.h"
#include "forms/core/message.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "repairdesk/quickrepair/w_repair_check_kx.h"
#include "tests/repairdesk/quickrepair_fixture.h"

namespace {

using baselib_test::exec;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using quickrepair_test::form;

// Drives the form through the events and buttons a user would reach, then checks its grids, title,
// totals and message boxes. A test either uses the form the fixture already holds in w, or stores
// rows with exec first and calls open_form again, since the order number and dispatch mode are
// settled while the form opens. Message scripts and window hooks are set up before the action that
// needs them, because they only see what happens during their lifetime. Posted events and window
// openings take effect once the message queue has been pumped.
class QuickRepairForm : public quickrepair_test::form_case {};

TEST_P(QuickRepairForm, HoldsItsControlsAndItsToolbar) {
  form& f = *w;
  EXPECT_EQ(f.title(), "快速修车");
  EXPECT_EQ(f.width(), 4096);
  EXPECT_EQ(f.height(), 3172);
  EXPECT_EQ(f.dw_1->dataobject(), "dw_car_recevice_repair_main");
  EXPECT_EQ(f.dw_3->dataobject(), "dw_car_recevice_repair_part_jsd");
  EXPECT_EQ(f.dw_4->dataobject(), "vn_qxqp_car_repair_other_money");
  EXPECT_EQ(f.dw_6->dataobject(), "dw_car_recevice_repair_beizhu");
  EXPECT_EQ(f.dw_7->dataobject(), "dw_car_recevice_repair_baoxian");
  EXPECT_EQ(f.dw_8->dataobject(), "d_hy_hykckxfmx");
  // Hidden controls still exist and accept events: cb_2 is not visible here, yet it is triggered
  // further down.
  for (forms::control* hidden : std::vector<forms::control*>{f.cb_2, f.cb_3, f.cb_4, f.cb_5, f.dw_5, f.dw_8})
    EXPECT_FALSE(hidden->visible()) << hidden->name();
  EXPECT_EQ(f.cb_11->font().face, "Arial");
  EXPECT_EQ(f.cb_7->font().face, "宋体");
  EXPECT_FALSE(f.ddlb_1->allowedit());
  EXPECT_EQ(f.tabpage_2->text(), "领用配件");
  EXPECT_EQ(f.tabpage_5->text(), "保险索赔");
  // Nine buttons and seven separators, switched by number; all enabled at opening.
  std::string items;
  // Empty slots of h_button are skipped and each separator becomes a bar, so the one string pins
  // the captions, their order and their grouping together.
  for (auto& item : f.dw_button->h_button)
    if (item) items += item->of_isbutton() ? item->hs_text.value_or("") + " " : "| ";
  EXPECT_EQ(items, "新单 | 删除 | 保存 | 打印 | 查询单据 | 入账 审核 反审核 | 退出 | ");
  EXPECT_EQ(buttons(f), "111111111");
  // The two add buttons of the pages change nothing.
  const long rows = f.dw_2->row_count();
  f.cb_1->trigger_event("clicked");
  f.cb_2->trigger_event("clicked");
  EXPECT_EQ(f.dw_2->row_count(), rows);
}

TEST_P(QuickRepairForm, TheButtonsOverTheTabStripCoverNoPageLabel) {
  form& f = *w;
  QTabBar* bar = f.tab_1->widget()->findChild<QTabBar*>();
  // findChild returns null when the tab control holds no tab bar, so the test stops here before
  // dereferencing it.
  ASSERT_NE(bar, nullptr);
  QWidget* top = f.widget()->window();
  for (forms::control* b : {static_cast<forms::control*>(f.cb_7), static_cast<forms::control*>(f.cb_11)}) {
    // The button and the tab bar have different parents, so both rectangles are mapped into the
    // top-level window; only in one coordinate system does the intersection mean anything.
    const QRect button(b->widget()->mapTo(top, QPoint(0, 0)), b->widget()->size());
    for (int i = 0; i < bar->count(); ++i) {
      const QRect label(bar->mapTo(top, bar->tabRect(i).topLeft()), bar->tabRect(i).size());
      EXPECT_FALSE(button.intersects(label)) << b->name() << " over " << bar->tabText(i).toStdString();
    }
  }
}

TEST_P(QuickRepairForm, OpensOnANewOrderNumberedByTheWorkstationsDay) {
  struct c {
    const char* what;
    std::vector<std::string> stored;  // numbers stored before the opening
    const char* expected;
  } cases[] = {
      {"no order that day", {}, "W202501050001"},
      {"the greatest of the day ends in 0041", {"W202501050007", "W202501050041"}, "W202501050042"},
      {"a later day's greater number is not counted", {"W202501060099", "W202501050003"}, "W202501050004"},
      {"last four that are no digits count 0", {"W20250105ABCD"}, "W202501050001"},
  };
  for (const auto& k : cases) {
    // Clears the orders of 4 to 9 January 2025: a number such as W202501040001 sorts after the
    // shorter W20250104, while those of 1 to 3 January stay. Without this, one case's rows would
    // raise the number expected in the next.
    exec("delete from VN_qxqp_wtd_repair_main where yw_code like 'W2025010%' and yw_code > 'W20250104'");
    for (const std::string& n : k.stored)
      exec("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx) values ('" + n + "', '" + n +
           "', '川A1', 'x')");
    // The form already open was numbered before these rows existed, so it is closed and a fresh
    // one must work out its number from them.
    forms::testing::close_all_windows();
    message_script boxes;
    form& f = open_form();
    EXPECT_TRUE(boxes.shown().empty()) << k.what;
    ASSERT_EQ(f.dw_1->row_count(), 1) << k.what;
    EXPECT_EQ(f.dw_1->get_item_string(1, "jsd_id"), std::optional<std::string>(k.expected)) << k.what;
    // An unsaved order shows its number in jsd_id only. Here yw_code may be null or empty, whereas
    // the line grids below must hold an empty string, not null.
    EXPECT_EQ(f.dw_1->get_item_string(1, "yw_code").value_or(""), "") << k.what;
    for (u_dw* lines : {f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7}) {
      ASSERT_EQ(lines->row_count(), 1) << k.what << " " << lines->name();
      EXPECT_EQ(lines->get_item_string(1, "yw_code"), std::optional<std::string>("")) << lines->name();
    }
    EXPECT_EQ(f.dw_5->row_count(), 0);
    EXPECT_EQ(f.dw_8->row_count(), 0);
    EXPECT_EQ(buttons(f), "111111111");
  }
}

TEST_P(QuickRepairForm, OpensOnAPassedOrderWithoutItsHiddenGrids) {
  form& f = open_form("W202412280001");
  ASSERT_EQ(f.dw_1->row_count(), 1);
  EXPECT_EQ(f.dw_1->get_item_string(1, "cz"), std::optional<std::string>("钱七"));
  EXPECT_EQ(f.dw_2->row_count(), 1);
  EXPECT_EQ(f.dw_4->row_count(), 1);
  EXPECT_EQ(f.dw_6->row_count(), 1);
  EXPECT_EQ(f.dw_7->row_count(), 1);
  EXPECT_EQ(f.dw_5->row_count(), 0);
  EXPECT_EQ(f.dw_8->row_count(), 0);
  // A number no order has: every grid empty, no message.
  message_script boxes;
  // An unknown number is not turned into a new order: even the header grid stays without a row,
  // while an opening without a number gives it one.
  form& none = open_form("W209901010001");
  EXPECT_TRUE(boxes.shown().empty());
  for (u_dw* g : {none.dw_1, none.dw_2, none.dw_3, none.dw_4, none.dw_6, none.dw_7})
    EXPECT_EQ(g->row_count(), 0) << g->name();
}

TEST_P(QuickRepairForm, TheDispatchModeChoosesTheItemGridAndTheAmount) {
  struct mode_case {
    const char* rows;
    int ii_fs;
    std::optional<forms::decimal> gdc_je;
    const char* items;
  };
  // Only fs 1 takes over the stored amount and the kx2 grid. With (2, 5.00) the mode becomes 2,
  // but the amount is 0 and the grid stays kx1; with (1, null) the amount is null, not 0.
  const mode_case cases[] = {
      {"", 0, forms::decimal(0), "dw_car_recevice_repair_project_kx1"},
      {"(0, 5.00)", 0, forms::decimal(0), "dw_car_recevice_repair_project_kx1"},
      {"(1, null)", 1, std::nullopt, "dw_car_recevice_repair_project_kx2"},
      {"(2, 5.00)", 2, forms::decimal(0), "dw_car_recevice_repair_project_kx1"},
      {"(1, 12.50)", 1, forms::decimal::parse("12.50"), "dw_car_recevice_repair_project_kx2"},
  };
  for (const mode_case& c : cases) {
    SCOPED_TRACE(c.rows);
    // The table is emptied so that each case has at most one row; the case with the empty string
    // inserts none and tests the defaults.
    exec("delete from BA_qxqp_paigong_type_info");
    if (*c.rows) exec(std::string("insert into BA_qxqp_paigong_type_info (fs, je) values ") + c.rows);
    // gdc_je is global and outlives the form, so it is primed with 99, a value no case expects. A
    // result of 0 or null then proves that the opening wrote it.
    gdc_je = forms::decimal(99);
    form& f = open_form();
    EXPECT_EQ(f.ii_fs, c.ii_fs);
    EXPECT_EQ(gdc_je, c.gdc_je);
    EXPECT_EQ(f.dw_2->dataobject(), c.items);
  }
}

TEST_P(QuickRepairForm, ANewOrderForgetsTheMembersDiscountAndCardUses) {
  form& f = *w;
  f.istr_select.ld_zk = forms::decimal::parse("0.90");
  // insert_row(0) appends a row and returns its number, which set_item then uses as the target.
  f.dw_8->set_item(f.dw_8->insert_row(0), "hykb_kh", value("HY0001"));
  f.dw_1->set_item(1, "cp", value("川A77777"));
  message_script boxes;
  // The event is only queued here; the pump on the next line runs it, so the checks must come
  // after that.
  f.post_event("Ue_insert");  // the toolbar's spelling
  forms::testing::pump();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(f.istr_select.ld_zk, forms::decimal(0));
  EXPECT_EQ(f.dw_8->row_count(), 0);
  ASSERT_EQ(f.dw_1->row_count(), 1);
  // The plate typed for the previous order must be null again, and the cursor waits in that column
  // for the next one.
  EXPECT_EQ(f.dw_1->get_item_string(1, "cp"), std::nullopt);
  EXPECT_EQ(f.dw_1->get_column_name(), "cp");
  // The new order's lines carry its number.
  for (u_dw* lines : {f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7})
    EXPECT_EQ(lines->get_item_string(1, "yw_code"), std::optional<std::string>("W202501050001")) << lines->name();
}

TEST_P(QuickRepairForm, TheMenusQuickRepairIsTheFormUnderItsOwnName) {
  auto opened = forms::open("w_repair_check_kx");
  forms::testing::pump();
  ASSERT_TRUE(opened.valid());
  // Opening by name yields a plain window reference, so this check and the cast below prove that
  // the name leads to the real form and not to a placeholder.
  EXPECT_FALSE(is_outside_placeholder(opened.get()));
  auto* q = dynamic_cast<w_repair_check_kx*>(opened.get());
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->title(), "快速修车");
  EXPECT_EQ(q->dw_1->get_item_string(1, "jsd_id"), std::optional<std::string>("W202501050001"));
}

TEST_P(QuickRepairForm, TheRemarksWindowOpensWithWtd) {
  std::string parm;
  when_opened on("w_wtd_bz", [&](forms::window& win) {
    // The parameter is copied before the window is closed, as the shared message object may not
    // keep it afterwards.
    parm = forms::message().stringparm;
    forms::close(&win);
  });
  w->trigger_event("ue_other");
  forms::testing::pump();
  EXPECT_EQ(on.runs(), 1);
  EXPECT_EQ(parm, "wtd");
}

TEST_P(QuickRepairForm, ExitAsksOnceAndOnlyAboutTheUsersEdits) {
  {
    message_script boxes;
    // The reference follows the window's lifetime, so valid() can be asked after the close, when a
    // plain C++ reference would dangle.
    auto f = forms::ref<form>(&open_form());
    f->trigger_event("ue_close");
    forms::testing::pump();
    EXPECT_FALSE(f.valid());
    EXPECT_TRUE(boxes.shown().empty());
  }
  {
    message_script boxes;
    auto f = forms::ref<form>(&open_form("W202412280001"));
    f->trigger_event("ue_sum");  // computed totals are no edit
    f->trigger_event("ue_close");
    forms::testing::pump();
    EXPECT_FALSE(f.valid());
    EXPECT_TRUE(boxes.shown().empty());
  }
  {
    // Answer 3 is Cancel: the question appears exactly once and the form stays open with the edit.
    message_script boxes({3});
    auto f = forms::ref<form>(&open_form());
    f->dw_1->set_item(1, "cx", value("大众宝来"));
    f->trigger_event("ue_close");
    forms::testing::pump();
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"关闭|保存所做的改变?"}));
    EXPECT_TRUE(f.valid());
  }
}

// Instantiates the parameterised tests for the database engines; the TEST_P bodies above do not
// run without it.
FORMS_DATABASE_TEST_SUITE(QuickRepairForm);

}  // namespace
