// The statements of the older frames, the navigation map and the reminders on SQLite and on
// PostgreSQL, through the real windows: the walk's grants, the reminder count, the map's functions
// by operator, the six lists with every kind of argument (a date, a number, "%", null), the
// birthdays across the year end, and the failed statements that leave everything running.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "db/dbinit/dbinit_lib.h"
#include "forms/core/datetime.h"
#include "forms/core/text.h"
#include "forms/dw/datastore.h"
#include "forms/sql/transaction.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/menu.h"
#include "repairdesk/frame/w_main_mr.h"
#include "repairdesk/frame/w_mdi_child_mr.h"
#include "repairdesk/frame/w_mdi_main_mr.h"
#include "repairdesk/frame/w_xxtx_mr.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

using forms::testing::message_script;
using frame_test::windows_of;
using keys = std::vector<std::string>;

void run(const std::string& sql) {
  ASSERT_EQ(forms::sqlca().execute(sql), 0) << sql << ": " << forms::sqlca().sqlerrtext();
  ASSERT_EQ(forms::sqlca().commit(), 0) << forms::sqlca().sqlerrtext();
}

class OlderEngines : public forms::testing::database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    frame_test::copy_assets(forms::testing::install_dir());
    frame_test::write_settings();
    ASSERT_EQ(db().connect(forms::sqlca()), 0) << forms::sqlca().sqlerrtext();
    // The demo's dates are made from the same day as the windows see.
    forms::set_clock([this] { return forms::datetime(today, forms::time(10, 0, 0)); });
    std::string error;
    ASSERT_EQ(dbinit::build_database(forms::sqlca(), {true, true}, &error), 0) << error;
  }
  void TearDown() override {
    forms::testing::close_all_windows();
    forms::testing::pump();
    forms::reset_clock();
    database_test::TearDown();
  }
  static keys column(forms::datawindow& dw, const char* name) {
    keys v;
    for (long r = 1; r <= dw.row_count(); ++r) v.push_back(dw.get_item_string(r, name).value_or("∅"));
    return v;
  }
  forms::date today{2024, 12, 28};
};

TEST_P(OlderEngines, TheMdiFrameCountsItsSwitchesWalksAndListsTheMapByOperator) {
  // A function hidden by its mark, one whose mark is null, and one granted to "0000" as well.
  run("INSERT INTO sys_purview_list (ch_purviewno, vch_purviewname, ch_open_type, vch_window, ch_purview_typeno, "
      "vch_purview_typename, ch_day_cue) VALUES ('00B1', '隐藏功能', 'EDIT', 'NONE', '01', '基础数据', 'O'), "
      "('00B2', '无标记功能', 'EDIT', 'NONE', '01', '基础数据', NULL), "
      "('00B3', '可见功能', 'EDIT', 'NONE', '01', '基础数据', 'N')");
  run("INSERT INTO sys_oper_purview (vch_operID, ch_purviewno) VALUES ('0001', '00B1'), ('0001', '00B2'), "
      "('0001', '00B3'), ('0000', '00B3'), ('0003', '00B3')");
  long long shown_to_all = 0;
  ASSERT_EQ(forms::sqlca().select_into("SELECT count(*) FROM sys_purview_list WHERE ch_day_cue <> 'O'", {shown_to_all}), 0);

  struct map_case {
    const char* operid;
    long long rows;  // functions on the map, all groups
    bool has_b3;
    std::size_t reminders;
  };
  const map_case cases[] = {
      {"0000", shown_to_all, true, 1},
      {"0003", 1, true, 1},
      {"0500", 0, false, 1},
  };
  for (const map_case& c : cases) {
    SCOPED_TRACE(c.operid);
    frame_test::sign_in(c.operid, "测试员");
    message_script boxes;
    auto f = forms::open<w_mdi_main_mr>();
    forms::testing::pump();
    ASSERT_TRUE(f.valid());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
    EXPECT_EQ(windows_of("w_xxtx_mr").size(), c.reminders);
    auto map = forms::last_instance<w_mdi_child_mr>();
    map->dw_1->set_filter("");
    map->dw_1->filter();
    EXPECT_EQ(map->dw_1->row_count(), c.rows);
    const keys codes = column(*map->dw_1, "purviewno");
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "00B3"), c.has_b3 ? 1 : 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "00B1"), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "00B2"), 0);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    forms::testing::close_all_windows();
  }
  // The demo operator: every function granted to it but the two marked ones; the walk opens the
  // items it holds.
  frame_test::sign_in("0001", "演示员");
  auto f = forms::open<w_mdi_main_mr>();
  forms::testing::pump();
  auto map = forms::last_instance<w_mdi_child_mr>();
  map->dw_1->set_filter("");
  map->dw_1->filter();
  EXPECT_EQ(map->dw_1->row_count(), shown_to_all);
  int coded_off = 0;
  for (forms::menu* entry : f->menuid()->item())
    for (forms::menu* m : entry->item())
      if (!forms::trim(m->tag()).empty() && !m->enabled()) ++coded_off;
  EXPECT_EQ(coded_off, 0);
  EXPECT_GT(map->dw_2->row_count(), 0);
}

