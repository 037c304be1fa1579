// The settlement form's lines: numbered and plain insertion, the confirmed deletions and their
// renumbering (pending until the save), the header deletion from the item grid, and the order
// totals by line nature.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "tests/repairdesk/settlement_lines_fixture.h"

namespace settlement_lines {
namespace {

using forms::decimal;
using forms::testing::message_script;
using forms::value;

class Lines : public lines_case {};

TEST_P(Lines, NumberedInsertionInEachLineGrid) {
  struct c {
    const char* what;
    std::vector<std::optional<int>> before;
    long current;
    const char* after;
  } cases[] = {
      {"an empty grid starts at 1", {}, 0, "1 "},
      {"the number follows the last line, not the count", {3, 9, 7}, 1, "3 9 7 8 "},
      {"after an unnumbered last line there is none", {1, std::nullopt}, 2, "1 - - "},
  };
  for (int grid = 2; grid <= 4; ++grid) {
    forms::datawindow& dw = *w->grids()[grid].control();
    for (const auto& k : cases) {
      SCOPED_TRACE(std::string(k.what) + " in dw_" + std::to_string(grid));
      empty_lines();
      add_lines(dw, k.before);
      if (k.current) dw.set_row(k.current);
      const value r = w->trigger_event("ue_insertdw" + std::to_string(grid), {value(false)});
      EXPECT_EQ(r.as_long(), 1);
      EXPECT_EQ(r.type(), grid == 3 ? forms::value_type::long_ : forms::value_type::integer);
      EXPECT_EQ(numbers(dw), k.after);
      EXPECT_EQ(str(dw, dw.row_count(), "yw_code"), number);
      // Appended at the end; the current row stays where it was.
      EXPECT_EQ(dw.get_row(), k.current ? k.current : 1);
    }
  }
}

TEST_P(Lines, InsertionWithoutHeaderRefusedEditAndUntouchedLines) {
  empty_lines();
  // abswitch true: a line that counts as unchanged until the user edits it.
  EXPECT_EQ(w->ue_insertdw2(true), 1);
  EXPECT_EQ(w->dw_2->modified_count(), 0);
  EXPECT_EQ(w->ue_insertdw4(false), 1);
  EXPECT_EQ(w->dw_4->modified_count(), 1);
  EXPECT_EQ(edit(*w->dw_2, 1, "wxnature", "保险"), 1);
  EXPECT_EQ(w->dw_2->modified_count(), 1);

  // A fee amount the column refuses: no line, result 1 (the parts grid is locked in this form, so
  // its edits never get that far).
  ASSERT_EQ(w->dw_4->row_count(), 1);
  {
    message_script boxes;
    w->dw_4->set_row(1);
    w->dw_4->set_column("je");
    w->dw_4->set_text("abc");
    EXPECT_EQ(w->ue_insertdw4(false), 1);
    EXPECT_EQ(w->dw_4->row_count(), 1);
    EXPECT_EQ(boxes.shown().size(), 1u);  // the control's own refusal
  }

  // No header row: -1 and nothing added.
  w->dw_1->reset();
  empty_lines();
  EXPECT_EQ(w->ue_insertdw2(false), -1);
  EXPECT_EQ(w->ue_insertdw3(false), -1);
  EXPECT_EQ(w->ue_insertdw4(false), -1);
  EXPECT_EQ(w->dw_2->row_count() + w->dw_3->row_count() + w->dw_4->row_count(), 0);
}

TEST_P(Lines, PlainAdditionsCarryNeitherNumberNorOrder) {
  empty_lines();
  add_lines(*w->dw_2, {1});
  w->ue_wxxm_addrow();
  w->ue_wxxm_addrow();
  w->ue_qtfy_addrow();
  EXPECT_EQ(numbers(*w->dw_2), "1 - - ");
  EXPECT_EQ(str(*w->dw_2, 2, "yw_code"), "null");
  EXPECT_EQ(str(*w->dw_2, 3, "yw_code"), "null");
  EXPECT_EQ(numbers(*w->dw_4), "- ");
  // And a numbered line after them has none either.
  EXPECT_EQ(w->ue_insertdw2(false), 1);
  EXPECT_EQ(numbers(*w->dw_2), "1 - - - ");
}

TEST_P(Lines, ConfirmedDeletionsRenumberItemsAndFeesButNotParts) {
  struct c {
    const char* what;
    int grid;
    std::vector<std::optional<int>> lines;
    long current;
    int answer;
    const char* question;
    const char* after;
  } cases[] = {
      {"item line 2 of five", 2, {1, 2, 3, 4, 5}, 2, 1, "真的要删除 '修理项目' 这一行吗?", "1 2 3 4 "},
      {"the last item line", 2, {1, 2, 3, 4, 5}, 5, 1, "真的要删除 '修理项目' 这一行吗?", "1 2 3 4 "},
      {"gaps stay gaps, a line without number keeps none", 2, {1, 5, 9, std::nullopt}, 1, 1,
       "真的要删除 '修理项目' 这一行吗?", "4 8 - "},
      {"parts keep their numbers", 3, {1, 2, 3}, 1, 1, "真的要删除 '材料项目' 这一行吗?", "2 3 "},
      {"fee line 1 of three", 4, {1, 2, 3}, 1, 1, "真的要删除 '其它费用' 这一行吗?", "1 2 "},
      {"answered No", 4, {1, 2, 3}, 2, 2, "真的要删除 '其它费用' 这一行吗?", "1 2 3 "},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    empty_lines();
    forms::datawindow& dw = *w->grids()[k.grid].control();
    add_lines(dw, k.lines);
    dw.set_row(k.current);
    message_script boxes({k.answer});
    w->trigger_event("ue_deletedw" + std::to_string(k.grid));
    EXPECT_EQ(numbers(dw), k.after);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "删除确认...");
    EXPECT_EQ(boxes.shown()[0].text, k.question);
    EXPECT_EQ(boxes.shown()[0].box_icon, forms::icon::question);
    EXPECT_EQ(boxes.shown()[0].box_buttons, forms::buttons::yes_no);
    EXPECT_EQ(boxes.shown()[0].default_button, 1);
  }
  // An empty grid: no question.
  empty_lines();
  message_script boxes;
  w->ue_deletedw2();
  w->ue_deletedw3();
  w->ue_deletedw4();
  w->ue_wxmx_delrow();
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_P(Lines, DeletionsOfStoredLinesWaitForTheSave) {
  stored_order("K2025010200000000001", 3, 2, 2);
  ASSERT_EQ(w->dw_2->row_count(), 3);
  message_script boxes({1, 1, 1});
  w->dw_2->set_row(2);
  w->ue_deletedw2();
  w->dw_3->set_row(1);
  w->ue_deletedw3();
  w->dw_4->set_row(1);
  w->ue_deletedw4();
  // No statement reached the database: the lines are still stored, and a ROLLBACK cannot bring
  // back a deletion the grids no longer show.
  forms::sqlca().rollback();
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = 'K2025010200000000001'"), 3);
  EXPECT_EQ(count("select count(*) from vn_qxqp_car_repair_part where yw_code = 'K2025010200000000001'"), 2);
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_otherfree where yw_code = 'K2025010200000000001'"), 2);
  EXPECT_EQ(w->dw_2->deleted_count(), 1);
  EXPECT_EQ(numbers(*w->dw_2), "1 2 ");
  EXPECT_EQ(w->dw_2->modified_count(), 1);  // the renumbered line
  EXPECT_TRUE(w->of_has_changes());
  // The immediate deletion: no question, pending as well.
  w->dw_2->set_row(1);
  w->ue_wxmx_delrow();
  EXPECT_EQ(w->dw_2->deleted_count(), 2);
  EXPECT_EQ(numbers(*w->dw_2), "2 ");
  EXPECT_EQ(boxes.shown().size(), 3u);
}

TEST_P(Lines, ADeletedLineStaysStoredUntilASaveSucceeds) {
  const std::string no = "K2025010200000000002";
  stored_order(no, 3);
  w->dw_1->set_item(1, "khcode", value("KH-250101-0001-0001"));
  w->of_reset_changes();
  auto stored_lines = [&] {
    std::string s;
    forms::cursor c = forms::sqlca().declare_cursor("select xh, xlxm from VN_qxqp_wtd_repair_xiangmu where yw_code = '" +
                                                    no + "' order by xh");
    EXPECT_EQ(c.open(), 0);
    long long xh = 0;
    std::optional<std::string> xlxm;
    while (c.fetch({forms::into(xh), forms::into(xlxm)}) == 0) s += std::to_string(xh) + ":" + xlxm.value_or("") + " ";
    c.close();
    return s;
  };
  {
    message_script yes({1});
    w->dw_2->set_row(1);
    w->ue_deletedw2();
  }
  ASSERT_EQ(numbers(*w->dw_2), "1 2 ");
  // A save that fails at its COMMIT, or at a statement of the lines: the line is still stored, still
  // pending on screen, and the others keep their stored numbers.
  for (const bool at_commit : {true, false}) {
    SCOPED_TRACE(at_commit ? "the COMMIT fails" : "a statement of the lines fails");
    message_script boxes;
    if (at_commit) forms::sqlca().fail_next_commit("磁盘已满");
    else forms::sqlca().fail_next_statement("磁盘已满", 1);  // the header's UPDATE runs first
    EXPECT_EQ(w->ue_save(value::integer(0)), -1);
    forms::sqlca().fail_next_statement("never", INT_MAX);
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"正在存盘...|存盘失败，请稍后再存!"});
    EXPECT_EQ(stored_lines(), "1:项目1 2:项目2 3:项目3 ");
    EXPECT_EQ(w->dw_2->deleted_count(), 1);
    EXPECT_EQ(numbers(*w->dw_2), "1 2 ");
  }
  // Then the save goes through: the line is gone and the others are stored under their new numbers.
  EXPECT_EQ(w->ue_save(value::integer(0)), 1);
  EXPECT_EQ(stored_lines(), "1:项目2 2:项目3 ");
  EXPECT_EQ(w->dw_2->deleted_count(), 0);
  EXPECT_EQ(w->dw_2->modified_count(), 0);
}

