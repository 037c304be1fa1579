// The quick-repair form's lines on SQLite and PostgreSQL: adding and deleting lines, parts from the
// catalogue, pricing by the member's factor, part amounts with the line's discount, fees priced and
// listed as typed, the totals by nature, member-card booking, the parts requisition and the item
// grid's calendar placement.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "baselib/w_pick_list.h"
#include "baselib/w_wtd_repair_wxll_main_kx.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/system.h"
#include "tests/repairdesk/quickrepair_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::decimal;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using quickrepair_test::failed_box;
using quickrepair_test::failure_text;
using quickrepair_test::form;

// Each test takes the opened form from the base fixture as *w, drives it through its events and
// cell edits, and then reads the grids, the scripted boxes or the stored rows. The helpers here
// answer the card-service picker and flatten a column so that a whole grid can be compared at
// once.
class QuickRepairLines : public quickrepair_test::form_case {
 protected:
  // The card-service picker answers with these services checked (none: cancelled).
  static std::unique_ptr<when_opened> pick_services(std::vector<std::string> codes) {
    // The handler runs when the picker window opens, so the codes are captured by copy and outlive
    // the argument. The caller keeps the returned object until the click has been handled, and can
    // then ask it how often the picker opened.
    return std::make_unique<when_opened>("w_hygl_hyxx", [codes](forms::window& win) {
      auto& p = static_cast<w_pick_list&>(win);
      for (const std::string& c : codes) {
        // Rows count from 1, so a result of 0 or less means the code is not listed. The ASSERT
        // then leaves only this lambda, with the picker neither confirmed nor cancelled.
        const long r = p.dw_1->engine().find_value("xmbh", value(c), 1, p.dw_1->row_count());
        ASSERT_GT(r, 0) << c;
        p.of_check(r, true);
      }
      // Confirming with nothing checked would be another case, so an empty list of codes stands
      // for the operator's cancel.
      if (codes.empty()) p.of_cancel();
      else p.of_ok();
    });
  }
  // Joins a column from row 1 down with a blank after each value and "-" for null. Numbers 1, 3
  // and a null therefore read "1 3 - "; the expected texts need the trailing blank too.
  static std::string column_values(const forms::datawindow& dw, const std::string& column) {
    std::string s;
    for (long r = 1; r <= dw.row_count(); ++r) s += dw.get_item_string(r, column).value_or("-") + " ";
    return s;
  }
  // Reads a drop-down's rows in list order. Null becomes an empty text here, not "-", and an empty
  // list gives an empty vector.
  static std::vector<std::string> listed(forms::dw_engine& list, const char* column) {
    std::vector<std::string> v;
    for (long r = 1; r <= list.row_count(); ++r) v.push_back(list.get_item_string(r, column).value_or(""));
    return v;
  }
};

TEST_P(QuickRepairLines, LinesAreAddedNumberedOrPlainAndTheMenuDeletesWithoutRenumbering) {
  form& f = *w;
  // The new lines count on from this number: starting at 1, two insertions give 2 and 3. They also
  // carry the order's number in yw_code, checked on the third line below.
  f.dw_2->set_item(1, "xh", value(1));
  EXPECT_EQ(f.ue_insertdw2(false), 1);
  EXPECT_EQ(f.ue_insertdw2(false), 1);
  EXPECT_EQ(column_values(*f.dw_2, "xh"), "1 2 3 ");
  EXPECT_EQ(f.dw_2->get_item_string(3, "yw_code"), std::optional<std::string>(number(f)));
  // These two add a line without a number. The items grid grows from 3 to 4 lines, and its last xh
  // stays null, which is the "-" in the text compared further down.
  f.ue_wxxm_addrow();
  f.ue_qtfy_addrow();
  EXPECT_EQ(f.dw_2->row_count(), 4);
  EXPECT_EQ(f.dw_4->row_count(), 2);
  // The menu's removal of line 2: no question, the numbers stay.
  f.dw_2->set_row(2);
  // Scripted with no answers, since no box is expected; any box the removal showed would be
  // recorded here.
  message_script boxes;
  f.ue_wxmx_delrow();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(column_values(*f.dw_2, "xh"), "1 3 - ");
  // Without a header row no numbered line is added.
  f.dw_1->reset();
  // The refusal shows as the return value -1, where a successful insertion gives 1.
  EXPECT_EQ(f.ue_insertdw3(false), -1);
}

