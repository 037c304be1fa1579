// Opening and starting orders in a form's grids, the header's row rule, the lock, the print
// requests, and where the calendar opens under a cell.
#include <gtest/gtest.h>

#include "appcore/globals/globals.h"
#include "baselib/uo_comctl_month_fordw_time.h"
#include "forms/dw/definition.h"
#include "forms/dwui/datawindow.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/popup.h"
#include "repairdesk/orderform/printing.h"
#include "tests/repairdesk/order_scenario.h"
#include "tests/repairdesk/orderform_fixture.h"

using namespace orderform;
using forms::sqlca;
using forms::value;

namespace {

class loading_test : public orderform_test::core_test {};

// Each case empties the settings table and fills it again, so no case depends on the one before.
// The mode is taken only from a single row whose fs is 1 or 2, and every other content gives 0,
// "0" and true.
TEST_P(loading_test, dispatch_modes) {
  struct c {
    const char* rows;
    int ii_fs;
    // The amount counts only with fs 1: (1, 20.00) gives 20, while (2, 20.00) gives 0 although
    // 20.00 is stored. A null amount with fs 1 stays null and is not turned into 0.
    const char* amount;
    bool kx1;
  } cases[] = {
      {"", 0, "0", true},
      {"(1, 20.00)", 1, "20", false},
      {"(1, null)", 1, "null", false},
      {"(2, 20.00)", 2, "0", true},
      {"(0, 20.00), (5, 1)", 0, "0", true},
      {"(1, 20.00), (2, 30.00)", 0, "0", true},  // more than one row: none is taken
  };
  for (const auto& k : cases) {
    exec("delete from BA_qxqp_paigong_type_info");
    // Without rows there is nothing to insert, and a bare "values" would be an SQL error.
    if (*k.rows) exec(std::string("insert into BA_qxqp_paigong_type_info (fs, je) values ") + k.rows);
    const dispatch_mode m = read_dispatch_mode(sqlca());
    EXPECT_EQ(m.ii_fs, k.ii_fs) << k.rows;
    // A missing amount is compared as the text "null", which keeps it apart from a real 0.
    EXPECT_EQ(m.amount ? m.amount->to_string() : std::string("null"), k.amount) << k.rows;
    EXPECT_EQ(m.kx1, k.kx1) << k.rows;
  }
}

TEST_P(loading_test, a_new_order_replaces_the_previous_one_in_every_form) {
  struct c {
    form_kind kind;
    // The grids among 2, 3, 4, 6 and 7 that must end with one fresh row; those left out must end
    // empty. For the check-out form that means 6 and 7 have no row.
    std::vector<int> seeded;
    bool cards_emptied, quotation_emptied, claims_emptied;
  } cases[] = {
      {form_kind::settlement, {2, 3, 4, 6, 7}, false, false, true},
      {form_kind::quick, {2, 3, 4, 6, 7}, true, false, true},
      {form_kind::reception, {2, 3, 4, 6, 7}, true, true, true},
      {form_kind::checkout, {2, 3, 4}, false, false, true},
  };
  for (const auto& k : cases) {
    // The grid set differs by form, so a grid is tested for existence before it gets a leftover
    // row. Grid 1 gets one too, so a single header row afterwards shows that the old one was
    // replaced and not added to.
    auto o = order_scenario::make_order(k.kind);
    // What the previous order left: lines, a card use not yet stored, a quotation mark.
    for (int n = 1; n <= 9; ++n)
      if (o->grids[n]) o->grids[n].insert_row(0);
    const forms::datetime t(forms::date(2025, 1, 2), forms::time(10, 30, 0));
    // The time is passed in, not read from a clock, so the settlement header's yw_date can be
    // compared exactly further down.
    start_new_order(o->grids, preset_for(k.kind).new_order, "W202501020001", t);
    EXPECT_EQ((*o)[1].row_count(), 1);
    EXPECT_EQ((*o)[1].get_item_string(1, "jsd_id"), "W202501020001");
    // The new header carries its number in jsd_id alone and leaves yw_code null, whereas the
    // seeded line rows carry the number in yw_code.
    EXPECT_FALSE((*o)[1].get_item_string(1, "yw_code").has_value());
    for (int n : {2, 3, 4, 6, 7}) {
      const bool seeded = std::find(k.seeded.begin(), k.seeded.end(), n) != k.seeded.end();
      EXPECT_EQ((*o)[n].row_count(), seeded ? 1 : 0) << static_cast<int>(k.kind) << " dw_" << n;
      // Each grid held one leftover row before the call, so a count of 1 alone could also mean
      // that nothing happened. The number in yw_code proves that the row is the new one.
      if (seeded) EXPECT_EQ((*o)[n].get_item_string(1, "yw_code"), "W202501020001");
    }
    EXPECT_EQ((*o)[5].row_count(), 1);  // the second parts grid keeps its rows
    // A form may lack grid 8 or 9, hence the guards. Where the grid is not emptied, the row still
    // there is the leftover inserted above.
    if (o->grids[8]) EXPECT_EQ((*o)[8].row_count(), k.cards_emptied ? 0 : 1) << static_cast<int>(k.kind);
    if (o->grids[9]) EXPECT_EQ((*o)[9].row_count(), k.quotation_emptied ? 0 : 1);
    if (k.kind == form_kind::settlement) {
      EXPECT_EQ((*o)[1].get_item_datetime(1, "yw_date"), t);
      EXPECT_EQ((*o)[1].get_column_name(), "cp");
    }
  }
}

TEST_P(loading_test, loading_reopening_and_the_header_row_rule) {
  // Two orders with one line each. The first keeps a null state and payment method, and the second
  // is changed below to settled and on account, so the list condition can tell them apart.
  for (const char* n : {"W202501020001", "W202501020002"}) {
    exec(std::string("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, jsfs, djzt) values ('") + n + "', '" + n +
         "', '川A1', null, null)");
    exec(std::string("insert into VN_qxqp_wtd_repair_xiangmu (yw_code, xlxm) values ('") + n + "', '洗车')");
  }
  exec("update VN_qxqp_wtd_repair_main set djzt = '完工已结算', jsfs = '挂帐' where yw_code = 'W202501020002'");
  auto o = order_scenario::make_order(form_kind::quick);
  // Both orders have a line in the database, so one row in grid 2 shows that the lines were read
  // for this number only.
  load_order(o->grids, "W202501020002", {2, 3, 4, 6, 7}, "%%", "%%");
  EXPECT_EQ((*o)[1].row_count(), 1);
  EXPECT_EQ((*o)[2].row_count(), 1);
  // The unpaid, unsettled list: a null state and method count as such.
  o->grids[1].retrieve({value("%"), value("%未付款"), value("%未结算")});
  EXPECT_EQ((*o)[1].row_count(), 1);
  // The list just retrieved leaves this settled order out, yet reopening finds it by number and
  // makes it the current row. The result is 1 when found, and 0 for an empty or unknown number.
  EXPECT_EQ(reopen(o->grids[1], "W202501020002"), 1);
  EXPECT_EQ((*o)[1].get_item_string((*o)[1].get_row(), "yw_code"), "W202501020002");
  EXPECT_EQ(reopen(o->grids[1], ""), 0);
  EXPECT_EQ(reopen(o->grids[1], "W209901010001"), 0);
  // ue_retrieve reads the current row's order again.
  retrieve_current(o->grids[1]);
  EXPECT_EQ((*o)[1].row_count(), 1);
  // Row focus: a row with a number loads its lines, one without empties them; no row adds one.
  follow_header_row(o->grids, 1);
  EXPECT_EQ((*o)[2].row_count(), 1);
  (*o)[1].set_item(1, "yw_code", value(" "));
  // A number made of blanks counts as no number, so the line loaded a moment ago must disappear.
  follow_header_row(o->grids, 1);
  EXPECT_EQ((*o)[2].row_count(), 0);
  o->grids[1].reset();
  // Row 0 means that there is no current row. The header grid was just reset, so the one row found
  // afterwards was added by this call.
  follow_header_row(o->grids, 0);
  EXPECT_EQ((*o)[1].row_count(), 1);
}

TEST_P(loading_test, a_second_header_row_and_the_staff_condition) {
  auto o = order_scenario::make_order(form_kind::reception);
  start_new_order(o->grids, preset_for(form_kind::reception).new_order, "W202501020001");
  // The header grid already has the row of the first order. This call adds a second one with its
  // own number and plate and leaves the first in place.
  f_insert(o->grids, "W202501020009", "川B", true, preset_for(form_kind::reception).f_insert);
  auto& h = (*o)[1];
  EXPECT_EQ(h.row_count(), 2);
  EXPECT_EQ(h.get_item_string(2, "jsd_id"), "W202501020009");
  EXPECT_EQ(h.get_item_string(2, "cp"), "川B");
  // Column 0 asks for the status of the whole row. The row still counts as merely new although its
  // number and plate have been filled in.
  EXPECT_EQ(h.get_item_status(2, 0), forms::dw_status::new_);
  for (int n : {2, 3, 4}) {
    // Starting the order already seeded one row in each of these grids, so a count of 1 means the
    // second call does not pile another on top. The rows must also count as unmodified, although
    // grid 4's has its date filled in.
    EXPECT_EQ((*o)[n].row_count(), 1) << n;
    EXPECT_EQ((*o)[n].modified_count(), 0) << n;
  }
  EXPECT_EQ((*o)[4].get_item_date(1, "qt_date"), forms::today());
  const std::string base = "SELECT jsd_id FROM VN_qxqp_wtd_repair_main WHERE 1 = 1";
  struct c {
    const char* staff;
    bool condition;
  } cases[] = {{"A01", true}, {"a01", true}, {"B01", false}, {"", false}};
  // The same grid serves all cases, so each call has to build from the base statement. If it added
  // to the grid's current one, "a01" would show the condition twice and "B01" would still show it.
  for (const auto& k : cases) {
    apply_dataobject(o->grids[1], base, "VN_qxqp_wtd_repair_main", k.staff);
    const std::string select = h.describe("datawindow.table.select");
    // The whole statement is compared as text, so spacing matters too, including the two blanks
    // before the second "and".
    EXPECT_EQ(select, k.condition ? base + " and VN_qxqp_wtd_repair_main.zt ='是'  and VN_qxqp_wtd_repair_main.djzt <> "
                                           "'完工已结算'"
                                  : base)
        << k.staff;
  }
}

TEST_P(loading_test, print_requests) {
  auto o = order_scenario::make_order(form_kind::settlement);
  EXPECT_FALSE(settlement_print_request(o->grids).has_value());  // no order: nothing
  start_new_order(o->grids, preset_for(form_kind::settlement).new_order, "K202501021030001234");
  // Grid 2 already has the row seeded for the new order, so this makes two, the 2 in the expected
  // row total.
  o->grids[2].insert_row(0);
  // The request reports its row total through this global, not through its result. Clearing it
  // first makes sure that the 7 expected below comes from this call.
  gi_rowcount = 0;
  auto p = settlement_print_request(o->grids);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(gi_rowcount, 2 + 1 + 1 + 3);
  EXPECT_EQ(p->retrieve1, "K202501021030001234");
  // This argument tells the three kinds of request apart: "jsd" here, "wtd" for the work order and
  // "fxt" for the pass.
  EXPECT_EQ(p->retrieve5, "jsd");
  EXPECT_EQ(p->name, "结算单A--单双栏");
  EXPECT_EQ(p->dw_object, "dw_repair_check_jsd_print5");
  EXPECT_EQ(p->name11, "结算单M--双栏修理组");
  EXPECT_EQ(p->name12, "维修报价单K--单栏");
  EXPECT_EQ(p->dw_object10, "dw_car_check_jsd_print4_pjbm");
  // Every layout offered resolves to a definition.
  for (const std::string* d : {&p->dw_object1, &p->dw_object2, &p->dw_object3, &p->dw_object4, &p->dw_object5,
                               &p->dw_object6, &p->dw_object7, &p->dw_object8, &p->dw_object9, &p->dw_object10,
                               &p->dw_object11, &p->dw_object12, &p->dw_object13})
    EXPECT_NE(forms::find_dw_definition(*d), nullptr) << *d;
  auto w = work_order_print_request(o->grids);
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->retrieve5, "wtd");
  EXPECT_EQ(w->name, "委托单");
  EXPECT_EQ(w->name5, "委托单--车身图");
  // Unused layout slots stay empty strings. The work order fills five numbered slots, so only
  // those five are looked up as definitions.
  EXPECT_TRUE(w->name6.empty());
  for (const std::string* d : {&w->dw_object1, &w->dw_object2, &w->dw_object3, &w->dw_object4, &w->dw_object5})
    EXPECT_NE(forms::find_dw_definition(*d), nullptr) << *d;
  // A marker value: building the pass must leave the global row total alone, so 99 has to be there
  // afterwards.
  gi_rowcount = 99;
  auto f = car_out_pass_request(o->grids);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->retrieve5, "fxt");
  EXPECT_EQ(f->dw_object, "dw_repair_check_jsd_fxt");
  EXPECT_TRUE(f->name1.empty());
  EXPECT_EQ(gi_rowcount, 99);
}

