// The forms' side commands through the core: the dispatch of the order on screen by each form's
// policy (quotations refused, the save first, the sheet of the running frame or a window, the window
// closed afterwards), the car history's plate rule, the claim receipts, the Enter key of the header
// and the question after a save.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "baselib/w_wtd_repair_pgd.h"
#include "baselib/w_pick_list.h"
#include "forms/core/text.h"
#include "forms/dw/definition.h"
#include "forms/dwui/datawindow.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/commands.h"
#include "repairdesk/orderform/customer.h"
#include "repairdesk/orderform/printing.h"
#include "repairdesk/orderform/save.h"
#include "toolbar/qdx_nvo_api.h"
#include "appcore/globals/globals.h"
#include "tests/repairdesk/order_scenario.h"
#include "tests/repairdesk/orderform_fixture.h"

using namespace orderform;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;
using forms::testing::pump;

namespace {

// A bare MDI window. While it is open there is a running frame that can take the dispatch window
// as a sheet; the cases without a frame simply do not open it.
class w_t_frame : public forms::window {
  FORMS_CLASS(w_t_frame, forms::window)

 public:
  w_t_frame() {
    set_windowtype(forms::window_type::mdi);
    resize(4000, 3000);
  }
};

// Collects the open windows of one class, ignoring the case of the name. The pointers do not own
// the windows, so they are to be used before the next close_all_windows.
std::vector<forms::window*> windows_of(const std::string& class_name) {
  std::vector<forms::window*> r;
  for (forms::window* w : forms::open_windows())
    if (forms::equals_ignoring_case(w->classname(), class_name)) r.push_back(w);
  return r;
}

// Stores one order, W202501020001, with a header, one repair item and one claim row. The claim
// amounts differ, 150 for bx_lp and 80 for sb_sp, so that the receipt test can tell the two
// columns apart.
class commands_test : public orderform_test::core_test {
 protected:
  void SetUp() override {
    core_test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cz) values ('W202501020001', 'W202501020001', "
         "'川A12345', '张三')");
    exec("insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm) values (1, 'W202501020001', '更换机油')");
    exec("insert into VN_qxqp_wtd_repair_baoxian (yw_code, bx_lp, sb_sp) values ('W202501020001', 150, 80)");
  }
  // Closes what a test left open while the base fixture is still in place, then lets the queued
  // events run out.
  void TearDown() override {
    forms::testing::close_all_windows();
    pump();
    core_test::TearDown();
  }
};