// Deletion only changes the form, so the test compares the grid with the stored rows at three
// points: after the deletions, after a save that fails, and after one that succeeds.
TEST_P(QuickRepairLines, DeletedLinesWaitForTheSaveAndItemsAndFeesAreRenumbered) {
  const std::string n = saved_order(*w);
  form& f = *w;
  // Three numbered lines in each grid.
  for (u_dw* g : {f.dw_2, f.dw_3, f.dw_4}) {
    while (g->row_count() < 3) g->insert_row(0);
    for (long r = 1; r <= 3; ++r) {
      g->set_item(r, "xh", value(r));
      // Each grid gets its own identifying column filled, because the save drops item lines with a
      // blank name and part lines without a code. Unfilled lines would spoil the count of three.
      g->set_item(r, g == f.dw_2 ? "xlxm" : g == f.dw_3 ? "pjbm" : "fymc", value("L" + std::to_string(r)));
    }
  }
  ASSERT_EQ(save(f), 1);
  struct c {
    u_dw* grid;
    std::function<void()> remove;
    const char* question;
    const char* numbers_after;
  } cases[] = {
      {f.dw_2, [&] { f.trigger_event("ue_deletedw2"); }, "删除确认...|真的要删除 '修理项目' 这一行吗?", "1 2 "},
      {f.dw_3, [&] { f.trigger_event("ue_deletedw3"); }, "删除确认...|真的要删除 '材料项目' 这一行吗?", "1 3 "},
      {f.dw_4, [&] { f.trigger_event("ue_deletedw4"); }, "删除确认...|真的要删除 '其它费用' 这一行吗?", "1 2 "},
  };
  for (const auto& k : cases) {
    const long before = k.grid->row_count();
    {
      // Button 2 is No. It is tried first, while the grid still has its three lines, and must
      // leave the row count alone.
      message_script no({2});
      k.grid->set_row(2);
      k.remove();
      EXPECT_EQ(k.grid->row_count(), before);
    }
    message_script yes;  // Yes is the default
    k.grid->set_row(2);
    k.remove();
    EXPECT_EQ(yes.summary(), (std::vector<std::string>{k.question}));
    EXPECT_EQ(yes.shown()[0].default_button, 1);
    EXPECT_EQ(column_values(*k.grid, "xh"), k.numbers_after) << k.question;
  }
  // Nothing is written until the save; a failed save leaves the stored lines as they were.
  EXPECT_EQ(stored(n), (std::array<long long, 6>{1, 3, 3, 3, 1, 1}));
  // Armed just before the save, so that the COMMIT of that save is the one that fails. In the six
  // figures the first counts the order and the next three its item, part and fee lines.
  sqlca().fail_next_commit(failure_text);
  {
    message_script boxes;
    EXPECT_EQ(save(f), -1);
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{failed_box}));
  }
  EXPECT_EQ(stored(n), (std::array<long long, 6>{1, 3, 3, 3, 1, 1}));
  // The deletions survive the failed save in the form: this save, with no further edit, takes each
  // grid's stored lines from 3 to 2.
  ASSERT_EQ(save(f), 1);
  EXPECT_EQ(stored(n), (std::array<long long, 6>{1, 2, 2, 2, 1, 1}));
  // Without a current line nothing is asked or deleted.
  f.dw_4->reset();
  // With the grid emptied there is no current row, and the event must end before its question.
  message_script none;
  f.trigger_event("ue_deletedw4");
  EXPECT_TRUE(none.shown().empty());
}

