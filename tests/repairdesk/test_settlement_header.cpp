// The settlement form's header on SQLite and PostgreSQL: a new order after any other, the blank
// order of ue_insertdw1, the second blank header of ue_f_insert, customer codes, the order query
// with each of its outcomes, the header's row rule and wf_dataobject.
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "forms/core/format.h"
#include "forms/core/message.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "tests/repairdesk/settlement_fixture.h"

namespace {

using forms::testing::message_script;
using forms::testing::when_opened;
using forms::value;

class SettlementHeader : public settlement_test::form_case {
 protected:
  // The server's day as the customer codes write it.
  static std::string server_day() {
    forms::datetime now;
    EXPECT_EQ(forms::sqlca().server_now(now), 0);
    return forms::string_of(now.date(), "yymmdd");
  }
  // 查询单据 with a query window that hands back `back` (a structure, or nothing) as soon as it
  // has opened: outcomes the order query itself never gives (a blank number) included.
  static void find_returning(w_repair_check_kx_hyjsd_jsd& f, const std::optional<str_select>& back) {
    struct answering : forms::window {
      std::string classname() const override { return "w_wtd_repair_wtd_query_new"; }
      std::optional<str_select> answer;
      answering() { set_windowtype(forms::window_type::response); }
      void on_open() override {
        post([this] { forms::close_with_return(this, answer ? value::structure_of(*answer) : value()); });
      }
    };
    std::optional<forms::class_info> query = forms::unregister_class("w_wtd_repair_wtd_query_new");
    forms::register_class("w_wtd_repair_wtd_query_new", forms::class_kind::window, [back] {
      auto w = std::make_unique<answering>();
      w->answer = back;
      return std::unique_ptr<forms::object>(w.release());
    });
    f.trigger_event("ue_find");
    forms::testing::pump();
    forms::unregister_class("w_wtd_repair_wtd_query_new");
    if (query) forms::register_class(query->name, query->kind, query->make);
  }
};

TEST_P(SettlementHeader, ANewOrderAfterAnApprovedOneIsBlankAndEditable) {
  auto& f = open_form();
  find(f, "W202501020001");
  ASSERT_EQ(f.st_sh->text(), "已审核");
  f.istr_select.ld_zk = forms::decimal::parse("0.8");
  f.dw_5->insert_row(0);
  const long parts_rows = f.dw_5->row_count();
  f.dw_8->insert_row(0);
  f.trigger_event("ue_insert");
  for (u_dw* dw : {f.dw_1, f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7}) EXPECT_EQ(dw->row_count(), 1) << dw->name();
  EXPECT_EQ(f.dw_5->row_count(), parts_rows);
  EXPECT_EQ(f.dw_8->row_count(), 1);
  const std::string number = f.dw_1->get_item_string(1, "jsd_id").value_or("");
  EXPECT_EQ(number.size(), 19u);
  EXPECT_EQ(number[0], 'K');
  for (u_dw* dw : {f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7})
    EXPECT_EQ(dw->get_item_string(1, "yw_code"), std::optional<std::string>(number)) << dw->name();
  EXPECT_EQ(f.dw_1->get_item_string(1, "cp"), std::nullopt);  // no plate preset
  EXPECT_EQ(f.dw_1->get_column_name(), "cp");
  EXPECT_TRUE(f.dw_1->get_item_datetime(1, "yw_date").has_value());
  // Editable again, the claims grid too; the parts grid keeps the lock of the opening.
  EXPECT_EQ(f.dw_1->describe("cx.protect"), "0");
  EXPECT_EQ(f.dw_2->describe("xlxm.protect"), "0");
  EXPECT_EQ(forms::lower(f.dw_7->describe("DataWindow.ReadOnly")), "no");
  EXPECT_FALSE(f.dw_3->enabled());
  EXPECT_FALSE(f.st_sh->visible());
  EXPECT_EQ(f.st_sh->text(), "未审核");
  // The member's discount does not follow into the next order.
  EXPECT_EQ(f.istr_select.ld_zk, std::optional<forms::decimal>(forms::decimal(0)));
}

TEST_P(SettlementHeader, TheSecondBlankHeaderKeepsTheRowsBeforeItAndCountsAsUntouched) {
  auto& f = open_form("W202501020001");
  gs_sh = "川B";
  f.is_yw_code = "W202501010001";
  f.trigger_event("ue_f_insert", {value(true)});
  ASSERT_EQ(f.dw_1->row_count(), 2);
  EXPECT_EQ(f.dw_1->get_row(), 2);
  EXPECT_EQ(f.dw_1->get_item_string(2, "cp"), std::optional<std::string>("川B"));
  EXPECT_EQ(f.dw_1->get_item_string(2, "jsd_id"), std::optional<std::string>("W202501010001"));  // column 1
  EXPECT_EQ(f.dw_1->get_item_status(2, 0, forms::dw_buffer::primary), forms::dw_status::new_);
  // dw_6 and dw_7 keep the order's rows.
  EXPECT_EQ(f.dw_7->row_count(), 1);
  gs_sh.clear();
}

TEST_P(SettlementHeader, CustomerCodesCountPerOperatorAndDay) {
  auto& f = open_form();
  const std::string prefix = "QXKH-" + server_day();
  struct code_case {
    const char* stored;  // customer_ids stored for the day (录入人 0001 unless marked)
    const char* expected;
  };
  const code_case cases[] = {
      {"", "-0001-0001"},
      {"-0001-0012", "-0001-0013"},
      {"-0001-0012,-0001-0003", "-0001-0013"},
      {"-0001-0012@0002", "-0001-0001"},  // another operator's codes do not count
  };
  for (const code_case& c : cases) {
    SCOPED_TRACE(c.stored);
    exec("delete from BA_qxqp_repair_repaircustomer_info where customer_id like 'QXKH-%'");
    std::string list = c.stored;
    while (!list.empty()) {
      std::string one = list.substr(0, list.find(','));
      list = list.find(',') == std::string::npos ? "" : list.substr(list.find(',') + 1);
      std::string op = "0001";
      if (const auto at = one.find('@'); at != std::string::npos) {
        op = one.substr(at + 1);
        one = one.substr(0, at);
      }
      exec("insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, 录入人) values ('" + prefix + one +
           "', '川A0" + one.substr(one.size() - 4) + "', '" + op + "')");
    }
    EXPECT_EQ(f.wf_get_code(), prefix + c.expected);
    EXPECT_EQ(f.ls_return, prefix + c.expected);
    EXPECT_EQ(f.dw_1->get_item_string(f.dw_1->get_row(), "khcode"), std::optional<std::string>(prefix + c.expected));
  }
  // It keeps no counter: twice before a customer is stored gives the same code.
  EXPECT_EQ(f.wf_get_code(), f.wf_get_code());
  EXPECT_EQ(prefix.size(), 11u);
}

TEST_P(SettlementHeader, AnEmptyHeaderListsTheOpenOrdersBeforeTheQueryOpens) {
  auto& f = open_form("W209901010001");  // every grid empty
  ASSERT_EQ(f.dw_1->row_count(), 0);
  long listed = -1;
  std::string first;
  when_opened q("w_wtd_repair_wtd_query_new", [&](forms::window& w) {
    listed = f.dw_1->row_count();
    first = f.dw_1->get_item_string(1, "yw_code").value_or("");
    forms::close_with_return(&w, value());
  });
  f.trigger_event("ue_find");
  forms::testing::pump();
  // Orders unpaid and not settled; W202501010001 is settled on account.
  EXPECT_EQ(listed, count("select count(*) from VN_qxqp_wtd_repair_main where coalesce(djzt, '未结算') like '%未结算' "
                          "and coalesce(nullif(jsfs, ''), '未付款') like '%未付款'"));
  EXPECT_EQ(first, "W202501020001");
  EXPECT_EQ(f.dw_2->row_count(), 1);  // the lines of its first row
}

// What 查询单据 leaves for each outcome of the query and each approval flag.
TEST_P(SettlementHeader, TheQueryLoadsTheOrderAndShowsItsApproval) {
  struct find_case {
    const char* what;
    std::optional<std::string> code;  // nullopt: no structure comes back
    const char* sh;                   // the stored flag of W202501020001 ("" leaves it)
    bool loads;
    const char* stamp;                // st_sh afterwards ("" = unchanged, hidden)
    bool locked;
  };
  const find_case cases[] = {
      {"no structure", std::nullopt, "", false, "", false},
      {"a blank number", std::string("   "), "", false, "", false},
      {"an unknown number", std::string("W209901010001"), "", true, "未审核", false},
      {"sh null", std::string("W202501020001"), "null", true, "未审核", false},
      {"sh 0", std::string("W202501020001"), "0", true, "未审核", false},
      {"sh 1", std::string("W202501020001"), "1", true, "已审核", true},
      {"sh 2", std::string("W202501020001"), "2", true, "未审核", false},
  };
  for (const find_case& c : cases) {
    SCOPED_TRACE(c.what);
    if (*c.sh) exec(std::string("update VN_qxqp_wtd_repair_main set sh = ") + c.sh + " where yw_code = 'W202501020001'");
    auto& f = open_form();
    f.dw_2->set_item(1, "xlxm", value("洗车"));
    const std::string before = toolbar_state(f);
    str_select back;
    if (c.code) back.ls_code = *c.code;
    find_returning(f, c.code ? std::optional<str_select>(back) : std::nullopt);
    if (!c.loads) {
      // Nothing changes: the blank order, its line, the buttons and the stamp.
      EXPECT_EQ(f.dw_2->get_item_string(1, "xlxm"), std::optional<std::string>("洗车"));
      EXPECT_EQ(toolbar_state(f), before);
      EXPECT_FALSE(f.st_sh->visible());
    } else {
      EXPECT_EQ(f.dw_1->row_count(), 1);
      EXPECT_EQ(f.st_sh->text(), c.stamp);
      EXPECT_TRUE(f.st_sh->visible());
      EXPECT_EQ(enabled(f, "删除"), !c.locked);
      EXPECT_EQ(enabled(f, "保存"), !c.locked);
      EXPECT_EQ(enabled(f, "审核"), !c.locked);
      EXPECT_EQ(enabled(f, "反审核"), c.locked);
      EXPECT_EQ(enabled(f, "收款"), c.locked);
      for (u_dw* dw : {f.dw_1, f.dw_2, f.dw_4, f.dw_6}) {
        const std::string col = dw->engine().column(1)->name;
        EXPECT_EQ(dw->describe(col + ".protect"), c.locked ? "1" : "0") << dw->name();
      }
      EXPECT_EQ(forms::lower(f.dw_7->describe("DataWindow.ReadOnly")), c.locked ? "yes" : "no");
      // The remarks page always offers a row.
      EXPECT_GE(f.dw_6->row_count(), 1);
    }
    forms::testing::close_all_windows();
  }
}

TEST_P(SettlementHeader, TheHeaderNeverStaysWithoutARowAndFollowsItsCurrentOrder) {
  auto& f = open_form("W202501020001");
  f.dw_5->insert_row(0);
  const long parts = f.dw_5->row_count();
  // The last header row deleted: an empty one comes at once, and its blank number empties the lines.
  f.dw_1->delete_row(1);
  ASSERT_EQ(f.dw_1->row_count(), 1);
  EXPECT_EQ(f.dw_1->get_item_string(1, "yw_code"), std::nullopt);
  EXPECT_EQ(f.dw_2->row_count(), 0);
  EXPECT_EQ(f.dw_3->row_count(), 0);
  EXPECT_EQ(f.dw_4->row_count(), 0);
  EXPECT_EQ(f.dw_5->row_count(), parts);
  // Moving to a row of a stored order loads its lines.
  f.dw_1->insert_row(0);
  f.dw_1->set_item(2, "yw_code", value("W202501010001"));
  f.dw_1->scroll_to_row(2);
  EXPECT_EQ(f.dw_2->row_count(), 1);
  EXPECT_EQ(f.dw_2->get_item_string(1, "xlxm"), std::optional<std::string>("四轮定位"));
}

TEST_P(SettlementHeader, WfDataobjectAddsTheUnsettledConditionForStaffStartingWithA) {
  auto& f = open_form();
  const std::string select = f.dw_1->describe("datawindow.table.select");
  f.is_select = "SELECT yw_code FROM VN_qxqp_wtd_repair_main WHERE 1 = 1";
  const std::string tail = " and VN_qxqp_wtd_repair_main.zt ='是'  and VN_qxqp_wtd_repair_main.djzt <> '完工已结算'";
  struct staff_case {
    const char* code;
    bool adds;
  };
  for (const staff_case& c : {staff_case{"A01", true}, {"a7", true}, {"B01", false}, {"", false}, {"0A", false}}) {
    SCOPED_TRACE(c.code);
    g_ry_code = c.code;
    f.wf_dataobject();
    EXPECT_EQ(f.dw_1->describe("datawindow.table.select"), f.is_select + (c.adds ? tail : ""));
  }
  g_ry_code.clear();
  EXPECT_NE(select, f.is_select);
}

// Letters in a date cell never reach the row: the control's message, the cursor stays in the cell.
TEST_P(SettlementHeader, LettersInADateCellGetTheControlsRefusal) {
  auto& f = open_form();
  f.dw_1->set_item(1, "cc_date", value(forms::date(2025, 1, 5)));
  const auto order_time = f.dw_1->get_item_datetime(1, "yw_date");
  ASSERT_TRUE(order_time);
  struct typed_case {
    const char* column;
    const char* text;
  };
  for (const typed_case& c : {typed_case{"yw_date", "2025-01-0x 10:00"}, typed_case{"yw_date", "明天上午"},
                              typed_case{"cc_date", "abc"}, typed_case{"cc_date", "2025-1a-05"}}) {
    SCOPED_TRACE(std::string(c.column) + " " + c.text);
    f.dw_1->set_row(1);
    f.dw_1->set_column(c.column);
    f.dw_1->set_text(c.text);
    message_script boxes;
    EXPECT_EQ(f.dw_1->accept_text(), -1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("输入的值不正确"), std::string::npos) << boxes.shown()[0].text;
    EXPECT_EQ(f.dw_1->get_column_name(), c.column);
    EXPECT_EQ(f.dw_1->get_item_datetime(1, "yw_date"), order_time);
    EXPECT_EQ(f.dw_1->get_item_date(1, "cc_date"), std::optional<forms::date>(forms::date(2025, 1, 5)));
    f.dw_1->set_text(std::string(c.column) == "yw_date" ? forms::string_of(*order_time, "yyyy-mm-dd hh:mm:ss")
                                                        : std::string("2025-01-05"));
  }
}

FORMS_DATABASE_TEST_SUITE(SettlementHeader);

}  // namespace