TEST_P(commands_test, dispatch_by_each_forms_policy) {
  // The reception form draws its toolbar through the drawing wrapper.
  const bool own_api = !g_api;
  // Created only if there is none yet, and own_api remembers this, so that the end of the test
  // destroys just the object made here. release() passes the ownership on to the global.
  if (own_api) g_api = forms::create<qdx_nvo_api>().release();
  struct c {
    const char* what;
    // A nullptr puts a null into the header row, not an empty text.
    const char* xllb;
    // Three states matter: a number, null for an order that was never numbered, and the empty text
    // of the last case, which stands for a save that returned 1 but left no number.
    std::optional<std::string> yw_code;  // the header row's
    dispatch_policy policy;
    bool frame;           // a frame is running
    bool save_first;      // the form saves first when more than one row is pending (cb_5)
    long pending;         // modified rows in the counted grids
    // With one pending row this is -1 although the dispatch is expected to succeed: had the save
    // been called after all, its failure would have stopped the dispatch and shown up in the
    // result.
    long saved;           // what that save returns
    int result;
    bool save_asked;
    // Each box as "title|text"; an empty list means that no box may appear at all, which is also
    // how the refusals after a failed save behave.
    std::vector<std::string> boxes;
    bool opened, as_sheet, closed_other;
  } cases[] = {
      {"a quotation is not dispatched", "报价", "W202501020001", {}, true, false, 0, 1, 0, false,
       {"信息|修理类别为报价的单不能派工。"}, false, false, false},
      {"settlement: a sheet of the frame, w_repair_check closed", "常规保养", "W202501020001",
       {.sheet = true, .position = 3, .close_class = "w_repair_check"}, true, false, 0, 1, 1, false, {}, true, true, true},
      {"no frame running: no sheet", nullptr, "W202501020001", {.sheet = true, .position = 3}, false, false, 0, 1, 0, false, {},
       false, false, false},
      {"reception: a window; an order never numbered is refused", nullptr, std::nullopt,
       {.sheet = false, .refuse_unnumbered = true}, true, false, 0, 1, 0, false, {"温馨提示|请填写委托单保存后再进行派工"}, false,
       false, false},
      {"reception: a numbered order opens a window", nullptr, "W202501020001", {.sheet = false, .refuse_unnumbered = true},
       true, false, 0, 1, 1, false, {}, true, false, false},
      {"cb_5: one pending row is not saved first", nullptr, "W202501020001", {.sheet = true}, true, true, 1, -1, 1, false, {},
       true, true, false},
      {"cb_5: two pending rows are saved first", nullptr, "W202501020001", {.sheet = true}, true, true, 2, 1, 1, true, {}, true,
       true, false},
      {"cb_5: a failed save stops it", nullptr, "W202501020001", {.sheet = true}, true, true, 2, -1, 0, true, {}, false, false,
       false},
      {"cb_5: still no number after the save", nullptr, "", {.sheet = true}, true, true, 2, 1, 0, true, {}, false, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Windows of the previous case would be counted as dispatch windows or taken for a running
    // frame.
    forms::testing::close_all_windows();
    pump();
    forms::ref<w_t_frame> frame;
    if (k.frame) frame = forms::open<w_t_frame>();
    // The reception form is a response window: the dispatch runs while it is open.
    forms::ref<forms::window> other;
    bool closed_other = false;
    // The hook is set before the window is opened further down, and the whole case runs inside it.
    // Results needed afterwards go out through variables captured by reference.
    forms::testing::when_opened inside("w_repair_check", [&](forms::window& w) {
      // The dispatch may close this very window. The ref can be asked whether its window still
      // exists, which a plain reference cannot.
      other = forms::ref<forms::window>(&w);
      auto o = order_scenario::make_order(form_kind::quick);
      (*o)[1].insert_row(0);
      (*o)[1].set_item(1, "jsd_id", value("W202501020001"));
      (*o)[1].set_item(1, "yw_code", k.yw_code ? value(*k.yw_code) : value::null(forms::value_type::string));
      (*o)[1].set_item(1, "xllb", k.xllb ? value(k.xllb) : value::null(forms::value_type::string));
      (*o)[1].reset_update();
      // The header was reset just before, so these rows are the pending changes. insert_row(0)
      // appends and returns the new row's number, which set_item then uses; setting a value makes
      // the row count as modified.
      for (long i = 0; i < k.pending; ++i) (*o)[2].set_item((*o)[2].insert_row(0), "xlxm", value("x"));
      dispatch_policy p = k.policy;
      bool asked = false;
      // The other cases leave save_first empty, so the dispatch has nothing to call. Grid 2, which
      // holds the pending rows, is among the counted grids; two rows exceed the limit of one, a
      // single row does not.
      if (k.save_first) {
        p.counted = o->grids.pick({1, 2, 3, 6, 4});
        p.save_first = [&] {
          asked = true;
          return k.saved;
        };
      }
      message_script boxes;
      EXPECT_EQ(dispatch(o->grids.header(), p), k.result);
      // Lets posted work finish, so that windows opened or closed by way of the event queue are in
      // their final state before they are counted.
      pump();
      EXPECT_EQ(asked, k.save_asked);
      EXPECT_EQ(boxes.summary(), k.boxes);
      const auto sheets = windows_of("w_wtd_repair_pgd");
      EXPECT_EQ(sheets.size(), k.opened ? 1u : 0u);
      // EXPECT_EQ does not end the test, so the list is checked again before its first element is
      // used.
      if (k.opened && !sheets.empty()) {
        auto* pgd = static_cast<w_wtd_repair_pgd*>(sheets[0]);
        EXPECT_EQ(pgd->is_sheet(), k.as_sheet);
        if (k.as_sheet) { EXPECT_EQ(pgd->parentwindow().get(), frame.get()); }
        EXPECT_EQ(pgd->is_yw_code, "W202501020001");  // from gs_message, taken once
        EXPECT_EQ(pgd->dw_1->row_count(), 1);
      }
      // Read before the next line closes the window, or the test would take its own closing for
      // that of the dispatch. A window that is gone and one that is merely closed both count.
      closed_other = !other.valid() || !other->is_open();
      // If the dispatch left the response window open, it has to be closed here for the
      // forms::open below to return.
      if (!closed_other) forms::close(&w);
    });
    forms::open("w_repair_check");
    pump();
    EXPECT_EQ(closed_other, k.closed_other);
  }
  if (own_api) forms::destroy_object(g_api.get());
}

// The length is counted in GBK bytes, with seven as the minimum. 川A1234 has 2 + 5 = 7 and passes;
// 川A123 has 6 and is refused, though it would have 7 in UTF-8. ABC123 has 6 as well.
TEST_P(commands_test, the_car_history_wants_a_whole_plate) {
  struct c {
    std::optional<std::string> plate;
    // Matters for a null plate only. An empty plate is refused even when this is false, so null
    // and empty must not be treated as the same.
    bool null_refuses;
    int result;
  } cases[] = {
      {"川A12345", true, 1},  {"川A1234", true, 1},  // 7 bytes as GBK
      {"川A123", false, 0},   {"ABC123", false, 0}, {"", false, 0},
      {std::nullopt, false, 1},                    // quick repair and reception open without a plate
      {std::nullopt, true, 0},                     // the settlement and check-out forms do not
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.plate.value_or("<null>") + (k.null_refuses ? " refusing null" : ""));
    forms::testing::close_all_windows();
    pump();
    message_script boxes;
    EXPECT_EQ(open_car_history(k.plate, k.null_refuses), k.result);
    // The box has no title, hence the bar at the start. A refused null shows the same text as a
    // plate that is too short.
    EXPECT_EQ(boxes.summary(), k.result ? std::vector<std::string>{} : std::vector<std::string>{"|车牌位数不够七位。"});
    EXPECT_EQ(windows_of("w_wtdmx_yyfx").size(), k.result ? 1u : 0u);
  }
}

