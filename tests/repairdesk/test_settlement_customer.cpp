// The settlement form's customer match on SQLite and PostgreSQL, at its three entry points: the
// plate typed into the header, ue_enchange on the stored plate and the picker button. The
// several-customers question, the open-orders and debt warnings with each answer, the fill and
// where the cursor ends; the plate list narrowing as the plate is typed; Enter in the header.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "baselib/w_pick_list.h"
#include "forms/dw/dwobject.h"
#include "forms/sql/transaction.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "tests/repairdesk/settlement_fixture.h"

namespace {

using forms::testing::message_script;
using forms::testing::when_opened;
using forms::value;

enum class entry { typed, enchange, picker };

const char* entry_name(entry e) {
  switch (e) {
    case entry::typed: return "typed";
    case entry::enchange: return "ue_enchange";
    case entry::picker: return "cb_select";
  }
  return "";
}

class SettlementCustomer : public settlement_test::form_case {
 protected:
  void SetUp() override {
    form_case::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The demo's two customers on 川A66666; here a customer without orders or debt, one with a
    // debt of 0 and one with a credit.
    exec("insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, cx, cz, address, phone, fdjhm, cjhm, linkman, "
         "mobile, 录入人) values "
         "('KH-T-3', '川A88888', '本田雅阁', '吴三', '三号路', '133', 'E63', 'C63', '郑三', '134', '0001'),"
         "('KH-T-4', '川A00000', '日产轩逸', '冯四', '四号路', '135', 'E64', 'C64', '冯四', '135', '0001'),"
         "('KH-T-5', '川A11111', '别克英朗', '陈五', '五号路', '136', 'E65', 'C65', '陈五', '136', '0001');"
         "insert into VN_qxqp_repair_jiesuan_main (yw_code, khcode, ysje, bcsk) values ('W1', 'KH-T-4', 50.00, 50.00), "
         "('W2', 'KH-T-5', 0.00, 20.00);"
         // A settled order and one without a state do not count as open.
         "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, djzt) values "
         "('W201901010001', 'W201901010001', '川A88888', '完工已结算'), ('W201901010002', 'W201901010002', '川A88888', null)");
  }

  struct outcome {
    long result = -99;
    std::vector<std::string> boxes;
    std::optional<std::string> cp, cz, khcode, djzt;
    std::string column;
    bool picker_opened = false;
  };

