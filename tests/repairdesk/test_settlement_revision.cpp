// Every unit of work that writes an order, on SQLite and PostgreSQL, from a window whose copy is as
// stored and from one another workstation has moved on: the first goes through and the window
// follows the order's change counter; the second writes nothing, says "该单据已被其他用户修改，请
// 重新查询后再操作!" and keeps what the window holds. A failure at the counter's statement (the
// database refuses it) and at the COMMIT writes nothing either.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "baselib/w_car_cw_ysjsd_customer_vip_public.h"
#include "baselib/w_pick_list.h"
#include "baselib/w_repair_check_jsd_fukuan.h"
#include "baselib/w_wtd_repair_wxll_main_kx.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "tests/repairdesk/settlement_save_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using settlement_test::failure_text;
using settlement_test::form;

// Written as title, bar, text, the form in which message_script's summary() gives a box.
const std::string changed_box = "提示|该单据已被其他用户修改，请重新查询后再操作!";

// What disturbs a unit of work: nothing; a change of the counter made behind the window's back; a
// trigger that refuses the counter's update; a failing COMMIT.
enum class inject { nothing, moved_on, counter, commit };

const char* name_of(inject i) {
  switch (i) {
    case inject::nothing: return "as loaded";
    case inject::moved_on: return "moved on";
    case inject::counter: return "counter refused";
    case inject::commit: return "commit failed";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new enumerator lacks a name.
  return "";
}

class SettlementRevision : public settlement_test::save_case {
 protected:
  // The trigger goes before the fixture's own teardown, also when a test ended before run()
  // removed it. The drop says "if exists", so a second removal does no harm.
  void TearDown() override {
    refuse_counter(false);
    save_case::TearDown();
  }
  // What the database holds of the order, besides its counter.
  static std::string state(const std::string& n) {
    const std::string o = "'" + n + "'";
    // Counts the order's rows in one table; the key column is a parameter because hykckxfmx refers
    // to the order by cz_id, not yw_code.
    auto c = [&](const std::string& table, const char* key = "yw_code") {
      return std::to_string(count("select count(*) from " + table + " where " + key + " = " + o));
    };
    // Each nullable column is coalesced: one null would turn the whole concatenation null, and the
    // order would read as "<no order>". The counter stays out of the text because the moved_on
    // case raises it and still expects the same state before and after. An order without ledger
    // rows ends in "ledger 0/-", since the sum over no rows is null.
    return text("select coalesce(cast(sh as varchar(4)), '-') || '/' || coalesce(djzt, '-') || '/' || "
                "coalesce(jsfs, '-') || '/' || coalesce(lxr, '-') || '/' || coalesce(khcode, '-') || '/' || "
                "coalesce(hykh, '-') || '/' || coalesce(cast(ysje as varchar(20)), '-') from VN_qxqp_wtd_repair_main "
                "where yw_code = " + o)
               .value_or("<no order>") +
           " lines " + c("VN_qxqp_wtd_repair_xiangmu") + "/" + c("vn_qxqp_car_repair_part") + "/" +
           c("VN_qxqp_wtd_repair_otherfree") + " remarks " +
           text("select coalesce(min(nr2), '-') from VN_qxqp_wtd_beizhu where yw_code = " + o).value_or("-") +
           " uses " + c("hykckxfmx", "cz_id") + " issued " + c("VN_qxqp_repair_lingliao_detail") + " ledger " +
           c("VN_qxqp_repair_jiesuan_main") + "/" +
           text("select cast(sum(bcsk) as varchar(20)) from VN_qxqp_repair_jiesuan_main where yw_code = " + o)
               .value_or("-");
  }
  static long long stored_revision(const std::string& n) {
    // max() over no rows gives a null, so a deleted order reads as -1, below any counter a window
    // has loaded.
    return count("select coalesce(max(revision), -1) from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'");
  }
  static long long window_revision(form& f) { return f.dw_1->get_item(1, "revision").get_long().value_or(-1); }

  // The database refuses every change of the counter (a trigger): the counter's statement fails.
  void refuse_counter(bool on) {
    forms::transaction& t = sqlca();
    std::vector<std::string> sql;
    if (is_postgresql()) {
      // PostgreSQL needs a function behind the trigger. It stays when the trigger is dropped,
      // hence "create or replace" for the next time. On both engines "update of revision" fires
      // only for an UPDATE that sets that column, so the unit's other statements still run and
      // have to be rolled back.
      sql = on ? std::vector<std::string>{"create or replace function refuse_revision() returns trigger "
                                          "language plpgsql as $$ begin raise exception 'counter refused'; end $$",
                                          "create trigger refuse_revision before update of revision on "
                                          "VN_qxqp_wtd_repair_main for each row execute function refuse_revision()"}
               : std::vector<std::string>{"drop trigger if exists refuse_revision on VN_qxqp_wtd_repair_main"};
    } else {
      sql = on ? std::vector<std::string>{"create trigger refuse_revision before update of revision on "
                                          "VN_qxqp_wtd_repair_main begin select raise(abort, 'counter refused'); end"}
               : std::vector<std::string>{"drop trigger if exists refuse_revision"};
    }
    for (const std::string& s : sql) ASSERT_EQ(t.execute(s), 0) << s << ": " << t.sqlerrtext();
    // Committed so that the unit's rollback can't take the trigger away with it. This also commits
    // whatever is open on sqlca, so a unit must call arm() before its first write.
    ASSERT_EQ(t.commit(), 0);
  }

  // One unit of work of the form: `prepare` brings the test's form to the order it writes (its
  // number); `act` runs it, calling `arm` right before the unit's own writes (inside the window
  // that stores them).
  struct unit {
    const char* what;
    std::function<std::string(form&)> prepare;
    // An act that never calls arm() would run the counter and commit cases undisturbed, and their
    // checks would fail.
    std::function<void(form&, const std::function<void()>& arm)> act;
    // What the window still holds after a refused unit (its edits); empty: nothing to check.
    std::function<void(form&)> kept;
  };

  // Runs one unit under one disturbance in a fresh form: prepare the order, note its state and
  // counter, disturb, act, then compare database, window and boxes with what that disturbance
  // allows.
  void run(const unit& u, inject how) {
    SCOPED_TRACE(std::string(u.what) + ", " + name_of(how));
    forms::testing::close_all_windows();
    form& f = open_form();
    const std::string n = u.prepare(f);
    ASSERT_FALSE(n.empty());
    // Precondition of all four cases: a window already behind the database would be refused even
    // with nothing injected.
    ASSERT_EQ(window_revision(f), stored_revision(n)) << "the window holds the counter it stored";
    const std::string before = state(n);
    const long long loaded = window_revision(f);
    // Done after prepare and past the form, so the window keeps its old number: loaded at 3, the
    // database now holds 4 and the window still 3.
    if (how == inject::moved_on)
      exec("update VN_qxqp_wtd_repair_main set revision = revision + 1 where yw_code = '" + n + "'");
    message_script boxes;  // every box takes its default
    u.act(f, [&] {
      if (how == inject::counter) refuse_counter(true);
      // Set this late so that the failure meets the unit's own COMMIT and not one made while its
      // order was prepared.
      if (how == inject::commit) sqlca().fail_next_commit(failure_text);
    });
    // Removed before the checks and before pump(), so that neither posted events nor the next run
    // meet the trigger.
    refuse_counter(false);
    forms::testing::pump();
    const auto& shown = boxes.summary();
    // Searched for among all boxes, because a unit may also show questions of its own.
    const bool said_changed = std::find(shown.begin(), shown.end(), changed_box) != shown.end();
    EXPECT_FALSE(sqlca().in_unit_of_work());
    switch (how) {
      case inject::nothing:
        EXPECT_NE(state(n), before) << "the unit went through";
        EXPECT_FALSE(said_changed);
        // One higher at least (the posting saves twice around its receipt), or the order is gone.
        EXPECT_TRUE(stored_revision(n) > loaded || state(n).starts_with("<no order>")) << stored_revision(n);
        // A unit may close the form, empty it or leave it on another order; the counters are
        // comparable only while it still shows order n. The tests run in this order so that no row
        // is read from a closed or empty window.
        if (f.is_open() && f.dw_1->row_count() > 0 && f.dw_1->get_item_string(1, "yw_code") == n) {
          EXPECT_EQ(window_revision(f), stored_revision(n)) << "the window follows its own unit";
        }
        break;
      case inject::moved_on:
        EXPECT_TRUE(said_changed) << testing::PrintToString(shown);
        EXPECT_EQ(state(n), before) << "nothing was written";
        // Exactly one higher: the simulated change alone. With 3 loaded, a 5 here would mean that
        // the refused unit had raised the counter too.
        EXPECT_EQ(stored_revision(n), loaded + 1);
        // The window must keep its old counter; taking over the new one would make its outdated
        // copy pass as current at the next save.
        EXPECT_EQ(window_revision(f), loaded);
        if (u.kept) u.kept(f);
        break;
      case inject::counter:
      case inject::commit:
        EXPECT_FALSE(said_changed);
        EXPECT_FALSE(shown.empty()) << "the failure was reported";
        EXPECT_EQ(state(n), before) << "nothing was written";
        // The rollback has to reach the window as well: a counter already raised there would no
        // longer match the stored one, and the next save would be refused.
        EXPECT_EQ(window_revision(f), stored_revision(n));
        if (u.kept) u.kept(f);
        break;
    }
    // Keeps an injected failure that the unit did not use up from hitting the next run.
    disarm();
  }

  static void check_part(w_pick_list& w, const std::string& code) {
    const long r = w.dw_1->engine().find_value("pjbm", value(code), 1, w.dw_1->row_count());
    // Rows count from 1, so a hit is above 0. A failed ASSERT leaves only this helper; the caller
    // goes on, and the loop in the test body stops after that run.
    ASSERT_GT(r, 0);
    w.of_check(r, true);
    w.dw_1->set_item(r, "sl", value(forms::decimal(1)));
  }
};

// Nine units under four disturbances give 36 runs on each database.
TEST_P(SettlementRevision, EveryUnitWritesOnlyTheOrderAsTheWindowReadIt) {
  const auto stored_order = [](form& f) { return saved_order(f); };
  const auto approved = [](form& f) { return approved_order(f); };
  const unit units[] = {
      {"save", stored_order,
       [](form& f, const std::function<void()>& arm) {
         f.dw_1->set_item(1, "lxr", value("赵六"));
         arm();
         // With 0 the save doesn't ask about the approval, so the boxes seen come from the save
         // itself.
         f.trigger_event("ue_save", {value::integer(0)});
       },
       [](form& f) { EXPECT_EQ(f.dw_1->get_item_string(1, "lxr"), "赵六"); }},
      {"save of a remark only", stored_order,
       [](form& f, const std::function<void()>& arm) {
         // The header gets no edit here, yet the order's counter must guard the remark as well;
         // state() includes nr2, so a stored remark shows as a change.
         f.dw_6->set_item(1, "nr2", value("已联系客户"));
         arm();
         f.trigger_event("ue_save", {value::integer(0)});
       },
       [](form& f) { EXPECT_EQ(f.dw_6->get_item_string(1, "nr2"), "已联系客户"); }},
      {"approval", stored_order,
       [](form& f, const std::function<void()>& arm) {
         arm();
         f.trigger_event("ue_sh");
       },
       [](form& f) { EXPECT_EQ(f.dw_1->get_item(1, "sh").get_long().value_or(0), 0); }},
      {"reversal", approved,
       [](form& f, const std::function<void()>& arm) {
         arm();
         f.trigger_event("ue_fsh");
       },
       [](form& f) { EXPECT_EQ(f.dw_1->get_item(1, "sh").get_long().value_or(0), 1); }},
      {"receipt", approved,
       [](form& f, const std::function<void()>& arm) {
         // Registered before the event that opens the window. arm() waits until the handler runs,
         // so what the form does before opening it is not hit.
         when_opened receipt("w_car_cw_ysjsd_customer_vip_public", [&](forms::window& win) {
           auto& w = static_cast<w_car_cw_ysjsd_customer_vip_public&>(win);
           w.sle_je->set_text("10");
           arm();
           w.of_receive();
           forms::close(&w);
         });
         f.trigger_event("ue_shoukuan");
       },
       {}},
      {"posting", approved,
       [](form& f, const std::function<void()>& arm) {
         when_opened payment("w_repair_check_jsd_fukuan", [&](forms::window& win) {
           auto& w = static_cast<w_repair_check_jsd_fukuan&>(win);
           arm();
           w.cb_1->trigger_event("clicked");
           forms::testing::pump();
           // A click that went through may have closed the window already, so cb_4 is pressed only
           // if it is still open.
           if (w.is_open()) w.cb_4->trigger_event("clicked");
         });
         f.trigger_event("ue_fukuan");
       },
       {}},
      {"requisition", stored_order,
       [](form& f, const std::function<void()>& arm) {
         when_opened pick("w_wtd_repair_wxll_main_kx", [&](forms::window& win) {
           auto& w = static_cast<w_wtd_repair_wxll_main_kx&>(win);
           check_part(w, "P0001");
           arm();
           w.of_ok();
           forms::testing::pump();
           // A refused requisition can leave the pick list open; cancelling it lets the form's
           // event return.
           if (w.is_open()) w.of_cancel();
         });
         f.cb_8->trigger_event("clicked");
       },
       {}},
      {"card booking", stored_order,
       [](form& f, const std::function<void()>& arm) {
         f.ddlb_1->set_text("HY0001&张三");
         when_opened pick("w_hygl_hyxx", [&](forms::window& win) {
           auto& p = static_cast<w_pick_list&>(win);
           // Looked up by xmbh, since this list holds items and not parts; check_part() searches
           // pjbm and doesn't fit.
           const long r = p.dw_1->engine().find_value("xmbh", value("X001"), 1, p.dw_1->row_count());
           ASSERT_GT(r, 0);
           p.of_check(r, true);
           arm();
           p.of_ok();
         });
         f.cb_11->trigger_event("clicked");
       },
       [](form& f) { EXPECT_GT(f.dw_8->modified_count(), 0) << "the card's use waits in the grid"; }},
      {"deletion", stored_order,
       [](form& f, const std::function<void()>& arm) {
         arm();
         f.trigger_event("ue_deletedw1");
       },
       [](form& f) { EXPECT_EQ(f.dw_1->row_count(), 1); }},
  };
  for (const unit& u : units)
    for (inject how : {inject::nothing, inject::moved_on, inject::counter, inject::commit}) {
      run(u, how);
      // A fatal failure inside run() returns only from run(), so it is checked here to keep later
      // combinations from starting on a broken state.
      if (HasFatalFailure()) return;
    }
}

FORMS_DATABASE_TEST_SUITE(SettlementRevision);

}  // namespace
