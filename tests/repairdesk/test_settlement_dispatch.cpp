// The settlement form's hand-overs on SQLite and PostgreSQL: dispatch as a sheet of the running frame
// (ue_pgd) and as a window after saving what is pending (cb_5), the car history by the plate's GBK
// length, the car pictures, and the header's calendar with its placement.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "baselib/uo_comctl_month_fordw_time.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "baselib/w_pick_list.h"
#include "baselib/w_wtd_repair_pgd.h"
#include "tests/repairdesk/settlement_fixture.h"

namespace {

using forms::testing::message_script;
using forms::testing::when_opened;
using forms::value;

// The demo's unapproved order with an item, a fee and a remark.
const std::string order = "K202501031000000000";

// A frame for the dispatch sheet, as the main frame is.
class w_test_frame : public forms::window {
  FORMS_CLASS(w_test_frame, forms::window)

 public:
  w_test_frame() {
    set_windowtype(forms::window_type::mdi);
    set_title("测试框架");
    resize(5000, 3000);
  }
};

std::vector<forms::window*> windows_of(const std::string& cls) {
  std::vector<forms::window*> r;
  for (forms::window* w : forms::open_windows())
    if (w->classname() == cls) r.push_back(w);
  return r;
}

class SettlementDispatch : public settlement_test::form_case {
 protected:
  // What a hand-over opened: the class, whether as a sheet, the string parameter; nothing when the
  // window did not open.
  struct opened_window {
    std::string parm;
    bool sheet = false;
    forms::window* parent = nullptr;
    std::string loaded;  // the order a dispatch window took (from gst_message or the parameter)
  };
  static std::optional<opened_window> watch(const std::string& cls, const std::function<void()>& act) {
    std::optional<opened_window> seen;
    when_opened on(cls, [&](forms::window& w) {
      seen = opened_window{forms::message().stringparm, w.is_sheet(), w.parentwindow().get(), ""};
      if (auto* pgd = dynamic_cast<w_wtd_repair_pgd*>(&w)) seen->loaded = pgd->is_yw_code;
    });
    act();
    forms::testing::pump();
    return seen;
  }
};

TEST_P(SettlementDispatch, TheSheetCarriesTheCurrentOrdersNumberAndClosesTheReceptionForm) {
  auto frame = forms::open<w_test_frame>();
  ASSERT_TRUE(frame.valid());
  auto& f = open_form();
  // An earlier save in this form left another number in is_yw_code: the current order goes.
  f.is_yw_code = "W202501010001";
  find(f, "W202501020001");
  // The reception form is a response window: the dispatch runs while it is open.
  std::optional<decltype(watch("", [] {}))> seen_inside;
  bool was_open = false;
  forms::testing::when_opened inside("w_repair_check", [&](forms::window&) {
    was_open = !windows_of("w_repair_check").empty();
    seen_inside = watch("w_wtd_repair_pgd", [&] { f.trigger_event("ue_pgd"); });
  });
  forms::open("w_repair_check");
  forms::testing::pump();
  ASSERT_TRUE(was_open);
  ASSERT_TRUE(seen_inside);
  const auto seen = *seen_inside;
  ASSERT_TRUE(seen);
  // The reception form's close (a response window's) empties the message's parameters before the
  // observer runs; the number the dispatch window was given is what it loaded.
  EXPECT_TRUE(seen->sheet);
  EXPECT_EQ(seen->parent, frame.get());
  // The dispatch window took the number from gst_message (and emptied it).
  EXPECT_EQ(seen->loaded, "W202501020001");
  EXPECT_EQ(gst_message.gs_message, "");
  EXPECT_TRUE(windows_of("w_repair_check").empty());
}

TEST_P(SettlementDispatch, AQuotationIsNotDispatchedAndANewOrderGoesWithItsEmptyNumber) {
  auto frame = forms::open<w_test_frame>();
  auto& f = open_form();
  gst_message.gs_message = "earlier";
  f.dw_1->set_item(1, "xllb", value("报价"));
  {
    message_script boxes;
    const auto sheet = watch("w_wtd_repair_pgd", [&] { f.trigger_event("ue_pgd"); });
    const auto window = watch("w_wtd_repair_pgd", [&] { f.cb_5->trigger_event("clicked"); });
    EXPECT_FALSE(sheet);
    EXPECT_FALSE(window);
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"信息|修理类别为报价的单不能派工。",
                                                         "信息|修理类别为报价的单不能派工。"}));
    EXPECT_EQ(gst_message.gs_message, "earlier");
  }
  // Another category (or none) goes: the sheet of an unsaved order gets an empty number, and the
  // dispatch window asks for an order (cancelled here).
  f.dw_1->set_item(1, "xllb", value("报价 "));
  when_opened query("w_wtd_repair_wtd_query_new",
                    [](forms::window& q) { forms::testing::click(*static_cast<w_pick_list&>(q).cb_cancel); });
  const auto sheet = watch("w_wtd_repair_pgd", [&] { f.trigger_event("ue_pgd"); });
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->parm, "");
  EXPECT_EQ(sheet->loaded, "");
  EXPECT_EQ(query.runs(), 1);
  EXPECT_EQ(gst_message.gs_message, "");
}

