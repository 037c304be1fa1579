// The control on a real database through the ODBC drivers: the row-focus events of retrieve,
// insert, delete and reset as the control shows them, database errors and their box, and an edit
// that reaches the table through update.
#include <optional>

#include "dwui_fixtures.h"
#include "forms/testing/sql_database.h"

using namespace dwuitest;

namespace {

// The codes are chosen for the LIKE argument of d_t_item: "%" finds 3 rows, "A%" 2, "B%" 1 and
// "Z%" none. The tests below count on these numbers and on the order by id.
const char* table_sql =
    "CREATE TABLE dwui_item (id integer PRIMARY KEY, code varchar(10) NOT NULL, name varchar(40), price numeric(12,2));"
    "INSERT INTO dwui_item VALUES (1, 'A01', '前轮胎更换', 12.50);"
    "INSERT INTO dwui_item VALUES (2, 'A02', '机油', 35.50);"
    "INSERT INTO dwui_item VALUES (3, 'B01', '雨刮', 8.00);";

// The :code in the select is filled from the value handed to retrieve. The id is the key that
// finds the row on update; it is neither updatable nor in the tab order, so an edit cannot change
// which row is written.
const char* item_object = R"js({
  "name": "d_t_item",
  "select": "SELECT id, code, name, price FROM dwui_item WHERE code LIKE :code ORDER BY id",
  "arguments": ["code"],
  "columns": [
    {"name": "id", "type": "long", "key": true, "x": 10, "y": 4, "width": 200, "height": 64},
    {"name": "code", "type": "char(10)", "updatable": true, "x": 220, "y": 4, "width": 300, "height": 64, "tab_order": 10},
    {"name": "name", "type": "char(40)", "updatable": true, "x": 530, "y": 4, "width": 600, "height": 64, "tab_order": 20},
    {"name": "price", "type": "decimal(2)", "updatable": true, "x": 1140, "y": 4, "width": 300, "height": 64, "tab_order": 30}
  ],
  "update": {"table": "dwui_item", "where": "key"},
  "bands": {"header": 72, "detail": 72}
})js";

// As a definition this is valid and registers without an error. The failure comes at retrieve,
// because table_sql creates no such table.
const char* broken_object = R"js({
  "name": "d_t_broken",
  "select": "SELECT id FROM dwui_no_such_table",
  "columns": [{"name": "id", "type": "long", "x": 10, "y": 4, "width": 200, "height": 64}],
  "bands": {"header": 72, "detail": 72}
})js";

class control_db : public forms::testing::database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    // A skip or a fatal failure in the base SetUp leaves only that function, so the check has to
    // be repeated here. Without it the script would run against a database that was never set up.
    if (IsSkipped() || HasFatalFailure()) return;
    db().run_script(table_sql);
    ASSERT_EQ(db().connect(forms::sqlca()), 0) << forms::sqlca().sqlerrtext();
    register_objects();
    std::string err;
    ASSERT_TRUE(forms::register_dw_definition(item_object, &err)) << err;
    ASSERT_TRUE(forms::register_dw_definition(broken_object, &err)) << err;
    w = forms::open<w_dw_host>();
    ASSERT_TRUE(w);
    // Qt gives the keyboard focus only within the active window, and the tests on typing and
    // has_focus depend on it. The pump lets the activation events arrive before a test starts.
    w->widget()->activateWindow();
    QApplication::setActiveWindow(w->widget());
    forms::testing::pump();
    dw = w->dw_1;
    // Installed once for the whole fixture. A test that needs the events of one operation has to
    // clear the vector first.
    dw->script("rowfocuschanged", [this](long r) { focus.push_back(r); });
  }
  // Windows go first and the pump finishes their pending events, while the definitions and the
  // database they use still exist. Only then is the registry emptied, so the next test can
  // register the same names again.
  void TearDown() override {
    forms::testing::close_all_windows();
    forms::testing::pump();
    forms::clear_dw_registry();
    database_test::TearDown();
  }
  forms::ref<w_dw_host> w;
  // Borrowed from w, which keeps the window; not to be used after TearDown has closed it.
  forms::datawindow* dw = nullptr;
  std::vector<long> focus;
};

