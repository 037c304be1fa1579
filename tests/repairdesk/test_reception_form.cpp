// The reception form's window on SQLite and PostgreSQL: a response window with its controls and
// toolbar, the opening on a new "W" order or on a quotation turned into one (every line copied as
// stored, nothing written, a failed read leaving the blank order), a new order replacing the card
// uses and the quotation mark, the menu's descendant and the quotation list that opens the form.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "repairdesk/reception/w_repair_car_yuyue.h"
#include "repairdesk/reception/w_repair_check.h"
#include "tests/repairdesk/reception_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using reception_test::form;
using reception_test::quotation;

// Drives the reception form through the fixture's with_form, which opens it, with a quotation
// number or another class name where given, and runs the lambda on the open window. The checks
// read the grids and compare them with rows put into the database beforehand, since opening and
// converting must leave the tables as they were. A message_script is set up before the step that
// may raise a box, and its record is compared once the form is done. The last test comes from the
// other side: the quotation list opens the form, and the callback saves and closes it.
class ReceptionForm : public reception_test::form_case {};

TEST_P(ReceptionForm, IsAFixedResponseWindowWithItsControlsAndToolbar) {
  with_form([&](form& f) {
    EXPECT_EQ(f.title(), "受理登记");
    EXPECT_EQ(f.windowtype(), forms::window_type::response);
    EXPECT_EQ(f.width(), 5298);
    EXPECT_EQ(f.height(), 3360);
    EXPECT_FALSE(f.minbox());
    EXPECT_FALSE(f.maxbox());
    EXPECT_FALSE(f.resizable());
    EXPECT_EQ(f.dw_2->dataobject(), "dw_car_recevice_repair_project");
    EXPECT_EQ(f.dw_3->dataobject(), "dw_car_recevice_repair_part");
    EXPECT_EQ(f.dw_9->dataobject(), "dw_bjd_repair_update");
    EXPECT_EQ(f.tabpage_2->text(), "估计配件");
    EXPECT_EQ(f.st_1->textcolor(), 128);
    EXPECT_EQ(f.tab_1->selectedtab(), 1);
    for (forms::control* hidden : std::vector<forms::control*>{f.dw_print, f.dw_time, f.dw_5, f.dw_8, f.dw_9, f.cb_2,
                                                               f.cb_3, f.cb_4, f.cb_5})
      EXPECT_FALSE(hidden->visible()) << hidden->name();
    EXPECT_TRUE(f.cb_1->visible());
    std::string items;
    // h_button may hold empty slots, which are skipped. A button adds its text and a space, any
    // other item adds a bar, so one string pins both the order and the grouping.
    for (auto& item : f.dw_button->h_button)
      if (item) items += item->of_isbutton() ? item->hs_text.value_or("") + " " : "| ";
    EXPECT_EQ(items, "新单 | 删除 | 保存 | 打印 | 查询单据 | 维修历史 转派工单 | 退出 | ");
    // Counted before the click, so the check holds however many lines the form opens with:
    // clicking cb_1 must add or remove none.
    const long rows = f.dw_2->row_count();
    f.cb_1->trigger_event("clicked");
    EXPECT_EQ(f.dw_2->row_count(), rows);
  });
}

