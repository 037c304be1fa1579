// The quick-repair form's side commands on SQLite and PostgreSQL: the dispatch sheet of the order on
// screen, the car history by the plate's length, the claim receipts, the owner list's type-ahead,
// the Enter key of the header, and a posting refused by what another workstation stored.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "baselib/w_pick_list.h"
#include "baselib/w_query_list.h"
#include "baselib/w_wtd_repair_pgd.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "tests/repairdesk/quickrepair_fixture.h"

namespace {

using baselib_test::exec;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using quickrepair_test::form;

// A frame for the dispatch sheet, as the main frame is.
class w_quick_test_frame : public forms::window {
  FORMS_CLASS(w_quick_test_frame, forms::window)

 public:
  w_quick_test_frame() {
    set_windowtype(forms::window_type::mdi);
    set_title("测试框架");
    resize(5000, 3000);
  }
};

bool open_of(const std::string& cls) {
  for (forms::window* o : forms::open_windows())
    if (o->classname() == cls) return true;
  return false;
}

class QuickRepairCommands : public quickrepair_test::form_case {};

TEST_P(QuickRepairCommands, TheDispatchSheetTakesTheOrderOnScreen) {
  auto frame = forms::open<w_quick_test_frame>();
  ASSERT_TRUE(frame.valid());
  form& f = open_form();
  // Order A saved, then order B loaded: the sheet gets B's number, not the one the save left.
  const std::string a = saved_order(f);
  find(f, "W202412280001");
  ASSERT_NE(f.is_yw_code, "W202412280001");
  EXPECT_EQ(f.is_yw_code, a);
  // Closing the reception window clears the message's parameters: the sheet's own number tells.
  forms::ref<forms::window> sheet_window;
  bool sheet = false;
  when_opened pgd("w_wtd_repair_pgd", [&](forms::window& win) {
    sheet_window = forms::ref<forms::window>(&win);
    sheet = win.is_sheet();
  });
  // The reception form is a response window: the dispatch runs while it is open, and closes it.
  bool reception_closed = false;
  when_opened reception("w_repair_check", [&](forms::window& win) {
    forms::ref<forms::window> r(&win);
    f.trigger_event("ue_pgd");
    forms::testing::pump();
    reception_closed = !r.valid() || !r->is_open();
    if (!reception_closed) forms::close(&win);
  });
  forms::open("w_repair_check");
  forms::testing::pump();
  ASSERT_TRUE(sheet_window.valid());
  EXPECT_EQ(static_cast<w_wtd_repair_pgd&>(*sheet_window).is_yw_code, "W202412280001");
  EXPECT_TRUE(sheet);
  EXPECT_TRUE(reception_closed);
  EXPECT_FALSE(open_of("w_repair_check"));
  // A quotation is not dispatched.
  f.dw_1->set_item(1, "xllb", value("报价"));
  message_script boxes;
  when_opened none("w_wtd_repair_pgd", [&](forms::window& win) { forms::close(&win); });
  f.trigger_event("ue_pgd");
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"信息|修理类别为报价的单不能派工。"}));
  EXPECT_EQ(none.runs(), 0);
}

TEST_P(QuickRepairCommands, TheCarHistoryWantsSevenBytesAndOpensOnANullPlate) {
  struct c {
    std::optional<std::string> plate;
    bool opens;
  } cases[] = {{std::string("川A123"), false}, {std::string("川A1234"), true}, {std::string("ABCDEF"), false},
               {std::nullopt, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.plate.value_or("(null)"));
    w->dw_1->set_item(1, "cp", k.plate ? value(*k.plate) : value::null(forms::value_type::string));
    int opened = 0;
    when_opened history("w_wtdmx_yyfx", [&](forms::window& win) {
      ++opened;
      forms::close(&win);
    });
    message_script boxes;
    w->trigger_event("ue_repair_car_beizhu");
    forms::testing::pump();
    EXPECT_EQ(opened, k.opens ? 1 : 0);
    if (!k.opens) {
      EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"|车牌位数不够七位。"}));
    }
  }
}