TEST_P(OlderEngines, TheSixListsTakeTheirArgumentsOnThisEngine) {
  run("DELETE FROM hykckxfmx");
  run("DELETE FROM hykxmhz");
  run("DELETE FROM hykb");
  // Birthdays around the year end; C6 on 29 February. Balances, uses and points in steps.
  run("INSERT INTO hykb (hykb_kh, hykb_zt, cz, phone, yxq_date, ye, sr_date, jf) VALUES "
      "('C1', 1, '甲', '13000000001', '2024-12-27', 50, '1990-12-27', 100), "
      "('C2', 1, '乙', '13000000002', '2025-01-07', 100, '1985-12-30', 600), "
      "('C3', 1, '丙', '13000000003', '2025-02-06', 150, '2001-01-05', 1000), "
      "('C4', 1, '丁', '13000000004', '2025-06-01', 800, '1979-01-10', 0), "
      "('C5', 0, '戊', '13000000005', '2024-01-01', 0, '1990-12-29', 9999), "
      "('C6', 1, '己', '13000000006', NULL, NULL, '1984-02-29', NULL)");
  run("INSERT INTO hykxmhz (hykb_kh, xmbh, xmmc, sycs) VALUES ('C1', 'X001', '精致洗车', 3), "
      "('C1', 'X002', '全车打蜡', 1), ('C2', 'X001', '精致洗车', 10)");
  run("INSERT INTO hykckxfmx (hykb_kh, cz_id, xmbh) VALUES ('C1', 'W1', 'X001'), ('C1', 'W2', 'X001'), "
      "('C2', 'W3', 'X001')");

  struct list_case {
    int id;
    const char* io;
    const char* shu;
    const char* day;  // today
    keys rows;
  };
  const list_case cases[] = {
      {106, "t", "0", "2024-12-28", {"C1"}},
      {106, "t", "10", "2024-12-28", {"C1", "C2"}},
      {106, "t", "-3", "2024-12-28", {}},
      {106, "t", "null", "2024-12-28", {}},
      {106, "f", "10", "2024-12-28", {"C1"}},
      {107, "t", "100", "2024-12-28", {"C1", "C2"}},
      {107, "t", "100.5", "2024-12-28", {"C1", "C2"}},
      {107, "f", "100", "2024-12-28", {"C1", "C2", "C3", "C4", "C6"}},  // "%": every card, no balance last
      {107, "t", "null", "2024-12-28", {}},
      {108, "t", "1", "2024-12-28", {"C1", "C1"}},  // one use left of each service
      {108, "t", "0", "2024-12-28", {}},
      {108, "f", "0", "2024-12-28", {"C1", "C1", "C2"}},
      {109, "t", "10", "2024-12-28", {"C2", "C3"}},        // 30 December and 5 January
      {109, "t", "14", "2024-12-28", {"C2", "C3", "C4"}},
      {109, "t", "0", "2024-12-27", {"C1"}},
      {109, "t", "-3", "2024-12-30", {"C1", "C2"}},        // the three days before
      {109, "t", "400", "2024-12-28", {"C2", "C3", "C4", "C6", "C1"}},  // a whole year, from today on
      {109, "t", "3", "2024-02-27", {"C6"}},               // 29 February in a leap year
      {109, "t", "3", "2025-02-27", {"C6"}},               // and between 27 February and 2 March
      {109, "f", "30", "2024-12-27", {"C1"}},              // off: today's birthdays
      {110, "t", "600", "2024-12-28", {"C3", "C2"}},
      {110, "f", "600", "2024-12-28", {"C3", "C2", "C1", "C4", "C6"}},
  };
  for (const list_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.io + " " + c.shu + " on " + c.day);
    today = *forms::date::parse(c.day);
    run(std::string("UPDATE vn_qxqp_car_repair_xxtx SET io = '") + c.io + "', shu = " + c.shu);
    message_script boxes;
    auto w = forms::open<w_xxtx_mr>();
    forms::testing::pump();
    ASSERT_TRUE(w.valid());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
    const int page = c.id - 106;
    EXPECT_EQ(w->tabpage[page]->visible(), std::string(c.io) == "t");
    EXPECT_EQ(column(*w->dw[page], "hykb_kh"), c.rows);
    EXPECT_EQ(column(*w->dw[5], "pjbm"), keys{"P0002"});
    forms::close(w);
  }
}