TEST_P(loading_test, the_lock_of_an_approved_order) {
  auto o = order_scenario::make_order(form_kind::quick);
  start_new_order(o->grids, preset_for(form_kind::quick).new_order, "W1");
  // Two kinds of lock are in play. The picked grids are locked through the protect attribute of
  // their columns, while grid 7, passed separately, becomes read-only as a whole. Unlocking has to
  // undo both.
  lock_grids(o->grids.pick({1, 2, 3, 4, 6}), o->grids[7], true);
  EXPECT_EQ((*o)[2].describe("xlxm.protect"), "1");
  EXPECT_EQ((*o)[7].describe("DataWindow.ReadOnly"), "yes");
  lock_grids(o->grids.pick({1, 2, 3, 4, 6}), o->grids[7], false);
  EXPECT_EQ((*o)[2].describe("xlxm.protect"), "0");
  EXPECT_EQ((*o)[7].describe("DataWindow.ReadOnly"), "no");
}

// Tests written with TEST_P run only when the suite is instantiated, which this does with the
// databases to test on. The plain TEST cases below need no database and run once.
FORMS_DATABASE_TEST_SUITE(loading_test);

// ---- The calendar's place -------------------------------------------------------------------------

class w_popup_host : public forms::window {
  FORMS_CLASS(w_popup_host, forms::window)
 public:
  forms::datawindow* dw_1;
  // The positions matter: dw_1 at 20, 100 is the first term in each expected pop-up place below.
  // The second grid starts at 950, below the first one's end at 900.
  w_popup_host() {
    resize(2000 + 40, 1000 + 200);
    dw_1 = add<forms::datawindow>("dw_1", 20, 100, 1900, 800);
    dw_2 = add<forms::datawindow>("dw_2", 20, 950, 1900, 200);
  }
  forms::datawindow* dw_2;
};

