// The reception form's lines on SQLite and PostgreSQL: numbered insertion and deletion with its
// questions and renumbering (pending until the save), pricing of items, parts and fees as the user
// types, the totals by who pays, the part pickers, member-card booking stored with the save (a
// failure at its update and at the COMMIT stores nothing of it), and the calendar of the header.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/structures.h"
#include "baselib/w_pick_list.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "tests/repairdesk/reception_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::decimal;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using reception_test::form;

// Works on the open form's grids as a user would: it triggers the insert, delete and total events,
// types into cells, and answers the pickers through callbacks registered before the event that
// opens them. Grid contents are compared as text, and the tests that save also count stored rows
// to see what a save or a failed save left behind. State carries over inside a test, so the order
// of its steps and table rows matters. Where a failure is injected, the same save is repeated to
// show that the pending changes were kept.
class ReceptionLines : public reception_test::form_case {
 protected:
  // Joins the xh values in row order with commas; a null appears as the word null, as in
  // "2,null,null".
  static std::string numbers(const forms::datawindow& dw) {
    std::string s;
    for (long r = 1; r <= dw.row_count(); ++r) s += (r > 1 ? "," : "") + dec(dw, r, "xh");
    return s;
  }
};

TEST_P(ReceptionLines, NumberedLinesFollowTheLastOneAndDeletionsRenumberItemsAndFeesOnly) {
  with_form([&](form& f) {
    for (u_dw* g : {f.dw_2, f.dw_3, f.dw_4}) {
      SCOPED_TRACE(g->name());
      g->reset();
      // The gap tells two rules apart: the last number plus one gives 6, the row count plus one
      // would give 4.
      for (int n : {1, 2, 5}) {
        const long r = g->insert_row(0);
        g->set_item(r, "xh", value(n));
      }
    }
    // With true the new line must stay an untouched new row although it has been numbered; the
    // status check below relies on this argument.
    EXPECT_EQ(f.trigger_event("ue_insertdw2", {value(true)}).as_long(), 1);
    EXPECT_EQ(numbers(*f.dw_2), "1,2,5,6");
    EXPECT_EQ(f.dw_2->get_item_status(4, 0), forms::dw_status::new_);  // abswitch: not modified
    f.trigger_event("ue_insertdw4", {value(false)});
    // A fee line gets the order's number and the day's date as soon as it is added.
    EXPECT_EQ(str(*f.dw_4, 4, "yw_code"), number(f));
    EXPECT_EQ(f.dw_4->get_item_date(4, "qt_date"), std::optional<forms::date>(forms::date(2025, 1, 5)));
    // A null last number gives a null one.
    f.dw_3->set_item(3, "xh", value::null(forms::value_type::long_));
    f.dw_3->set_row(3);
    f.trigger_event("ue_insertdw3", {value(false)});
    EXPECT_EQ(dec(*f.dw_3, 4, "xh"), "null");

    // The first row is deleted from each grid. Items and fees stand at 1,2,5,6; the remaining
    // 2,5,6 each drop by one to 1,4,5, so gaps are kept rather than closed. Parts stand at
    // 1,2,null,null and keep what they had: 2,null,null.
    struct c {
      const char* event;
      u_dw* grid;
      const char* key;
      std::string question;
      const char* after;
    } cases[] = {
        {"ue_deletedw2", f.dw_2, "xlxm", "删除确认...|真的要删除，服务项目为洗车这一行吗?", "1,4,5"},
        {"ue_deletedw3", f.dw_3, "pjbm", "删除确认...|真的要删除，配件编码为洗车这一行吗?", "2,null,null"},
        {"ue_deletedw4", f.dw_4, "fymc", "删除确认...|真的要删除，其他费用为洗车 这一行吗?", "1,4,5"},
    };
    for (const auto& k : cases) {
      SCOPED_TRACE(k.event);
      k.grid->set_item(1, k.key, value("洗车"));
      k.grid->set_row(1);
      // The 1 confirms the deletion. A fresh script for each case keeps the earlier questions out
      // of its summary.
      message_script boxes({1});
      f.trigger_event(k.event);
      EXPECT_EQ(boxes.summary(), std::vector<std::string>{k.question});
      EXPECT_EQ(numbers(*k.grid), k.after);
    }
    // Without a header row no line is added.
    f.dw_1->reset();
    // The header was reset just above, so the event must report -1.
    EXPECT_EQ(f.trigger_event("ue_insertdw2", {value(false)}).as_long(), -1);
  });
}

