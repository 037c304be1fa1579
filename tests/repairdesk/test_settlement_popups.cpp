// What pops up over the settlement form's line grids: the calendar under a date cell of the item
// grid (its place, the one calendar of the program) and the line menus of the three line grids at
// the pointer, with the events their items start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/uo_comctl_month_fordw_time.h"
#include "baselib/w_pick_list.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/menu.h"
#include "forms/ui/units.h"
#include "tests/repairdesk/settlement_lines_fixture.h"

namespace settlement_lines {
namespace {

using forms::testing::message_script;
using forms::testing::popup_script;
using forms::value;

long num(const forms::datawindow& dw, const std::string& path) { return std::stol(dw.describe(path)); }

class Popups : public lines_case {
 protected:
  void SetUp() override {
    lines_case::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    empty_lines();
    add_lines(*w->dw_2, {1, 2, 3, 4, 5, 6, 7, 8});
  }
  // Where the item grid's detail cell of `column` in the current row ends, as the form computes it
  // from the object: the grid's place in the tab page and the tab page's in the tab control.
  long cell_left(const std::string& column) {
    const auto& g = *w->dw_2;
    return g.x() + num(g, column + ".x") - num(g, "DataWindow.HorizontalScrollPosition") + w->tabpage_1->x() +
           w->tab_1->x();
  }
  long cell_bottom(const std::string& column) {
    const auto& g = *w->dw_2;
    return g.y() + num(g, "DataWindow.Header.Height") +
           num(g, "DataWindow.Detail.Height") * (g.get_row() - num(g, "datawindow.firstrowonpage")) +
           num(g, column + ".Y") + num(g, column + ".Height") + w->tabpage_1->y() + w->tab_1->y();
  }
  static uo_comctl_month_fordw_time* calendar() { return forms::last_instance<uo_comctl_month_fordw_time>().get(); }
};

TEST_P(Popups, TheCalendarsPlaceUnderTheCell) {
  auto& g = *w->dw_2;
  g.set_row(1);
  // The first row on the page, not scrolled: under the cell, through the tab page and the tab.
  EXPECT_EQ(w->uf_get_x1("wg_date", forms::alignment::left, 300, nullptr), cell_left("wg_date"));
  EXPECT_EQ(w->uf_get_y1("wg_date", 300, nullptr), cell_bottom("wg_date"));
  const long y1 = cell_bottom("wg_date");
  // Each row further down adds one detail height.
  g.set_row(3);
  EXPECT_EQ(w->uf_get_y1("wg_date", 300, nullptr), y1 + 2 * num(g, "DataWindow.Detail.Height"));
  // Scrolled 100 to the right with row 2 first on the page: 100 further left; a row above the first
  // one on the page gives a smaller top edge.
  g.engine().set_view_state(100, 2, 8);
  EXPECT_EQ(w->uf_get_x1("wg_date", forms::alignment::left, 300, nullptr), cell_left("wg_date"));
  EXPECT_EQ(cell_left("wg_date"), g.x() + num(g, "wg_date.x") - 100 + w->tabpage_1->x() + w->tab_1->x());
  g.set_row(1);
  EXPECT_EQ(w->uf_get_y1("wg_date", 300, nullptr), y1 - num(g, "DataWindow.Detail.Height"));
  g.engine().set_view_state(0, 1, 8);
  // Near the window's right and bottom edges the calendar moves inside, 4 from the edge, never
  // below 1; exactly enough room leaves it where it is.
  const long room_x = w->workspacewidth(), room_y = w->workspaceheight();
  const long x = cell_left("wg_date"), y = cell_bottom("wg_date");
  EXPECT_EQ(w->uf_get_x1("wg_date", forms::alignment::left, static_cast<int>(room_x - x), w.get()), x);
  EXPECT_EQ(w->uf_get_x1("wg_date", forms::alignment::left, static_cast<int>(room_x - x + 1), w.get()), x - 5);
  EXPECT_EQ(w->uf_get_x1("wg_date", forms::alignment::left, static_cast<int>(room_x + 50), w.get()), 1);
  EXPECT_EQ(w->uf_get_y1("wg_date", static_cast<int>(room_y - y), w.get()), y);
  EXPECT_EQ(w->uf_get_y1("wg_date", static_cast<int>(room_y - y + 10), w.get()), y - 14);
  EXPECT_EQ(w->uf_get_y1("wg_date", static_cast<int>(room_y + 50), w.get()), 1);
}

TEST_P(Popups, OneCalendarForTheHeaderAndTheItems) {
  auto& g = *w->dw_2;
  g.set_item(2, "wg_date", value(forms::datetime(forms::date(2025, 1, 2), forms::time(16, 45, 0))));
  g.set_row(2);
  // A column that is no date: nothing opens, the event keeps its default result.
  g.set_column("xlxm");
  EXPECT_EQ(g.trigger_event("ue_dropdown").as_long(), 0);
  EXPECT_EQ(calendar(), nullptr);
  // The completion time: the calendar under the cell, with the grid, the column and the value.
  g.set_column("wg_date");
  EXPECT_EQ(g.trigger_event("ue_dropdown").as_long(), 1);
  forms::ref<uo_comctl_month_fordw_time> first = calendar();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->parent_window(), w.get());
  EXPECT_TRUE(first->visible());
  EXPECT_EQ(first->x(), w->uf_get_x1("wg_date", forms::alignment::left, first->width(), w.get()));
  EXPECT_EQ(first->y(), w->uf_get_y1("wg_date", first->height(), w.get()));
  EXPECT_EQ(first->idw_datawindow.get(), w->dw_2);
  EXPECT_EQ(first->is_colname, "wg_date");
  EXPECT_FALSE(first->ib_isdate);
  EXPECT_EQ(first->id_old, forms::datetime(forms::date(2025, 1, 2), forms::time(16, 45, 0)));
  // A day picked is written into the cell, the time kept.
  first->of_pick(forms::date(2025, 1, 5));
  forms::testing::pump();
  EXPECT_FALSE(first);
  EXPECT_EQ(g.get_item_datetime(2, "wg_date"), forms::datetime(forms::date(2025, 1, 5), forms::time(16, 45, 0)));
  // Opened again, then the header's calendar: the first closes before the second opens.
  EXPECT_EQ(g.trigger_event("ue_dropdown").as_long(), 1);
  forms::ref<uo_comctl_month_fordw_time> again = calendar();
  ASSERT_TRUE(again);
  w->dw_1->set_row(1);
  w->dw_1->set_column("yw_date");
  EXPECT_EQ(w->dw_1->trigger_event("ue_dropdown").as_long(), 1);
  EXPECT_FALSE(again);
  ASSERT_TRUE(calendar());
  EXPECT_EQ(calendar()->idw_datawindow.get(), w->dw_1);
  // And the item grid's closes the header's.
  forms::ref<uo_comctl_month_fordw_time> header = calendar();
  EXPECT_EQ(g.trigger_event("ue_dropdown").as_long(), 1);
  EXPECT_FALSE(header);
  EXPECT_EQ(calendar()->idw_datawindow.get(), w->dw_2);
}

forms::menu* item(forms::menu& m, const char* name) { return m.find_item(name); }

TEST_P(Popups, TheLineMenusAtThePointer) {
  auto& items = *w->dw_2;
  w->tab_1->selecttab(1);
  forms::testing::pump();
  // 添加 of the items' menu, from a right click below the last line.
  std::vector<popup_script::shown_popup> shown;
  {
    popup_script menus([](forms::menu& m) { return item(m, "m_wxxm_add"); });
    items.set_row(2);
    const QRect last = items.cell_rect(items.row_count(), 5);
    forms::testing::click_at(items, {last.center().x(), last.bottom() + 20}, Qt::RightButton);
    forms::testing::pump();
    shown = menus.shown();
  }
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "修理项目");
  EXPECT_EQ(shown[0].x, items.pointerx() + w->tab_1->x());
  EXPECT_EQ(shown[0].y, items.pointery() + w->tab_1->y() + 160);
  EXPECT_EQ(numbers(items), "1 2 3 4 5 6 7 8 9 ");
  EXPECT_EQ(items.get_row(), 2);
  // 删除 asks first.
  {
    popup_script menus([](forms::menu& m) { return item(m, "m_wxxm_del"); });
    message_script boxes({1});
    forms::testing::click_at(items, items.cell_rect(3, 5).center(), Qt::RightButton);
    forms::testing::pump();
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"删除确认...|真的要删除 '修理项目' 这一行吗?"});
    EXPECT_EQ(numbers(items), "1 2 3 4 5 6 7 8 ");
  }

  // The fees' menu, after the grid's own handling, 80 lower.
  w->tab_1->selecttab(3);
  forms::testing::pump();
  auto& fees = *w->dw_4;
  add_lines(fees, {1});
  {
    popup_script menus([](forms::menu& m) { return item(m, "m_qtfy_add"); });
    forms::testing::click_at(fees, fees.cell_rect(1, 4).center(), Qt::RightButton);
    forms::testing::pump();
    ASSERT_EQ(menus.shown().size(), 1u);
    EXPECT_EQ(menus.shown()[0].text, "其它费用");
    EXPECT_EQ(menus.shown()[0].x, fees.pointerx() + w->tab_1->x());
    EXPECT_EQ(menus.shown()[0].y, fees.pointery() + w->tab_1->y() + 80);
    EXPECT_EQ(numbers(fees), "1 2 ");
  }

  // The parts grid is disabled in this form: its right-click event as the grid raises it. The
  // parts menu 160 lower; 选择配件 opens the part picker.
  auto& parts = *w->dw_3;
  add_lines(parts, {1, 2});
  parts.set_row(2);
  {
    popup_script menus([](forms::menu& m) { return item(m, "m_kx_select"); });
    forms::testing::when_opened picker("w_car_part_select_jcsp", [](forms::window& p) { static_cast<w_pick_list&>(p).of_cancel(); });
    parts.trigger_event("rbuttondown", {value(10), value(10), value(1), column_arg(parts, "pjbm")});
    forms::testing::pump();
    ASSERT_EQ(menus.shown().size(), 1u);
    EXPECT_EQ(menus.shown()[0].text, "材料项目");
    EXPECT_EQ(menus.shown()[0].x, parts.pointerx() + w->tab_1->x());
    EXPECT_EQ(menus.shown()[0].y, parts.pointery() + w->tab_1->y() + 160);
    EXPECT_EQ(picker.runs(), 1);
    EXPECT_EQ(parts.get_row(), 2);
  }
}

FORMS_DATABASE_TEST_SUITE(Popups);

}  // namespace
}  // namespace settlement_lines