TEST_P(ReceptionForm, OpensOnANewOrderOfTheDayWithOneEmptyLineInEachGrid) {
  struct c {
    const char* what;
    std::vector<std::string> stored;
    const char* expected;
  } cases[] = {
      {"no order that day", {}, "W202501050001"},
      {"the greatest of the day ends in 0009", {"W202501050009"}, "W202501050010"},
      {"other days and other kinds do not count", {"W202501060099", "K2025010510300000001"}, "W202501050001"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Clears what the previous case stored. Left in place, the 0009 of the second case would make
    // the third give 0010 instead of 0001. The comparison is textual, so a longer number such as
    // W202501050009 sorts after 'W20250104' and is deleted.
    exec("delete from VN_qxqp_wtd_repair_main where yw_code > 'W20250104' or yw_code like 'K%'");
    for (const std::string& n : k.stored)
      exec("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx) values ('" + n + "', '" + n + "', '川A1', 'x')");
    message_script boxes;
    with_form([&](form& f) {
      ASSERT_EQ(f.dw_1->row_count(), 1);
      EXPECT_EQ(number(f), k.expected);
      // The number is already assigned, yet the header row's own column is still null. str writes
      // a null as the word null, which keeps it apart from the empty string the grids hold below.
      EXPECT_EQ(str(*f.dw_1, 1, "yw_code"), "null");
      // On opening, the lines carry an empty order number, while those made by Ue_insert carry the
      // real one.
      for (u_dw* g : {f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7}) {
        ASSERT_EQ(g->row_count(), 1) << g->name();
        EXPECT_EQ(str(*g, 1, "yw_code"), "") << g->name();
      }
      EXPECT_EQ(f.dw_9->row_count(), 0);
      // The rows the form puts in by itself must not count as the user's changes.
      EXPECT_FALSE(f.of_has_changes());
    });
    EXPECT_TRUE(boxes.shown().empty());
  }
}

// A quotation with one line of each kind and a remark; its part priced 12.5 × 2 at discount 0.9.
void insert_quotation(const std::string& n, const std::string& category) {
  // The values are spliced into the SQL text, so n and category must not contain a quote; the
  // doubled one stores O'Brien. The jsd_id names an earlier order, which lets a test see whether
  // the conversion overwrites it.
  exec("insert into VN_qxqp_bjd_repair_main (yw_code, cp, cx, cz, lxdh, lxr, czdh, jcr, xllb, bz, jsd_id) values ('" +
       n + "', '川A77777', '本田雅阁', 'O''Brien', '139', '联系人', '138', '接车员', '" + category +
       "', '不抄的备注', 'W202412310001')");
  exec("insert into VN_qxqp_bjd_repair_xiangmu (yw_code, xlxm, wxgz, xlf, zk, ssje, wxnature, bz) values ('" + n +
       "', '更换刹车片', '机修', 60, 0.8, 48, '保险', '项目备注')");
  exec("insert into VN_qxqp_bjd_repair_xiangmu (yw_code, xlxm, wxgz, xlf, zk, ssje, wxnature, bz) values ('" + n +
       "', '四轮定位', '机修', 80, 1, 80, null, null)");
  exec("insert into VN_qxqp_bjd_repair_part (yw_code, pjbm, pjmc, cx, dw, sl, dj, zk, je, bz, by_1) values ('" + n +
       "', 'P0009', '刹车片', '本田雅阁', '套', 2, 12.5, 0.9, 22.5, '配件备注', '索赔')");
  exec("insert into VN_qxqp_bjd_repair_otherfree (yw_code, fymc, je, zk, ssje, bz) values ('" + n +
       "', '拖车费', 100, 0.5, 50, '费用备注')");
  exec("insert into VN_qxqp_bjd_beizhu (yw_code, nr2) values ('" + n + "', '先报价再修')");
}

TEST_P(ReceptionForm, TurnsAQuotationIntoANewOrderCopyingItsLinesAsStored) {
  // The quotation is numbered for 4 January, but the order takes the form's own day, hence
  // W20250105 and the first number, 0001.
  insert_quotation("BJ202501040001", "常规保养");
  message_script boxes;
  with_form(
      [&](form& f) {
        EXPECT_EQ(number(f), "W202501050001");
        const u_dw& h = *f.dw_1;
        EXPECT_EQ(str(h, 1, "cp"), "川A77777");
        EXPECT_EQ(str(h, 1, "cz"), "O'Brien");
        EXPECT_EQ(str(h, 1, "jcr"), "接车员");
        EXPECT_EQ(str(h, 1, "xllb"), "常规保养");
        ASSERT_EQ(f.dw_2->row_count(), 2);
        EXPECT_EQ(str(*f.dw_2, 1, "xlxm"), "更换刹车片");
        EXPECT_EQ(dec(*f.dw_2, 1, "zk"), "0.8");
        EXPECT_EQ(dec(*f.dw_2, 1, "ssje"), "48");
        EXPECT_EQ(str(*f.dw_2, 1, "wxnature"), "保险");
        EXPECT_EQ(str(*f.dw_2, 2, "xlxm"), "四轮定位");
        ASSERT_EQ(f.dw_3->row_count(), 1);
        // The quotation keeps the part's price in dj; the order's part line takes it into ssj.
        EXPECT_EQ(dec(*f.dw_3, 1, "ssj"), "12.5");
        EXPECT_EQ(dec(*f.dw_3, 1, "sl"), "2");
        // The stored amount is kept, not worked out again: 2 × 12.5 would be 25, and the 0.9
        // discount made it 22.5.
        EXPECT_EQ(dec(*f.dw_3, 1, "je"), "22.5");
        // The part's discount is the exception to the copying, unlike the 0.8 of the item and the
        // 0.5 of the fee.
        EXPECT_NE(dec(*f.dw_3, 1, "zk"), "0.9");
        EXPECT_EQ(str(*f.dw_3, 1, "by_1"), "索赔");
        ASSERT_EQ(f.dw_4->row_count(), 1);
        EXPECT_EQ(dec(*f.dw_4, 1, "ssje"), "50");
        EXPECT_EQ(dec(*f.dw_4, 1, "zk"), "0.5");
        ASSERT_EQ(f.dw_6->row_count(), 1);
        EXPECT_EQ(str(*f.dw_6, 1, "nr2"), "先报价再修");
        // insert_quotation stores nothing for this grid, yet it still ends with one row.
        EXPECT_EQ(f.dw_7->row_count(), 1);
        // The mark waits for the save; the quotation still names its earlier order.
        ASSERT_EQ(f.dw_9->row_count(), 1);
        EXPECT_EQ(str(*f.dw_9, 1, "jsd_id"), "W202501050001");
        EXPECT_EQ(text("select jsd_id from VN_qxqp_bjd_repair_main where yw_code = 'BJ202501040001'"),
                  std::optional<std::string>("W202412310001"));
        EXPECT_EQ(f.focused_control(), f.dw_3);
      },
      std::string("BJ202501040001"));
  EXPECT_TRUE(boxes.shown().empty());
  // The new order's number sorts after 'W20250104', so it would be counted here if opening had
  // stored it.
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where yw_code > 'W20250104'"), 0);
}

TEST_P(ReceptionForm, ConvertsEmptyUnknownAndQuotedCategoryQuotations) {
  exec("insert into VN_qxqp_bjd_repair_main (yw_code, cp, cx, xllb) values ('BJ-EMPTY', '川A1', '车', '报价')");
  struct c {
    const char* number;
    const char* plate;     // cp after opening
    const char* category;  // xllb
    long marked;           // rows of dw_9
  } cases[] = {
      {"BJ-EMPTY", "川A1", "报价", 1},
      {"BJ-NO-SUCH", "", "", 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.number);
    message_script boxes;
    with_form(
        [&](form& f) {
          // An unknown number still goes through the conversion: the plate becomes an empty
          // string, not the null of a blank order, which is how a failed read can be told from a
          // quotation that is not there.
          EXPECT_EQ(str(*f.dw_1, 1, "cp"), k.plate);
          EXPECT_EQ(str(*f.dw_1, 1, "xllb"), k.category);
          // With no lines to copy, these grids end empty; the single blank line of a new order
          // does not survive the conversion.
          for (u_dw* g : {f.dw_2, f.dw_3, f.dw_4, f.dw_6}) EXPECT_EQ(g->row_count(), 0) << g->name();
          EXPECT_EQ(f.dw_7->row_count(), 1);
          EXPECT_EQ(f.dw_9->row_count(), k.marked);
          if (std::string(k.category) == "报价") {
            // A quotation's category is not dispatched until it is changed.
            f.trigger_event("ue_pgd");
            EXPECT_EQ(reception_test::windows_of("w_wtd_repair_pgd"), 0u);
          }
        },
        std::string(k.number));
    const std::vector<std::string> expected =
        std::string(k.category) == "报价" ? std::vector<std::string>{"信息|修理类别为报价的单不能派工。"}
                                          : std::vector<std::string>{};
    EXPECT_EQ(boxes.summary(), expected);
  }
}

TEST_P(ReceptionForm, AFailedQuotationReadLeavesTheBlankOrderAndSaysWhy) {
  // Each read of the conversion in turn (after the card list and the day's greatest number): the
  // header, items, parts, fees, remarks, the mark.
  for (int pass = 2; pass <= 7; ++pass) {
    SCOPED_TRACE(pass);
    message_script boxes;
    // The second argument is how many statements succeed before the failing one: 2 lets the card
    // list and the greatest number through and breaks the header read, 7 breaks the read of the
    // mark.
    forms::sqlca().fail_next_statement(reception_test::failure_text, pass);
    with_form(
        [&](form& f) {
          // Holds for the later passes too, where the header was read before the failure: no part
          // of the quotation may show until every read has succeeded.
          EXPECT_EQ(str(*f.dw_1, 1, "cp"), "null");
          for (u_dw* g : {f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7}) EXPECT_EQ(g->row_count(), 1) << g->name();
          EXPECT_EQ(f.dw_9->row_count(), 0);
          EXPECT_FALSE(f.of_has_changes());
        },
        quotation);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "错误");
    EXPECT_NE(boxes.shown()[0].text.find(reception_test::failure_text), std::string::npos);
    disarm();
  }
}