// The event belongs to the items grid, yet after Yes all six stored figures are zero: the header
// and the other grids' rows go with the items.
TEST_P(QuickRepairLines, TheItemsGridsDeletionTakesTheWholeOrder) {
  form& f = *w;
  const std::string n = saved_order(f);
  {
    message_script no({2});
    f.dw_2->trigger_event("ue_del");
    EXPECT_EQ(no.summary(), (std::vector<std::string>{"注意|是否真的删除当前行数据？"}));
    // After No the header row must still be stored; the first of the six figures is enough to show
    // it.
    EXPECT_EQ(stored(n)[0], 1);
  }
  message_script yes({1});
  f.dw_2->trigger_event("ue_del");
  // Runs the events still queued, so that the boxes and the stored rows are compared only once the
  // deletion has finished.
  forms::testing::pump();
  EXPECT_EQ(yes.summary(), (std::vector<std::string>{"注意|是否真的删除当前行数据？", "提示|数据删除成功"}));
  EXPECT_EQ(stored(n), (std::array<long long, 6>{}));
  // An empty header is refused before the question: the only box is the notice that there is
  // nothing to delete.
  f.dw_1->reset();
  message_script empty;
  f.dw_2->trigger_event("ue_del");
  EXPECT_EQ(empty.summary(), (std::vector<std::string>{"提示|没有数据不能删除"}));
}

TEST_P(QuickRepairLines, CataloguePartsGoOnTopWithTheirFullName) {
  form& f = *w;
  int opened = 0;
  // The handler checks two parts and then deletes one from the catalogue before confirming. The
  // form must therefore look the codes up again on return, and only P0001 arrives.
  when_opened pick("w_car_part_select_jcsp", [&](forms::window& win) {
    ++opened;
    auto& p = static_cast<w_pick_list&>(win);
    for (const char* code : {"P0001", "P0003"}) {
      const long row = p.dw_1->engine().find_value("配件编码", value(code), 1, p.dw_1->row_count());
      ASSERT_GT(row, 0) << code;
      p.of_check(row, true);
    }
    exec("delete from ba_car_partinfo_list where 配件编码 = 'P0003'");  // removed meanwhile: skipped
    p.of_ok();
  });
  f.ue_wxpjadd();
  forms::testing::pump();
  EXPECT_EQ(opened, 1);
  // Two rows are the picked part on top and the empty line the form opened with. The skipped P0003
  // leaves no blank row behind.
  ASSERT_EQ(f.dw_3->row_count(), 2);
  EXPECT_EQ(str(*f.dw_3, 1, "pjbm"), "P0001");
  EXPECT_EQ(str(*f.dw_3, 1, "pjmc"), "机油 5W-30 4L");
  // A picked part starts with quantity 1, so its amount of 180 is the price of one, with 120 as
  // its cost. The order's number is not filled in at this point, hence the null yw_code below.
  EXPECT_EQ(dec(*f.dw_3, 1, "sl"), "1");
  EXPECT_EQ(dec(*f.dw_3, 1, "je"), "180");
  EXPECT_EQ(dec(*f.dw_3, 1, "cb"), "120");
  EXPECT_EQ(str(*f.dw_3, 1, "yw_code"), "null");
  // No header row: no picker.
  f.dw_1->reset();
  // The handler cancels, so a picker that opened against expectation would close at once and be
  // counted in runs() instead of waiting for input.
  when_opened never("w_car_part_select_jcsp", [](forms::window& win) { static_cast<w_pick_list&>(win).of_cancel(); });
  f.ue_wxpjadd();
  EXPECT_EQ(never.runs(), 0);
}