  // Runs one entry point on a blank order: `plate` typed or stored (the picker's choice for
  // cb_select is `pick`), the questions answered with `answers`, the picker (when it opens)
  // choosing `pick` or cancelled when empty.
  outcome run(entry e, const std::string& plate, std::vector<int> answers, const std::string& pick = "") {
    auto& f = open_form();
    outcome o;
    when_opened picker("w_bus_sel", [&](forms::window& w) {
      o.picker_opened = true;
      auto& p = static_cast<w_pick_list&>(w);
      if (pick.empty()) {
        p.of_cancel();
        return;
      }
      if (p.dw_1->engine().find_value("customer_id", value(pick), 1, p.dw_1->row_count()) < 1) {
        // A code the list does not hold (deleted meanwhile): handed back as chosen.
        str_select s;
        s.s_code[1] = pick;
        forms::close_with_return(&w, value::structure_of(s));
        return;
      }
      p.dw_1->scroll_to_row(p.dw_1->engine().find_value("customer_id", value(pick), 1, p.dw_1->row_count()));
      p.of_ok();
    });
    message_script boxes(std::move(answers));
    f.dw_1->set_column("cx");  // the cursor somewhere else than jcr
    switch (e) {
      case entry::typed:
        // The preset "川A" is typed over.
        f.dw_1->set_item(1, "cp", value::null(forms::value_type::string));
        f.dw_1->set_column("cp");
        f.dw_1->setfocus();
        forms::testing::type_text(*f.dw_1, plate);
        o.result = f.dw_1->accept_text();
        break;
      case entry::enchange:
        f.dw_1->set_item(1, "cp", value(plate));
        o.result = f.dw_1->trigger_event("ue_enchange").as_long();
        break;
      case entry::picker:
        forms::testing::click(*f.cb_select);
        o.result = 0;
        break;
    }
    forms::testing::pump();
    o.boxes = boxes.summary();
    o.cp = f.dw_1->get_item_string(1, "cp");
    o.cz = f.dw_1->get_item_string(1, "cz");
    o.khcode = f.dw_1->get_item_string(1, "khcode");
    o.djzt = f.dw_1->get_item_string(1, "djzt");
    o.column = f.dw_1->get_column_name();
    forms::testing::close_all_windows();
    return o;
  }
};

const std::string several = "询问|该车牌在客户基本资料中有2条记录!是否手动选择客户信息 ";
const std::string open_orders = "询问|该车牌已经有1次报修未结算!是否继续报修 ";
const std::string debt = "询问|客户已经有200元欠款未付!是否继续报修 ";

TEST_P(SettlementCustomer, EachEntryPointWarnsFillsAndPlacesTheCursor) {
  struct match_case {
    const char* what;
    entry at;
    std::string plate;  // typed or stored; for the picker, unused
    std::vector<int> answers;
    std::string pick;   // the picker's choice ("" = cancelled)
    std::vector<std::string> boxes;
    bool filled;
    std::optional<std::string> cz;  // the owner afterwards
    const char* khcode;
    const char* column;  // where the cursor ends
  };
  const match_case cases[] = {
      // One customer, no open order, no debt: filled without a question; the picker goes to jcr.
      {"plain", entry::typed, "川A88888", {}, "", {}, true, "吴三", "KH-T-3", "cp"},
      {"plain", entry::enchange, "川A88888", {}, "", {}, true, "吴三", "KH-T-3", "cx"},
      {"plain", entry::picker, "", {}, "KH-T-3", {}, true, "吴三", "KH-T-3", "jcr"},
      // Typed in lower case with blanks: looked up trimmed and upper-cased.
      {"lower case", entry::typed, " 川a88888 ", {}, "", {}, true, "吴三", "KH-T-3", "cp"},
      {"lower case", entry::enchange, " 川a88888 ", {}, "", {}, true, "吴三", "KH-T-3", "cx"},
      // Open orders: the question; Yes fills and goes to jcr (no debt question after it).
      {"open orders, yes", entry::typed, "川A12345", {1}, "", {open_orders}, true, "张三", "KH-250101-0001-0001", "jcr"},
      {"open orders, yes", entry::enchange, "川A12345", {1}, "", {open_orders}, true, "张三", "KH-250101-0001-0001", "jcr"},
      {"open orders, yes", entry::picker, "", {1}, "KH-250101-0001-0001", {open_orders}, true, "张三",
       "KH-250101-0001-0001", "jcr"},
      {"open orders, no", entry::typed, "川A12345", {2}, "", {open_orders}, false, std::nullopt, "", ""},
      {"open orders, cancel", entry::typed, "川A12345", {3}, "", {open_orders}, false, std::nullopt, "", ""},
      {"open orders, cancel", entry::picker, "", {3}, "KH-250101-0001-0001", {open_orders}, false, std::nullopt, "", ""},
      // Debt (its only order is settled): the question with the sum as plain text.
      {"debt, yes", entry::typed, "川A54321", {1}, "", {debt}, true, "李四", "KH-250101-0001-0002", "jcr"},
      {"debt, cancel", entry::enchange, "川A54321", {3}, "", {debt}, false, std::nullopt, "", ""},
      {"debt, no", entry::picker, "", {2}, "KH-250101-0001-0002", {debt}, false, std::nullopt, "", ""},
      // A debt of 0, or a credit: no question.
      {"debt 0", entry::typed, "川A00000", {}, "", {}, true, "冯四", "KH-T-4", "cp"},
      {"credit", entry::typed, "川A11111", {}, "", {}, true, "陈五", "KH-T-5", "cp"},
      // Two customers: the question, then the picker.
      {"two, no", entry::typed, "川A66666", {2}, "", {several}, false, std::nullopt, "", ""},
      {"two, cancel", entry::enchange, "川A66666", {3}, "", {several}, false, std::nullopt, "", ""},
      {"two, yes, nothing picked", entry::typed, "川A66666", {1}, "", {several}, false, std::nullopt, "", ""},
      {"two, yes, the second", entry::typed, "川A66666", {1}, "QXKH-250102-0001-0002", {several}, true, "孙八",
       "QXKH-250102-0001-0002", "cp"},
      {"two, yes, the first", entry::enchange, "川A66666", {1}, "QXKH-250102-0001-0001", {several}, true, "孙七",
       "QXKH-250102-0001-0001", "cx"},
      // A plate nobody has: the typed plate is looked up and nothing written; ue_enchange fills
      // the plate with the customer columns emptied.
      {"unknown", entry::typed, "川Z00001", {}, "", {}, false, std::nullopt, "", ""},
      {"unknown", entry::enchange, "川z00001", {}, "", {}, true, std::string(""), "", "cx"},
      // The picker cancelled, or a code that no customer has any more: nothing written.
      {"nothing picked", entry::picker, "", {}, "", {}, false, std::nullopt, "", ""},
      {"gone", entry::picker, "", {}, "KH-GONE", {}, false, std::nullopt, "", ""},
  };
  for (const match_case& c : cases) {
    SCOPED_TRACE(std::string(entry_name(c.at)) + ": " + c.what);
    const outcome o = run(c.at, c.plate, c.answers, c.pick);
    EXPECT_EQ(o.boxes, c.boxes);
    EXPECT_EQ(o.cz, c.cz);
    if (c.filled) {
      EXPECT_EQ(o.khcode.value_or(""), c.khcode);
      EXPECT_EQ(o.djzt, std::optional<std::string>("未结算"));
      EXPECT_EQ(o.column, c.column);
      // The customer's own plate (for a plate nobody has, the one stored, upper-cased).
      if (std::string(c.what) == "unknown")
        EXPECT_EQ(o.cp, std::optional<std::string>("川Z00001"));
      else
        EXPECT_EQ(o.cp, text("select mc from BA_qxqp_repair_repaircustomer_info where customer_id = '" +
                             std::string(c.khcode) + "'"));
    } else {
      EXPECT_EQ(o.khcode, std::nullopt);
      EXPECT_EQ(o.djzt, std::nullopt);
    }
  }
}

// What the header's plate holds after the typed plate's question was answered.
TEST_P(SettlementCustomer, CancelRefusesTheTypedPlateAndAFillKeepsTheCustomersOwnPlate) {
  struct plate_case {
    const char* typed;
    std::vector<int> answers;
    const char* cp;
    long accepted;
  };
  for (const plate_case& c : {plate_case{"川A12345", {3}, nullptr, -1}, plate_case{"川A12345", {2}, "川A12345", 1},
                              plate_case{"川a88888 ", {}, "川A88888", 1}}) {
    SCOPED_TRACE(c.typed);
    const outcome o = run(entry::typed, c.typed, c.answers);
    EXPECT_EQ(o.cp, c.cp ? std::optional<std::string>(c.cp) : std::nullopt);
    EXPECT_EQ(o.result, c.accepted);
  }
}

TEST_P(SettlementCustomer, AFailedReadWritesNothingAndShowsTheError) {
  auto& f = open_form();
  message_script boxes;
  f.dw_1->set_item(1, "cp", value("川A88888"));
  f.dw_1->set_item(1, "cz", value("手写的车主"));
  forms::sqlca().fail_next_statement("读取失败", 1);  // the count runs, the customer's read fails
  f.dw_1->trigger_event("ue_enchange");
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"错误|读取失败"}));
  EXPECT_EQ(f.dw_1->get_item_string(1, "cz"), std::optional<std::string>("手写的车主"));
  EXPECT_EQ(f.dw_1->get_item_string(1, "khcode"), std::nullopt);
}

