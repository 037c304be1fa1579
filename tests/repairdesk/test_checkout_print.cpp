// The check-out form's hand-overs on SQLite and PostgreSQL: the settlement sheet's request, the
// car-out pass with its stamp (and its failure), the claim receipts (the check-out list under the
// menus' name closed, the form itself left open), the side commands, and the header's aids: the
// customer picker over fb_xskh, Enter, the input method by column, the owner type-ahead and the
// calendar's place.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "appcore/globals/structures.h"
#include "baselib/w_bus_sel.h"
#include "baselib/w_query_list.h"
#include "baselib/win_report_choose_ckdj.h"
#include "forms/core/message.h"
#include "forms/dw/dwobject.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "repairdesk/checkout/w_repair_check_jsd.h"
#include "tests/repairdesk/checkout_fixture.h"

namespace {

using checkout_test::failure_text;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;

class CheckoutPrint : public checkout_test::form_case {
 protected:
  // What the print chooser was handed (nullopt: it did not open).
  static std::optional<str_print> chooser_after(const std::function<void()>& action) {
    std::optional<str_print> handed;
    when_opened chooser("win_report_choose_ckdj", [&](forms::window& c) {
      handed = static_cast<win_report_choose_ckdj&>(c).istr_print;
      forms::close(&c);
    });
    action();
    forms::testing::pump();
    return handed;
  }
  static bool open_of(const std::string& class_name) {
    for (forms::window* o : forms::open_windows())
      if (o->classname() == class_name) return true;
    return false;
  }
};

TEST_P(CheckoutPrint, TheSettlementSheetIsRequestedUnsavedWithThirteenLayouts) {
  auto& f = open_form("W202501030001");
  f.dw_2->set_item(1, "xlxm", value("未存的修改"));
  gi_rowcount = -7;
  const auto request = chooser_after([&] { press(f, "打印"); });
  ASSERT_TRUE(request);
  EXPECT_EQ(request->retrieve1, "W202501030001");
  EXPECT_EQ(request->retrieve5, "jsd");
  EXPECT_EQ(request->name, "结算单A--单双栏");
  EXPECT_EQ(request->dw_object, "dw_repair_check_jsd_print5");
  EXPECT_EQ(request->name1, request->name);
  EXPECT_EQ(request->name11, "结算单M--双栏修理组");
  EXPECT_EQ(request->name12, "维修报价单K--单栏");
  EXPECT_EQ(request->name13, "结算单N--单双栏带小数点");
  EXPECT_EQ(request->dw_object10, "dw_car_check_jsd_print4_pjbm");
  EXPECT_EQ(gi_rowcount, 3 + 1 + 1 + 3);
  EXPECT_EQ(f.dw_2->modified_count(), 1) << "printing saves nothing";
  // No lines: 3. No header row: nothing opens and gi_rowcount keeps its value.
  for (u_dw* dw : {f.dw_2, f.dw_3, f.dw_4}) dw->reset();
  ASSERT_TRUE(chooser_after([&] { f.trigger_event("ue_print"); }));
  EXPECT_EQ(gi_rowcount, 3);
  f.dw_1->reset();
  EXPECT_FALSE(chooser_after([&] { f.trigger_event("ue_print"); }));
  EXPECT_EQ(gi_rowcount, 3);
}

TEST_P(CheckoutPrint, ThePassStampsTheCarOutDateAndOpensTheChooser) {
  auto& f = open_form("W202501030001");
  gi_rowcount = 42;
  for (int press_no = 0; press_no < 2; ++press_no) {
    const auto request = chooser_after([&] { f.cb_7->trigger_event("clicked"); });
    ASSERT_TRUE(request);
    EXPECT_EQ(request->retrieve1, "W202501030001");
    EXPECT_EQ(request->retrieve5, "fxt");
    EXPECT_EQ(request->name, "车辆放行条");
    EXPECT_EQ(request->dw_object, "dw_repair_check_jsd_fxt");
    EXPECT_EQ(request->name1, "");
    EXPECT_EQ(gi_rowcount, 42);
  }
  const char* day = is_postgresql() ? "to_char(cc_date, 'YYYY-MM-DD')" : "cc_date";
  EXPECT_EQ(text(std::string("select ") + day + " from VN_qxqp_wtd_repair_main where yw_code = 'W202501030001'"),
            "2025-01-02");
  // An order never stored: no row is stamped, the pass opens all the same.
  auto& blank = open_form();
  EXPECT_TRUE(chooser_after([&] { blank.cb_7->trigger_event("clicked"); }));
  // The stamp fails: "错误" with the database's text, nothing stored, no pass.
  exec("update VN_qxqp_wtd_repair_main set cc_date = null where yw_code = 'W202501030001'");
  message_script boxes;
  sqlca().fail_next_statement(failure_text);
  EXPECT_FALSE(chooser_after([&] { f.cb_7->trigger_event("clicked"); }));
  disarm();
  ASSERT_EQ(boxes.summary().size(), 1u);
  EXPECT_EQ(boxes.summary()[0].rfind("错误|", 0), 0u);
  EXPECT_EQ(text(std::string("select ") + day + " from VN_qxqp_wtd_repair_main where yw_code = 'W202501030001'"),
            std::nullopt);
  EXPECT_FALSE(sqlca().in_unit_of_work());
}

TEST_P(CheckoutPrint, ClaimReceiptsCloseTheCheckOutListButNotTheFormItself) {
  struct claim_case {
    const char* button;
    const char* window;
  };
  const claim_case cases[] = {{"cb_8", "w_repair_check_jsd_sp"}, {"cb_6", "w_repair_check_jsd_bx"}};
  auto& f = open_form("W202501030001");
  for (const claim_case& c : cases) {
    SCOPED_TRACE(c.button);
    // Another check-out window under the menus' name is open.
    open_form(std::nullopt, "w_repair_check_jsd");
    ASSERT_TRUE(open_of("w_repair_check_jsd"));
    std::optional<std::string> passed;
    when_opened receipt(c.window, [&](forms::window& r) {
      passed = static_cast<w_query_list&>(r).is_parm;
      forms::close(&r);
    });
    (std::string(c.button) == "cb_8" ? f.cb_8 : f.cb_6)->trigger_event("clicked");
    forms::testing::pump();
    EXPECT_EQ(passed, "W202501030001");
    EXPECT_FALSE(open_of("w_repair_check_jsd"));
    EXPECT_TRUE(f.is_open());
    EXPECT_EQ(f.dw_1->get_item_string(1, "yw_code"), "W202501030001");
  }
}

TEST_P(CheckoutPrint, SideCommandsHandTheOrderOn) {
  auto& f = open_form("W202501030001");
  // The car history: a plate under seven GBK bytes, or none, is refused.
  struct plate_case {
    std::optional<std::string> plate;
    bool opens;
  };
  const plate_case plates[] = {{"川A8888", true}, {"A12345", false}, {std::nullopt, false}};
  for (const plate_case& c : plates) {
    SCOPED_TRACE(c.plate.value_or("<null>"));
    f.dw_1->set_item(1, "cp", c.plate ? value(*c.plate) : value::null(forms::value_type::string));
    bool opened = false;
    when_opened history("w_wtdmx_yyfx", [&](forms::window& h) {
      opened = true;
      forms::close(&h);
    });
    message_script boxes;
    f.trigger_event("ue_repair_car_beizhu");
    forms::testing::pump();
    EXPECT_EQ(opened, c.opens);
    EXPECT_EQ(boxes.summary(), c.opens ? std::vector<std::string>{} : std::vector<std::string>{"|车牌位数不够七位。"});
  }
  // The remark analysis takes the order number as it is.
  std::string parm;
  when_opened analysis("w_wtdmx_gzfx", [&](forms::window& a) {
    parm = forms::message().stringparm;
    forms::close(&a);
  });
  f.trigger_event("ue_repair_beizhu");
  forms::testing::pump();
  EXPECT_EQ(parm, "W202501030001");
  // A quotation is not dispatched.
  f.dw_1->set_item(1, "xllb", value("报价"));
  message_script boxes;
  f.trigger_event("ue_pgd");
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"信息|修理类别为报价的单不能派工。"});
  // ue_car_case saves whether or not anything is pending.
  f.dw_1->set_item(1, "xllb", value("维修"));
  message_script saved;
  f.trigger_event("ue_car_case");
  EXPECT_EQ(saved.summary(), std::vector<std::string>{checkout_test::saved_box});
}