TEST_P(QuickRepairLines, ItemsArePricedByTheMembersFactorAndPartsWithTheLinesDiscount) {
  form& f = *w;
  struct c {
    const char* what;
    long row;
    std::optional<decimal> factor;
    const char* column;
    const char* typed;
    std::vector<std::pair<const char*, const char*>> want;
  } items[] = {
      {"no card: factor 1", 1, decimal(0), "xlxm", "更换机油", {{"xlf", "50"}, {"zk", "1"}, {"ssje", "50"}}},
      {"the card's 0.90", 2, decimal::from_string("0.9"), "xlxm", "更换机油", {{"zk", "0.9"}, {"ssje", "45"}}},
      {"zk edited: the line's price", 1, decimal::from_string("0.9"), "zk", "0.8", {{"ssje", "40"}}},
      {"xlf edited: the form's factor", 1, decimal::from_string("0.9"), "xlf", "60", {{"ssje", "54"}}},
  };
  f.dw_2->insert_row(0);
  for (const auto& k : items) {
    // Set before every edit, as the pricing reads the form's factor at that moment. The first case
    // gives 0, which must price like 1 and not make the item free.
    f.istr_select.ld_zk = k.factor;
    ASSERT_EQ(edit(*f.dw_2, k.row, k.column, k.typed), 1) << k.what;
    for (const auto& [col, v] : k.want) EXPECT_EQ(dec(*f.dw_2, k.row, col), v) << k.what << " " << col;
  }
  // Letters in a number cell are refused and price nothing.
  {
    // The refused edit must leave the last good price, the 54 of the final case above, and show
    // exactly one box.
    message_script boxes;
    EXPECT_EQ(edit(*f.dw_2, 1, "zk", "abc"), -1);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(dec(*f.dw_2, 1, "ssje"), "54");
    // Replaces the refused letters in the edit field with a valid number, so they are not left
    // pending for the steps that follow.
    f.dw_2->set_text("1");
  }
  // These cases also accumulate: the quantity 2 typed first and the discount 0.5 typed second
  // still apply when the price changes to 100.
  struct p {
    const char* what;
    const char* column;
    const char* typed;
    const char* je;
  } parts[] = {
      {"sl", "sl", "2", "216"},      // 120 × 2 × 0.9
      {"zk", "zk", "0.5", "120"},    // 120 × 2 × 0.5
      {"ssj with the discount", "ssj", "100", "100"},  // 100 × 2 × 0.5
  };
  f.dw_3->set_item(1, "pjbm", value("P0001"));
  f.dw_3->set_item(1, "ssj", value(decimal(120)));
  f.dw_3->set_item(1, "zk", value(decimal::from_string("0.9")));
  for (const auto& k : parts) {
    ASSERT_EQ(edit(*f.dw_3, 1, k.column, k.typed), 1) << k.what;
    EXPECT_EQ(dec(*f.dw_3, 1, "je"), k.je) << k.what;
  }
  // An amount typed on the last part line adds one empty line, once.
  EXPECT_EQ(f.dw_3->row_count(), 1);
  ASSERT_EQ(edit(*f.dw_3, 1, "je", "99"), 1);
  EXPECT_EQ(f.dw_3->row_count(), 2);
  ASSERT_EQ(edit(*f.dw_3, 1, "je", "98"), 1);
  EXPECT_EQ(f.dw_3->row_count(), 2);
}

TEST_P(QuickRepairLines, FeesArePricedAndTheirListNarrowsAsTyped) {
  form& f = *w;
  // Choosing a fee by name fetches its amount and cost and starts the discount at 1, so the amount
  // charged equals the listed 100.
  ASSERT_EQ(edit(*f.dw_4, 1, "fymc", "拖车费"), 1);
  EXPECT_EQ(dec(*f.dw_4, 1, "je"), "100");
  EXPECT_EQ(dec(*f.dw_4, 1, "cb"), "60");
  EXPECT_EQ(dec(*f.dw_4, 1, "zk"), "1");
  EXPECT_EQ(dec(*f.dw_4, 1, "ssje"), "100");
  // The amount on the last line adds a line; the cursor stays.
  ASSERT_EQ(edit(*f.dw_4, 1, "je", "80"), 1);
  EXPECT_EQ(dec(*f.dw_4, 1, "ssje"), "80");
  EXPECT_EQ(f.dw_4->row_count(), 2);
  EXPECT_EQ(f.dw_4->get_row(), 1);
  // A fee the catalogue does not hold.
  ASSERT_EQ(edit(*f.dw_4, 2, "fymc", "不存在的费用"), 1);
  EXPECT_EQ(dec(*f.dw_4, 2, "je"), "0");
  EXPECT_EQ(dec(*f.dw_4, 2, "zk"), "1");

  // The names come as near misses: "a_b" and "axb" would both match an unescaped underscore, an
  // unescaped % would match every name, and "ABC" and "abc" differ only in case.
  for (const char* fee : {"O'Brien费", "100%加急", "a_b费", "axb费", "ABC费", "abc费"}) {
    std::string q = fee;
    // The name goes into the SQL text as a literal, where a single quote has to be doubled.
    if (q == "O'Brien费") q = "O''Brien费";
    exec("insert into BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) values ('" + q + "', 1, 1, 'Z')");
  }
  forms::dw_engine* list = nullptr;
  auto type = [&](const char* t) {
    // Fires the event a keystroke raises, with row, column and the text so far, and then fetches
    // the column's drop-down to see what is left in it.
    f.dw_4->trigger_event("editchanged", {value(1), column_arg(*f.dw_4, "fymc"), value(t)});
    EXPECT_EQ(f.dw_4->get_child("fymc", list), 1);
    return list ? listed(*list, "fymc") : std::vector<std::string>{};
  };
  // As typed, not upper-cased, and literal.
  EXPECT_EQ(type("abc"), std::vector<std::string>{"abc费"});
  EXPECT_EQ(type("O'B"), std::vector<std::string>{"O'Brien费"});
  EXPECT_EQ(type("%"), std::vector<std::string>{"100%加急"});
  EXPECT_EQ(type("_"), std::vector<std::string>{"a_b费"});
}

