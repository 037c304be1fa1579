// The check-out form's lines on SQLite and PostgreSQL: numbered insertion and the new header row,
// confirmed deletion and renumbering, the new-order command, the edit rules of the three grids
// (the automatic blank row, a part's amount, the posted sums), typed text the columns refuse,
// parts from stock (with failed stock reads), and the order totals with their gjljfy rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "baselib/w_pick_list.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/system.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/prepared.h"
#include "tests/repairdesk/checkout_fixture.h"

namespace {

using forms::decimal;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;

class CheckoutLines : public checkout_test::form_case {
 protected:
  // Line numbers of a grid, -1 for none.
  static std::vector<long> numbers(forms::datawindow& dw) {
    std::vector<long> out;
    for (long r = 1; r <= dw.row_count(); ++r) out.push_back(dw.get_item_number(r, "xh").value_or(-1));
    return out;
  }
  static void number_lines(forms::datawindow& dw, const std::vector<long>& xh) {
    dw.reset();
    for (long n : xh) {
      const long r = dw.insert_row(0);
      if (n >= 0) dw.set_item(r, "xh", value::integer(n));
    }
  }
  static std::optional<decimal> dec(forms::datawindow& dw, long row, const char* column) {
    return dw.get_item_decimal(row, column);
  }
};

TEST_P(CheckoutLines, DeletionAsksAndLowersTheNumbersAfterTheLine) {
  struct deletion {
    const char* grid;
    std::vector<long> before;
    long current;
    int answer;  // 1 Yes, 2 No
    std::vector<long> after;
    std::string question;
  };
  const deletion cases[] = {
      {"dw_3", {1, 2, 3, 4, 5}, 2, 1, {1, 2, 3, 4}, "删除确认...|真的要删除 '材料项目' 这一行吗?"},
      {"dw_2", {1, 2, 3}, 3, 1, {1, 2}, "删除确认...|真的要删除 '修理项目' 这一行吗?"},
      {"dw_4", {1, 2, 5}, 1, 1, {1, 4}, "删除确认...|真的要删除 '其它费用' 这一行吗?"},
      {"dw_2", {1, -1, 3}, 1, 1, {-1, 2}, "删除确认...|真的要删除 '修理项目' 这一行吗?"},
      {"dw_3", {1, 2}, 1, 2, {1, 2}, "删除确认...|真的要删除 '材料项目' 这一行吗?"},
  };
  auto& f = open_form("W202501030001");
  for (const deletion& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " row " + std::to_string(c.current));
    u_dw& dw = c.grid[3] == '2' ? *f.dw_2 : c.grid[3] == '3' ? *f.dw_3 : *f.dw_4;
    number_lines(dw, c.before);
    dw.reset_update();
    dw.set_row(c.current);
    message_script boxes({c.answer});
    f.trigger_event(std::string("ue_deletedw") + c.grid[3]);
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{c.question});
    EXPECT_EQ(numbers(dw), c.after);
  }
  // No current line: no question. Nothing of it reached the database.
  f.dw_4->reset();
  message_script boxes({1});
  f.trigger_event("ue_deletedw4");
  EXPECT_TRUE(boxes.summary().empty());
  EXPECT_EQ(stored("W202501030001"), (std::array<long long, 7>{1, 3, 1, 1, 0, 1, 0}));
}

TEST_P(CheckoutLines, InsertionNumbersAfterTheLastLineAndTakesTheHeadersNumber) {
  auto& f = open_form("W202501030001");
  number_lines(*f.dw_2, {1, 2, 3});
  f.dw_2->set_row(1);
  EXPECT_EQ(f.trigger_event("ue_insertdw2", {value(false)}).as_long(), 1);
  EXPECT_EQ(numbers(*f.dw_2), (std::vector<long>{1, 2, 3, 4}));
  EXPECT_EQ(f.dw_2->get_row(), 1);
  EXPECT_EQ(f.dw_2->get_item_string(4, "yw_code"), "W202501030001");
  EXPECT_EQ(f.dw_2->get_item_status(4, 0), forms::dw_status::new_modified);
  // An empty grid starts at 1; abswitch true leaves the line untouched.
  f.dw_4->reset();
  EXPECT_EQ(f.trigger_event("ue_insertdw4", {value(true)}).as_long(), 1);
  EXPECT_EQ(numbers(*f.dw_4), (std::vector<long>{1}));
  EXPECT_EQ(f.dw_4->get_item_status(1, 0), forms::dw_status::new_);
  // After a last line without a number, none.
  number_lines(*f.dw_3, {1, -1});
  f.dw_3->set_row(1);
  f.trigger_event("ue_insertdw3", {value(false)});
  EXPECT_EQ(numbers(*f.dw_3), (std::vector<long>{1, -1, -1}));
  // Without a header row nothing is added.
  f.dw_1->reset();
  const long before = f.dw_2->row_count();
  EXPECT_EQ(f.trigger_event("ue_insertdw2", {value(false)}).as_long(), -1);
  EXPECT_EQ(f.dw_2->row_count(), before);
}