TEST_P(CheckoutPrint, TheCustomerPickerFillsNineColumnsFromTheVehicleView) {
  auto& f = open_form("W202501030002");
  auto pick = [&](const std::optional<std::string>& code) {
    when_opened picker("w_bus_sel", [&](forms::window& p) {
      auto& list = static_cast<w_bus_sel&>(p);
      if (!code) {
        list.of_cancel();
        return;
      }
      const long r = list.dw_1->engine().find_value("customer_id", value(*code), 1, list.dw_1->row_count());
      ASSERT_GT(r, 0);
      list.dw_1->scroll_to_row(r);
      list.of_ok();
    });
    f.cb_select->trigger_event("clicked");
    forms::testing::pump();
  };
  pick(std::nullopt);
  EXPECT_EQ(f.dw_1->get_item_string(1, "cp"), "川A30002");
  pick("QXKH-250103-0001-0001");
  EXPECT_EQ(f.dw_1->get_item_string(1, "cp"), "川A77777");
  EXPECT_EQ(f.dw_1->get_item_string(1, "cz"), "赵六");
  EXPECT_EQ(f.dw_1->get_item_string(1, "khdz"), "成都市金牛区四路4号");
  EXPECT_EQ(f.dw_1->get_item_string(1, "lxdh"), "13800000006");
  EXPECT_EQ(f.dw_1->get_item_string(1, "djzt"), "未结算") << "the state is not the picker's";
  EXPECT_EQ(f.dw_1->get_column_name(), "jcr");
  // A failed read writes nothing ("错误" says why).
  message_script boxes;
  bool armed = false;
  when_opened picker("w_bus_sel", [&](forms::window& p) {
    auto& list = static_cast<w_bus_sel&>(p);
    list.dw_1->scroll_to_row(1);
    list.of_ok();
    sqlca().fail_next_statement(failure_text);
    armed = true;
  });
  f.cb_select->trigger_event("clicked");
  forms::testing::pump();
  disarm();
  ASSERT_TRUE(armed);
  EXPECT_EQ(f.dw_1->get_item_string(1, "cp"), "川A77777");
}