TEST_P(ReceptionLines, ADeletedLineWaitsForTheSaveAndAFailedSaveKeepsIt) {
  message_script boxes({1, 1});
  with_form([&](form& f) {
    fill_order(f, "川A12345");
    for (const char* name : {"全车打蜡", "更换机油", "四轮定位"}) {
      const long r = f.dw_2->insert_row(0);
      f.dw_2->set_item(r, "xlxm", value(name));
    }
    ASSERT_EQ(save(f), 1);
    const std::string n = number(f);
    // Index 1 is the count of stored item lines: the three added here and the one the order
    // already had.
    ASSERT_EQ(stored(n)[1], 4);
    f.dw_2->set_row(2);
    f.trigger_event("ue_deletedw2");
    EXPECT_EQ(f.dw_2->row_count(), 3);
    EXPECT_EQ(stored(n)[1], 4);  // pending
    // The deletion reaches the database within the save, then the COMMIT fails and takes it back:
    // four lines stay stored while the grid shows three.
    forms::sqlca().fail_next_commit(reception_test::failure_text);
    EXPECT_EQ(save(f), -1);
    EXPECT_EQ(f.dw_2->row_count(), 3);
    EXPECT_EQ(stored(n)[1], 4);
    // The grid must still remember the deleted line after the failed save. If it had dropped it,
    // this save would succeed and leave four lines stored.
    EXPECT_EQ(save(f), 1);
    EXPECT_EQ(stored(n)[1], 3);
  });
}

TEST_P(ReceptionLines, PricesItemsPartsAndFeesAsTheUserTypes) {
  with_form([&](form& f) {
    // The rows run in order on the same first line, each starting from what the one before left:
    // 50 at 0.8 gives 40, then labour 60 at the same 0.8 gives 48. Moving or inserting a row
    // changes the results after it. The name O'Brien%_ holds a quote and both LIKE wildcards, so
    // it must be looked up as plain text.
    struct c {
      const char* what;
      u_dw* grid;
      const char* column;
      const char* typed;
      int accepted;
      const char* result_column;
      const char* result;
    } cases[] = {
        {"an item chosen: its catalogue price, zk 1", f.dw_2, "xlxm", "更换机油", 1, "ssje", "50"},
        {"its zk 0.8", f.dw_2, "zk", "0.8", 1, "ssje", "40"},
        {"its labour 60 at that zk", f.dw_2, "xlf", "60", 1, "ssje", "48"},
        {"letters in a number cell are refused, nothing priced", f.dw_2, "xlf", "abc", -1, "ssje", "48"},
        {"an item the catalogue lacks: price 0", f.dw_2, "xlxm", "O'Brien%_", 1, "xlf", "0"},
        {"a part's quantity 2 at 180", f.dw_3, "sl", "2", 1, "je", "360"},
        {"its discount changes nothing", f.dw_3, "zk", "0.5", 1, "je", "360"},
        {"its price 100", f.dw_3, "ssj", "100", 1, "je", "200"},
        {"a fee chosen: the catalogue's", f.dw_4, "fymc", "拖车费", 1, "ssje", "100"},
        {"its zk 0.5", f.dw_4, "zk", "0.5", 1, "ssje", "50"},
    };
    // Gives the quantity case its price: 2 × 180 = 360.
    f.dw_3->set_item(1, "ssj", value(decimal(180)));
    for (const auto& k : cases) {
      SCOPED_TRACE(k.what);
      message_script boxes;
      EXPECT_EQ(edit(*k.grid, 1, k.column, k.typed), k.accepted);
      EXPECT_EQ(dec(*k.grid, 1, k.result_column), k.result);
    }
    // Choosing another item sets the discount back to 1; the 0.8 typed earlier does not carry
    // over.
    EXPECT_EQ(dec(*f.dw_2, 1, "zk"), "1");
  });
}

