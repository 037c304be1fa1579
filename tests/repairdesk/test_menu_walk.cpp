// The main frame's permission walk over the whole main menu: the demo operators, an operator
// without grants, "0000" under the main frame's rule, the codes that stand on two items, a granted
// hidden item, and a grants query that fails (on SQLite and PostgreSQL). Each frame walks its own
// menu bar.
#include <gtest/gtest.h>

#include <QAction>
#include <set>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "db/dbinit/dbinit_lib.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/menu.h"
#include "repairdesk/frame/w_main_navig.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "repairdesk/menu/m_main_mr.h"
#include "tests/repairdesk/menu_fixture.h"

namespace {

using forms::testing::message_script;
using names = std::set<std::string>;

// What state_of reads off one menu bar. The sets hold names and record both possible surprises: a
// coded item that is open and an item without a code that is closed. The third level has its own
// sets because the walk treats it differently: for "0000" it closes second-level items without a
// code but leaves such items one level down as they were.
struct menu_state {
  names coded_enabled;     // items with a code that the walk left enabled
  names uncoded_disabled;  // items without a code, separators and submenus that are disabled
  names third_level_coded_enabled;
  names third_level_uncoded_disabled;
  names entries_disabled;
};

// Reads the bar without changing it and goes three levels deep: entries, their items, and the
// items nested in those. Visibility is not looked at, so a hidden item that is enabled counts as
// enabled.
menu_state state_of(forms::menu& bar) {
  menu_state s;
  for (forms::menu* entry : bar.item()) {
    if (!entry->enabled()) s.entries_disabled.insert(entry->name());
    for (forms::menu* item : entry->item()) {
      // A tag made of blanks alone is empty after trimming and so counts as no code; coded_items
      // applies the same test, which lets the two results be compared.
      const bool coded = !forms::trim(item->tag()).empty();
      if (coded && item->enabled()) s.coded_enabled.insert(item->name());
      if (!coded && !item->enabled()) s.uncoded_disabled.insert(item->name());
      for (forms::menu* nested : item->item()) {
        const bool nested_coded = !forms::trim(nested->tag()).empty();
        if (nested_coded && nested->enabled()) s.third_level_coded_enabled.insert(nested->name());
        if (!nested_coded && !nested->enabled()) s.third_level_uncoded_disabled.insert(nested->name());
      }
    }
  }
  return s;
}

// Every item that carries a code (second level), and every second-level item without one.
names coded_items(forms::menu& bar, bool coded) {
  // The comparison serves both callers. With coded true, the tag "0113" gives empty() == false,
  // which differs from true, so the item is taken; with coded false, a blank tag gives true and is
  // taken. Neither the enabled state nor the third level plays a part.
  names r;
  for (forms::menu* entry : bar.item())
    for (forms::menu* item : entry->item())
      if (forms::trim(item->tag()).empty() != coded) r.insert(item->name());
  return r;
}

// Written out by hand because coded_items stops at the second level. The demo operator's test
// compares against this exact set, so a coded third-level item added to the menu has to be added
// here as well.
const names third_level_coded = {"m_定期保养提醒", "m_保险到期提醒", "m_验车到期提醒", "m_车主生日提醒", "m_客户流失报警",
                                 "m_驾照到期提醒", "m_客户投诉接待", "m_修后跟踪任务分配", "m_跟踪信息录入", "m_跟踪录入查询"};

// Adds operator "0500" with no grants of its own, so that a test decides by its calls to grant
// exactly which codes the walk will find.
class MenuWalk : public menu_test::menu_case {
 protected:
  void SetUp() override {
    menu_case::SetUp();
    // A fatal failure in the base SetUp ends that function but not this one; without the check the
    // insert would run on a half-prepared database.
    if (HasFatalFailure()) return;
    frame_test::exec("INSERT INTO ac_operator (foperid, fopername, fpassword, fstatus) VALUES ('0500', '测试员', '', '1')");
  }
  // Must run before the frame is opened, so that the rows are there when the walk reads them. The
  // codes go into the statement as they stand, so they may not contain a quote.
  void grant(const std::vector<std::string>& codes) {
    for (const std::string& c : codes)
      frame_test::exec("INSERT INTO sys_oper_purview (vch_operID, ch_purviewno) VALUES ('0500', '" + c + "')");
  }
};

// The expected set comes from the menu itself, so a new coded item on the second level makes this
// test fail until operator "0001" is granted its code.
TEST_F(MenuWalk, TheDemoOperatorHoldsEveryItem) {
  auto f = open_frame("0001", "演示员");
  forms::menu& bar = *f->menuid();
  const menu_state s = state_of(bar);
  EXPECT_EQ(s.coded_enabled, coded_items(bar, true));
  EXPECT_TRUE(s.uncoded_disabled.empty());
  EXPECT_EQ(s.third_level_coded_enabled, third_level_coded);
  EXPECT_TRUE(s.entries_disabled.empty());
  EXPECT_TRUE(item(*f, "m_库存调整").enabled());  // created disabled, enabled by "0606"
}

TEST_F(MenuWalk, TheCashierHoldsHerFourItemsAndEveryItemWithoutACode) {
  auto f = open_frame("0002", "收银员");
  const menu_state s = state_of(*f->menuid());
  // The sets must be equal, so an item opened too many fails just as one that is missing.
  EXPECT_EQ(s.coded_enabled, (names{"m_财务结算", "m_库存查询", "m_信息提醒", "m_会员卡刷卡消费"}));
  EXPECT_TRUE(s.uncoded_disabled.empty());
  EXPECT_TRUE(s.third_level_coded_enabled.empty());
  EXPECT_TRUE(s.third_level_uncoded_disabled.empty());  // 客户投诉处理及分析
  EXPECT_TRUE(s.entries_disabled.empty());
}

// The operator exists in ac_operator but has no row in sys_oper_purview, which makes the grants
// query succeed with an empty result. MenuWalkFailure covers the query that fails.
TEST_F(MenuWalk, WithoutGrantsOnlyTheItemsWithoutACodeStayOpen) {
  auto f = open_frame("0500", "测试员");
  const menu_state s = state_of(*f->menuid());
  EXPECT_TRUE(s.coded_enabled.empty());
  EXPECT_TRUE(s.uncoded_disabled.empty());
  EXPECT_TRUE(s.third_level_coded_enabled.empty());
  EXPECT_TRUE(item(*f, "m_客户投诉处理及分析").enabled());
  // The empty set above would still be empty if one of these items had gained a code, since it
  // would then count as coded. Naming them catches that: the item would be closed here.
  for (const char* open : {"m_s_update_key", "m_s_reenter", "m_s_exit", "m_数据导入", "m_客户关怀", "m_客户投诉",
                           "m_修后三天跟踪", "m_查询待预约客户", "m_维修性质设置", "m_h_about", "m_岱川网站", "m_-17"})
    EXPECT_TRUE(item(*f, open).enabled()) << open;
}

TEST_F(MenuWalk, Operator0000HasEverySecondLevelItemClosedInTheMainFrame) {
  auto f = open_frame("0000", "管理员");
  forms::menu& bar = *f->menuid();
  const menu_state s = state_of(bar);
  EXPECT_TRUE(s.coded_enabled.empty());
  // The disabled items without a code must be all such items of the second level, so for this
  // operator the tag makes no difference there.
  EXPECT_EQ(s.uncoded_disabled, coded_items(bar, false));
  EXPECT_TRUE(s.third_level_coded_enabled.empty());
  EXPECT_TRUE(s.third_level_uncoded_disabled.empty());  // without a code: as created
  EXPECT_TRUE(s.entries_disabled.empty());
}

// The two names of a case must be the whole result. For "0903" that includes m_应付总账0, which is
// hidden but still counted, because state_of asks for enabled and not for visible.
TEST_F(MenuWalk, ACodeOnTwoItemsOpensOrClosesBoth) {
  struct shared_case {
    const char* code;
    names items;
  };
  const shared_case cases[] = {
      {"0113", {"m_b_technician", "m_系统单位设置"}},
      {"0815", {"m_系统提醒设置", "m_关于软件"}},
      {"0901", {"m_供应商结算", "m_应付总账1"}},
      {"0903", {"m_供货商费用", "m_应付总账0"}},
  };
  for (const shared_case& c : cases) {
    SCOPED_TRACE(c.code);
    // Takes back the grant of the case before. Without it the second pass would hold "0113" and
    // "0815" together and find four items open instead of two.
    frame_test::exec("DELETE FROM sys_oper_purview WHERE vch_operID = '0500'");
    grant({c.code});
    auto f = open_frame("0500", "测试员");
    EXPECT_EQ(state_of(*f->menuid()).coded_enabled, c.items);
    forms::testing::close_all_windows();
  }
}

// The walk sets the enabled flag and leaves visibility alone. Both the menu item and its QAction
// are asked, because the action is what Qt puts on the screen.
TEST_F(MenuWalk, AGrantedHiddenItemStaysHidden) {
  grant({"0606", "0111", "0228", "0903"});
  auto f = open_frame("0500", "测试员");
  for (const char* name : {"m_库存调整", "m_售价系数设置", "m_年审车辆统计", "m_应付总账0"}) {
    SCOPED_TRACE(name);
    forms::menu& m = item(*f, name);
    EXPECT_TRUE(m.enabled());
    EXPECT_FALSE(m.visible());
    EXPECT_FALSE(m.action()->isVisible());
  }
}

TEST_F(MenuWalk, EachFrameWalksItsOwnMenuBar) {
  grant({"0801"});
  auto first = open_frame("0500", "测试员");
  auto second = forms::open<w_main_navig>();  // the twin frame, for the cashier
  // The operator changes after both frames are open, and the event is then triggered by hand on
  // the second frame alone. The first keeps the result of its walk for "0500".
  frame_test::sign_in("0002", "收银员");
  second->trigger_event("ue_purview");
  ASSERT_NE(first->menuid(), second->menuid());
  EXPECT_EQ(forms::last_instance<m_main_mr>().get(), second->menuid());  // the bar created last
  // Still the one item granted to "0500": the cashier's walk neither closed it nor opened her four
  // items on this bar.
  EXPECT_EQ(state_of(*first->menuid()).coded_enabled, names{"m_s_company"});
  EXPECT_EQ(state_of(*second->menuid()).coded_enabled,
            (names{"m_财务结算", "m_库存查询", "m_信息提醒", "m_会员卡刷卡消费"}));
}

// The walk again on an open frame, its grants query failing: the message with the error, the exit
// question (No keeps the frame), and every coded item closed.
class MenuWalkFailure : public forms::testing::database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    // The base fixture may skip the test as well as fail it, and neither stops this function by
    // itself.
    if (IsSkipped() || HasFatalFailure()) return;
    frame_test::copy_assets(forms::testing::install_dir());
    menu_test::write_settings();
    // The schema is built over this connection, so a failed connect has to end the setup here.
    ASSERT_EQ(db().connect(forms::sqlca()), 0) << forms::sqlca().sqlerrtext();
    std::string error;
    ASSERT_EQ(dbinit::build_database(forms::sqlca(), {true, true}, &error), 0) << error;
  }
  // Windows go first, and the event queue is emptied, so that nothing belonging to a frame is
  // still pending when the base class takes the database fixture down.
  void TearDown() override {
    forms::testing::close_all_windows();
    forms::testing::pump();
    database_test::TearDown();
  }
};

