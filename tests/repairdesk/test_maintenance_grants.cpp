// 操作权限设置 on SQLite and PostgreSQL: the operators, the catalogue's functions grouped by type
// with a box each, a group's box for its whole group, 全选 / 全不选, a save that replaces the
// operator's grants of the catalogue all or nothing, and the question when another operator is
// chosen with checks unsaved.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "forms/testing/dwui_testing.h"
#include "forms/testing/ui_testing.h"
#include "repairdesk/maintenance/w_s_purview2.h"
#include "tests/repairdesk/maintenance_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::testing::message_script;
using forms::testing::pump;
using forms::value;
using namespace maintenance_test;

class Grants : public editor_case {
 protected:
  void SetUp() override {
    editor_case::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    w = &open_as<w_s_purview2>("w_s_purview2");
  }
  std::vector<std::string> stored(const std::string& oper) {
    auto r = rows("SELECT ch_purviewno FROM sys_oper_purview WHERE vch_operID = '" + oper + "'");
    std::sort(r.begin(), r.end());
    return r;
  }
  std::vector<std::string> checked() {
    auto c = w->of_checked();
    std::sort(c.begin(), c.end());
    return c;
  }
  long function_row(const std::string& code) {
    for (long r = 1; r <= w->dw_2->row_count(); ++r)
      if (w->dw_2->get_item_number(r, "kind") == 1 && w->dw_2->get_item_string(r, "code") == code) return r;
    return 0;
  }
  long group_row(const std::string& typeno) {
    for (long r = 1; r <= w->dw_2->row_count(); ++r)
      if (w->dw_2->get_item_number(r, "kind") == 0 && w->dw_2->get_item_string(r, "typeno") == typeno) return r;
    return 0;
  }
  // A click on a row's box, as the user turns it.
  void click_box(long row) {
    w->dw_2->scroll_to_row(row);
    pump();
    forms::testing::click_at(*w->dw_2, forms::testing::cell_centre(*w->dw_2, row, 1));
    pump();
  }
  void choose(const std::string& oper) {
    const long r = w->dw_1->engine().find_value("foperid", value(oper), 1, w->dw_1->row_count());
    ASSERT_GT(r, 0);
    forms::testing::click_at(*w->dw_1, forms::testing::cell_centre(*w->dw_1, r, 2));
    pump();
  }
  const std::vector<std::string> cashier = {"0205", "0601", "0814", "0G11"};
  w_s_purview2* w = nullptr;
};

TEST_P(Grants, TheSignedInOperatorsGrantsShowGroupedByTheirType) {
  EXPECT_EQ(grid_rows(*w->dw_1, {"foperid", "fopername", "zt"}),
            (std::vector<std::string>{"0001|演示员|启用", "0002|收银员|启用", "0009|停用|停用"}));
  EXPECT_EQ(w->of_operator(), "0001");
  EXPECT_EQ(w->st_2->text(), "操作员 0001 演示员 的功能权限（当前登录的操作员：重新登录后生效）");
  EXPECT_NE(w->st_note->text().find("下次登录时生效"), std::string::npos);
  EXPECT_EQ(static_cast<long>(w->of_checked().size()), count("SELECT count(*) FROM sys_purview_list"));
  // Each group's row comes first, then its functions by code.
  const long system = group_row("08");
  ASSERT_GT(system, 0);
  EXPECT_EQ(w->dw_2->get_item_string(system, "typename"), "系统管理");
  EXPECT_EQ(w->dw_2->get_item_string(system + 1, "code"), "0801");
  EXPECT_EQ(w->dw_2->get_item_string(system, "sel"), "1") << "every function of the group is held";
  const long groups = count("SELECT count(DISTINCT ch_purview_typeno) FROM sys_purview_list");
  EXPECT_EQ(w->dw_2->row_count(), count("SELECT count(*) FROM sys_purview_list") + groups);
}