TEST_P(commands_test, a_claim_receipt_shows_the_order_and_closes_the_check_out_list) {
  for (claim_kind kind : {claim_kind::insurance, claim_kind::warranty}) {
    forms::testing::close_all_windows();
    pump();
    // The check-out form starts in its order look-up, which nobody answers here.
    forms::testing::message_script boxes;
    // Has to be in place before the check-out form is opened on the next line, because the look-up
    // appears during that opening. Cancelling it leaves the form open without an order.
    forms::testing::when_opened lookup("w_wtd_repair_wtd_query_new_jsd", [](forms::window& q) { static_cast<w_pick_list&>(q).of_cancel(); });
    forms::ref<forms::window> list = forms::open("w_repair_check_jsd");
    // The form must have survived the cancelled look-up; otherwise finding it closed at the end
    // would say nothing about the receipt.
    ASSERT_TRUE(list.valid());
    open_claim_receipt(kind, "W202501020001");
    pump();
    const auto shown = windows_of(kind == claim_kind::insurance ? "w_repair_check_jsd_bx" : "w_repair_check_jsd_sp");
    ASSERT_EQ(shown.size(), 1u);
    auto* dw = dynamic_cast<forms::datawindow*>(shown[0]->find_control("dw_1"));
    // The cast gives null both for a missing control and for one of another type, so this check
    // has to come before the first use.
    ASSERT_NE(dw, nullptr);
    ASSERT_EQ(dw->row_count(), 1);
    // Both amounts stand in the same stored row, so a receipt that shows the wrong claim column
    // gives 80 instead of 150 or the reverse.
    EXPECT_EQ(dw->get_item_decimal(1, kind == claim_kind::insurance ? "bx_lp" : "sb_sp"),
              forms::decimal(kind == claim_kind::insurance ? 150 : 80));
    EXPECT_TRUE(windows_of("w_repair_check_jsd").empty());
  }
}