TEST_P(ReceptionForm, ANewOrderReplacesTheOrderWithItsCardUsesAndMark) {
  with_form(
      [&](form& f) {
        // Makes sure there is a mark to lose; otherwise the zero below would prove nothing.
        ASSERT_EQ(f.dw_9->row_count(), 1);
        f.dw_8->insert_row(0);
        f.trigger_event("Ue_insert");
        EXPECT_EQ(f.dw_8->row_count(), 0);
        EXPECT_EQ(f.dw_9->row_count(), 0);
        // The converted order was never saved, so the day's greatest number has not moved and the
        // same number is given again.
        EXPECT_EQ(number(f), "W202501050001");
        EXPECT_EQ(str(*f.dw_1, 1, "cp"), "null");
        for (u_dw* g : {f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7}) {
          ASSERT_EQ(g->row_count(), 1) << g->name();
          EXPECT_EQ(str(*g, 1, "yw_code"), "W202501050001") << g->name();
        }
        // The blank order asks nothing when the form closes.
        EXPECT_FALSE(f.of_has_changes());
      },
      quotation);
}

TEST_P(ReceptionForm, TheMenusClassIsTheFormAndTheQuotationListOpensIt) {
  // The empty second argument opens the form without a quotation; the third is the class name to
  // open.
  with_form([&](form& f) { EXPECT_EQ(f.classname(), "w_repair_check"); }, {}, "w_repair_check");

  auto list = forms::open("w_repair_car_yuyue").cast<w_repair_car_yuyue>();
  ASSERT_TRUE(list.valid());
  forms::testing::pump();
  const long r = list->dw_1->engine().find_value("yw_code", value(quotation), 1, list->dw_1->row_count());
  ASSERT_GT(r, 0);
  EXPECT_EQ(str(*list->dw_1, r, "cz"), "张三");
  // of_convert takes no row, so the quotation to turn must be the list's current one.
  list->dw_1->set_row(r);
  message_script boxes({2});  // print now? No
  std::string converted;
  // Registered before of_convert because the form opens inside that call; the callback must save
  // and close it there.
  when_opened drive("w_repair_check_mr", [&](forms::window& w) {
    auto& f = static_cast<form&>(w);
    converted = number(f);
    EXPECT_EQ(str(*f.dw_1, 1, "cp"), "川A12345");
    EXPECT_EQ(save(f, value::integer(1)), 1);
    forms::close(&f);
  });
  EXPECT_EQ(list->of_convert(), 1);
  // Shows that the callback ran; without this its checks could be skipped unnoticed.
  EXPECT_EQ(drive.runs(), 1);
  EXPECT_EQ(converted, "W202501050001");
  // Read at the list's current row after the conversion rather than at r, and expected to show the
  // new order without the test reloading the list.
  EXPECT_EQ(str(*list->dw_1, list->dw_1->get_row(), "jsd_id"), converted);
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{reception_test::print_question, reception_test::saved_box}));
  forms::close(list.get());
}

// TEST_P bodies run only when the suite is instantiated with parameters, so this line is what
// makes the tests above run.
FORMS_DATABASE_TEST_SUITE(ReceptionForm);

}  // namespace
