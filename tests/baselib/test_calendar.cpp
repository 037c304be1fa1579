// The calendar pop-up under both class names: it shows the cell's date, writes the picked day into
// the grid's current row without item events and closes, and Esc closes it without writing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <string>
#include <vector>

#include "baselib/u_dw.h"
#include "baselib/uo_comctl_month_fordw_time.h"
#include "forms/dw/definition.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "tests/baselib/baselib_fixture.h"

namespace {

using forms::testing::pump;

// The two columns cover both writes the calendar makes, a plain date and a datetime. Row 1 is
// filled and its time 10:05:30 shows whether a picked day keeps the cell's time; row 2 is null in
// both columns, for the case with no date to show.
const char* dates_object = R"js({
  "name": "d_t_dates", "style": "grid",
  "columns": [
    {"name": "cc_date", "type": "date", "x": 10, "y": 4, "width": 400, "height": 64, "tab_order": 10, "edit": {"style": "ddlb", "values": []}},
    {"name": "wg_date", "type": "datetime", "x": 420, "y": 4, "width": 500, "height": 64, "tab_order": 20}
  ],
  "bands": {"header": 72, "detail": 72},
  "rows": [["2025-01-02", "2025-01-02 10:05:30"], [null, null]]
})js";

class w_t_dates : public forms::window {
  FORMS_CLASS(w_t_dates, forms::window)

 public:
  u_dw* dw_1;
  std::vector<std::string> changes;
  w_t_dates() {
    resize(3000, 2000);
    dw_1 = add<u_dw>("dw_1", 10, 10, 2000, 600);
    dw_1->set_dataobject("d_t_dates");
    // Every item change the grid reports lands in changes, so an empty list after a pick means the
    // calendar's write raised no itemchanged.
    dw_1->script("itemchanged", [this](long row, forms::value dwo, std::string data) -> long {
      changes.push_back(data);
      return 0;
    });
  }
};

class Calendar : public baselib_test::ui_case {
 protected:
  void SetUp() override {
    ui_case::SetUp();
    std::string err;
    // The definition has to be registered before the window opens, since the window's constructor
    // asks for it by name in set_dataobject.
    ASSERT_TRUE(forms::register_dw_definition(dates_object, &err)) << err;
    w = forms::open<w_t_dates>();
    ASSERT_TRUE(w);
  }
  void TearDown() override {
    ui_case::TearDown();
    forms::clear_dw_registry();
  }
  // Opens a calendar of the class for the current row's column, as the forms do.
  template <class C>
  C* open_for(long row, const char* column) {
    // The row and column are made current first, because the calendar writes into the grid's
    // current row.
    w->dw_1->set_row(row);
    w->dw_1->set_column(column);
    auto nvo = forms::create<nvo_month_dw>();
    nvo->iw_parent = w.get();
    nvo->idw_datawindow = w->dw_1;
    nvo->ls_colname = column;
    // The choice between date and datetime goes by the column's name, not by its declared type, so
    // another date column added to the object needs a change here. It decides which of ld_date and
    // ld_datetime is filled.
    nvo->bl_isdate = std::string(column) == "cc_date";
    if (nvo->bl_isdate)
      nvo->ld_date = w->dw_1->get_item_date(row, column);
    else
      nvo->ld_datetime = w->dw_1->get_item_datetime(row, column);
    C* c = w->open_user_object_with_parm<C>(forms::value(forms::ref<nvo_month_dw>(nvo.get())), 100, 700);
    EXPECT_NE(c, nullptr);
    return c;
  }
  forms::ref<w_t_dates> w;
};