TEST_P(SettlementCustomer, ThePlateListNarrowsToWhatIsTypedTakenLiterally) {
  exec("insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc) values ('KH-Q-1', '川A''1%_'), "
       "('KH-Q-2', '川A21X3')");
  auto& f = open_form();
  forms::dw_engine* list = nullptr;
  ASSERT_EQ(f.dw_1->get_child("cp", list), 1);
  ASSERT_NE(list, nullptr);
  const long all = list->row_count();
  ASSERT_GT(all, 3);
  struct filter_case {
    const char* typed;
    long rows;  // -1: every row
  };
  for (const filter_case& c : {filter_case{"66666", 1}, filter_case{"'", 1}, filter_case{"%", 1}, filter_case{"_", 1},
                               filter_case{"1%_", 1}, filter_case{"A2", 1}, filter_case{"   ", -1},
                               filter_case{"", -1}}) {
    SCOPED_TRACE(c.typed);
    f.dw_1->trigger_event("editchanged", {value(1L), forms::to_value(forms::dwobject_named(f.dw_1->engine().definition(), "cp")), value(c.typed)});
    EXPECT_EQ(list->row_count(), c.rows < 0 ? all : c.rows);
  }
  // Another column's keystrokes leave the list as it is.
  f.dw_1->trigger_event("editchanged", {value(1L), forms::to_value(forms::dwobject_named(f.dw_1->engine().definition(), "cp")), value("66666")});
  f.dw_1->trigger_event("editchanged", {value(1L), forms::to_value(forms::dwobject_named(f.dw_1->engine().definition(), "cx")), value("x")});
  EXPECT_EQ(list->row_count(), 1);
}

TEST_P(SettlementCustomer, EnterMovesOnLikeTab) {
  auto& f = open_form();
  f.dw_1->set_column("cp");
  f.dw_1->setfocus();
  EXPECT_EQ(f.dw_1->trigger_event("ue_enter").as_long(), 1);
  forms::testing::pump();
  EXPECT_EQ(f.dw_1->get_column_name(), "cx");
}

FORMS_DATABASE_TEST_SUITE(SettlementCustomer);

}  // namespace