TEST_P(SettlementDispatch, WithoutARunningFrameNoSheetOpens) {
  auto& f = open_form();
  find(f, "W202501020001");
  message_script boxes;
  const auto seen = watch("w_wtd_repair_pgd", [&] { f.trigger_event("ue_pgd"); });
  EXPECT_FALSE(seen);
  EXPECT_TRUE(boxes.shown().empty());
}

// cb_5 saves first when more than one row of dw_1, dw_2, dw_3, dw_6 and dw_4 is pending, goes on
// only when the save returns 1, and hands the number the header holds after it to the window. A
// new order always has more than one: its header and the blank lines prepared with it.
TEST_P(SettlementDispatch, TheDispatchButtonSavesWhatIsPendingAndGoesOnOnlyAfterASave) {
  struct dispatch_case {
    const char* what;
    bool new_order;
    int edits;            // stored order: rows changed before the click; new order: 2 = plate and model typed
    const char* failure;  // "plate": the save refuses; "commit": its COMMIT fails; "": none
    bool saves;           // the save's question was asked
    bool opens;
  };
  const dispatch_case cases[] = {
      {"nothing pending", false, 0, "", false, true},
      {"one row pending", false, 1, "", false, true},
      {"two rows pending", false, 2, "", true, true},
      {"two rows, the save refuses", false, 2, "plate", false, false},
      {"two rows, the COMMIT fails", false, 2, "commit", false, false},
      {"a new order as prepared: no car model", true, 0, "", false, false},
      {"a new order with plate and model", true, 2, "", true, true},
  };
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& f = open_form();
    if (!c.new_order) find(f, order);
    if (c.new_order && c.edits >= 2) {
      f.dw_1->set_item(1, "cp", value("川A70001"));
      f.dw_1->set_item(1, "cx", value("比亚迪秦 Pro"));
    } else if (c.edits >= 1) {
      f.dw_1->set_item(1, "cx", value("比亚迪秦 Pro"));
      if (c.edits >= 2) f.dw_6->set_item(1, "nr2", value("派工前补充的备注"));
    }
    if (std::string(c.failure) == "plate") f.dw_1->set_item(1, "cp", value::null(forms::value_type::string));
    if (std::string(c.failure) == "commit") forms::sqlca().fail_next_commit("连接已断开");
    gst_message.gs_message = "";
    forms::open("w_repair_check_kx");
    forms::testing::pump();
    message_script boxes({2});  // No to approving at once
    const auto seen = watch("w_wtd_repair_pgd", [&] { f.cb_5->trigger_event("clicked"); });
    bool asked = false;
    for (const auto& b : boxes.shown()) asked = asked || b.text.find("存盘成功!是否立即审核") == 0;
    EXPECT_EQ(asked, c.saves);
    EXPECT_EQ(seen.has_value(), c.opens);
    if (seen) {
      EXPECT_FALSE(seen->sheet);
      const std::string number = f.dw_1->get_item_string(1, "yw_code").value_or("");
      EXPECT_FALSE(number.empty());
      EXPECT_EQ(seen->parm, number);
      EXPECT_EQ(seen->loaded, number);
      EXPECT_TRUE(windows_of("w_repair_check_kx").empty());
    } else {
      EXPECT_FALSE(windows_of("w_repair_check_kx").empty());
    }
    // cb_5 writes nothing into gst_message.
    EXPECT_EQ(gst_message.gs_message, "");
    forms::testing::close_all_windows();
  }
}