TEST_P(QuickRepairLines, TheItemListIsReadAgainUpperCasedAndLiteral) {
  form& f = *w;
  // These names are stored in upper case, because the item list upper-cases what is typed before
  // it searches, unlike the fee list.
  for (const char* mc : {"O'BRIEN保养", "100%检测", "A_B项目", "AXB项目"}) {
    std::string q = mc;
    if (q == "O'BRIEN保养") q = "O''BRIEN保养";
    exec("insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf) values ('" + q + "', 'W', 1)");
  }
  forms::dw_engine* list = nullptr;
  auto type = [&](const char* t) {
    f.dw_2->trigger_event("editchanged", {value(1), column_arg(*f.dw_2, "xlxm"), value(t)});
    EXPECT_EQ(f.dw_2->get_child("xlxm", list), 1);
    return list ? listed(*list, "mc") : std::vector<std::string>{};
  };
  EXPECT_EQ(type("o'brien"), std::vector<std::string>{"O'BRIEN保养"});
  EXPECT_EQ(type("%"), std::vector<std::string>{"100%检测"});
  // "a_" is searched as "A_" with the underscore taken literally: it finds A_B and leaves out AXB,
  // which a wildcard would let in.
  EXPECT_EQ(type("a_"), std::vector<std::string>{"A_B项目"});
  // Inserted after "a_" was already searched once. The second result shows that the list comes
  // from the database and not from rows kept earlier.
  exec("insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf) values ('A_C项目', 'W', 1)");
  EXPECT_EQ(type("a_").size(), 2u);  // read again at every keystroke
  // An empty text lifts the restriction: the five names added here are listed together with at
  // least three that were there before.
  EXPECT_GE(type("").size(), 8u);
}