TEST_P(MenuWalkFailure, AFailedGrantsQueryClosesEveryCodedItem) {
  frame_test::sign_in("0002", "收银员");
  auto f = forms::open<w_main_navig_mr>();
  forms::testing::pump();
  for (forms::window* x : frame_test::windows_of("w_xxtx")) forms::close(x);
  ASSERT_TRUE(f.valid());
  // Proves that the first walk did open items. Without this, the empty set expected at the end
  // could also come from a walk that had never opened anything.
  ASSERT_EQ(state_of(*f->menuid()).coded_enabled.size(), 4u);

  // The answers are used in order: 1 acknowledges the error message, 2 answers No to the exit
  // question.
  message_script boxes({1, 2});
  // Hits whichever statement runs next on sqlca, so it must stand directly before the event; a
  // statement in between would take the failure in place of the grants query.
  forms::sqlca().fail_next_statement("relation sys_oper_purview is gone");
  f->trigger_event("ue_purview");
  forms::testing::pump();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].title, "睿岱川汽车美容管理系统V8.0");
  EXPECT_TRUE(boxes.shown()[0].text.starts_with("数据异常,提取权限失败!")) << boxes.shown()[0].text;
  EXPECT_NE(boxes.shown()[0].text.find("relation sys_oper_purview is gone"), std::string::npos);
  EXPECT_EQ(boxes.summary()[1], "关闭系统|睿岱川汽车美容管理系统V8.0是否确定退出?");
  ASSERT_TRUE(f.valid());
  const menu_state s = state_of(*f->menuid());
  EXPECT_TRUE(s.coded_enabled.empty());
  EXPECT_TRUE(s.third_level_coded_enabled.empty());
  // Failing closes the coded items alone. Items without a code stay open, as they do for an
  // operator without grants.
  EXPECT_TRUE(s.uncoded_disabled.empty());
  EXPECT_TRUE(forms::sqlca().connected());
}

FORMS_DATABASE_TEST_SUITE(MenuWalkFailure);

}  // namespace