// The car history opens for a plate of 7 GBK bytes or more (a Chinese character counts 2).
TEST_P(SettlementDispatch, TheCarHistoryNeedsSevenBytesOfPlate) {
  struct plate_case {
    std::optional<std::string> plate;
    bool opens;
  };
  const plate_case cases[] = {
      {std::string("川A"), false},    {std::string("川A123"), false}, {std::string("川A1234"), true},
      {std::string("ABCDEF"), false}, {std::string("ABCDEFG"), true}, {std::string(""), false},
      {std::nullopt, false},          {std::string(" 川A12345 "), true},
  };
  auto& f = open_form();
  for (const plate_case& c : cases) {
    SCOPED_TRACE(c.plate.value_or("(null)"));
    f.dw_1->set_item(1, "cp", c.plate ? value(*c.plate) : value::null(forms::value_type::string));
    message_script boxes;
    const auto seen = watch("w_wtdmx_yyfx", [&] { f.trigger_event("ue_repair_car_beizhu"); });
    EXPECT_EQ(seen.has_value(), c.opens);
    if (seen) {
      EXPECT_EQ(seen->parm, *c.plate);  // untrimmed
      EXPECT_TRUE(boxes.shown().empty());
    } else {
      EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"|车牌位数不够七位。"}));
    }
    for (forms::window* w : windows_of("w_wtdmx_yyfx")) forms::close(w);
    forms::testing::pump();
  }
}

TEST_P(SettlementDispatch, CarPicturesOpenForANumberedOrderOnly) {
  auto& f = open_form();
  message_script boxes;
  EXPECT_FALSE(watch("*", [&] { forms::testing::click(*f.cb_6); }));  // a new order without yw_code
  find(f, order);
  const auto seen = watch("w_repair_check_mr_pic", [&] { forms::testing::click(*f.cb_6); });
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->parm, order);
  EXPECT_TRUE(boxes.shown().empty());
}

// The header's calendar: which cells get one, what it is handed, one at a time.
TEST_P(SettlementDispatch, TheHeadersDateCellsDropDownOneCalendar) {
  auto& f = open_form();
  auto calendar = [&]() -> uo_comctl_month_fordw_time* {
    for (forms::control* c : f.control_list())
      if (auto* cal = dynamic_cast<uo_comctl_month_fordw_time*>(c)) return cal;
    return nullptr;
  };
  struct drop_case {
    const char* column;
    bool opens;
    bool isdate;
  };
  // yw_date: date-time; cc_date: a date with the ddlb style; cx: text.
  f.dw_1->set_item(1, "cc_date", value::null(forms::value_type::date));
  for (const drop_case& c : {drop_case{"cx", false, false}, drop_case{"yw_date", true, false},
                             drop_case{"cc_date", true, true}}) {
    SCOPED_TRACE(c.column);
    f.dw_1->set_column(c.column);
    const long r = f.dw_1->trigger_event("ue_dropdown").as_long();
    EXPECT_EQ(r, c.opens ? 1 : 0);
    forms::testing::pump();
    uo_comctl_month_fordw_time* cal = calendar();
    ASSERT_EQ(cal != nullptr, c.opens);
    if (!cal) continue;
    EXPECT_EQ(cal->is_colname, c.column);
    EXPECT_EQ(cal->ib_isdate, c.isdate);
    EXPECT_EQ(cal->x(), f.uf_get_x(c.column, forms::alignment::left, cal->width(), &f));
    EXPECT_EQ(cal->y(), f.uf_get_y(c.column, cal->height(), &f));
    if (c.isdate) EXPECT_EQ(cal->id_old, std::nullopt);  // an empty cell
    else EXPECT_EQ(cal->id_old, f.dw_1->get_item_datetime(1, c.column));
  }
  // The second drop-down closed the first calendar: one is open.
  int open = 0;
  for (forms::control* c : f.control_list()) open += dynamic_cast<uo_comctl_month_fordw_time*>(c) ? 1 : 0;
  EXPECT_EQ(open, 1);
}