TEST_P(ReceptionLines, TotalsAddEachLineToItsPayer) {
  with_form([&](form& f) {
    // Amounts are passed in hundredths and divided as decimals, so 10000 is exactly 100. A null
    // nature leaves the column untouched, which differs from the empty string given for the part.
    auto line = [](u_dw& g, const char* amount, long cents, const char* nature_column, const char* nature) {
      const long r = g.insert_row(0);
      g.set_item(r, amount, value(decimal(cents) / decimal(100)));
      if (nature) g.set_item(r, nature_column, value(nature));
    };
    // Removes the lines the form opened with, so the totals come from the lines added below and
    // nothing else.
    f.dw_2->reset();
    f.dw_3->reset();
    f.dw_4->reset();
    line(*f.dw_2, "ssje", 10000, "wxnature", nullptr);
    line(*f.dw_2, "ssje", 5000, "wxnature", "保险");
    line(*f.dw_2, "ssje", 0, "wxnature", " 保险");  // not exactly 保险: the customer's
    line(*f.dw_3, "je", 10000, "by_1", "");
    f.dw_3->insert_row(0);  // a null amount counts 0
    f.trigger_event("ue_sum");
    // Items come to 100 + 50 = 150 and parts to 100, together 250. The 50 marked 保险 goes to the
    // claims row, leaving the customer 200; with no fee lines fjfzj is 0.
    struct c {
      forms::datawindow* grid;
      const char* column;
      const char* expected;
    } cases[] = {{f.dw_1, "zje", "250"},   {f.dw_1, "ysje", "200"}, {f.dw_7, "bx_lp", "50"},
                 {f.dw_7, "sb_sp", "0"},   {f.dw_1, "wxfzj", "150"}, {f.dw_1, "clfzj", "100"},
                 {f.dw_1, "fjfzj", "0"}};
    for (const auto& k : cases) EXPECT_EQ(dec(*k.grid, 1, k.column), k.expected) << k.column;
    // Without a claims row the claims are skipped; without a header row nothing is written.
    f.dw_7->reset();
    // Raising the first item from 100 to 200 lifts the total from 250 to 350, which shows that the
    // header is still written when the claims row is gone.
    f.dw_2->set_item(1, "ssje", value(decimal(200)));
    f.trigger_event("ue_sum");
    EXPECT_EQ(dec(*f.dw_1, 1, "zje"), "350");
  });
}