TEST_P(QuickRepairCommands, TheClaimReceiptsPassTheOrderAndCloseTheCheckOutList) {
  const std::string n = saved_order(*w);
  struct c {
    forms::commandbutton* button;
    const char* window;
  } cases[] = {{w->cb_10, "w_repair_check_jsd_sp"}, {w->cb_9, "w_repair_check_jsd_bx"}};
  for (const auto& k : cases) {
    // The check-out form starts in its order look-up, which nobody answers here.
    when_opened lookup("w_wtd_repair_wtd_query_new_jsd", [](forms::window& q) { static_cast<w_pick_list&>(q).of_cancel(); });
    forms::open("w_repair_check_jsd");
    forms::testing::pump();
    std::optional<std::string> passed;
    when_opened claims(k.window, [&](forms::window& win) {
      passed = static_cast<w_query_list&>(win).is_parm;
      forms::close(&win);
    });
    k.button->trigger_event("clicked");
    forms::testing::pump();
    EXPECT_EQ(passed, n) << k.window;
    EXPECT_FALSE(open_of("w_repair_check_jsd")) << k.window;
  }
}

TEST_P(QuickRepairCommands, TheOwnerListNarrowsOnlyWithPinyinCodesOn) {
  forms::dw_engine* list = nullptr;
  ASSERT_EQ(w->dw_1->get_child("cz", list), 1);
  ASSERT_NE(list, nullptr);
  const long all = list->row_count();
  ASSERT_GT(all, 1);
  const value cz = column_arg(*w->dw_1, "cz");
  use_pycode = 0;
  w->dw_1->trigger_event("editchanged", {value(1), cz, value("ZS")});
  EXPECT_EQ(list->row_count(), all);
  use_pycode = 1;
  w->dw_1->trigger_event("editchanged", {value(1), cz, value("zs")});
  EXPECT_LT(list->row_count(), all);
  EXPECT_GE(list->row_count(), 1);
  for (long r = 1; r <= list->row_count(); ++r)
    EXPECT_NE(list->get_item_string(r, "pycode").value_or("").find("ZS"), std::string::npos);
  // Literal: a "%" finds no owner.
  w->dw_1->trigger_event("editchanged", {value(1), cz, value("%")});
  EXPECT_EQ(list->row_count(), 0);
  use_pycode = 0;
}

TEST_P(QuickRepairCommands, EnterMovesOnAsTabAndWrapsAfterTheLastColumns) {
  w->dw_1->set_row(1);
  w->dw_1->set_column(1);
  EXPECT_EQ(w->dw_1->trigger_event("ue_enter").as_long(), 1);
  w->dw_1->set_column(75);
  if (w->dw_1->get_column() == 75) {
    EXPECT_EQ(w->dw_1->trigger_event("ue_enter").as_long(), 0);
    EXPECT_EQ(w->dw_1->get_column(), 1);
  }
}

TEST_P(QuickRepairCommands, APostingAnotherWorkstationStoredIsRefused) {
  const std::string n = saved_order(*w);
  exec("update VN_qxqp_wtd_repair_main set sh = 1 where yw_code = '" + n + "'");
  w->dw_1->retrieve({value(n), value("%"), value("%")});
  // Paid on another workstation since this one read the order.
  exec("update VN_qxqp_wtd_repair_main set jsfs = '已付清', djzt = '完工已结算' where yw_code = '" + n + "'");
  int opened = 0;
  when_opened payment("w_repair_check_jsd_fukuan", [&](forms::window& win) {
    ++opened;
    forms::close(&win);
  });
  message_script boxes;
  w->trigger_event("ue_fukuan");
  EXPECT_EQ(opened, 0);
  ASSERT_FALSE(boxes.summary().empty());
  EXPECT_EQ(boxes.summary().back(),
            "提示|已入账单据不允许再次入账，请在应收应付里面，应收明细里面选择到账即可交款");
}

FORMS_DATABASE_TEST_SUITE(QuickRepairCommands);

}  // namespace