TEST_P(CheckoutLines, NewOrderCommandSavesPendingChangesFirstAndStopsWhenTheSaveFails) {
  auto& f = open_form("W202501030001");
  gs_sh.clear();
  {
    // Nothing pending: no save, the new header row follows at once with the plate gs_sh.
    message_script boxes;
    f.trigger_event("ue_insertdw1");
    EXPECT_TRUE(boxes.summary().empty());
    ASSERT_EQ(f.dw_1->row_count(), 2);
    EXPECT_EQ(f.dw_1->get_row(), 2);
    EXPECT_EQ(f.dw_1->get_item_string(2, "cp"), "");
    EXPECT_EQ(f.dw_1->get_item_string(2, "jsd_id"), f.is_yw_code);
    EXPECT_EQ(f.dw_1->get_item_status(2, 0), forms::dw_status::new_);
    for (u_dw* dw : {f.dw_2, f.dw_3, f.dw_4}) {
      ASSERT_EQ(dw->row_count(), 1) << dw->name();
      EXPECT_EQ(dw->get_item_status(1, 0), forms::dw_status::new_modified) << dw->name();
    }
    // The previous order's claims row is not the new order's.
    ASSERT_EQ(f.dw_7->row_count(), 1);
    EXPECT_EQ(f.dw_7->get_item_string(1, "yw_code"), f.is_yw_code);
  }
  const long long headers = count("select count(*) from VN_qxqp_wtd_repair_main");
  {
    // Again: the three fresh lines are pending, so the save runs first; prepared rows nobody filled
    // are no order, so it stores nothing.
    message_script boxes;
    f.trigger_event("ue_insertdw1");
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{checkout_test::saved_box});
    EXPECT_EQ(f.dw_1->row_count(), 3);
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main"), headers);
  }
  {
    // A failed save stops it.
    f.dw_1->set_item(3, "cp", value("川A39999"));
    // The number's read passes, the header's INSERT fails.
    forms::sqlca().fail_next_statement(checkout_test::failure_text, 1);
    message_script boxes;
    f.trigger_event("ue_insertdw1");
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{checkout_test::failed_box});
    EXPECT_EQ(f.dw_1->row_count(), 3);
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main"), headers);
  }
  {
    // A grid refusing its typed text: five beeps and nothing else.
    disarm();
    f.dw_3->set_row(1);
    f.dw_3->set_column("sl");
    f.dw_3->set_text("两个");
    forms::reset_beep_count();
    message_script boxes;
    f.trigger_event("ue_insertdw1");
    EXPECT_EQ(forms::beep_count(), 5);
    EXPECT_EQ(f.dw_1->row_count(), 3);
  }
}