TEST_P(ReceptionLines, CataloguePartsGoOnTopAndStockPartsReplaceTheCurrentLine) {
  with_form([&](form& f) {
    f.dw_3->reset();
    {
      // Closing the picker with nothing chosen must add no line. The block ends this callback's
      // life before the next one is registered for the same window.
      when_opened on("w_car_part_select_jcsp", [](forms::window& p) { pick(p, {}); });
      f.trigger_event("ue_wxpjadd");
      forms::testing::pump();
      EXPECT_EQ(f.dw_3->row_count(), 0);
    }
    {
      // Each part goes in at the top, so the picking order comes out reversed: P0003, P0002,
      // P0001.
      when_opened on("w_car_part_select_jcsp", [](forms::window& p) { pick(p, {"P0001", "P0002", "P0003"}); });
      f.trigger_event("ue_wxpjadd");
      forms::testing::pump();
    }
    ASSERT_EQ(f.dw_3->row_count(), 3);
    EXPECT_EQ(str(*f.dw_3, 1, "pjbm"), "P0003");
    EXPECT_EQ(str(*f.dw_3, 3, "pjbm"), "P0001");
    EXPECT_EQ(str(*f.dw_3, 2, "cx"), "大众");
    EXPECT_EQ(str(*f.dw_3, 3, "pjmc"), "机油");
    EXPECT_EQ(dec(*f.dw_3, 3, "sl"), "1");
    EXPECT_EQ(dec(*f.dw_3, 3, "je"), "180");
    // Makes P0003 the line to be replaced. The stock part goes to the end, so the grid holds
    // P0002, P0001, P0002 and the count stays 3; row 3 is the one from stock, with its store and
    // its price of 35.
    f.dw_3->set_row(1);
    {
      when_opened on("w_type_query", [](forms::window& p) { pick(p, {"P0002"}); });
      f.cb_5->trigger_event("clicked");
      forms::testing::pump();
    }
    ASSERT_EQ(f.dw_3->row_count(), 3);
    EXPECT_EQ(str(*f.dw_3, 3, "pjbm"), "P0002");
    EXPECT_EQ(str(*f.dw_3, 3, "ck"), "主仓库");
    EXPECT_EQ(dec(*f.dw_3, 3, "ssj"), "35");
  });
}