TEST_P(OlderEngines, FailedStatementsLeaveTheFramesAndTheWindowRunning) {
  frame_test::sign_in("0001", "演示员");
  struct failure_case {
    const char* what;
    const char* cls;
    int pass;
    std::vector<std::string> boxes_start;  // the start of each box's text
    bool frame_open;
    std::size_t reminders;
  };
  const failure_case cases[] = {
      {"the map's functions", "w_mdi_main_mr", 0, {}, true, 1},
      {"the map's tips", "w_mdi_main_mr", 1, {}, true, 1},
      {"the grants", "w_main_mr", 2, {"数据异常,提取权限失败!"}, false, 0},
      {"the switch count", "w_mdi_main_mr", 4, {}, true, 0},
      {"the first switch look-up", "w_mdi_main_mr", 6, {}, true, 1},
      {"the first member list", "w_mdi_main_mr", 7, {}, true, 1},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.what);
    message_script boxes;
    forms::sqlca().fail_next_statement("injected failure", c.pass);
    auto f = forms::open(c.cls);
    forms::testing::pump();
    std::vector<std::string> starts;
    for (const auto& b : boxes.shown()) starts.push_back(b.text.substr(0, c.boxes_start.empty() ? 0 : c.boxes_start[0].size()));
    EXPECT_EQ(starts, c.boxes_start);
    EXPECT_EQ(f.valid() && f->is_open(), c.frame_open);
    EXPECT_EQ(windows_of("w_xxtx_mr").size(), c.reminders);
    // Whatever failed, the connection is usable for the next statement.
    long long n = 0;
    EXPECT_EQ(forms::sqlca().select_into("SELECT count(*) FROM vn_qxqp_car_repair_xxtx", {n}), 0)
        << forms::sqlca().sqlerrtext();
    EXPECT_EQ(n, 5);
    // A failed list of the map stays empty, without a word.
    if (auto map = forms::last_instance<w_mdi_child_mr>(); c.frame_open && map.valid()) {
      if (std::string(c.what) == "the map's functions") { EXPECT_EQ(map->dw_1->row_count(), 0); }
      if (std::string(c.what) == "the map's tips") { EXPECT_EQ(map->dw_2->row_count(), 0); }
      if (std::string(c.what) == "the switch count") { EXPECT_GT(map->dw_1->row_count(), 0); }
    }
    if (c.reminders) {
      auto* w = static_cast<w_xxtx_mr*>(windows_of("w_xxtx_mr").front());
      if (std::string(c.what) == "the first switch look-up") { EXPECT_FALSE(w->tabpage[0]->visible()); }
      if (std::string(c.what) == "the first member list") { EXPECT_EQ(w->dw[0]->row_count(), 0); }
      if (std::string(c.what) == "the map's functions") { EXPECT_EQ(w->dw[0]->row_count(), 2); }
    }
    forms::testing::close_all_windows();
  }
}

FORMS_DATABASE_TEST_SUITE(OlderEngines);

}  // namespace
