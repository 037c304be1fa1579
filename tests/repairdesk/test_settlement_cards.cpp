// Member cards on the settlement form: the card list, the card search, and the services of a card
// booked on the order as free service lines and card-use rows, committed at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "baselib/w_pick_list.h"
#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "tests/repairdesk/settlement_lines_fixture.h"

namespace settlement_lines {
namespace {

using forms::decimal;
using forms::testing::message_script;
using forms::testing::when_opened;
using forms::value;

class Cards : public lines_case {
 protected:
  // The card-service picker answers with the services checked in this order (none: 取消); `meanwhile`
  // runs while it is open, after the checks.
  std::unique_ptr<when_opened> pick_services(std::vector<std::string> codes, std::function<void()> meanwhile = {}) {
    return std::make_unique<when_opened>("w_hygl_hyxx", [codes, meanwhile](forms::window& win) {
      auto& p = static_cast<w_pick_list&>(win);
      for (const std::string& c : codes) {
        const long r = p.dw_1->engine().find_value("xmbh", value(c), 1, p.dw_1->row_count());
        ASSERT_GT(r, 0) << c;
        p.of_check(r, true);
      }
      if (meanwhile) meanwhile();
      if (codes.empty()) p.of_cancel();
      else p.of_ok();
    });
  }
  std::vector<std::string> box_entries() {
    std::vector<std::string> v;
    for (int i = 1; i <= w->ddlb_1->totalitems(); ++i) v.push_back(w->ddlb_1->text(i));
    return v;
  }
  static long long uses() { return count("select count(*) from hykckxfmx"); }
};

TEST_P(Cards, TheListOffersTheCardsInUseOnceFilled) {
  const std::vector<std::string> demo = box_entries();
  EXPECT_TRUE(std::is_sorted(demo.begin(), demo.end()));
  EXPECT_NE(std::find(demo.begin(), demo.end(), "HY0001&张三"), demo.end());
  EXPECT_EQ(std::find(demo.begin(), demo.end(), "HY0002&李四"), demo.end());  // no longer in use
  exec("insert into hykb (hykb_kh, hykb_zt, cz) values ('HY0000', 1, '王五')");
  exec("insert into hykb (hykb_kh, hykb_zt, cz) values ('HY0003', 1, 'O''Brien')");
  exec("insert into hykb (hykb_kh, hykb_zt, cz) values ('', 1, '无号')");
  exec("insert into hykb (hykb_kh, hykb_zt, cz) values ('HY0004', 2, '停用')");
  // Filled once, when the form creates its controls.
  EXPECT_EQ(box_entries(), demo);
  forms::testing::close_all_windows();
  w = &open_form();
  std::vector<std::string> want = demo;
  want.push_back("HY0000&王五");
  want.push_back("HY0003&O'Brien");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(box_entries(), want);
  // Choosing an entry changes nothing in the order.
  const std::optional<std::string> plate = w->dw_1->get_item_string(1, "cp");
  w->ddlb_1->selectitem(2);
  w->ddlb_1->trigger_event("modified");
  EXPECT_EQ(w->dw_1->get_item_string(1, "cp"), plate);
  EXPECT_EQ(w->dw_2->row_count(), 1);
}

TEST_P(Cards, TheSearchPutsTheFoundCardsEntryInTheBox) {
  auto search = [&](std::optional<std::string> card, std::function<void()> meanwhile = {}) {
    when_opened find("w_hykh_find", [&](forms::window& win) {
      auto& p = static_cast<w_pick_list&>(win);
      if (meanwhile) meanwhile();
      if (!card) return p.of_cancel();
      const long r = p.dw_1->engine().find_value("hykb_kh", value(*card), 1, p.dw_1->row_count());
      ASSERT_GT(r, 0);
      p.dw_1->scroll_to_row(r);
      p.of_ok();
    });
    w->ddlb_1->trigger_event("rbuttondown", {value(0), value(10), value(10)});
    EXPECT_EQ(find.runs(), 1);
    return w->ddlb_1->text();
  };
  EXPECT_EQ(search("HY0001"), "HY0001&张三");
  // Whatever state the card is in by then.
  EXPECT_EQ(search("HY0001", [] { exec("update hykb set hykb_zt = 0 where hykb_kh = 'HY0001'"); }), "HY0001&张三");
  // Nothing found (the search closed without a card): the box is emptied.
  EXPECT_EQ(search(std::nullopt), "");
  // The search does not book anything.
  EXPECT_EQ(uses(), 0);
  EXPECT_EQ(w->dw_2->row_count(), 1);
}

TEST_P(Cards, ServicesAreBookedAsFreeLinesAndCommittedUses) {
  // The header showed another car and customer.
  w->dw_1->set_item(1, "cp", value("川B99999"));
  w->dw_1->set_item(1, "cz", value("李四"));
  w->dw_1->set_item(1, "khcode", value("KH-OTHER"));
  w->ddlb_1->set_text("HY0001&张三");
  auto picker = pick_services({"X002", "X001"});
  w->cb_11->trigger_event("clicked");
  EXPECT_EQ(picker->runs(), 1);
  // Two lines on top, the second chosen first; the blank line of the new order below them.
  ASSERT_EQ(w->dw_2->row_count(), 3);
  EXPECT_EQ(str(*w->dw_2, 1, "xlxm"), "精致洗车");
  EXPECT_EQ(str(*w->dw_2, 2, "xlxm"), "全车打蜡");
  for (long r = 1; r <= 2; ++r) {
    EXPECT_EQ(str(*w->dw_2, r, "wxgz"), "美容");
    EXPECT_EQ(dec(*w->dw_2, r, "xlf"), "0");
    EXPECT_EQ(dec(*w->dw_2, r, "zk"), "1");
    EXPECT_EQ(dec(*w->dw_2, r, "ssje"), "0");
  }
  // The header from the card, overwriting what it held.
  const std::pair<const char*, const char*> header[] = {
      {"cp", "川A12345"}, {"cx", "大众朗逸"},     {"cz", "张三"}, {"khdz", "成都市武侯区一路1号"},
      {"czdh", "13800000001"}, {"hykh", "HY0001"}, {"khcode", "KH-250101-0001-0001"}};
  for (const auto& [col, v] : header) EXPECT_EQ(str(*w->dw_1, 1, col), v) << col;
  // The card uses in the order chosen, already stored for good: a ROLLBACK does not take them.
  forms::sqlca().rollback();
  ASSERT_EQ(uses(), 2);
  EXPECT_EQ(text("select xmbh from hykckxfmx where id = (select min(id) from hykckxfmx)"), "X002");
  EXPECT_EQ(count("select count(*) from hykckxfmx where hykb_kh = 'HY0001' and cz_id = '" + number +
                  "' and czy = '演示员' and cz_date = '2025-01-02'"),
            2);
  EXPECT_EQ(w->dw_8->modified_count(), 0);
  EXPECT_EQ(w->focused_control(), w->dw_2);
  // The card's factor now prices the next item chosen: 更换机油 50.00 at 0.90.
  EXPECT_EQ(w->istr_select.ld_zk, decimal::from_string("0.9"));
  ASSERT_EQ(edit(*w->dw_2, 3, "xlxm", "更换机油"), 1);
  EXPECT_EQ(dec(*w->dw_2, 3, "ssje"), "45");
  // The free lines change no total.
  w->ue_sum();
  EXPECT_EQ(dec(*w->dw_1, 1, "zje"), "45");
}

TEST_P(Cards, WhatBooksNothing) {
  struct c {
    const char* what;
    const char* box;
    bool header = true;
    bool approved = false;
    std::vector<std::string> codes;  // chosen in the picker (none: 取消)
    bool picker_opens = true;
    const char* while_open = nullptr;  // a statement run while the picker is open
  } cases[] = {
      {"an empty box", "", true, false, {}, false},
      {"a box without card number", "&张三", true, false, {}, false},
      {"no order on screen", "HY0001&张三", false, false, {"X001"}, false},
      {"an approved order keeps its customer", "HY0001&张三", true, true, {"X001"}, false},
      {"the picker closed without a choice", "HY0001&张三", true, false, {}, true},
      {"the card removed meanwhile", "HY0001&张三", true, false, {"X001"}, true, "delete from hykb where hykb_kh = 'HY0001'"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    forms::testing::close_all_windows();
    exec("delete from hykb where hykb_kh = 'HY0001'");
    exec("insert into hykb (hykb_kh, hykb_zt, cz, cp, cx, customer_id, zk) values ('HY0001', 1, '张三', '川A12345', "
         "'大众朗逸', 'KH-250101-0001-0001', 0.9)");
    w = &open_form();
    if (!k.header) w->dw_1->reset();
    if (k.approved) w->dw_1->set_item(1, "sh", value(1));
    w->ddlb_1->set_text(k.box);
    const std::string stmt = k.while_open ? k.while_open : "";
    auto picker = pick_services(k.codes, [stmt] {
      if (!stmt.empty()) exec(stmt);
    });
    message_script boxes;
    w->cb_11->trigger_event("clicked");
    EXPECT_EQ(picker->runs(), k.picker_opens ? 1 : 0);
    EXPECT_EQ(w->dw_2->row_count(), 1);
    EXPECT_EQ(w->dw_8->row_count(), 0);
    EXPECT_EQ(uses(), 0);
    if (k.header) {
      EXPECT_EQ(str(*w->dw_1, 1, "cp"), "川A");
      EXPECT_EQ(str(*w->dw_1, 1, "hykh"), "null");
    }
    EXPECT_TRUE(boxes.shown().empty());
  }
}

TEST_P(Cards, ACardNumberTypedByHandAndAServiceRemovedMeanwhile) {
  w->ddlb_1->set_text(" HY0001 ");
  auto picker = pick_services({"X001", "X002"}, [] { exec("delete from hykxmhz where hykb_kh = 'HY0001' and xmbh = 'X001'"); });
  w->cb_11->trigger_event("clicked");
  EXPECT_EQ(picker->runs(), 1);
  // The service the card no longer holds is skipped: no line and no use for it.
  ASSERT_EQ(w->dw_2->row_count(), 2);
  EXPECT_EQ(str(*w->dw_2, 1, "xlxm"), "全车打蜡");
  EXPECT_EQ(uses(), 1);
  EXPECT_EQ(text("select xmmc from hykckxfmx"), "全车打蜡");
  EXPECT_EQ(str(*w->dw_1, 1, "hykh"), "HY0001");
}

TEST_P(Cards, AFailureAtAnyStatementStoresAllUsesOrNone) {
  // Each statement from the picker's answer on fails in turn; the last round fails nothing.
  for (int n = 0;; ++n) {
    SCOPED_TRACE("statement " + std::to_string(n));
    ASSERT_LT(n, 20);
    forms::testing::close_all_windows();
    exec("delete from hykckxfmx");
    w = &open_form();
    w->ddlb_1->set_text("HY0001&张三");
    auto picker = pick_services({"X001", "X002"}, [n] { forms::sqlca().fail_next_statement("磁盘已满", n); });
    message_script boxes;
    w->cb_11->trigger_event("clicked");
    if (boxes.shown().empty()) {
      // Nothing shown: the failure must still be to come, else one went unreported.
      EXPECT_TRUE(forms::sqlca().statement_failure_pending());
      forms::sqlca().fail_next_statement("never", INT_MAX);
      EXPECT_EQ(uses(), 2);
      break;  // nothing failed: every statement is behind us
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    const auto& box = boxes.shown()[0];
    EXPECT_EQ(box.box_icon, forms::icon::stop);
    if (box.title == "正在存盘...") {
      // Storing the card uses failed: none is stored, and the rows stay for the next store.
      EXPECT_EQ(box.text, "存盘失败，请稍后再存!");
      EXPECT_EQ(uses(), 0);
      EXPECT_EQ(w->dw_8->modified_count(), 2);
      EXPECT_EQ(w->dw_2->row_count(), 3);
    } else if (box.title == "错误") {
      // The card or one of its services could not be read: the database's text; nothing stored.
      EXPECT_NE(box.text.find("磁盘已满"), std::string::npos);
      EXPECT_EQ(uses(), 0);
    } else {
      // The item list of the new lines could not be read: the runtime's DataWindow box; the
      // services are booked all the same.
      EXPECT_NE(box.text.find("数据库错误代码"), std::string::npos);
      EXPECT_EQ(uses(), 2);
    }
  }
}

TEST_P(Cards, AFailedCommitStoresNoUse) {
  w->ddlb_1->set_text("HY0001&张三");
  auto picker = pick_services({"X001"}, [] { forms::sqlca().fail_next_commit("磁盘已满"); });
  message_script boxes;
  const long long before = uses();
  w->cb_11->trigger_event("clicked");
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"正在存盘...|存盘失败，请稍后再存!"});
  EXPECT_EQ(uses(), before);
  EXPECT_EQ(w->dw_8->modified_count(), 1);
}

FORMS_DATABASE_TEST_SUITE(Cards);

// The card uses of an order the form leaves: the uses of an order never stored go back to the card
// whichever way it is left; a stored order keeps its uses.
class CardsLeft : public Cards {
 protected:
  // Books X001 of HY0001 on the order on display.
  void book() {
    w->ddlb_1->set_text("HY0001&张三");
    auto picker = pick_services({"X001"});
    w->cb_11->trigger_event("clicked");
    ASSERT_EQ(picker->runs(), 1);
  }
  // Saves the order on display without its question.
  void save() {
    message_script boxes;
    ASSERT_EQ(w->trigger_event("ue_save", {value::integer(0)}).as_long(), 1) << forms::sqlca().sqlerrtext();
  }
  enum class way { closed_with_no, new_order, look_up };
  // Leaves the order on display: the close question answered 否, 新单, or the order query loading
  // the stored order `other`. Whether the form stayed open.
  bool leave(way how, const std::string& other) {
    switch (how) {
      case way::closed_with_no: {
        message_script no({2});
        forms::close(w);
        forms::testing::pump();
        return static_cast<bool>(w);
      }
      case way::new_order:
        w->trigger_event("ue_insert");
        break;
      case way::look_up:
        find(*w, other);
        break;
    }
    return static_cast<bool>(w);
  }
  static long long uses_of(const std::string& order) {
    return count("select count(*) from hykckxfmx where cz_id = '" + order + "'");
  }
};

TEST_P(CardsLeft, AnOrderNeverStoredGivesItsUsesBackAStoredOneKeepsThem) {
  stored_order("WT-LEFT", 1);
  const std::string other = "WT-LEFT";
  const struct c {
    const char* what;
    way how;
    bool stored;  // the order was saved before it was left
  } cases[] = {
      {"closed with 否", way::closed_with_no, false},
      {"replaced by 新单", way::new_order, false},
      {"replaced by a look-up", way::look_up, false},
      {"a saved order closed", way::closed_with_no, true},
      {"a saved order replaced by 新单", way::new_order, true},
      {"a saved order replaced by a look-up", way::look_up, true},
  };
  for (const c& k : cases) {
    SCOPED_TRACE(k.what);
    forms::testing::close_all_windows();
    exec("delete from hykckxfmx");
    // Each round's new order a number of its own.
    const int minute = static_cast<int>(&k - cases);
    forms::set_clock([minute] { return forms::datetime(forms::date(2025, 1, 2), forms::time(11, minute, 0)); });
    w = &open_form();
    // A use of another order of the card is never touched.
    exec("insert into hykckxfmx (hykb_kh, cz_id, xmbh, xmmc) values ('HY0001', 'WT-OTHER', 'X001', '精致洗车')");
    const std::string order = str(*w->dw_1, 1, "jsd_id");
    book();
    ASSERT_EQ(uses_of(order), 1);
    if (k.stored) save();
    message_script boxes;
    const bool open = leave(k.how, other);
    EXPECT_EQ(open, k.how != way::closed_with_no);
    EXPECT_EQ(uses_of(order), k.stored ? 1 : 0);
    EXPECT_EQ(uses_of("WT-OTHER"), 1);
    if (open) {
      // What the form shows now is another order, with none of the lines and uses of the one left.
      EXPECT_EQ(w->dw_2->row_count(), 1);
      EXPECT_NE(str(*w->dw_2, 1, "xlxm"), "精致洗车");
      EXPECT_EQ(w->dw_8->row_count(), 0);
    }
  }
}

TEST_P(CardsLeft, AFailureGivesNothingBackAndKeepsTheOrder) {
  // The check of the stored order, the deletion, the COMMIT.
  const struct c {
    const char* what;
    int statement;  // -1: the COMMIT fails
  } failures[] = {{"the check", 0}, {"the deletion", 1}, {"the commit", -1}};
  for (const way how : {way::closed_with_no, way::new_order})
    for (const c& f : failures) {
      SCOPED_TRACE(std::string(f.what) + (how == way::new_order ? ", 新单" : ", closed"));
      forms::testing::close_all_windows();
      exec("delete from hykckxfmx");
      w = &open_form();
      const std::string order = str(*w->dw_1, 1, "jsd_id");
      book();
      message_script boxes(how == way::closed_with_no ? std::vector<int>{2} : std::vector<int>{});
      if (f.statement >= 0) forms::sqlca().fail_next_statement("磁盘已满", f.statement);
      else forms::sqlca().fail_next_commit("磁盘已满");
      if (how == way::closed_with_no) {
        forms::close(w);
        forms::testing::pump();
      } else {
        w->trigger_event("ue_insert");
      }
      // The window and its order stay, the use stays booked, and the failure is said.
      ASSERT_TRUE(static_cast<bool>(w));
      EXPECT_EQ(str(*w->dw_1, 1, "jsd_id"), order);
      EXPECT_EQ(w->dw_2->row_count(), 2);
      EXPECT_EQ(uses_of(order), 1);
      ASSERT_FALSE(boxes.shown().empty());
      EXPECT_EQ(boxes.shown().back().title, "错误");
      EXPECT_NE(boxes.shown().back().text.find("磁盘已满"), std::string::npos);
      // Once the database is back the order can be left.
      forms::sqlca().fail_next_statement("never", INT_MAX);
      message_script again({2});
      forms::close(w);
      forms::testing::pump();
      EXPECT_FALSE(static_cast<bool>(w));
      EXPECT_EQ(uses_of(order), 0);
    }
}

FORMS_DATABASE_TEST_SUITE(CardsLeft);


}  // namespace
}  // namespace settlement_lines