TEST_F(Calendar, APickedDayIsWrittenIntoTheCellAndTheCalendarCloses) {
  // Row 1 shows its own date and row 2, being null, shows today. In wg_date the picked 20th joins
  // the time already there, giving 2025-01-20 10:05:30; from the null cell it gets the default
  // time.
  struct pick_case {
    bool other_name;
    long row;
    const char* column;
    forms::date shown;
    forms::value written;
  } cases[] = {
      {false, 1, "cc_date", forms::date(2025, 1, 2), forms::value(forms::date(2025, 1, 20))},
      {true, 1, "cc_date", forms::date(2025, 1, 2), forms::value(forms::date(2025, 1, 20))},
      {false, 1, "wg_date", forms::date(2025, 1, 2),
       forms::value(forms::datetime(forms::date(2025, 1, 20), forms::time(10, 5, 30)))},
      {true, 2, "wg_date", forms::today(), forms::value(forms::datetime(forms::date(2025, 1, 20), forms::time()))},
      {false, 2, "cc_date", forms::today(), forms::value(forms::date(2025, 1, 20))},
  };
  for (const pick_case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " row " + std::to_string(c.row) + (c.other_name ? " (uo_comctl_month_fordw)" : ""));
    // The second case reads the cell the first one wrote: without the reload it would show
    // 2025-01-20 instead of the expected 2025-01-02.
    w->dw_1->set_dataobject("d_t_dates");  // the rows as the object holds them
    uo_comctl_month_fordw_time* cal =
        c.other_name ? open_for<uo_comctl_month_fordw>(c.row, c.column) : open_for<uo_comctl_month_fordw_time>(c.row, c.column);
    ASSERT_NE(cal, nullptr);
    // The reference goes empty when the calendar is destroyed, which the bare pointer cal cannot
    // tell; cal must not be used after the pump below.
    forms::ref<uo_comctl_month_fordw_time> ref(cal);
    EXPECT_EQ(cal->classname(), c.other_name ? "uo_comctl_month_fordw" : "uo_comctl_month_fordw_time");
    EXPECT_EQ(cal->mc_1->date(), c.shown);
    cal->mc_1->pick(forms::date(2025, 1, 20));
    pump();
    EXPECT_FALSE(ref);  // closed itself
    EXPECT_EQ(w->dw_1->get_item(c.row, c.column), c.written);
    EXPECT_TRUE(w->changes.empty());  // a script's write: no item events
  }
}

TEST_F(Calendar, EscClosesWithoutWriting) {
  auto* cal = open_for<uo_comctl_month_fordw_time>(1, "cc_date");
  forms::ref<uo_comctl_month_fordw_time> ref(cal);
  // The key goes to the day view inside QCalendarWidget, found by Qt's internal object name. The
  // assertion stops the test before sendEvent would get a null receiver.
  QWidget* view = cal->mc_1->widget()->findChild<QWidget*>("qt_calendar_calendarview");
  ASSERT_NE(view, nullptr);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(view, &esc);
  pump();
  EXPECT_FALSE(ref);
  EXPECT_EQ(w->dw_1->get_item_date(1, "cc_date"), forms::date(2025, 1, 2));
}

TEST_F(Calendar, AClickOnADayPicksIt) {
  auto* cal = open_for<uo_comctl_month_fordw_time>(1, "cc_date");
  forms::ref<uo_comctl_month_fordw_time> ref(cal);
  auto* qc = static_cast<QCalendarWidget*>(cal->mc_1->widget());
  // The selection changes before the signal is emitted, as with a real click, so a handler reading
  // either the selected date or the signal's argument sees the 9th.
  qc->setSelectedDate(QDate(2025, 1, 9));
  emit qc->clicked(QDate(2025, 1, 9));
  pump();
  EXPECT_FALSE(ref);
  EXPECT_EQ(w->dw_1->get_item_date(1, "cc_date"), forms::date(2025, 1, 9));
}

TEST_F(Calendar, TheGridGoneMeanwhileWritesNothing) {
  auto* cal = open_for<uo_comctl_month_fordw_time>(1, "cc_date");
  // Only the calendar's own reference is emptied. The grid itself lives on, so the last check can
  // still read the cell and see that it was not written.
  cal->idw_datawindow.reset();
  EXPECT_EQ(cal->of_pick(forms::date(2025, 2, 1)), -1);
  EXPECT_EQ(w->dw_1->get_item_date(1, "cc_date"), forms::date(2025, 1, 2));
}

}  // namespace
