// The reminders window on the demo database: which pages its switches show and with what each
// list is retrieved, the page selected when the first is hidden, the SMS button by page, the
// buttons acting on the list shown, the SMS hand-over with its refusals, the training link, and
// failed statements that leave the window running without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "baselib/w_dw_export.h"
#include "baselib/w_set_dwfilter.h"
#include "forms/core/datetime.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/file_dialog.h"
#include "repairdesk/frame/w_xxtx.h"
#include "repairdesk/frame/w_xxtx_mr.h"
#include "smsdesk/w_sms_main_new.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

using forms::testing::message_script;
using frame_test::exec;
using frame_test::windows_of;

// Cards of the test, relative to today: C1 expired yesterday, C2 expires in 10 days, C3 in 40.
void cards(const forms::date& today) {
  // With the fixture's clock at 28 December 2024 the offsets give 27 December (C1), 7 January (C2)
  // and 6 February (C3). The quotes are part of the result, so it can be pasted straight into the
  // SQL.
  auto d = [&](long n) { return "'" + today.add_days(n).iso() + "'"; };
  exec("DELETE FROM hykckxfmx");
  exec("DELETE FROM hykxmhz");
  exec("DELETE FROM hykb");
  exec("INSERT INTO hykb (hykb_kh, hykb_zt, cz, cp, phone, yxq_date, ye, sr_date, jf) VALUES "
       "('C1', 1, '甲', '川A00001', '13000000001', " + d(-1) + ", 50, '1990-01-02', 100), "
       "('C2', 1, '乙', '川A00002', '13000000002', " + d(10) + ", 100, '1990-01-20', 600), "
       "('C3', 1, '丙', '川A00003', '13000000003', " + d(40) + ", 150, '1990-03-01', 1000)");
  // C3 gets no service row, so it is absent from the remaining-uses list unless a test adds one.
  exec("INSERT INTO hykxmhz (hykb_kh, xmbh, xmmc, sycs) VALUES ('C1', 'X001', '精致洗车', 3), ('C2', 'X001', '精致洗车', 5)");
  // Two uses are booked against C1's three, which leaves one; C2 keeps all five.
  exec("INSERT INTO hykckxfmx (hykb_kh, cz_id, xmbh) VALUES ('C1', 'W1', 'X001'), ('C1', 'W2', 'X001')");
}

// Signs the demo operator in and stops the clock on a fixed day, so that the date limits and the
// birthdays across the turn of the year give the same rows on any day the tests run.
class Reminders : public frame_test::demo_test {
 protected:
  void SetUp() override {
    demo_test::SetUp();
    // A fatal failure in the base set-up only leaves that function, so it is asked for here before
    // anything uses the database.
    if (HasFatalFailure()) return;
    frame_test::sign_in("0001", "演示员");
    // The clock is set before the cards are written, because their expiry dates are counted from
    // forms::today().
    forms::set_clock([] { return forms::datetime(forms::date(2024, 12, 28), forms::time(10, 0, 0)); });
    cards(forms::today());
  }
  void TearDown() override {
    forms::reset_clock();
    // The hand-over's globals outlive a window, and a refused hand-over leaves them as they were,
    // so they are emptied here for the next test.
    is_电话号码.clear();
    is_shoujicount = 0;
    demo_test::TearDown();
  }
  // Both arguments are SQL expressions, not plain values: text brings its own quotes, and null or
  // a CASE over the ids works too. The update has no WHERE, so it reaches all the switch rows.
  void switches(const std::string& io, const std::string& shu) {
    exec("UPDATE vn_qxqp_car_repair_xxtx SET io = " + io + ", shu = " + shu);
  }
  forms::ref<w_xxtx_mr> open_window() {
    auto w = forms::open<w_xxtx_mr>();
    // Lets events queued while the window opened run before a test looks at its pages.
    forms::testing::pump();
    return w;
  }
  // Reads the first column in list order, so a comparison checks the sorting as well as the rows.
  // A null key becomes ∅ and cannot be mistaken for an empty one.
  static std::vector<std::string> keys(forms::datawindow& dw) {
    std::vector<std::string> v;
    for (long r = 1; r <= dw.row_count(); ++r) v.push_back(dw.get_item_string(r, 1).value_or("∅"));
    return v;
  }
};