// Three tests call this, so within one run registering the same name again must also return true.
// The columns cover the cases needed: plain text, dates with and without a drop-down list, a
// date-time, and one column each in the header and summary bands.
void register_popup_object() {
  EXPECT_TRUE(forms::register_dw_definition(R"js({"name": "d_t_popup", "style": "grid",
    "columns": [
      {"name": "a", "type": "char(10)", "x": 300, "y": 10, "width": 200, "height": 60},
      {"name": "b", "type": "char(10)", "x": 1700, "y": 10, "width": 200, "height": 60},
      {"name": "d", "type": "date", "x": 520, "y": 10, "width": 200, "height": 60, "edit": {"style": "ddlb", "values": [], "allow_edit": true}},
      {"name": "e", "type": "date", "x": 740, "y": 10, "width": 200, "height": 60},
      {"name": "t", "type": "datetime", "x": 960, "y": 10, "width": 200, "height": 60},
      {"name": "h", "type": "char(10)", "band": "header", "x": 300, "y": 20, "width": 200, "height": 50},
      {"name": "s", "type": "char(10)", "band": "summary", "x": 300, "y": 0, "width": 200, "height": 50}],
    "bands": {"header": 90, "detail": 80, "summary": 60}})js"));
}

TEST(orderform_popup, cells_give_the_popup_its_place) {
  register_popup_object();
  auto w = forms::open<w_popup_host>();
  ASSERT_TRUE(w.valid());
  forms::datawindow& g = *w->dw_1;
  ASSERT_EQ(g.set_dataobject("d_t_popup"), 1);
  for (int i = 0; i < 6; ++i) g.insert_row(0);
  g.set_row(5);
  // The work area is asked of the window, not computed from its size, because a frame or title may
  // take part of it.
  const int room_x = w->workspacewidth(), room_y = w->workspaceheight();
  // The grid scrolled 100 to the right with row 3 first on the page.
  g.engine().set_view_state(100, 3, 6);
  // Grid position plus column position less the scroll: 20 + 300 - 100 = 220. No window is passed,
  // so there is no work area to fit into.
  EXPECT_EQ(popup_x(g, "a", 600, nullptr), 20 + 300 - 100);
  // Lower edge of the cell: grid top 100, header 90, two rows of 80 for rows 3 and 4 above current
  // row 5, then the column's own 10 and its height 60, together 420.
  EXPECT_EQ(popup_y(g, "a", 300, nullptr, false), 100 + 90 + 2 * 80 + 10 + 60);
  // Near the right and bottom edges the pop-up moves inside the work area, 4 from its edge.
  EXPECT_EQ(popup_x(g, "b", 600, w.get()), 20 + 1700 - 100 + 600 > room_x ? room_x - 600 - 4 : 20 + 1700 - 100);
  // A pop-up as tall as the work area cannot be moved inside it: room_y - room_y - 4 would be -4,
  // so the place stops at 1. The width check below does the same with -54.
  EXPECT_EQ(popup_y(g, "a", room_y, w.get(), false), 1);
  EXPECT_EQ(popup_x(g, "a", room_x + 50, w.get()), 1);
  // A header-band column: 16 under it; another band: 0.
  EXPECT_EQ(popup_y(g, "h", 10, nullptr, false), 100 + 20 + (50 + 8) + 8);
  // The summary column has a place of its own in the definition, but only detail and header
  // columns give a usable one.
  EXPECT_EQ(popup_y(g, "s", 10, nullptr, false), 0);
  forms::testing::close_all_windows();
}

