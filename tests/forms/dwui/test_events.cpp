// The mouse events of the grid: their arguments, the current row when clicked runs, buttons and
// pointer moves.
#include <QApplication>
#include <functional>

#include "dwui_fixtures.h"

using namespace dwuitest;
using forms::testing::cell_centre;
using forms::testing::click_at;

namespace {

// One mouse event as the script saw it, with the position in the grid's units and not in pixels.
struct mouse {
  int x, y;
  long row;
  std::string dwo, type;
  long current;  // get_row() while the event runs
};

class events : public host_test {
 protected:
  // The vector is held by reference and has to outlive the last event of the test, while the
  // result is copied. The current row is read inside the script, because after the click it could
  // no longer show what was current at that moment.
  void record(const char* event, std::vector<mouse>& into, long result = 0) {
    dw->script(event, [this, &into, result](int x, int y, long row, forms::value dwo) -> long {
      into.push_back({x, y, row, dwo_name(dwo), forms::dwobject_of(dwo).type, dw->get_row()});
      return result;
    });
  }
};

// The grid moves first and tells afterwards: the script of clicked already finds row 3 current,
// and the move has raised rowfocuschanged exactly once.
TEST_F(events, AClickMakesTheRowCurrentThenRaisesClickedWithItsArguments) {
  show("d_t_grid");
  std::vector<mouse> clicks;
  std::vector<long> focus;
  dw->script("rowfocuschanged", [&](long r) { focus.push_back(r); });
  record("clicked", clicks);
  const QPoint at = cell_centre(*dw, 3, 3);
  click_at(*dw, at);
  ASSERT_EQ(clicks.size(), 1u);
  // The script gets units, so the expected value is the clicked pixel put through the same
  // conversion.
  EXPECT_EQ(clicks[0].x, forms::pixel_to_unit_x(at.x()));
  EXPECT_EQ(clicks[0].y, forms::pixel_to_unit_y(at.y()));
  EXPECT_EQ(clicks[0].row, 3);
  EXPECT_EQ(clicks[0].dwo, "price");
  EXPECT_EQ(clicks[0].type, "column");
  EXPECT_EQ(clicks[0].current, 3) << "the clicked row is current when clicked runs";
  EXPECT_EQ(focus, std::vector<long>{3});
  EXPECT_EQ(dw->get_column_name(), "price");
}

// The current row is a record and not a position. Its number goes from 2 to 3, 5, 3 and 2 as rows
// are inserted, sorted, filtered and deleted around it, while the name and the editor's text stay
// the same. The steps build on one another and cannot be reordered.
TEST_F(events, TheCurrentRowAndItsEditorStayOnTheSameRowWhenRowsMoveAroundIt) {
  show("d_t_grid");
  std::vector<long> focus;
  dw->script("rowfocuschanged", [&](long r) { focus.push_back(r); });
  click_at(*dw, cell_centre(*dw, 2, 2));  // 机油
  ASSERT_EQ(dw->get_row(), 2);
  // The click above raised an event of its own; from here on the list must stay empty until the
  // record is hidden.
  focus.clear();
  struct c {
    const char* what;
    std::function<void()> op;
    long row;
  } steps[] = {
      {"a row inserted before it", [&] { dw->insert_row(1); }, 3},
      {"a sort", [&] { dw->set_sort("price D"); dw->sort(); }, 5},            // 400 120 60 45 35.5
      {"a filter that keeps it", [&] { dw->set_filter("price < 100"); dw->filter(); }, 3},  // 60 45 35.5
      {"a row deleted before it", [&] { dw->delete_row(1); }, 2},
  };
  for (const auto& k : steps) {
    k.op();
    EXPECT_EQ(dw->get_row(), k.row) << k.what;
    EXPECT_EQ(dw->get_item_string(dw->get_row(), "name", ""), "机油") << k.what;
    EXPECT_EQ(dw->get_text(), "机油") << k.what << ": the editor is on the row";
  }
  EXPECT_TRUE(focus.empty()) << "the row never changed";
  // A filter that hides it: row 1 is current, and the event says so.
  dw->set_filter("name <> '机油'");
  dw->filter();
  EXPECT_EQ(focus, std::vector<long>{1});
  EXPECT_EQ(dw->get_row(), 1);
}

// Row 0 means that no row was hit. The object name is finer: a heading that is an object of its
// own reports name_t, while a heading merely drawn, or the empty space, reports datawindow.
TEST_F(events, AClickOutsideTheRowsReportsRowZero) {
  show("d_t_grid");
  std::vector<mouse> clicks;
  record("clicked", clicks);
  click_at(*dw, QPoint(cell_centre(*dw, 1, 2).x(), 6));   // the heading text object of name
  click_at(*dw, QPoint(cell_centre(*dw, 1, 3).x(), 6));   // a heading drawn from the header text
  dw->set_filter("code = 'A01'");
  // Leaves a single row, so that there is free space above the lower edge of the grid to click on.
  dw->filter();
  click_at(*dw, QPoint(cell_centre(*dw, 1, 2).x(), dw->viewport()->height() - 5));  // below the last row
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[0].row, 0);
  EXPECT_EQ(clicks[0].dwo, "name_t");
  EXPECT_EQ(clicks[0].type, "text");
  EXPECT_EQ(clicks[1].row, 0);
  EXPECT_EQ(clicks[1].dwo, "datawindow");
  EXPECT_EQ(clicks[2].row, 0);
  EXPECT_EQ(clicks[2].dwo, "datawindow");
  EXPECT_EQ(dw->get_row(), 1);
}