TEST_P(CheckoutLines, EditRulesAppendABlankRowComputeThePartAndPostTheSums) {
  auto& f = open_form("W202501030001");
  // wxnature on the last item row appends one blank row; on an earlier row nothing.
  const long items = f.dw_2->row_count();
  type(*f.dw_2, items, "wxnature", "保险");
  EXPECT_EQ(f.dw_2->row_count(), items + 1);
  type(*f.dw_2, items, "wxnature", "");
  EXPECT_EQ(f.dw_2->row_count(), items + 1);
  EXPECT_EQ(f.dw_2->get_item_string(items + 1, "yw_code"), std::nullopt);

  // Parts: sl × ssj into je, ssj edits compute nothing, an empty price gives an empty amount.
  struct part_edit {
    std::optional<decimal> ssj;
    std::string column, typed;
    std::optional<decimal> je;
  };
  const part_edit cases[] = {
      {decimal::from_string("12.5"), "sl", "3", decimal::from_string("37.5")},
      {decimal::from_string("35"), "sl", "2", decimal::from_string("70")},
      {std::nullopt, "sl", "2", std::nullopt},
      {decimal::from_string("35"), "ssj", "40", decimal::from_string("35")},
  };
  for (const part_edit& c : cases) {
    SCOPED_TRACE(c.column + "=" + c.typed);
    f.dw_3->set_item(1, "ssj", c.ssj ? value(*c.ssj) : value::null(forms::value_type::decimal));
    f.dw_3->set_item(1, "sl", value(decimal(1)));
    f.dw_3->set_item(1, "je", value(decimal(35)));
    type(*f.dw_3, 1, c.column, c.typed);
    EXPECT_EQ(dec(*f.dw_3, 1, "je"), c.je);
  }
  // A quantity the column refuses computes nothing: the control says so and the amount stays.
  f.dw_3->set_item(1, "ssj", value(decimal(35)));
  f.dw_3->set_item(1, "je", value(decimal(35)));
  {
    message_script boxes;
    EXPECT_NE(type(*f.dw_3, 1, "sl", "两个"), 1);
    EXPECT_FALSE(boxes.summary().empty());
    EXPECT_EQ(dec(*f.dw_3, 1, "je"), decimal(35));
    f.dw_3->set_text("1");
    f.dw_3->accept_text();
  }
  // je on the last part and fee rows appends a blank row; a fee amount posts its grid's sum, which
  // recomputes the order from zero, gjljfy with it.
  const long parts = f.dw_3->row_count();
  type(*f.dw_3, parts, "je", "40");
  EXPECT_EQ(f.dw_3->row_count(), parts + 1);
  const long fees = f.dw_4->row_count();
  type(*f.dw_4, 1, "je", "50");
  EXPECT_EQ(f.dw_4->row_count(), fees + 1);
  EXPECT_EQ(dec(*f.dw_1, 1, "fjfzj"), decimal(50));
  EXPECT_EQ(dec(*f.dw_1, 1, "gjljfy"), dec(*f.dw_1, 1, "zje"));
  EXPECT_EQ(dec(*f.dw_1, 1, "zje"), decimal(200 + 40 + 50)) << "items, the part typed 40, the fee";
}

TEST_P(CheckoutLines, TotalsSplitByNatureAndKeepGjljfy) {
  auto& f = open_form("W202501030001");
  auto lines = [&](forms::datawindow& dw, const char* amount, const char* nature,
                   const std::vector<std::pair<std::optional<decimal>, std::optional<std::string>>>& rows) {
    dw.reset();
    for (const auto& [a, n] : rows) {
      const long r = dw.insert_row(0);
      dw.set_item(r, amount, a ? value(*a) : value::null(forms::value_type::decimal));
      if (nature) dw.set_item(r, nature, n ? value(*n) : value::null(forms::value_type::string));
    }
  };
  // The worked example: items 100 (none), 50 insurer, 30 warranty; parts 20 (none), 40 索赔; a fee
  // 10 with cost 4; an item with a trailing blank counts as the customer's, a null amount as 0.
  lines(*f.dw_2, "ssje", "wxnature",
        {{decimal(100), std::nullopt}, {decimal(50), "保险"}, {decimal(30), "三包"}, {std::nullopt, "保险"}});
  lines(*f.dw_3, "je", "by_1", {{decimal(20), ""}, {decimal(40), "索赔"}, {decimal(7), "保险 "}});
  lines(*f.dw_4, "je", nullptr, {{decimal(10), std::nullopt}});
  f.dw_4->set_item(1, "cb", value(decimal(4)));
  // What posted sums added meanwhile is not counted twice.
  f.dw_2->trigger_event("ue_sum");
  f.dw_3->trigger_event("ue_sum");
  for (int run = 0; run < 2; ++run) {
    f.trigger_event("ue_sum");
    EXPECT_EQ(dec(*f.dw_1, 1, "zje"), decimal(257));
    EXPECT_EQ(dec(*f.dw_1, 1, "wxfzj"), decimal(180));
    EXPECT_EQ(dec(*f.dw_1, 1, "clfzj"), decimal(67));
    EXPECT_EQ(dec(*f.dw_1, 1, "fjfzj"), decimal(10));
    EXPECT_EQ(dec(*f.dw_1, 1, "ysje"), decimal(137));
    EXPECT_EQ(dec(*f.dw_1, 1, "fjfcb"), decimal(4));
    EXPECT_EQ(dec(*f.dw_7, 1, "bx_lp"), decimal(50));
    EXPECT_EQ(dec(*f.dw_7, 1, "sb_sp"), decimal(70));
    EXPECT_EQ(dec(*f.dw_1, 1, "gjljfy"), decimal(257));
  }
  // An empty gjljfy stays empty; no lines give zeros.
  f.dw_1->set_item(1, "gjljfy", value::null(forms::value_type::decimal));
  for (u_dw* dw : {f.dw_2, f.dw_3, f.dw_4}) dw->reset();
  f.trigger_event("ue_sum");
  EXPECT_EQ(dec(*f.dw_1, 1, "zje"), decimal(0));
  EXPECT_EQ(dec(*f.dw_7, 1, "sb_sp"), decimal(0));
  EXPECT_EQ(dec(*f.dw_1, 1, "gjljfy"), std::nullopt);
  // Totals that equal the row's are no change: the form closes without a question.
  find(f, "W202501030001");
  f.trigger_event("ue_sum");
  message_script boxes;
  f.trigger_event("ue_close");
  forms::testing::pump();
  EXPECT_TRUE(boxes.summary().empty());
}