// A window with a single datawindow, which gives the Enter key test a real control that can hold
// the focus and a current column.
class w_t_header : public forms::window {
  FORMS_CLASS(w_t_header, forms::window)

 public:
  forms::datawindow* dw_1;
  w_t_header() {
    resize(3000, 1000);
    dw_1 = add<forms::datawindow>("dw_1", 10, 10, 2900, 900);
  }
};

TEST(orderform_header_keys, enter_goes_on_as_tab_and_back_to_the_first_column_from_75) {
  // A header of 80 columns, each of them editable, in their order.
  std::string columns;
  // Column i sits at x = 10 + 30 * i with tab order 10 * i: c1 at 40 with 10, c80 at 2410 with
  // 800. The width of 28 stays below the step of 30, so the columns do not overlap, and no tab
  // order is 0, so Tab can reach each of them.
  for (int i = 1; i <= 80; ++i)
    columns += std::string(i > 1 ? "," : "") + R"js({"name": "c)js" + std::to_string(i) +
               R"js(", "type": "char(10)", "x": )js" + std::to_string(10 + 30 * i) +
               R"js(, "y": 4, "width": 28, "height": 60, "tab_order": )js" + std::to_string(10 * i) + "}";
  ASSERT_TRUE(forms::register_dw_definition(R"js({"name": "d_t_wide", "style": "freeform", "columns": [)js" + columns +
                                            R"js(], "bands": {"detail": 80}})js"));
  auto w = forms::open<w_t_header>();
  ASSERT_TRUE(w.valid());
  ASSERT_EQ(w->dw_1->set_dataobject("d_t_wide"), 1);
  w->dw_1->insert_row(0);
  // The key handling moves between the cells of a row, so the control gets a row and the focus
  // before the first case.
  w->dw_1->setfocus();
  const grid g(*w->dw_1);
  struct c {
    int column;
    long result;
    int after;
  } cases[] = {{1, 1, 2}, {40, 1, 41}, {74, 1, 75}, {75, 0, 1}, {80, 0, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.column);
    w->dw_1->set_column(k.column);
    EXPECT_EQ(enter_as_tab(g), k.result);
    // The column is read after the queue has run, so that a key passed on as an event has taken
    // effect.
    pump();
    EXPECT_EQ(w->dw_1->get_column(), k.after);
  }
  forms::testing::close_all_windows();
}

// The form's name and a question mark are put behind the question, then each hint follows on its
// own line with no line break after the last. Button 2, No, is the default, so a hasty Enter does
// not put the document into effect.
TEST(orderform_after_save, the_question_names_the_form_and_defaults_to_no) {
  for (int answer : {1, 2}) {
    // A new script for each answer, so that the count of shown boxes starts again at zero.
    message_script boxes({answer});
    EXPECT_EQ(ask_after_save("存盘成功!是否立即审核", "快速修车", {"选择<是>--该单据将会立即生效;", "选择<否>--只保存"}),
              answer);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "正在存盘...");
    EXPECT_EQ(boxes.shown()[0].text, "存盘成功!是否立即审核快速修车?\n选择<是>--该单据将会立即生效;\n选择<否>--只保存");
    EXPECT_EQ(boxes.shown()[0].box_buttons, forms::buttons::yes_no);
    EXPECT_EQ(boxes.shown()[0].default_button, 2);
  }
}

FORMS_DATABASE_TEST_SUITE(commands_test);

}  // namespace
