// Scripts and the database: the error box of a failed step, and what the runtime does with a unit of
// work that an event leaves open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace {

using forms::sqlca;
using forms::testing::database_test;

class database_events : public database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so it has to be
    // looked at here before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(db().connect(sqlca()), 0) << sqlca().sqlerrtext();
    ASSERT_EQ(sqlca().execute_script("CREATE TABLE part (code varchar(20) PRIMARY KEY, qty integer)"), 0)
        << sqlca().sqlerrtext();
  }
  void TearDown() override {
    // The windows go first, while the database fixture is still in place, so that a close script
    // never runs after its teardown.
    forms::testing::close_all_windows();
    database_test::TearDown();
  }
  long long count() {
    // Starts at -1, so a failed select cannot be taken for an empty table.
    long long n = -1;
    EXPECT_EQ(sqlca().select_into("SELECT count(*) FROM part", {n}), 0) << sqlca().sqlerrtext();
    return n;
  }
};

// Row A is committed before the unit of work begins; B and the duplicate A belong to the unit.
// After the rollback one row is left, which shows that B went as well.
TEST_P(database_events, a_failed_save_shows_the_error_box_with_the_database_text) {
  ASSERT_EQ(sqlca().execute("INSERT INTO part (code) VALUES ('A') commit"), 0) << sqlca().sqlerrtext();
  forms::testing::message_script boxes;
  std::string driver_text;
  {
    forms::unit_of_work u;
    ASSERT_EQ(sqlca().execute("INSERT INTO part (code) VALUES ('B')"), 0);
    ASSERT_EQ(sqlca().execute("INSERT INTO part (code) VALUES ('A')"), -1) << "a duplicate key";
    // Kept before the rollback. The box opened after it must still show this text, so the rollback
    // may not overwrite the error of the failed insert.
    driver_text = sqlca().sqlerrtext();
    u.rollback();
    forms::sqlerror_box();
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "错误");
  EXPECT_FALSE(driver_text.empty());
  EXPECT_EQ(boxes.shown()[0].text, driver_text);
  EXPECT_EQ(boxes.shown()[0].box_icon, forms::icon::stop);
  EXPECT_EQ(boxes.shown()[0].box_buttons, forms::buttons::ok);
  EXPECT_EQ(count(), 1);
}


// Writes without committing, so each call starts a unit of work or joins the one already open. The
// cases below differ in who ends that unit.
int insert(const char* code) { return sqlca().execute("INSERT INTO part (code) VALUES (:c)", {{"c", code}}); }

// A window whose button and user events write as each case says.
class w_saver : public forms::window {
  FORMS_CLASS(w_saver, forms::window)
 public:
  forms::commandbutton* cb_1;
  w_saver() {
    set_title("保存");
    resize(2000, 1000);
    cb_1 = add<forms::commandbutton>("cb_1", 100, 100, 400, 92);
    cb_1->set_text("保存(&S)");
  }
  FORMS_EVENT(void, ue_commit_own) {
    EXPECT_EQ(insert("N"), 0);
    EXPECT_EQ(sqlca().commit(), 0);
  }
  // Leaves its write pending on purpose. Triggered, it runs inside the caller's event, which may
  // still commit; posted, it is an event of its own and is rolled back at its end.
  FORMS_EVENT(void, ue_write) { EXPECT_EQ(insert("W"), 0) << sqlca().sqlerrtext(); }
  FORMS_EVENT(void, ue_commit) { EXPECT_EQ(sqlca().commit(), 0) << sqlca().sqlerrtext(); }
};
FORMS_REGISTER(w_saver, window);

// A response window opened from the saver's button.
class w_saver_pick : public forms::window {
  FORMS_CLASS(w_saver_pick, forms::window)
 public:
  forms::commandbutton* cb_ok;
  w_saver_pick() {
    set_windowtype(forms::window_type::response);
    set_title("选择");
    resize(1200, 800);
    cb_ok = add<forms::commandbutton>("cb_ok", 100, 100, 320, 92);
    cb_ok->set_text("确定");
  }
};
FORMS_REGISTER(w_saver_pick, window);