// A result of 1 comes too late to hold the row, which moved before clicked ran, but it does stop
// the change of column.
TEST_F(events, ClickedReturningOneKeepsTheColumnAndARejectedEditKeepsTheRow) {
  show("d_t_grid");
  std::vector<mouse> clicks;
  record("clicked", clicks, 1);
  click_at(*dw, cell_centre(*dw, 2, 4));
  EXPECT_EQ(dw->get_row(), 2);
  EXPECT_EQ(dw->get_column_name(), "code") << "clicked returned 1: the column stays";
  dw->script("itemchanged", [](long, forms::value, std::string) -> long { return 1; });
  dw->select_text(1, 100);
  forms::testing::type_text(*dw, "X9");
  // The pending edit is accepted before anything else happens. As the script refuses X9, the click
  // ends there: the row stays and clicked is not raised, so the count below remains 1.
  click_at(*dw, cell_centre(*dw, 4, 1));
  EXPECT_EQ(dw->get_row(), 2) << "the edit was rejected: the click moves nothing";
  EXPECT_EQ(clicks.size(), 1u);
}

// The event reports the row under the pointer, 4 and then 0 for the header, while the current row
// stays 1 during and after it. A script that wants the row to be current has to move there itself.
TEST_F(events, TheRightButtonReportsWhereItWasPressedAndMovesNothing) {
  show("d_t_grid");
  std::vector<mouse> downs;
  record("rbuttondown", downs);
  const QPoint at = cell_centre(*dw, 4, 2);
  click_at(*dw, at, Qt::RightButton);
  click_at(*dw, QPoint(at.x(), 5), Qt::RightButton);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].row, 4);
  EXPECT_EQ(downs[0].dwo, "name");
  EXPECT_EQ(downs[0].x, forms::pixel_to_unit_x(at.x()));
  EXPECT_EQ(downs[0].y, forms::pixel_to_unit_y(at.y()));
  EXPECT_EQ(downs[0].current, 1);
  EXPECT_EQ(downs[1].row, 0);
  EXPECT_EQ(dw->get_row(), 1);
}

TEST_F(events, TheRightButtonOverTheCellUnderEditIsTheGridsOnly) {
  // The edit field shows no menu of its own: the grid's rbuttondown answers the right button there
  // as everywhere else, so no second menu opens over the grid's.
  show("d_t_grid");
  std::vector<mouse> downs;
  record("rbuttondown", downs);
  const QPoint at = cell_centre(*dw, 2, 2);
  // The left click puts the edit field over this cell, so the right click at the same point falls
  // on the field and no longer on the bare grid.
  click_at(*dw, at);
  ASSERT_NE(dw->editor(), nullptr);
  ASSERT_TRUE(dw->editor()->isVisible());
  click_at(*dw, at, Qt::RightButton);
  // Gives a menu the chance to open, so that the check for no popup below means something.
  forms::testing::pump();
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].row, 2);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A click on a button raises buttonclicked in place of clicked. The script learns row 2 from the
// argument, since get_row() still answers 1.
TEST_F(events, AButtonObjectReportsItsRowWithoutMakingItCurrent) {
  dw->resize(2000, 1100);
  show("d_t_free");
  struct press {
    long row, action;
    std::string dwo;
  };
  std::vector<press> pressed;
  std::vector<mouse> clicks;
  record("clicked", clicks);
  dw->script("buttonclicked", [&](long row, long action, forms::value dwo) { pressed.push_back({row, action, dwo_name(dwo)}); });
  const auto& l = dw->view_layout();
  // Taken from the layout after the resize, as the top of the second detail band depends on the
  // bands above it.
  const QRect b = forms::dw_units_to_pixels(1600, l.band_top(forms::dw_band::detail, 2) + 20, 300, 80);
  click_at(*dw, b.center());
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].row, 2);
  EXPECT_EQ(pressed[0].action, 0);
  EXPECT_EQ(pressed[0].dwo, "b_go");
  EXPECT_EQ(dw->get_row(), 1);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(events, TheBoundMouseMoveEventFollowsThePointer) {
  dw->resize(2000, 1100);
  show("d_t_free");
  std::vector<mouse> moves;
  // Pointer moves reach a script through this binding; the script is then registered under the
  // bound name.
  dw->bind_notification(forms::dw_notification::mousemove, "ue_mousemove");
  record("ue_mousemove", moves);
  const auto& l = dw->view_layout();
  const QRect name2 = forms::dw_units_to_pixels(40, l.band_top(forms::dw_band::detail, 2) + 100, 500, 64);
  forms::testing::point_at(*dw, name2.center());
  // A point in the header to the right of the objects, so row 0 and datawindow are expected.
  forms::testing::point_at(*dw, QPoint(forms::unit_to_pixel_x(1960), 5));
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].row, 2);
  EXPECT_EQ(moves[0].dwo, "menu_name_1");
  EXPECT_EQ(moves[1].row, 0);
  EXPECT_EQ(moves[1].dwo, "datawindow");
  // As the home sheet does: the row under a module name becomes current.
  dw->script("ue_mousemove", [this](int, int, long row, forms::value dwo) {
    if (dwo_name(dwo).find("menu_name_") != std::string::npos && row != 0) dw->scroll_to_row(row);
  });
  // The pointer was last in the header, so this is a real move back onto the name in row 2, and
  // the new script has something to answer.
  forms::testing::point_at(*dw, name2.center());
  EXPECT_EQ(dw->get_row(), 2);
}

// The first press of a double click also counts as a click, but only doubleclicked is recorded
// here, and it must come once for the pair.
TEST_F(events, ADoubleClickRaisesDoubleclicked) {
  show("d_t_grid");
  std::vector<mouse> clicks;
  record("doubleclicked", clicks);
  forms::testing::double_click_at(*dw, cell_centre(*dw, 2, 2));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].row, 2);
  EXPECT_EQ(clicks[0].dwo, "name");
}

}  // namespace