// Where the calendar goes: under the cell, scrolled with the grid, kept inside the work area.
TEST_P(SettlementDispatch, TheCalendarIsPlacedUnderTheCellInsideTheWorkArea) {
  auto& f = open_form();
  const int right = f.workspacewidth(), bottom = f.workspaceheight();
  const long x0 = f.dw_1->x() + 1120;  // cp's x in the header object
  struct x_case {
    const char* what;
    const char* modify;
    int width;
    long x;  // before the grid's scroll position is taken off, when it scrolls
    bool scrolls;
  };
  const x_case xs[] = {
      {"under the column", "", 200, x0, false},
      {"scrolled to the right", "DataWindow.HorizontalScrollPosition=300", 200, x0, true},
      {"near the right edge", "cp.x='3300'", 1200, right - 1200 - 4, false},
      {"wider than the work area", "", right + 100, 1, false},
      {"partly scrolled out, fitting", "cp.x='10' DataWindow.HorizontalScrollPosition=100", 200,
       f.dw_1->x() + 10, true},
  };
  // The header fits its grid; a column moved past the right edge makes it wider, so it can scroll.
  f.dw_1->modify("cz.x='3600'");
  for (const x_case& c : xs) {
    SCOPED_TRACE(c.what);
    f.dw_1->modify("cp.x='1120' DataWindow.HorizontalScrollPosition=0");
    if (*c.modify) f.dw_1->modify(c.modify);
    // The grid scrolls no further than its width allows.
    const long scrolled = std::stol(f.dw_1->describe("DataWindow.HorizontalScrollPosition"));
    EXPECT_EQ(scrolled > 0, c.scrolls);
    EXPECT_EQ(f.uf_get_x("cp", forms::alignment::left, c.width, &f), c.x - scrolled);
  }
  f.dw_1->modify("cp.x='1120' DataWindow.HorizontalScrollPosition=0");
  // The header object is a free form with no header band: a cell's bottom edge in its row.
  const long y0 = f.dw_1->y() + 0 + 12 + 68;
  struct y_case {
    const char* what;
    const char* modify;
    int height;
    long y;
  };
  const y_case ys[] = {
      {"the current row's cell", "", 100, y0},
      {"near the bottom", "cp.y='3000'", 800, bottom - 800 - 4},
      {"a header-band column", "cp.band='header'", 100, f.dw_1->y() + 12 + 68 + 16},
      {"a summary-band column", "cp.band='summary'", 100, 0},
  };
  for (const y_case& c : ys) {
    SCOPED_TRACE(c.what);
    if (*c.modify) f.dw_1->modify(c.modify);
    EXPECT_EQ(f.uf_get_y("cp", c.height, &f), c.y);
    f.dw_1->modify("cp.y='12' cp.band='detail' DataWindow.Header.Height='0'");
  }
  // Without a window no edge is kept.
  f.dw_1->modify("cp.x='3300'");
  EXPECT_EQ(f.uf_get_x("cp", forms::alignment::left, 1200, nullptr), f.dw_1->x() + 3300);
}

FORMS_DATABASE_TEST_SUITE(SettlementDispatch);

}  // namespace