TEST_P(CheckoutLines, TotalsLeaveAnUntouchedHeaderAlone) {
  // The opening's scratch row, and the empty row a deletion leaves: no totals written into them.
  auto& f = open_form();
  f.dw_2->set_item(1, "ssje", value(decimal(30)));
  f.trigger_event("ue_sum");
  EXPECT_EQ(f.dw_1->get_item_decimal(1, "zje"), std::nullopt);
  EXPECT_TRUE(orderform::untouched_prepared(f.grids()[1], 1));
  // Without a header row nothing is summed or written.
  f.dw_1->reset();
  f.trigger_event("ue_sum");
  EXPECT_EQ(f.dw_7->get_item_decimal(1, "bx_lp"), std::nullopt);
}

TEST_P(CheckoutLines, StockPartsReplaceTheCurrentLineOnceAndSkipUnknownCodes) {
  auto& f = open_form("W202501020001");
  exec("insert into VN_qxqp_qipei_KC_kucun_main (pjbm, pjmc, ck, dw, xsj, kcsl) values ('P9001', null, null, null, null, 1)");
  exec("insert into VN_qxqp_qipei_KC_kucun_main (pjbm, pjmc, ck, dw, xsj, kcsl) values ('P9002', '火花塞', '主仓库', '个', 20, 1)");
  // Without a header row the picker does not open.
  {
    auto& empty = open_form();
    empty.dw_1->reset();
    when_opened never("w_type_query", [](forms::window& q) { forms::close(&q); });
    empty.cb_5->trigger_event("clicked");
    forms::testing::pump();
    EXPECT_EQ(never.runs(), 0);
    forms::close(&empty);
  }
  std::vector<std::string> picks = {"P0003", "P9001", "P9002"};
  when_opened pick("w_type_query", [&](forms::window& q) {
    auto& list = static_cast<w_pick_list&>(q);
    for (const std::string& code : picks) {
      const long r = list.dw_1->engine().find_value("pjbm", value(code), 1, list.dw_1->row_count());
      ASSERT_GT(r, 0) << code;
      list.of_check(r, true);
    }
    // A code that leaves the stock between the pick and the read adds nothing.
    exec("delete from VN_qxqp_qipei_KC_kucun_main where pjbm = 'P9002'");
    list.of_ok();
  });
  f.dw_3->set_row(1);
  f.cb_5->trigger_event("clicked");
  forms::testing::pump();
  ASSERT_EQ(f.dw_3->row_count(), 2);
  EXPECT_EQ(f.dw_3->get_item_string(1, "pjbm"), "P0003");
  EXPECT_EQ(f.dw_3->get_item_string(1, "pjmc"), "雨刮片");
  EXPECT_EQ(f.dw_3->get_item_decimal(1, "ssj"), decimal(60));
  EXPECT_EQ(f.dw_3->get_item_string(2, "pjbm"), "P9001");
  EXPECT_EQ(f.dw_3->get_item_string(2, "pjmc"), "");
  EXPECT_EQ(f.dw_3->get_item_string(2, "ck"), "");
  EXPECT_EQ(f.dw_3->get_item_decimal(2, "ssj"), decimal(0));
  EXPECT_EQ(f.dw_3->deleted_count(), 1) << "the machine oil line went";
  EXPECT_EQ(f.dw_3->get_column_name(), "pjbm");
}