// The steps share one grid and each starts from what the previous one left, so their order
// matters. Rows go 3, 4, 3, 2 up to the scroll, then 0 after the reset and 1 after the insert.
TEST_P(control_db, RowFocusEventsFollowTheEnginesRulesThroughTheControl) {
  ASSERT_EQ(dw->set_dataobject("d_t_item"), 1);
  dw->settransobject(forms::sqlca());
  struct step {
    const char* name;
    std::function<void()> act;
    std::vector<long> events;
    long row_after;
  } steps[] = {
      {"retrieve into an empty grid", [&] { EXPECT_EQ(dw->retrieve({forms::value("%")}), 3); }, {1}, 1},
      {"insert with a current row", [&] { EXPECT_EQ(dw->insert_row(0), 4); }, {}, 1},
      {"delete the current row", [&] { EXPECT_EQ(dw->delete_row(0), 1); }, {1}, 1},
      {"delete another row", [&] { EXPECT_EQ(dw->delete_row(2), 1); }, {}, 1},
      {"scroll to a row", [&] { EXPECT_EQ(dw->scroll_to_row(2), 1); }, {2}, 2},
      {"reset", [&] { EXPECT_EQ(dw->reset(), 1); }, {}, 0},
      {"insert into an empty grid", [&] { EXPECT_EQ(dw->insert_row(0), 1); }, {1}, 1},
      {"retrieve that finds nothing", [&] { EXPECT_EQ(dw->retrieve({forms::value("Z%")}), 0); }, {0}, 0},
      {"retrieve nothing again", [&] { EXPECT_EQ(dw->retrieve({forms::value("Z%")}), 0); }, {}, 0},
      {"retrieve again", [&] { EXPECT_EQ(dw->retrieve({forms::value("A%")}), 2); }, {1}, 1},
  };
  // An event tells that another row became current, not that the number changed. Deleting row 1
  // raises 1 although the number stays 1, since the next row took its place, while deleting row 2
  // raises nothing. Going from a row to none raises 0 once; a second empty retrieve has nothing to
  // report.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    focus.clear();
    s.act();
    EXPECT_EQ(focus, s.events);
    EXPECT_EQ(dw->get_row(), s.row_after);
  }
}

// The box needs both a script result other than 1 and no silence in force. The script runs in all
// three cases, so silencing hides the box and not the event.
TEST_P(control_db, ADatabaseErrorShowsTheBoxUnlessDberrorReturnsOne) {
  ASSERT_EQ(dw->set_dataobject("d_t_broken"), 1);
  dw->settransobject(forms::sqlca());
  struct c {
    long result;
    bool silenced;  // inside an operation that reports the failure with a text of its own
    std::size_t boxes;
  } cases[] = {{1, false, 0}, {0, false, 1}, {0, true, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.result) + (k.silenced ? " silenced" : ""));
    // The optional lets one loop body run with or without the guard, which is built only for the
    // silenced case and destroyed at the end of the pass, before the next case starts.
    std::optional<forms::dw_error_box_silence> silence;
    if (k.silenced) silence.emplace();
    struct seen {
      long code;
      std::string text, syntax;
    };
    std::vector<seen> errors;
    dw->script("dberror", [&, r = k.result](long code, std::string text, std::string syntax, long, long) -> long {
      errors.push_back({code, text, syntax});
      return r;
    });
    // Has to exist before the retrieve, so that a box shown during the call is recorded.
    forms::testing::message_script boxes;
    EXPECT_EQ(dw->retrieve(), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(errors[0].text.empty());
    EXPECT_NE(errors[0].syntax.find("dwui_no_such_table"), std::string::npos);
    ASSERT_EQ(boxes.shown().size(), k.boxes);
    // The user must be told the same error as the script: the box holds both the text and the code
    // that dberror received.
    if (k.boxes) {
      EXPECT_NE(boxes.shown()[0].text.find(errors[0].text), std::string::npos);
      EXPECT_NE(boxes.shown()[0].text.find(std::to_string(errors[0].code)), std::string::npos);
      EXPECT_EQ(boxes.shown()[0].box_icon, forms::stop_sign);
    }
  }
}