// The rule under test: an event may not end with a unit of work that it began itself. What is
// still open is rolled back and reported under the event's name. A unit that was open before a
// nested event started belongs to the outer event and is left alone.
TEST_P(database_events, an_event_that_leaves_its_unit_of_work_open_has_it_rolled_back_and_reported) {
  struct case_ {
    const char* name;
    std::function<void(w_saver&)> clicked;        // the button's script
    std::function<void(w_saver_pick&)> picked;    // the response window's button, when it opens one
    long long rows;                               // rows stored afterwards
    std::vector<std::string> reports;             // the events named in the reports
    bool runtime_error;
  };
  const std::string button = "w_saver.cb_1.clicked";
  const case_ cases[] = {
      {"a runtime error after the first write",
       [](w_saver&) {
         ASSERT_EQ(insert("A"), 0);
         // Leaves the script at once, so the insert above never reaches a commit.
         forms::throw_null_object("空对象引用");
       },
       nullptr, 0, {button}, true},
      {"a return without commit", [](w_saver&) { ASSERT_EQ(insert("A"), 0); }, nullptr, 0, {button}, false},
      {"a commit at the end", [](w_saver&) {
         ASSERT_EQ(insert("A"), 0);
         ASSERT_EQ(sqlca().commit(), 0);
       },
       nullptr, 1, {}, false},
      {"a nested event that commits its own unit",
       [](w_saver& w) { EXPECT_EQ(w.trigger_event("ue_commit_own").as_long(), 0); }, nullptr, 1, {}, false},
      {"a nested event that leaves its writes to the caller's commit",
       [](w_saver& w) {
         w.trigger_event("ue_write");
         EXPECT_TRUE(sqlca().in_unit_of_work()) << "nothing is rolled back inside the event";
         ASSERT_EQ(sqlca().commit(), 0);
       },
       nullptr, 1, {}, false},
      {"a response window's event leaves the opener's unit alone",
       [](w_saver&) {
         ASSERT_EQ(insert("A"), 0);
         forms::open<w_saver_pick>();
         EXPECT_TRUE(sqlca().in_unit_of_work());
         ASSERT_EQ(sqlca().commit(), 0);
       },
       [](w_saver_pick& p) {
         ASSERT_EQ(insert("B"), 0);  // joins the opener's unit of work
         forms::close(&p);
       },
       2, {}, false},
      {"a response window's event that leaves a unit of its own open",
       [](w_saver&) {
         // Nothing is pending when the response window opens, so the unit begins in that window's
         // button event and ends with it.
         forms::open<w_saver_pick>();
         EXPECT_FALSE(sqlca().in_unit_of_work()) << "rolled back when that event ended, before the open returned";
       },
       [](w_saver_pick& p) {
         ASSERT_EQ(insert("B"), 0);
         forms::close(&p);
       },
       0, {"w_saver_pick.cb_ok.clicked"}, false},
      {"a posted event", [](w_saver& w) { w.post_event("ue_write"); }, nullptr, 0, {"w_saver.ue_write"}, false},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(sqlca().execute("DELETE FROM part commit"), 0) << sqlca().sqlerrtext();
    auto w = forms::open<w_saver>();
    ASSERT_TRUE(w);
    // The script refers to the case and the window of this round; the windows are closed at the
    // end of the round, before the next case begins.
    w->cb_1->script("clicked", [&c, w] { c.clicked(*w); });
    // Made only for cases that open the response window, and kept outside the if so that it is
    // still alive when the click below opens it.
    std::unique_ptr<forms::testing::when_opened> picker;
    if (c.picked) {
      picker = std::make_unique<forms::testing::when_opened>("w_saver_pick", [&c](forms::window& p) {
        auto& pick = static_cast<w_saver_pick&>(p);
        pick.cb_ok->script("clicked", [&c, &pick] { c.picked(pick); });
        forms::testing::click(*pick.cb_ok);
      });
    }
    // Both recorders are new in each round, so they hold the boxes and reports of this case alone.
    forms::testing::message_script boxes;
    forms::testing::expected_unit_reports reported;
    forms::testing::click(*w->cb_1);
    // Runs the posted calls; in the last case the write happens here and not during the click.
    forms::testing::pump();
    ASSERT_EQ(reported.reports().size(), c.reports.size());
    for (std::size_t i = 0; i < c.reports.size(); ++i) {
      EXPECT_NE(reported.reports()[i].find("事件 " + c.reports[i] + " 结束时"), std::string::npos)
          << reported.reports()[i];
    }
    // Each report is the runtime's error box; a runtime error's box tells the rollback after it.
    ASSERT_EQ(boxes.shown().size(), c.reports.size());
    for (const auto& b : boxes.shown()) EXPECT_EQ(b.title, "系统错误");
    if (!c.reports.empty()) {
      const std::string& text = boxes.shown().back().text;
      const std::string& unit = reported.reports().back();
      // Guards the subtraction below, which is unsigned and would wrap round if the box text were
      // shorter than the report.
      ASSERT_GE(text.size(), unit.size());
      EXPECT_EQ(text.substr(text.size() - unit.size()), unit);
      EXPECT_EQ(text.find("运行错误："), c.runtime_error ? 0 : std::string::npos) << text;
    }
    EXPECT_FALSE(sqlca().in_unit_of_work()) << "nothing stays pending past the event";
    // Counted before the second connection writes, so its row Z cannot disturb the number.
    EXPECT_EQ(count(), c.rows);
    // Another workstation is not locked out.
    forms::transaction other;
    ASSERT_EQ(db().connect(other), 0) << other.sqlerrtext();
    EXPECT_EQ(other.execute("INSERT INTO part (code) VALUES ('Z') commit"), 0) << other.sqlerrtext();
    EXPECT_EQ(other.execute("DELETE FROM part WHERE code = 'Z' commit"), 0) << other.sqlerrtext();
    forms::testing::close_all_windows();
  }
}