using keys_t = std::vector<std::string>;

TEST_F(Reminders, EachSwitchShowsItsPageAndSetsItsListsArgument) {
  struct switch_case {
    // Ids 106 to 110 belong to pages 1 to 5 in that order; page 6, the stock list, has no switch
    // here.
    int id;
    const char* io;
    // The unit depends on the list: days for 106 and 109, balance for 107, uses left for 108,
    // points for 110.
    const char* shu;
    // Counted from 1 like the tab's own pages, whereas the arrays tabpage and dw start at 0; hence
    // the page - 1 below.
    int page;
    bool shown;
    keys_t rows;
  };
  // A hidden page still has its list checked, because switching off changes the argument and does
  // not stop the retrieval. For 106 with 30, on reaches 27 January and finds C1 and C2, while off
  // falls back to today and finds C1 alone.
  const switch_case cases[] = {
      {106, "'t'", "0", 1, true, {"C1"}},             // expiring by today
      {106, "'t'", "30", 1, true, {"C1", "C2"}},
      {106, "'t'", "-3", 1, true, {}},                // by three days ago
      {106, "'t'", "10.9", 1, true, {"C1", "C2"}},    // whole days
      {106, "'t'", "null", 1, true, {}},              // a null date
      {106, "'T'", "30", 1, false, {"C1"}},           // off: by today, the page hidden
      {106, "null", "30", 1, false, {"C1"}},
      {106, "'t '", "30", 1, false, {"C1"}},          // no trimming
      {107, "'t'", "100", 2, true, {"C1", "C2"}},     // balance up to 100
      {107, "'t'", "0", 2, true, {}},
      {107, "'f'", "100", 2, false, {"C1", "C2", "C3"}},  // "%": every card
      {107, "'t'", "null", 2, true, {}},
      {108, "'t'", "2", 3, true, {"C1"}},             // one use of three left
      {108, "'t'", "30", 3, true, {"C1", "C2"}},
      {108, "'x'", "0", 3, false, {"C1", "C2"}},
      {109, "'t'", "30", 4, true, {"C1", "C2"}},      // 28 December: 2 and 20 January are ahead
      {109, "'t'", "0", 4, true, {}},
      {109, "'f'", "30", 4, false, {}},
      {110, "'t'", "600", 5, true, {"C3", "C2"}},     // points from 600, most first
      {110, "'f'", "600", 5, false, {"C3", "C2", "C1"}},
  };
  for (const switch_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " io " + c.io + " shu " + c.shu);
    // All switches go off first, so the one set next is the only one that can be on and nothing
    // carries over from the previous case.
    switches("'f'", "0");
    exec("UPDATE vn_qxqp_car_repair_xxtx SET io = " + std::string(c.io) + ", shu = " + c.shu +
         " WHERE id = " + std::to_string(c.id));
    message_script boxes;
    // The switches are read while the window opens, so they must be in place by now, and each case
    // needs a window of its own.
    auto w = open_window();
    ASSERT_TRUE(w.valid());
    EXPECT_EQ(w->tabpage[c.page - 1]->visible(), c.shown);
    EXPECT_EQ(keys(*w->dw[c.page - 1]), c.rows);
    EXPECT_TRUE(w->tabpage[5]->visible());
    EXPECT_EQ(keys(*w->dw[5]), keys_t{"P0002"});  // always retrieved
    EXPECT_TRUE(boxes.shown().empty());
    forms::close(w);
  }
}