TEST_P(QuickRepairLines, TheTotalsAddEachLineToItsPayer) {
  form& f = *w;
  struct line {
    const char* nature;
    int amount;
  };
  // The amounts add up to 176. Only the exact text 保险 goes to the insurer, so "保险 " with its
  // trailing blank falls to the customer along with the empty and the null nature: 10 + 5 + 1 =
  // 16.
  const line items[] = {{"保险", 100}, {"索赔", 40}, {"三包", 20}, {"", 10}, {nullptr, 5}, {"保险 ", 1}};
  f.dw_2->reset();
  for (const line& l : items) {
    const long r = f.dw_2->insert_row(0);
    f.dw_2->set_item(r, "xlxm", value("项目"));
    f.dw_2->set_item(r, "ssje", value(decimal(l.amount)));
    f.dw_2->set_item(r, "xlf", value(decimal(l.amount)));
    f.dw_2->set_item(r, "wxnature", l.nature ? value(l.nature) : value::null(forms::value_type::string));
  }
  f.dw_3->set_item(1, "pjbm", value("P0001"));
  f.dw_3->set_item(1, "je", value(decimal(200)));
  // For a part the payer stands in by_1, where an item has it in wxnature. This puts the 200 on
  // the insurer's side.
  f.dw_3->set_item(1, "by_1", value("保险"));
  f.dw_4->set_item(1, "fymc", value("拖车费"));
  f.dw_4->set_item(1, "ssje", value(decimal(100)));
  f.dw_4->set_item(1, "cb", value(decimal(60)));
  f.trigger_event("ue_sum");
  EXPECT_EQ(dec(*f.dw_1, 1, "wxfzj"), "176");
  EXPECT_EQ(dec(*f.dw_1, 1, "clfzj"), "200");
  EXPECT_EQ(dec(*f.dw_1, 1, "fjfzj"), "100");
  EXPECT_EQ(dec(*f.dw_1, 1, "fjfcb"), "60");
  // 176 for items + 200 for parts + 100 for fees. The insurer's share is 100 + 200 = 300, the
  // claims 40 + 20 = 60, and the customer keeps 16 + 100 = 116.
  EXPECT_EQ(dec(*f.dw_1, 1, "zje"), "476");
  EXPECT_EQ(dec(*f.dw_7, 1, "bx_lp"), "300");
  EXPECT_EQ(dec(*f.dw_7, 1, "sb_sp"), "60");
  EXPECT_EQ(dec(*f.dw_1, 1, "ysje"), "116");  // zje = ysje + bx_lp + sb_sp
  // Computed again from zero: the same totals a second time.
  f.trigger_event("ue_sum");
  EXPECT_EQ(dec(*f.dw_1, 1, "zje"), "476");
  // Without a claims row the claims are skipped, the header still written.
  f.dw_7->reset();
  // Lowering the fee from 100 to 50 makes the new total, 176 + 200 + 50 = 426, tell a header that
  // was written from one left at the old 476.
  f.dw_4->set_item(1, "ssje", value(decimal(50)));
  f.trigger_event("ue_sum");
  EXPECT_EQ(dec(*f.dw_1, 1, "zje"), "426");
}

TEST_P(QuickRepairLines, ACardsServicesAreBookedAsFreeLinesOnTopAndStoredWithTheOrder) {
  form& f = *w;
  std::vector<std::string> entries;
  // The box counts its entries from 1 up to and including totalitems(). An entry is the card
  // number and the holder's name joined by "&".
  for (int i = 1; i <= f.ddlb_1->totalitems(); ++i) entries.push_back(f.ddlb_1->text(i));
  ASSERT_NE(std::find(entries.begin(), entries.end(), "HY0001&张三"), entries.end());
  const std::string n = number(f);
  f.ddlb_1->set_text("HY0001&张三");
  {
    // The picker object must live through the click; its handler checks both services and
    // confirms.
    auto picker = pick_services({"X002", "X001"});
    f.cb_6->trigger_event("clicked");
    EXPECT_EQ(picker->runs(), 1);
  }
  ASSERT_EQ(f.dw_2->row_count(), 3);
  EXPECT_EQ(str(*f.dw_2, 1, "xlxm"), "精致洗车");
  EXPECT_EQ(str(*f.dw_2, 2, "xlxm"), "全车打蜡");
  EXPECT_EQ(str(*f.dw_2, 1, "wxgz"), "美容");
  EXPECT_EQ(dec(*f.dw_2, 1, "ssje"), "0");
  EXPECT_EQ(str(*f.dw_1, 1, "cp"), "川A12345");
  EXPECT_EQ(str(*f.dw_1, 1, "cz"), "张三");
  EXPECT_EQ(str(*f.dw_1, 1, "hykh"), "HY0001");
  // The card fills in the plate, the owner and the card number, but leaves the customer code null.
  EXPECT_EQ(str(*f.dw_1, 1, "khcode"), "null");
  // One row of card use for each service, carrying the order's number and the operator, waits in
  // dw_8 for the save.
  ASSERT_EQ(f.dw_8->row_count(), 2);
  EXPECT_EQ(str(*f.dw_8, 1, "cz_id"), n);
  EXPECT_EQ(str(*f.dw_8, 1, "czy"), "演示员");
  // Nothing is stored before the save; the card's 0.90 prices the next item.
  EXPECT_EQ(count("select count(*) from hykckxfmx where cz_id = '" + n + "'"), 0);
  EXPECT_EQ(f.istr_select.ld_zk, decimal::from_string("0.9"));
  ASSERT_EQ(edit(*f.dw_2, 3, "xlxm", "更换机油"), 1);
  EXPECT_EQ(dec(*f.dw_2, 3, "ssje"), "45");
  // The booking is followed by a save, which refuses an order without a model.
  f.dw_1->set_item(1, "cx", value("大众朗逸"));
  ASSERT_EQ(save(f), 1);
  EXPECT_EQ(count("select count(*) from hykckxfmx where czy = '演示员' and cz_id = '" + n + "'"), 2);
  // The next order prices at 1 again.
  f.post_event("Ue_insert");
  forms::testing::pump();
  ASSERT_EQ(edit(*f.dw_2, 1, "xlxm", "更换机油"), 1);
  EXPECT_EQ(dec(*f.dw_2, 1, "ssje"), "50");
}