TEST_P(CheckoutPrint, HeaderEnterInputMethodAndOwnerTypeAhead) {
  auto& f = open_form("W202501030001");
  // Enter: column 75 and above go back to column 1.
  f.dw_1->set_column("cp");
  EXPECT_EQ(f.dw_1->trigger_event("ue_enter").as_long(), 1);
  // The owner list narrows literally, by pinyin or by name; only with use_pycode 1.
  forms::dw_engine* list = nullptr;
  ASSERT_EQ(f.dw_1->get_child("cz", list), 1);
  ASSERT_NE(list, nullptr);
  const long all = list->row_count();
  ASSERT_GT(all, 2);
  struct typed_case {
    int pycode;
    std::string text;
    long rows;
  };
  const typed_case cases[] = {{1, "zl", 1}, {1, "赵", 1}, {1, "%", 0}, {1, "_", 0}, {1, "O'B", 0}, {1, "", all}, {0, "zl", all}};
  for (const typed_case& c : cases) {
    SCOPED_TRACE(c.text);
    use_pycode = c.pycode;
    list->set_filter("");
    list->filter();
    f.dw_1->trigger_event("editchanged", {value(1L), forms::to_value(forms::dwobject_named(f.dw_1->engine().definition(), "cz")), value(c.text)});
    EXPECT_EQ(list->row_count(), c.rows);
  }
  use_pycode = 0;
}

TEST_P(CheckoutPrint, TheCalendarOpensUnderTheHeadersDateCellsOnlyOnce) {
  auto& f = open_form("W202501030001");
  // The settlement time is a DATETIME cell: the calendar opens under it.
  f.dw_1->set_row(1);
  f.dw_1->set_column("js_date");
  EXPECT_EQ(f.dw_1->trigger_event("ue_dropdown").as_long(), 1);
  f.dw_1->set_column("cc_date");
  f.dw_1->trigger_event("ue_dropdown");
  long calendars = 0;
  for (forms::control* c : f.control_list())
    if (c->classname() == "uo_comctl_month_fordw") ++calendars;
  EXPECT_LE(calendars, 1);
  // Where it goes: the column's left edge and the cell's bottom, in the window.
  const long x = f.uf_get_x("js_date", forms::alignment::left, 300, nullptr);
  EXPECT_EQ(x, f.dw_1->x() + std::stol(f.dw_1->describe("js_date.x")));
  EXPECT_EQ(f.uf_get_y("js_date", 200, nullptr),
            f.dw_1->y() + std::stol(f.dw_1->describe("js_date.y")) + std::stol(f.dw_1->describe("js_date.height")));
}

INSTANTIATE_TEST_SUITE_P(db, CheckoutPrint, forms::testing::engines(), forms::testing::engine_case_name);

}  // namespace