TEST_F(Reminders, AMissingOrUnreadableSwitchReadsAsOffAndAFailedListStaysEmpty) {
  switches("'t'", "100");
  // The row stays missing for all the cases. Its look-up and list still count as statements, which
  // is why the look-up of 108 comes after five others: stock, 106 twice, 107 twice.
  exec("DELETE FROM vn_qxqp_car_repair_xxtx WHERE id = 107");
  struct failure_case {
    const char* what;
    // A value of -1 makes no statement fail; that case relies on the deleted row alone.
    int pass;  // statements that run before the one that fails
    int page;
    bool shown;
    keys_t rows;
  };
  // The statements in order: the stock list, then per switch its look-up and its list.
  const failure_case cases[] = {
      {"the stock list", 0, 6, true, {}},
      {"the look-up of 106", 1, 1, false, {"C1"}},
      {"the list of 106", 2, 1, true, {}},
      {"the look-up of 108", 5, 3, false, {"C1", "C2"}},
      {"the row 107 is missing", -1, 2, false, {"C1", "C2", "C3"}},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.what);
    message_script boxes;
    // Armed directly before the window opens, so that the count starts at the window's own first
    // statement.
    if (c.pass >= 0) forms::sqlca().fail_next_statement("statement failed", c.pass);
    auto w = open_window();
    ASSERT_TRUE(w.valid());
    EXPECT_TRUE(w->is_open());
    EXPECT_EQ(w->tabpage[c.page - 1]->visible(), c.shown);
    EXPECT_EQ(keys(*w->dw[c.page - 1]), c.rows);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty summary.
    EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
    forms::close(w);
  }
}

TEST_F(Reminders, AHiddenFirstPageSelectsTheNextShownAndTheSmsButtonFollowsThePage) {
  struct page_case {
    // Pasted into the update as it stands. With only 109 and 110 on, pages 1 to 3 are hidden and
    // page 4 is the first one left to select.
    const char* io_by_id;  // CASE over the ids
    int selected;
    bool sms;
  };
  const page_case cases[] = {
      {"'t'", 1, true},
      {"CASE WHEN id = 106 THEN 'f' ELSE 't' END", 2, true},
      {"CASE WHEN id IN (109, 110) THEN 't' ELSE 'f' END", 4, true},
      {"'f'", 6, false},  // only the stock warnings
  };
  for (const page_case& c : cases) {
    SCOPED_TRACE(c.io_by_id);
    switches(c.io_by_id, "30");
    auto w = open_window();
    EXPECT_EQ(w->tab_1->selectedtab(), c.selected);
    EXPECT_EQ(w->cb_3->enabled(), c.sms);
    EXPECT_EQ(w->current_list(), w->dw[c.selected - 1]);
    forms::close(w);
  }
  switches("'t'", "30");
  auto w = open_window();
  // Page 6 comes twice with page 2 between, so the button has to go off, on and off again; a state
  // set only once at opening would not pass.
  for (const auto& [page, sms] : {std::pair{6, false}, std::pair{2, true}, std::pair{6, false}, std::pair{5, true}}) {
    w->tab_1->selecttab(page);
    EXPECT_EQ(w->cb_3->enabled(), sms) << page;
  }
}

TEST_F(Reminders, TheButtonsActOnTheListOfThePageShown) {
  switches("'t'", "30");
  auto w = open_window();
  // Window kind and list pointer in the order of opening; comparing pointers proves that the very
  // list of the page was handed over, not one with equal rows.
  std::vector<std::pair<std::string, forms::datawindow*>> handed;
  // The list pointer is noted before the window is closed, since it is read from that window.
  forms::testing::when_opened watch(
      "*",
      [&](forms::window& x) {
        if (auto* e = dynamic_cast<w_dw_export*>(&x)) handed.emplace_back("export", e->idw.get());
        if (auto* f = dynamic_cast<w_set_dwfilter*>(&x)) handed.emplace_back("filter", f->idw.get());
        if (x.classname() == "w_dw_export" || x.classname() == "w_set_dwfilter") forms::close(&x);
      },
      true);
  w->tab_1->selecttab(3);
  forms::testing::click(*w->cb_4);
  w->tab_1->selecttab(6);
  forms::testing::click(*w->cb_1);
  forms::testing::click(*w->cb_4);
  EXPECT_EQ(handed, (std::vector<std::pair<std::string, forms::datawindow*>>{
                        {"export", w->dw[2]}, {"filter", w->dw[5]}, {"export", w->dw[5]}}));
  // The close button closes the window.
  forms::testing::click(*w->cb_5);
  // Closing may leave the reference empty or pointing to a closed window; both count, and valid()
  // is asked first so that an empty one is not followed.
  EXPECT_FALSE(w.valid() && w->is_open());
}