// Without scripted answers: the real box runs its own loop, where timers and posted calls go on.
TEST_P(database_events, the_failed_events_unit_is_rolled_back_before_its_error_box_is_up) {
  struct case_ {
    const char* name;
    bool by_window_timer;  // else the failed event posted the commit before it failed
  };
  const case_ cases[] = {{"a call posted by the failed event commits", false},
                         {"the window's timer commits", true}};
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(sqlca().execute("DELETE FROM part commit"), 0) << sqlca().sqlerrtext();
    auto w = forms::open<w_saver>();
    ASSERT_TRUE(w);
    int commits = 0;
    w->script("ue_commit", [&commits] {
      ++commits;
      EXPECT_EQ(sqlca().commit(), 0) << sqlca().sqlerrtext();
    });
    w->script("timer", [w] {
      // Stops the timer before the commit, so it fires once and the commits count to 1.
      w->timer(0);
      w->trigger_event("ue_commit");
    });
    w->cb_1->script("clicked", [&c, w] {
      ASSERT_EQ(insert("A"), 0);
      // Both ways are set up before the failure, since nothing after the throw runs. The commit
      // itself then comes from the box's loop.
      if (c.by_window_timer) {
        w->timer(0.01);
      } else {
        w->post_event("ue_commit");
      }
      forms::throw_null_object("空对象引用");
    });
    struct seen {
      // The starting values are the failing ones, so a watcher that never got to look cannot pass.
      // -2 is neither the 0 of a good statement nor the -1 of a failed one.
      bool box = false, pending = true;
      int other_insert = -2;
      std::string text;
    } up;
    // Looks every 10 ms until the box is up and the commit has run, then notes what it sees and
    // closes the box. It is a std::function so that it can pass itself to the next timer.
    std::function<void()> watch = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || commits == 0) {
        QTimer::singleShot(10, watch);  // the box and the commit inside its loop come first
        return;
      }
      up.box = true;
      up.text = box->text().toStdString();
      up.pending = sqlca().in_unit_of_work();
      forms::transaction other;  // another workstation saves while the box is up
      if (db().connect(other) == 0) up.other_insert = other.execute("INSERT INTO part (code) VALUES ('Z') commit");
      box->accept();
    };
    // Started before the click, because the click does not return until the box has been answered,
    // and it is the watcher that answers it.
    QTimer::singleShot(10, watch);
    forms::testing::expected_unit_reports reported;
    forms::testing::click(*w->cb_1);
    forms::testing::pump();
    EXPECT_TRUE(up.box);
    EXPECT_EQ(commits, 1);
    EXPECT_FALSE(up.pending) << "rolled back before the box";
    EXPECT_EQ(up.other_insert, 0) << "no lock of ours is held while the box is up";
    EXPECT_EQ(up.text.find("运行错误：空对象引用"), 0u) << up.text;
    EXPECT_NE(up.text.find("事件 w_saver.cb_1.clicked 结束时"), std::string::npos) << "one box with both texts";
    ASSERT_EQ(reported.reports().size(), 1u);
    long long a = -1;
    ASSERT_EQ(sqlca().select_into("SELECT count(*) FROM part WHERE code = 'A'", {a}), 0) << sqlca().sqlerrtext();
    EXPECT_EQ(a, 0) << "the commit inside the box's loop found the write undone";
    EXPECT_EQ(count(), 1) << "only the other workstation's row";
    forms::testing::close_all_windows();
  }
}

class app_closing : public forms::application {
  FORMS_CLASS(app_closing, forms::application)
 public:
  // Starts as true, so the test also fails if the close event never runs.
  bool pending_at_close = true;
  void on_close() override { pending_at_close = sqlca().in_unit_of_work(); }
  void on_destroy() override {}  // sqlca stays connected for the test
};

// The insert comes from the test body, so there is no event whose end could roll it back. The
// application opens no window and goes straight to its end, where the open unit is found. The
// report therefore speaks of the end of the program and names no event.
TEST_P(database_events, a_unit_of_work_left_open_outside_any_event_is_rolled_back_before_the_close) {
  ASSERT_EQ(insert("A"), 0);  // by no event at all
  forms::testing::message_script boxes;
  forms::testing::expected_unit_reports reported;
  app_closing app;
  EXPECT_EQ(forms::run_application(app), 0);
  ASSERT_EQ(reported.reports().size(), 1u);
  EXPECT_EQ(reported.reports()[0], "程序结束时数据库操作既未提交也未回滚，已全部回滚。");
  EXPECT_FALSE(app.pending_at_close) << "rolled back before the application's close runs";
  EXPECT_EQ(count(), 0);
}

FORMS_DATABASE_TEST_SUITE(database_events);

}  // namespace