TEST_P(ReceptionLines, APartRemovedElsewhereWhileItIsPickedIsSkipped) {
  struct c {
    const char* picker;
    const char* removed;
    std::vector<std::string> picked;
    std::vector<std::string> lines;  // pjbm of the part lines afterwards
  } cases[] = {
      {"w_car_part_select_jcsp", "delete from ba_car_partinfo_list where 配件编码 = 'P0002'", {"P0001", "P0002", "P0003"},
       {"P0003", "P0001", "P0009"}},
      // The current line goes once whatever the stock still holds.
      {"w_type_query", "delete from VN_qxqp_qipei_KC_kucun_main where pjbm = 'P0001'", {"P0001", "P0003"}, {"P0003"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.picker);
    // A new form for each case, so the P0009 put in below is the single line present when the
    // picker opens.
    with_form([&](form& f) {
      f.dw_3->reset();
      // The inserted line is made current explicitly, because the stock picker replaces the
      // current line.
      f.dw_3->set_row(f.dw_3->insert_row(0));
      f.dw_3->set_item(1, "pjbm", value("P0009"));
      when_opened on(k.picker, [&](forms::window& p) {
        // Deleted after the picker has opened and before the choice is made, so the part can still
        // be chosen but is gone when the form comes to use it.
        exec(k.removed);
        pick(p, k.picked);
      });
      if (std::string(k.picker) == "w_type_query") f.cb_5->trigger_event("clicked");
      else f.trigger_event("ue_wxpjadd");
      forms::testing::pump();
      std::vector<std::string> lines;
      for (long r = 1; r <= f.dw_3->row_count(); ++r) lines.push_back(str(*f.dw_3, r, "pjbm"));
      // Catalogue: P0001 goes above P0009, P0002 is skipped, P0003 goes on top. Stock: P0009 is
      // removed although the first chosen part is missing, and P0003 takes its place.
      EXPECT_EQ(lines, k.lines);
    });
  }
}

TEST_P(ReceptionLines, AMemberCardBooksItsServicesAsAppendedLinesStoredWithTheSave) {
  struct c {
    const char* what;
    const char* card_text;
    std::vector<std::string> services;
    int lines_added;
    int failure;  // 0 none, 1 the card uses' update, 2 the COMMIT
  } cases[] = {
      {"two services", "HY0001&张三", {"精致洗车", "全车打蜡"}, 2, 0},
      {"no card number", "张三", {"精致洗车"}, 0, 0},
      {"the card uses' update fails", "HY0001&张三", {"精致洗车"}, 1, 1},
      {"the COMMIT fails", "HY0001&张三", {"精致洗车"}, 1, 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    with_form([&](form& f) {
      fill_order(f, "川A12345");
      const long before = f.dw_2->row_count();
      when_opened services("w_hygl_hyxx", [&](forms::window& p) { pick(p, k.services); });
      // The card number is the part before the ampersand; a text without one names no card, and
      // nothing is booked.
      f.ddlb_1->set_text(k.card_text);
      f.cb_6->trigger_event("clicked");
      forms::testing::pump();
      ASSERT_EQ(f.dw_2->row_count(), before + k.lines_added);
      ASSERT_EQ(f.dw_8->row_count(), k.lines_added);
      // Leaves the lambda, not the loop, so the clean-up after with_form still runs for this case.
      if (k.lines_added == 0) return;
      EXPECT_EQ(str(*f.dw_2, before + 1, "xlxm"), k.services[0]);  // appended, not on top
      EXPECT_EQ(str(*f.dw_2, before + 1, "wxgz"), "美容");
      EXPECT_EQ(str(*f.dw_1, 1, "hykh"), "HY0001");
      // The use is tied to the order's number before the order has been saved.
      EXPECT_EQ(str(*f.dw_8, 1, "cz_id"), number(f));
      EXPECT_EQ(str(*f.dw_8, 1, "czy"), "演示员");
      message_script boxes;
      // The count is the statements let through: 1 header, 5 lines and the remark, 1 claims row
      // make 8, and the ninth fails. A statement added to the save ahead of the card uses, or
      // another line in the order, needs a new count here.
      if (k.failure == 1) {
        // The save's statements before the card uses: the header, five lines and the remark,
        // the claims row; the next one is the card use's INSERT.
        forms::sqlca().fail_next_statement(reception_test::failure_text, 8);
      }
      if (k.failure == 2) forms::sqlca().fail_next_commit(reception_test::failure_text);
      const long result = save(f);
      const long long uses = count("select count(*) from hykckxfmx where cz_id = '" + number(f) + "'");
      if (k.failure == 0) {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(uses, k.lines_added);
        return;
      }
      EXPECT_EQ(result, -1);
      EXPECT_EQ(uses, 0);
      // Withdraws the injected failure before the save is tried again.
      disarm();
      // Nothing is lost: the next save stores the card uses once.
      EXPECT_EQ(save(f), 1);
      EXPECT_EQ(count("select count(*) from hykckxfmx where cz_id = '" + number(f) + "'"), 1);
    });
    forget_day();
    // The card uses are stored apart from the orders. Leftovers would be counted by the next case
    // if it were given the same order number.
    exec("delete from hykckxfmx where cz_id like 'W20250105%'");
  }
}

TEST_P(ReceptionLines, TheCardListOffersTheCardsInUseAndCompletesTheTypedText) {
  with_form([&](form& f) {
    std::vector<std::string> items;
    for (int i = 1; i <= f.ddlb_1->totalitems(); ++i) items.push_back(f.ddlb_1->text(i));
    // An exact comparison, so a card too many, a missing one or another order fails it.
    EXPECT_EQ(items, (std::vector<std::string>{"HY0001&张三", "HY0011&王五", "HY0012&赵六"}));
    // A card removed elsewhere while its services are picked books nothing.
    const long lines = f.dw_2->row_count();
    // The card was there when the list was filled and goes while the picker is open, so its
    // presence in the list is not enough to book on: neither a use nor an item line may appear.
    when_opened services("w_hygl_hyxx", [&](forms::window& p) {
      exec("delete from hykb where hykb_kh = 'HY0001'");
      pick(p, {"精致洗车"});
    });
    f.ddlb_1->set_text("HY0001&张三");
    message_script boxes;
    f.cb_6->trigger_event("clicked");
    forms::testing::pump();
    EXPECT_EQ(f.dw_8->row_count(), 0);
    EXPECT_EQ(f.dw_2->row_count(), lines);
  });
}

// Supplies the database parameter the tests above are run with; without it they would not run.
FORMS_DATABASE_TEST_SUITE(ReceptionLines);

}  // namespace