TEST_P(Grants, ChecksAreStoredAsTheOperatorsGrants) {
  choose("0002");
  EXPECT_EQ(w->of_operator(), "0002");
  EXPECT_EQ(checked(), cashier);
  EXPECT_EQ(w->dw_2->get_item_string(group_row("08"), "sel"), "0");
  click_box(function_row("0601"));  // off
  click_box(function_row("0802"));  // on
  click_box(function_row("0803"));
  EXPECT_EQ(checked(), (std::vector<std::string>{"0205", "0802", "0803", "0814", "0G11"}));
  EXPECT_EQ(stored("0002"), cashier) << "nothing before 保存";
  message_script boxes;
  press_button(*w, "保存");
  EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
  EXPECT_EQ(stored("0002"), (std::vector<std::string>{"0205", "0802", "0803", "0814", "0G11"}));
  EXPECT_EQ(w->st_status->text(), "已保存操作员 0002 收银员 的权限：共 5 项，下次登录时生效。");
  EXPECT_FALSE(forms::sqlca().in_unit_of_work());
  EXPECT_EQ(forms::close(w), 1) << "nothing left to ask about";
}

TEST_P(Grants, AGroupsBoxTurnsItsGroupAndTheButtonsTurnEverything) {
  choose("0002");
  const long system = group_row("08");
  click_box(system);
  const std::vector<std::string> now = w->of_checked();
  const std::set<std::string> on(now.begin(), now.end());
  for (long r = system + 1; r <= w->dw_2->row_count() && w->dw_2->get_item_number(r, "kind") == 1; ++r)
    EXPECT_TRUE(on.count(w->dw_2->get_item_string(r, "code").value_or(""))) << r;
  EXPECT_TRUE(on.count("0205")) << "other groups stay as they were";
  // One function of the group off: the group's box goes off, the others stay.
  click_box(function_row("0801"));
  EXPECT_EQ(w->dw_2->get_item_string(system, "sel"), "0");
  EXPECT_EQ(w->dw_2->get_item_string(function_row("0802"), "sel"), "1");
  press_button(*w, "全选");
  EXPECT_EQ(static_cast<long>(w->of_checked().size()), count("SELECT count(*) FROM sys_purview_list"));
  EXPECT_EQ(w->dw_2->get_item_string(system, "sel"), "1");
  press_button(*w, "全不选");
  EXPECT_TRUE(w->of_checked().empty());
  press_button(*w, "保存");
  EXPECT_TRUE(stored("0002").empty());
}

// Another operator with checks unsaved: Cancel keeps them, No drops them, Yes stores them first.
TEST_P(Grants, ChoosingAnotherOperatorWithChecksUnsavedAsks) {
  struct switch_case {
    int answer;
    const char* shown_after;
    std::vector<std::string> stored_for_cashier;
  } cases[] = {{3, "0002", cashier}, {2, "0009", cashier}, {1, "0009", {"0205", "0814", "0G11"}}};
  for (const switch_case& c : cases) {
    SCOPED_TRACE(c.answer);
    choose("0002");
    ASSERT_EQ(w->of_operator(), "0002");
    click_box(function_row("0601"));
    message_script boxes({c.answer});
    choose("0009");
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|保存所做的改变?"});
    EXPECT_EQ(w->of_operator(), c.shown_after);
    EXPECT_EQ(w->dw_1->get_item_string(w->dw_1->get_row(), "foperid"), c.shown_after) << "the list follows";
    EXPECT_EQ(stored("0002"), c.stored_for_cashier);
    if (c.answer == 3) {
      EXPECT_EQ(checked(), (std::vector<std::string>{"0205", "0814", "0G11"})) << "the checks stay";
      message_script no({2});
      press_button(*w, "刷新");
    }
  }
}

// A failure of any statement of the save, or of its COMMIT: the grants stay as they were, the
// checks stay on screen; grants of codes the catalogue does not hold are never touched.
TEST_P(Grants, AFailureAtEveryStatementAndAtTheCommitChangesNoGrant) {
  exec("INSERT INTO sys_oper_purview (vch_operID, ch_purviewno) VALUES ('0002', 'ZZ01')");
  choose("0002");
  click_box(function_row("0601"));
  click_box(function_row("0802"));
  const auto want = checked();
  const auto before = stored("0002");
  const int failures = save_failing_at_each_statement(*w, [&] {
    EXPECT_EQ(stored("0002"), before);
    EXPECT_EQ(checked(), want);
  });
  EXPECT_EQ(failures, 5) << "the DELETE and the four INSERTs";
  auto after = want;
  after.push_back("ZZ01");
  std::sort(after.begin(), after.end());
  EXPECT_EQ(stored("0002"), after);
}

FORMS_DATABASE_TEST_SUITE(Grants);

}  // namespace