TEST_P(CheckoutLines, AFailedStockReadAddsNothingForItsCodeAndWritesNothing) {
  // The picker's list read, or the read of one picked code, fails: the list comes up empty after
  // the database error's box and nothing changes, or that code alone is skipped; the database is
  // never written.
  struct stock_failure {
    std::string what;
    bool list_fails;                 // the picker's own read of the stock
    int code_read_fails;             // which code's read fails (0-based), -1 none
    std::vector<std::string> lines;  // the part lines afterwards (none: the line shown before)
    long dropped;                    // part lines pending deletion
  };
  const stock_failure cases[] = {
      {"the list", true, -1, {}, 0},
      {"the first code", false, 0, {"P9001"}, 1},
      {"the second code", false, 1, {"P0003"}, 1},
  };
  exec("insert into VN_qxqp_qipei_KC_kucun_main (pjbm, pjmc, ck, dw, xsj, kcsl) values ('P9001', '火花塞', '主仓库', '个', 20, 1)");
  const long long parts = count("select count(*) from vn_qxqp_car_repair_part");
  for (const stock_failure& c : cases) {
    SCOPED_TRACE(c.what);
    auto& f = open_form("W202501020001");
    ASSERT_EQ(f.dw_3->row_count(), 1);
    const std::string before = f.dw_3->get_item_string(1, "pjbm").value_or("");
    long listed = -1;
    when_opened pick("w_type_query", [&](forms::window& q) {
      auto& list = static_cast<w_pick_list&>(q);
      listed = list.dw_1->row_count();
      if (!c.list_fails)
        for (const char* code : {"P0003", "P9001"}) {
          const long r = list.dw_1->engine().find_value("pjbm", value(code), 1, list.dw_1->row_count());
          ASSERT_GT(r, 0) << code;
          list.of_check(r, true);
        }
      if (c.code_read_fails >= 0) forms::sqlca().fail_next_statement(checkout_test::failure_text, c.code_read_fails);
      list.of_ok();
    });
    if (c.list_fails) forms::sqlca().fail_next_statement(checkout_test::failure_text, 0);
    message_script boxes;
    f.dw_3->set_row(1);
    f.cb_5->trigger_event("clicked");
    forms::testing::pump();
    EXPECT_FALSE(forms::sqlca().statement_failure_pending()) << "the failure never fired";
    disarm();
    EXPECT_EQ(pick.runs(), 1);
    // The list's read reports its failure as the grids report a database error; a skipped code
    // shows nothing.
    const auto shown = boxes.summary();
    if (c.list_fails) {
      EXPECT_EQ(listed, 0);
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown.front().find(checkout_test::failure_text), std::string::npos) << shown.front();
    } else {
      EXPECT_TRUE(shown.empty());
    }
    std::vector<std::string> lines;
    for (long r = 1; r <= f.dw_3->row_count(); ++r) lines.push_back(f.dw_3->get_item_string(r, "pjbm").value_or("<null>"));
    EXPECT_EQ(lines, c.lines.empty() ? std::vector<std::string>{before} : c.lines);
    EXPECT_EQ(f.dw_3->deleted_count(), c.dropped);
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
    EXPECT_EQ(count("select count(*) from vn_qxqp_car_repair_part"), parts);
    forms::testing::close_all_windows();
    forms::testing::pump();
    w.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(db, CheckoutLines, forms::testing::engines(), forms::testing::engine_case_name);

}  // namespace