// No row is inserted, so the answer has to come from the column's type and edit style, not from
// the data.
TEST(orderform_popup, which_date_cells_get_the_calendar) {
  register_popup_object();
  auto w = forms::open<w_popup_host>();
  forms::datawindow& g = *w->dw_1;
  ASSERT_EQ(g.set_dataobject("d_t_popup"), 1);
  EXPECT_TRUE(calendar_wanted(g, "d"));   // date with a drop-down list
  EXPECT_FALSE(calendar_wanted(g, "e"));  // date without one
  EXPECT_TRUE(calendar_wanted(g, "t"));   // any date-time
  EXPECT_FALSE(calendar_wanted(g, "a"));
}

// The calendar opened on the window, if any.
uo_comctl_month_fordw_time* calendar_on(forms::window& w) {
  // The list holds controls of every kind, so the cast picks out calendars. A hidden one does not
  // count as open.
  for (forms::control* c : w.control_list())
    if (auto* cal = dynamic_cast<uo_comctl_month_fordw_time*>(c); cal && cal->visible()) return cal;
  return nullptr;
}

TEST(orderform_popup, one_calendar_for_every_grid) {
  register_popup_object();
  auto w = forms::open<w_popup_host>();
  ASSERT_TRUE(w.valid());
  // Both grids get the same definition and one current row with a date-time in "t". Column "d" is
  // left null for the last check.
  for (forms::datawindow* g : {w->dw_1, w->dw_2}) {
    ASSERT_EQ(g->set_dataobject("d_t_popup"), 1);
    g->insert_row(0);
    g->set_item(1, "t", value(forms::datetime(forms::date(2025, 1, 2), forms::time(9, 15, 0))));
    g->set_row(1);
  }
  // A column that gets no calendar: nothing opens.
  w->dw_1->set_column("a");
  EXPECT_EQ(calendar_drop_down(*w->dw_1, *w, "uo_comctl_month_fordw_time", false), 0);
  EXPECT_EQ(calendar_on(*w), nullptr);

  w->dw_1->set_column("t");
  EXPECT_EQ(calendar_drop_down(*w->dw_1, *w, "uo_comctl_month_fordw_time", false), 1);
  // A forms::ref becomes empty when its object goes away, which the test relies on further down. A
  // plain pointer would be left dangling there.
  forms::ref<uo_comctl_month_fordw_time> first(calendar_on(*w));
  ASSERT_TRUE(first);
  // Placed under the cell for its own size, given the grid, the column and the cell's date and time.
  EXPECT_EQ(first->x(), popup_x(*w->dw_1, "t", first->width(), w.get()));
  EXPECT_EQ(first->y(), popup_y(*w->dw_1, "t", first->height(), w.get(), false));
  EXPECT_EQ(first->idw_datawindow.get(), w->dw_1);
  EXPECT_EQ(first->is_colname, "t");
  // The flag follows the column type: false for the date-time "t", true for the pure date "d"
  // opened next.
  EXPECT_FALSE(first->ib_isdate);
  EXPECT_EQ(first->id_old, forms::datetime(forms::date(2025, 1, 2), forms::time(9, 15, 0)));

  // The drop-down of the other grid's date column closes the first calendar.
  w->dw_2->set_column("d");
  // The calendar belongs to the window and not to one grid, so opening it from the second grid
  // must remove the one opened from the first.
  EXPECT_EQ(calendar_drop_down(*w->dw_2, *w, "uo_comctl_month_fordw_time", false), 1);
  EXPECT_FALSE(first);
  forms::ref<uo_comctl_month_fordw_time> second(calendar_on(*w));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->idw_datawindow.get(), w->dw_2);
  EXPECT_TRUE(second->ib_isdate);
  EXPECT_EQ(second->id_old, std::nullopt);  // a null cell is handed on as null
  forms::testing::close_all_windows();
}

}  // namespace