TEST_P(QuickRepairLines, ACardThatCannotBeBookedWritesNothing) {
  form& f = *w;
  // The case that deletes the card comes last, because the deletion lasts for the rest of the
  // test. The first two have no preparation, so their function is empty and has to be tested
  // before it is called.
  struct c {
    const char* what;
    const char* text;
    std::function<void()> before;
    bool picker;
  } cases[] = {
      {"no ampersand", "HY0001", {}, false},
      {"nothing before the ampersand", "&张三", {}, false},
      {"a card removed meanwhile", "HY0001&张三", [] { exec("delete from hykb where hykb_kh = 'HY0001'"); }, true},
  };
  for (const auto& k : cases) {
    if (k.before) k.before();
    f.ddlb_1->set_text(k.text);
    // Cancels a picker if one opens, so the case ends with one empty item line, no card use and
    // the plate still null.
    auto picker = pick_services({});
    message_script boxes;
    f.cb_6->trigger_event("clicked");
    EXPECT_EQ(f.dw_2->row_count(), 1) << k.what;
    EXPECT_EQ(f.dw_8->row_count(), 0) << k.what;
    EXPECT_EQ(str(*f.dw_1, 1, "cp"), "null") << k.what;
  }
  // A change of the box completes the card and opens the booking; an emptied box opens nothing.
  exec("insert into hykb (hykb_kh, hykb_zt, cz) values ('HY0009', 1, '孙八')");
  f.ddlb_1->additem("HY0009&孙八");
  // Only the number is typed in the second case; it still opens the picker, though the button
  // refuses a number without "&". Cancelling it leaves no card use.
  for (const auto& [typed, opens] : std::vector<std::pair<const char*, int>>{{"", 0}, {"HY0009", 1}}) {
    forms::reset_key_state();
    auto picker = pick_services({});
    f.ddlb_1->set_text(typed);
    f.ddlb_1->trigger_event("modified");
    EXPECT_EQ(picker->runs(), opens) << typed;
    EXPECT_EQ(f.dw_8->row_count(), 0) << typed;
  }
}