TEST_F(Reminders, TheHandOverPassesTheNumbersShownToTheSmsWindowWhichClearsThem) {
  struct handover_case {
    const char* what;
    std::vector<std::string> setup;  // on the expiry list (shu 30: C1 and C2 by expiry)
    const char* filter; // applied to the list before the click ("" for none)
    // Each entry is a box's title and text joined by a bar.
    std::vector<std::string> boxes;
    std::optional<std::string> numbers;  // shown by the SMS window; nullopt: it does not open
    const char* count;
  };
  const std::string refusal = "提示|资料列表中有电话号码为空，请填写电话号码后再发送短信!";
  // Numbers are joined from the bottom row up, each followed by a semicolon: C1 above C2 gives
  // 13000000002;13000000001;. A single row is passed bare, and even without a number, while an
  // empty number among several rows refuses the whole hand-over.
  const handover_case cases[] = {
      {"no rows", {"DELETE FROM hykb"}, "", {"提示|无数据,不能发短信"}, std::nullopt, ""},
      {"one row", {"DELETE FROM hykb WHERE hykb_kh = 'C2'"}, "", {}, "13000000001", "1"},
      {"one row without a number",
       {"UPDATE hykb SET phone = NULL WHERE hykb_kh = 'C1'", "DELETE FROM hykb WHERE hykb_kh = 'C2'"}, "", {}, "", "1"},
      {"two rows", {}, "", {}, "13000000002;13000000001;", "2"},
      {"three rows, the second without a number",
       {"INSERT INTO hykb (hykb_kh, hykb_zt, cz, phone, yxq_date) SELECT 'C1a', 1, '丁', '', yxq_date FROM hykb "
        "WHERE hykb_kh = 'C1'"},
       "", {refusal}, std::nullopt, ""},
      {"three rows filtered to two",
       {"INSERT INTO hykb (hykb_kh, hykb_zt, cz, phone, yxq_date) VALUES ('C0', 1, '戊', '13000000000', '2000-01-01')"},
       "hykb_kh <> 'C1'", {}, "13000000002;13000000000;", "2"},
  };
  for (const handover_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The setups delete and change cards, so each case starts from a fresh set.
    cards(forms::today());
    switches("'t'", "30");
    for (const std::string& s : c.setup) exec(s);
    auto w = open_window();
    // The filter comes after the retrieval: C0, C1 and C2 are loaded, C1 is filtered out, and only
    // the two rows still shown may be handed over and counted.
    if (*c.filter) {
      w->dw[0]->set_filter(c.filter);
      w->dw[0]->filter();
    }
    // Leftovers from an imagined earlier hand-over: a success has to replace them, not append to
    // them, and a refusal has to leave them alone.
    is_电话号码 = "前一次";
    is_shoujicount = 7;
    // Stays empty if the SMS window does not open, which differs from a window opened with an
    // empty number field, as in the case of one row without a number.
    std::optional<std::string> shown_numbers;
    std::string shown_count;
    std::string globals_seen;
    forms::testing::when_opened sms("w_sms_main_new", [&](forms::window& x) {
      auto& s = static_cast<w_sms_main_new&>(x);
      shown_numbers = s.sle_mobile->text();
      shown_count = s.st_6->text();
      // Taken while the SMS window is still open, because closing it clears both globals.
      globals_seen = is_电话号码 + "|" + std::to_string(is_shoujicount);
      forms::close(&x);
    });
    message_script boxes;
    forms::testing::click(*w->cb_3);
    forms::testing::pump();
    EXPECT_EQ(boxes.summary(), c.boxes);
    EXPECT_EQ(shown_numbers, c.numbers);
    if (c.numbers) {
      EXPECT_EQ(shown_count, c.count);
      EXPECT_EQ(globals_seen, *c.numbers + "|" + c.count);
      // Cleared when the SMS window closed.
      EXPECT_EQ(is_电话号码, "");
      EXPECT_EQ(is_shoujicount, 0);
    } else {
      // A refusal hands nothing over.
      EXPECT_EQ(is_电话号码, "前一次");
      EXPECT_EQ(is_shoujicount, 7);
    }
    forms::close(w);
  }
}