// No accept_text is called between typing and update. The single itemchanged therefore shows that
// update itself accepted the pending text before it wrote the row.
TEST_P(control_db, UpdateAcceptsTheEditInProgressAndWritesIt) {
  ASSERT_EQ(dw->set_dataobject("d_t_item"), 1);
  dw->settransobject(forms::sqlca());
  ASSERT_EQ(dw->retrieve({forms::value("%")}), 3);
  int changed = 0;
  dw->script("itemchanged", [&](long, forms::value, std::string) { ++changed; });
  dw->setfocus();
  dw->set_column("name");
  dw->select_text(1, 100);
  forms::testing::type_text(*dw, "四轮定位");
  ASSERT_EQ(dw->update(), 1);
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(forms::sqlca().commit(), 0);
  std::optional<std::string> name;
  // Read back by a select of its own and not from the grid, which would show the new name even if
  // nothing had reached the table. A null name would leave the optional empty and fail the
  // comparison.
  ASSERT_EQ(forms::sqlca().select_into("SELECT name FROM dwui_item WHERE id = 1", {forms::into(name)}), 0);
  EXPECT_EQ(name, "四轮定位");
}

TEST_P(control_db, ARetrieveDropsTheEditInProgressAndKeepsTheFocusInTheGrid) {
  ASSERT_EQ(dw->set_dataobject("d_t_item"), 1);
  dw->settransobject(forms::sqlca());
  ASSERT_EQ(dw->retrieve({forms::value("%")}), 3);
  int changed = 0, lost = 0;
  std::vector<std::string> seen;  // what a script reads while the new rows come in
  dw->script("itemchanged", [&](long, forms::value, std::string) { ++changed; });
  // A focus that leaves the grid and comes back would pass the has_focus checks below. Counting
  // the grid's losefocus and the getfocus of the neighbouring control catches such a detour.
  dw->script("losefocus", [&] { ++lost; });
  w->sle_1->script("getfocus", [&] { ++lost; });
  dw->script("rowfocuschanged", [&](long) { seen.push_back(dw->get_text()); });
  dw->setfocus();
  dw->set_column("name");
  dw->select_text(1, 100);
  forms::testing::type_text(*dw, "四轮定位");
  forms::testing::pump();
  ASSERT_TRUE(dw->has_focus());

  // The first row changes from id 1 to id 3 while an edit is pending. The handler has to read the
  // new name already; the typed text there would mean that the old edit outlived its row and could
  // be stored in the new one.
  ASSERT_EQ(dw->retrieve({forms::value("B%")}), 1);
  forms::testing::pump();
  EXPECT_EQ(seen, std::vector<std::string>{"雨刮"});
  EXPECT_EQ(dw->get_text(), "雨刮");
  QWidget* e = dw->editor();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->isVisible());
  EXPECT_TRUE(dw->has_focus());
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(changed, 0);  // the typed text is dropped, not stored
  EXPECT_EQ(dw->modified_count(), 0);

  // Read again while nothing was typed: the same row, its text shown once more.
  ASSERT_EQ(dw->retrieve({forms::value("B%")}), 1);
  EXPECT_EQ(dw->get_text(), "雨刮");
  EXPECT_TRUE(dw->has_focus());
}

// TEST_P cases run only once their suite is instantiated with parameters, which no other line here
// does.
FORMS_DATABASE_TEST_SUITE(control_db);

}  // namespace