TEST_P(QuickRepairLines, TheRequisitionSavesFirstAndReadsThePartsAgain) {
  form& f = *w;
  struct seen_t {
    std::string cp, cz, number, flag;
  };
  // Copies what the form handed to the requisition into seen, which must therefore outlive the
  // returned object. Without a part it cancels; with one it checks that part and confirms.
  auto requisition = [](std::optional<std::string> part, seen_t* seen) {
    return std::make_unique<when_opened>("w_wtd_repair_wxll_main_kx", [part, seen](forms::window& win) {
      auto& r = static_cast<w_wtd_repair_wxll_main_kx&>(win);
      *seen = {r.istr_select.is_chepaino_kx, r.istr_select.is_chezhuname_kx, r.istr_select.ls_ywcode,
               r.istr_select.is_flag_kx};
      if (!part) return r.of_cancel();
      const long row = r.dw_1->engine().find_value("pjbm", value(*part), 1, r.dw_1->row_count());
      ASSERT_GT(row, 0);
      r.of_check(row, true);
      r.of_ok();
    });
  };
  // The refusals, in order.
  for (const auto& [cp, cz, text] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"", "王五", "提示|请先录入车牌号后再选择添加配件信息"}, {"川A1", "", "提示|请先录入车主名称后再选择添加配件信息"}}) {
    // The plate is tested before the owner, so each pair lacks just one of them to reach its own
    // refusal.
    f.dw_1->set_item(1, "cp", value(cp));
    f.dw_1->set_item(1, "cz", value(cz));
    message_script boxes;
    f.cb_8->trigger_event("clicked");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{text}));
  }
  // Leaves a complete order with unsaved edits, which is what brings up the question about saving.
  fill_order(f, "川A12345");
  // Unsaved edits, No: nothing opens.
  {
    seen_t seen;
    auto r = requisition(std::nullopt, &seen);
    // No is also the default button, so dismissing the question neither saves nor opens the
    // requisition.
    message_script boxes({2});
    f.cb_8->trigger_event("clicked");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"操作提示|您已修改或录入新的数据，您需要保存吗？"}));
    EXPECT_EQ(boxes.shown()[0].default_button, 2);
    EXPECT_EQ(r->runs(), 0);
  }
  // A stored order of the same number meanwhile: Yes saves (renumbered, no question) and the
  // requisition gets the number the save left.
  exec("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx) values ('W202501050001', 'W202501050001', "
       "'川A1', 'x')");
  seen_t seen;
  auto r = requisition("P0001", &seen);
  message_script boxes({1});
  f.cb_8->trigger_event("clicked");
  forms::testing::pump();
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"操作提示|您已修改或录入新的数据，您需要保存吗？"}));
  EXPECT_EQ(r->runs(), 1);
  // The inserted order holds W202501050001, so the save moves this one to 0002. Passing on the
  // number from before the save would tie the parts to the other order.
  EXPECT_EQ(seen.number, "W202501050002");
  EXPECT_EQ(seen.cp, "川A12345");
  EXPECT_EQ(seen.flag, "M");
  // "M": the parts are read again and counted in the totals, which the next save stores.
  ASSERT_EQ(f.dw_3->row_count(), 1);
  EXPECT_EQ(str(*f.dw_3, 1, "pjbm"), "P0001");
  // Both comparisons are needed, since dec() gives the text "null" for an empty cell, and that
  // would pass as different from "0".
  EXPECT_NE(dec(*f.dw_1, 1, "clfzj"), "0");
  EXPECT_NE(dec(*f.dw_1, 1, "clfzj"), "null");
}

TEST_P(QuickRepairLines, TheItemCalendarOpensUnderTheCellThroughThePageAndTheTab) {
  form& f = *w;
  auto& g = *f.dw_2;
  while (g.row_count() < 3) g.insert_row(0);
  // describe() returns a property as text, and std::stol throws if it is not a number, so a
  // misspelt property name does not pass as 0.
  auto num = [&](const std::string& p) { return std::stol(g.describe(p)); };
  for (const long row : {1L, 3L}) {
    g.set_row(row);
    const long bottom = g.y() + num("DataWindow.Header.Height") + num("DataWindow.Detail.Height") * (row - 1) +
                        num("wg_date.Y") + num("wg_date.Height") + f.tabpage_1->y() + f.tab_1->y();
    EXPECT_EQ(f.uf_get_y1("wg_date", 100, nullptr), bottom) << row;
    EXPECT_EQ(f.uf_get_x1("wg_date", forms::alignment::left, 100, nullptr),
              g.x() + num("wg_date.x") + f.tabpage_1->x() + f.tab_1->x())
        << row;
  }
}

// Instantiates the parameterized tests above for the databases; without this line the TEST_P
// bodies would be registered for no parameter and would not run.
FORMS_DATABASE_TEST_SUITE(QuickRepairLines);

}  // namespace