TEST_P(Lines, TheItemGridsHeaderDeletionAsks) {
  {
    // No header row: refused.
    message_script boxes;
    w->dw_1->reset();
    w->dw_2->trigger_event("ue_del");
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|没有数据不能删除"});
  }
  stored_order("K2025010200000000002", 2);
  {
    // No: nothing.
    message_script boxes({2});
    w->dw_2->trigger_event("ue_del");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "注意");
    EXPECT_EQ(boxes.shown()[0].text, "是否真的删除当前行数据？");
    EXPECT_EQ(boxes.shown()[0].box_icon, forms::icon::question);
    EXPECT_EQ(boxes.shown()[0].default_button, 1);
    EXPECT_EQ(w->dw_1->row_count(), 1);
    EXPECT_EQ(w->dw_1->deleted_count(), 0);
  }
  {
    // An approved order: the whole-order deletion refuses it, and nothing goes.
    exec("update VN_qxqp_wtd_repair_main set sh = 1 where yw_code = 'K2025010200000000002'");
    message_script boxes({1});
    w->dw_2->trigger_event("ue_del");
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, "该条记录已经审核不能删除，如要删除请先反审核后在删除");
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = 'K2025010200000000002'"), 2);
    exec("update VN_qxqp_wtd_repair_main set sh = 0 where yw_code = 'K2025010200000000002'");
  }
  {
    // Yes: the order goes with its lines and claims, not the header row alone.
    message_script boxes({1});
    w->dw_2->trigger_event("ue_del");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"注意|是否真的删除当前行数据？", "提示|数据删除成功"}));
    for (const char* table : {"VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "VN_qxqp_wtd_repair_baoxian"})
      EXPECT_EQ(count(std::string("select count(*) from ") + table + " where yw_code = 'K2025010200000000002'"), 0)
          << table;
  }
}