// A list longer than a 16-bit count holds: the count handed over is the list's own.
TEST_F(Reminders, TheHandOverCountsAListOfMoreThan32767Rows) {
  exec("DELETE FROM hykb");
  // The last step runs for i = 32767 and yields 32768, one more than a signed 16-bit number holds.
  // The phones run from 13910000001 upwards without repeats, so dropping duplicates cannot lower
  // the count.
  exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32768) "
       "INSERT INTO hykb (hykb_kh, hykb_zt, cz, phone, yxq_date) "
       "SELECT 'N' || CAST(i AS VARCHAR(8)), 1, '甲', '139' || CAST(10000000 + i AS VARCHAR(8)), '" +
       forms::today().add_days(10).iso() + "' FROM n");
  switches("'t'", "30");
  auto w = open_window();
  ASSERT_EQ(w->dw[0]->row_count(), 32768);
  std::string shown_count;
  long handed = 0;
  forms::testing::when_opened sms("w_sms_main_new", [&](forms::window& x) {
    shown_count = static_cast<w_sms_main_new&>(x).st_6->text();
    handed = is_shoujicount;
    forms::close(&x);
  });
  message_script boxes;
  forms::testing::click(*w->cb_3);
  forms::testing::pump();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(handed, 32768);
  EXPECT_EQ(shown_count, "32768");
  EXPECT_EQ(is_shoujicount, 0);
  forms::close(w);
}

TEST_F(Reminders, AfterARefusalTheNextHandOverHoldsEachNumberOnce) {
  // Expiring first, C4 stands on top of the list, and its empty number causes the refusal. Numbers
  // kept from that refused click would turn up as repeats in the second hand-over.
  exec("INSERT INTO hykb (hykb_kh, hykb_zt, cz, phone, yxq_date) VALUES ('C4', 1, '丁', '', '2000-01-01')");
  switches("'t'", "30");
  auto w = open_window();
  ASSERT_EQ(w->dw[0]->row_count(), 3);
  message_script boxes;
  forms::testing::click(*w->cb_3);
  EXPECT_EQ(boxes.shown().size(), 1u);
  exec("UPDATE hykb SET phone = '13000000004' WHERE hykb_kh = 'C4'");
  forms::close(w);
  // The open list still held the empty number; a new window retrieves the corrected one.
  w = open_window();
  std::string numbers;
  forms::testing::when_opened sms("w_sms_main_new", [&](forms::window& x) {
    numbers = is_电话号码;
    forms::close(&x);
  });
  forms::testing::click(*w->cb_3);
  EXPECT_EQ(numbers, "13000000002;13000000001;13000000004;");
}