// ---- Totals ----------------------------------------------------------------------------------------

struct line {
  const char* amount;  // "" for none
  const char* nature;  // nullptr for none
};

void fill(forms::datawindow& dw, const std::vector<line>& lines, const char* amount, const char* nature) {
  for (const auto& l : lines) {
    const long r = dw.insert_row(0);
    if (*l.amount) dw.set_item(r, amount, value(decimal::from_string(l.amount)));
    if (l.nature) dw.set_item(r, nature, value(l.nature));
  }
}

TEST_P(Lines, TotalsByNature) {
  struct fee {
    const char* charged;
    const char* cost;
  };
  struct c {
    const char* what;
    std::vector<line> items, parts;
    std::vector<fee> fees;
    // zje, fjfzj, clfzj, wxfzj, ysje, fjfcb, bx_lp, sb_sp
    std::array<const char*, 8> want;
  } cases[] = {
      {"no lines", {}, {}, {}, {"0", "0", "0", "0", "0", "0", "0", "0"}},
      {"an insurance item", {{"100", "保险"}}, {}, {}, {"100", "0", "0", "100", "0", "0", "100", "0"}},
      {"warranty parts", {}, {{"50", "三包"}, {"40", "索赔"}}, {}, {"90", "0", "90", "0", "0", "0", "0", "90"}},
      {"a nature with a blank or another text is the customer's", {{"30", "保险 "}, {"5", "自费"}}, {{"7", " 三包"}}, {},
       {"42", "0", "7", "35", "42", "0", "0", "0"}},
      {"null amounts add nothing", {{"", "保险"}, {"20", nullptr}}, {{"", "三包"}}, {{"", ""}},
       {"20", "0", "0", "20", "20", "0", "0", "0"}},
      {"fees are the customer's; their cost goes apart", {}, {}, {{"80", "50"}, {"20", ""}},
       {"100", "100", "0", "0", "100", "50", "0", "0"}},
      {"negative amounts add like others", {{"-10", ""}, {"12.35", "保险"}}, {{"-2.5", "索赔"}}, {{"5", "2"}},
       {"4.85", "5", "-2.5", "2.35", "-5", "2", "12.35", "-2.5"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    empty_lines();
    fill(*w->dw_2, k.items, "ssje", "wxnature");
    fill(*w->dw_3, k.parts, "je", "by_1");
    for (const auto& f : k.fees) {
      const long r = w->dw_4->insert_row(0);
      if (*f.charged) w->dw_4->set_item(r, "ssje", value(decimal::from_string(f.charged)));
      if (*f.cost) w->dw_4->set_item(r, "cb", value(decimal::from_string(f.cost)));
    }
    // Twice in a row: the same figures, counted from zero each time.
    for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(w->ue_sum(), 1);
    const char* cols[] = {"zje", "fjfzj", "clfzj", "wxfzj", "ysje", "fjfcb"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dec(*w->dw_1, 1, cols[i]), k.want[i]) << cols[i];
    EXPECT_EQ(dec(*w->dw_7, 1, "bx_lp"), k.want[6]);
    EXPECT_EQ(dec(*w->dw_7, 1, "sb_sp"), k.want[7]);
    EXPECT_EQ(*w->dw_1->get_item_decimal(1, "zje"), *w->dw_1->get_item_decimal(1, "ysje") +
                                                        *w->dw_7->get_item_decimal(1, "bx_lp") +
                                                        *w->dw_7->get_item_decimal(1, "sb_sp"));
    // Between two recomputations the running totals hold 0.
    EXPECT_TRUE(w->is_维修费用总.is_zero() && w->is_其他费用总.is_zero() && w->is_配件金额总.is_zero() &&
                w->is_其他费用成本总.is_zero() && w->is_维修费用实收金额总.is_zero() && w->is_保险金额总.is_zero() &&
                w->is_三包索赔金额总.is_zero() && w->is_保险配件金额总.is_zero() && w->is_三包配件金额总.is_zero() &&
                w->is_配件金额实收总.is_zero());
  }
}

TEST_P(Lines, TotalsWithoutHeaderOrClaimsRowAndTheLabourCost) {
  empty_lines();
  fill(*w->dw_2, {{"100", ""}}, "ssje", "wxnature");
  w->dw_2->set_item(1, "pgje", value(decimal::from_string("12.5")));
  w->dw_1->set_item(1, "wxcb", value(decimal(7)));
  // No claims row: the header is written all the same.
  w->dw_7->reset();
  w->ue_sum();
  EXPECT_EQ(dec(*w->dw_1, 1, "zje"), "100");
  EXPECT_EQ(dec(*w->dw_1, 1, "wxcb"), "12.5");  // the items' labour cost, read on the last line
  // No item lines: wxcb keeps its value.
  empty_lines();
  w->ue_sum();
  EXPECT_EQ(dec(*w->dw_1, 1, "zje"), "0");
  EXPECT_EQ(dec(*w->dw_1, 1, "wxcb"), "12.5");
  // No header row: nothing is computed, even with lines in the grids.
  fill(*w->dw_2, {{"100", ""}}, "ssje", "wxnature");
  w->dw_1->reset();
  w->ue_sum();
  EXPECT_TRUE(w->is_维修费用总.is_zero());
  EXPECT_EQ(w->dw_1->row_count(), 0);
}

TEST_P(Lines, RecomputedTotalsAreStoredButNoChangeOfTheUsers) {
  stored_order("K2025010200000000003", 2, 1, 1);
  // The stored header holds no totals; the loaded lines add up to 20 + 5 + 20.
  EXPECT_EQ(dec(*w->dw_1, 1, "zje"), "null");
  w->ue_sum();
  EXPECT_EQ(dec(*w->dw_1, 1, "zje"), "45");
  EXPECT_EQ(dec(*w->dw_1, 1, "ysje"), "45");
  // The next save writes them, and closing asks nothing for them.
  EXPECT_EQ(w->dw_1->modified_count(), 1);
  EXPECT_FALSE(w->of_has_changes());
  EXPECT_EQ(edit(*w->dw_2, 1, "wxnature", "保险"), 1);
  EXPECT_TRUE(w->of_has_changes());
}

FORMS_DATABASE_TEST_SUITE(Lines);

}  // namespace
}  // namespace settlement_lines