// The remaining-uses list has a row per card service: a number on several rows is handed over
// once, at the place of its topmost row, and counted once; the list keeps its rows.
TEST_F(Reminders, TheHandOverSendsEachNumberOnce) {
  struct once_case {
    const char* what;
    std::vector<std::string> setup;
    long rows;             // of the remaining-uses list
    const char* numbers;   // handed over
    long count;
  };
  // Two cards of one phone show which row counts: with C1 and C3 sharing a number around C2, the
  // topmost row, C1, decides, and joining from the bottom puts that number last. Three rows of one
  // number keep the closing semicolon, so the bare form depends on the rows, not on the numbers
  // left.
  const once_case cases[] = {
      {"one card, one service", {}, 2, "13000000002;13000000001;", 2},
      {"a card listed twice",
       {"INSERT INTO hykxmhz (hykb_kh, xmbh, xmmc, sycs) VALUES ('C1', 'X002', '全车打蜡', 1)"}, 3,
       "13000000002;13000000001;", 2},
      {"two cards of one phone, a third between them",
       {"UPDATE hykb SET phone = '13000000001' WHERE hykb_kh = 'C3'",
        "INSERT INTO hykxmhz (hykb_kh, xmbh, xmmc, sycs) VALUES ('C3', 'X001', '精致洗车', 1)"},
       3, "13000000002;13000000001;", 2},
      {"every row the same number",
       {"UPDATE hykb SET phone = '13000000001'",
        "INSERT INTO hykxmhz (hykb_kh, xmbh, xmmc, sycs) VALUES ('C1', 'X002', '全车打蜡', 1)"},
       3, "13000000001;", 1},
  };
  for (const once_case& c : cases) {
    SCOPED_TRACE(c.what);
    cards(forms::today());
    switches("'f'", "0");
    exec("UPDATE vn_qxqp_car_repair_xxtx SET io = 't', shu = 30 WHERE id = 108");
    for (const std::string& s : c.setup) exec(s);
    auto w = open_window();
    w->tab_1->selecttab(3);
    forms::datawindow* list = w->current_list();
    ASSERT_EQ(list, w->dw[2]);
    ASSERT_EQ(list->row_count(), c.rows);
    std::string numbers;
    long count = 0;
    forms::testing::when_opened sms("w_sms_main_new", [&](forms::window& x) {
      numbers = is_电话号码;
      count = is_shoujicount;
      forms::close(&x);
    });
    message_script boxes;
    forms::testing::click(*w->cb_3);
    forms::testing::pump();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(count, c.count);
    // Duplicates are dropped from the text handed over only; the list on the screen must not lose
    // rows.
    EXPECT_EQ(list->row_count(), c.rows);
    forms::close(w);
  }
}

TEST_F(Reminders, TheTrainingLinkOpensTheSettingOrTheSitesPage) {
  struct link_case {
    const char* ini;
    std::vector<std::string> browsed;
    std::vector<std::string> boxes;
  };
  // A training address wins over the site; otherwise the service page is appended to the site,
  // with no doubled slash when the site ends in one. With an empty site the support text appears
  // in a box instead.
  const link_case cases[] = {
      {"[web]\nsite = https://vendor.example/\n", {"https://vendor.example/service.asp?keyno=119"}, {}},
      {"[web]\nsite = https://vendor.example\ntraining = https://videos.example/train\n",
       {"https://videos.example/train"}, {}},
      {"[web]\nsite =\n", {}, {"睿岱川汽车美容管理系统V8.0|如需帮助，请与为您安装本系统的服务商联系。"}},
      {"[web]\ntraining = file:///etc/passwd\n", {}, {}},  // only web addresses are opened
  };
  for (const link_case& c : cases) {
    SCOPED_TRACE(c.ini);
    // Removes what the previous case logged, so that only this click's addresses are compared.
    std::filesystem::remove(frame_test::browser_log());
    frame_test::write_settings(std::string(c.ini) + "[text]\nsupport_contact = 如需帮助，请与为您安装本系统的服务商联系。\n");
    auto w = open_window();
    message_script boxes;
    forms::testing::click(*w->shl_1);
    // When no address is expected there is nothing to wait for but the time limit, so a shorter
    // one is used.
    EXPECT_EQ(frame_test::browsed(c.browsed.size(), c.browsed.empty() ? 300 : 5000), c.browsed);
    EXPECT_EQ(boxes.summary(), c.boxes);
    forms::close(w);
  }
}

TEST_F(Reminders, TheMainFramesReminderNameOpensTheSameWindow) {
  auto w = forms::open<w_xxtx>();
  forms::testing::pump();
  ASSERT_TRUE(w.valid());
  EXPECT_EQ(w->title(), "个人提醒");
  EXPECT_EQ(w->tab_1->page_count(), 6);
  EXPECT_EQ(w->tab_1->page(6)->text(), "库存预警");
  EXPECT_EQ(w->cb_3->text(), "短信发送");
  EXPECT_NE(w->windowtype(), forms::window_type::response);  // the frames do not wait for it
}

}  // namespace
