// The list-window template through windows derived from it, on a small table: the delete and close
// questions with scripted answers (a window closes after Yes only when its save reported success),
// the fixed database-error message, fetching again after a save, the toolbar's background, and the
// pop-up menu's delete command over such a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appcore/app/m_popmenu.h"
#include "appcore/app/w_fb.h"
#include "appcore/globals/globals.h"
#include "forms/core/object.h"
#include "forms/dw/definition.h"
#include "forms/sql/transaction.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "toolbar/qdx_nvo_api.h"
#include "win32/win32.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::message_script;
using forms::testing::pump;

// Both windows below bind their grid to this definition by its name, d_fb_item, so SetUp has to
// register it before a test opens one. Sorting by id makes row numbers predictable: after
// fill_table, grid row 2 is the row with id 2.
const char* item_object = R"js({
  "name": "d_fb_item",
  "select": "SELECT id, name FROM fb_item ORDER BY id",
  "columns": [
    {"name": "id", "type": "long", "key": true, "x": 10, "y": 4, "width": 200, "height": 64},
    {"name": "name", "type": "char(20)", "updatable": true, "x": 220, "y": 4, "width": 500, "height": 64, "tab_order": 10}
  ],
  "update": {"table": "fb_item", "where": "key"},
  "bands": {"header": 72, "detail": 72}
})js";

// A list window as the system derives them: its object, and its rows fetched in ue_open.
class w_fb_items : public w_fb {
  FORMS_CLASS(w_fb_items, w_fb)

 public:
  w_fb_items() {
    set_title("项目");
    dw_1->set_dataobject("d_fb_item");
  }
  // Runs when the queue is pumped after opening, not inside the open call itself, so the grid has
  // no rows to count until then.
  void ue_open() override { dw_1->retrieve(); }
};

// The same with a save: it stores the grid and commits, or fails when told to.
class w_fb_items_saved : public w_fb_items {
  FORMS_CLASS(w_fb_items_saved, w_fb_items)

 public:
  // Static, because a test must set it before the window it applies to exists; SetUp clears it
  // again for the next test.
  static inline bool fail = false;
  static inline int saves = 0;
  // Binds the handler to the event name. w_fb_items binds none, and that difference is what the
  // "no save" cases rest on.
  w_fb_items_saved() { event("ue_save", &w_fb_items_saved::ue_save); }
  // Reports 1 for stored and committed, -1 for anything else; the template reads this to decide
  // whether Yes may close the window. The call is counted before the failure check, so a refused
  // save counts too.
  long ue_save() {
    ++saves;
    // Leaves before the grid is touched, so a pending deletion is still pending afterwards.
    if (fail) return -1;
    // The commit runs only if the update returned 1; a failure of either one rolls the transaction
    // back.
    if (dw_1->update() != 1 || forms::sqlca().commit() != 0) {
      forms::sqlca().rollback();
      return -1;
    }
    return 1;
  }
};

FORMS_REGISTER(w_fb_items, window);
FORMS_REGISTER(w_fb_items_saved, window);

// Each test works on its own small SQLite table through the global sqlca, which the windows share
// with the test, so stored rows can be counted on the connection that wrote them.
class ListTemplate : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path file = forms::testing::install_dir() / "fb.db";
    // A zero-length file is a valid empty SQLite database, so the connection finds an existing
    // file to open.
    std::ofstream(file).flush();
    forms::transaction& t = forms::sqlca();
    t.dbms = "odbc";
    // Names the driver library and the file directly, so no registered data source is needed.
    t.dbparm = "connectstring='Driver=" + forms::testing::sqlite_driver() + ";Database=" + file.string() + "'";
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext();
    ASSERT_EQ(t.execute_script("create table fb_item (id integer primary key, name varchar(20))"), 0) << t.sqlerrtext();
    fill_table();
    std::string err;
    ASSERT_TRUE(forms::register_dw_definition(item_object, &err)) << err;
    win32::install();
    // release() hands the object over to the global reference, so TearDown has to destroy it.
    g_api = forms::create<qdx_nvo_api>().release();
    w_fb_items_saved::fail = false;
    w_fb_items_saved::saves = 0;
  }
  // Windows go first, and the pump lets what they posted run while the connection and g_api still
  // exist. This also runs when an assertion stopped SetUp early, hence the check on g_api.
  void TearDown() override {
    forms::testing::close_all_windows();
    pump();
    forms::sqlca().disconnect();
    if (g_api) forms::destroy_object(g_api.get());
  }
  // Returns with the rows already fetched, so a test may count or select rows at once.
  template <class W>
  forms::ref<W> open_list() {
    forms::ref<W> w = forms::open<W>();
    pump();  // ue_open
    return w;
  }
  // Puts back the same three rows whatever an earlier case left behind. It returns void because
  // ASSERT_EQ requires that; a failure leaves this function, not its caller.
  static void fill_table() {
    ASSERT_EQ(forms::sqlca().execute_script("delete from fb_item;"
                                            "insert into fb_item values (1, '洗车');"
                                            "insert into fb_item values (2, '打蜡');"
                                            "insert into fb_item values (3, '抛光');"),
              0)
        << forms::sqlca().sqlerrtext();
  }
  static long stored_rows() {
    // Starts at -1 so that a count that never arrives cannot match an expected number.
    long n = -1;
    forms::sqlca().select_into("select count(*) from fb_item", {forms::into(n)});
    return n;
  }
};

TEST_F(ListTemplate, ClosingWithoutChangesAsksNothing) {
  auto w = open_list<w_fb_items_saved>();
  ASSERT_EQ(w->dw_1->row_count(), 3);
  EXPECT_TRUE(w->dw_1->hscrollbar() && w->dw_1->vscrollbar() && w->dw_1->hsplitscroll());
  message_script boxes;
  EXPECT_EQ(forms::close(w), 1);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(w_fb_items_saved::saves, 0);
}

struct close_case {
  const char* what;
  bool with_save;
  // Matters only together with with_save, since w_fb_items never reads the flag.
  bool save_fails;
  int answer;         // to the close question: 1 Yes, 2 No, 3 Cancel
  bool closes;
  long stored_after;  // rows in the table afterwards
};

// Deletes row 2, then closes with the scripted answer. With a working save and Yes, ue_save
// returns 1, close returns 1 and the table holds 2 rows. With a failing save and Yes, ue_save
// returns -1, close returns -1, and the table keeps 3 rows while the grid shows 2.
TEST_F(ListTemplate, CloseQuestionAfterADeletion) {
  const close_case cases[] = {
      {"no save, Yes: closes, nothing written", false, false, 1, true, 3},
      {"no save, No", false, false, 2, true, 3},
      {"no save, Cancel: stays with its change", false, false, 3, false, 3},
      {"save, Yes: saved and closed", true, false, 1, true, 2},
      {"save, No: closed, nothing written", true, false, 2, true, 3},
      {"save, Cancel", true, false, 3, false, 3},
      {"failing save, Yes: stays open with its change", true, true, 1, false, 3},
      {"failing save, No", true, true, 2, true, 3},
      {"failing save, Cancel", true, true, 3, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier case may really have removed row 2 from the table.
    fill_table();
    w_fb_items_saved::fail = c.save_fails;
    forms::ref<w_fb> w;
    if (c.with_save) w = open_list<w_fb_items_saved>();
    else w = open_list<w_fb_items>();
    ASSERT_EQ(w->dw_1->row_count(), 3);
    w->dw_1->set_row(2);

    // Answers are used in order: 1 says Yes to the deletion, the second goes to the close
    // question.
    message_script boxes({1, c.answer});
    w->trigger_event("ue_delete");
    EXPECT_EQ(w->dw_1->row_count(), 2);
    EXPECT_EQ(forms::close(w), c.closes ? 1 : -1);
    ASSERT_EQ(boxes.shown().size(), 2u);
    const auto& del = boxes.shown()[0];
    EXPECT_EQ(del.title, "删除确认...");
    EXPECT_EQ(del.text, "真的要删除这一行吗?");
    EXPECT_EQ(del.box_icon, forms::icon::question);
    EXPECT_EQ(del.box_buttons, forms::buttons::yes_no);
    const auto& q = boxes.shown()[1];
    EXPECT_EQ(q.title, "关闭");
    EXPECT_EQ(q.text, "保存所做的改变?");
    EXPECT_EQ(q.box_icon, forms::icon::question);
    EXPECT_EQ(q.box_buttons, forms::buttons::yes_no_cancel);
    EXPECT_EQ(q.default_button, 3);
    EXPECT_EQ(stored_rows(), c.stored_after);
    // A refused close must lose nothing: the deletion is still counted in the grid. The window is
    // then closed here so that the next case starts without it.
    if (!c.closes) {
      ASSERT_TRUE(w.valid());
      EXPECT_EQ(w->dw_1->row_count(), 2);
      EXPECT_EQ(w->dw_1->deleted_count(), 1);
      forms::testing::close_all_windows();
    }
    pump();
  }
}

TEST_F(ListTemplate, DeleteAsksOnlyWhenThereIsACurrentRow) {
  auto w = open_list<w_fb_items>();
  message_script boxes({2});
  w->trigger_event("ue_delete");  // No
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(w->dw_1->row_count(), 3);
  EXPECT_EQ(w->dw_1->deleted_count(), 0);

  // Empties the grid, so there is no current row left to delete. The script's single answer is
  // already used, and its count of boxes stays at 1.
  w->dw_1->reset();
  w->trigger_event("ue_delete");
  EXPECT_EQ(boxes.shown().size(), 1u);  // nothing asked on an empty grid
}

TEST_F(ListTemplate, EveryDatabaseErrorShowsTheOneMessage) {
  auto w = open_list<w_fb_items>();
  struct error_case {
    const char* what;
    std::function<void()> provoke;
  };
  const error_case cases[] = {
      {"a retrieve that fails",
       [&] {
         // The text given here must not reach the user: the box checked below carries the fixed
         // message instead.
         forms::sqlca().fail_next_statement("database is locked");
         w->trigger_event("ue_retrieve");
       }},
      {"an update that breaks the key",
       [&] {
         // Starts from freshly fetched rows, as the previous case ended in a failed retrieve.
         w->dw_1->retrieve();
         const long r = w->dw_1->insert_row(0);
         // Id 1 is already in the table, so the primary key refuses the insert.
         w->dw_1->set_item(r, "id", forms::value(1));
         w->dw_1->set_item(r, "name", forms::value("重复"));
         w->dw_1->update();
         forms::sqlca().rollback();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new script for each case, so the count of one box belongs to that case alone.
    message_script boxes;
    c.provoke();
    pump();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "数据库锁定");
    EXPECT_EQ(boxes.shown()[0].text, "请点击'刷新'按钮或退出本窗口重新进入!");
    EXPECT_EQ(boxes.shown()[0].box_buttons, forms::buttons::ok);
  }
}

TEST_F(ListTemplate, AfterASaveTheRowsAreFetchedAgain) {
  auto w = open_list<w_fb_items>();
  // Written straight to the table, so the grid cannot know of row 4 until it retrieves again.
  ASSERT_EQ(forms::sqlca().execute("insert into fb_item values (4, '镀膜')"), 0);
  ASSERT_EQ(forms::sqlca().commit(), 0);
  w->trigger_event("ue_aftersave");
  EXPECT_EQ(w->dw_1->row_count(), 3);  // posted: after the event
  pump();
  EXPECT_EQ(w->dw_1->row_count(), 4);
  // w_fb_items adds no handler for this event, so the 1 is the inherited answer.
  EXPECT_EQ(w->trigger_event("ue_beforesave").as_long(), 1);
}

TEST_F(ListTemplate, ToolbarHasItsBackgroundPictureAndNoButtons) {
  for (bool picture : {true, false}) {
    SCOPED_TRACE(picture ? "with resvnpic\\toolbar.bmp" : "without the picture");
    const fs::path bmp = forms::testing::install_dir() / "resvnpic" / "toolbar.bmp";
    if (picture) {
      fs::create_directories(bmp.parent_path());
      fs::copy_file(forms::testing::source_dir() / "assets" / "install" / "resvnpic" / "toolbar.bmp", bmp,
                    fs::copy_options::overwrite_existing);
    } else {
      // Clears away a picture the first round may have left; removing a missing file is no error.
      fs::remove(bmp);
    }
    message_script boxes;
    auto w = open_list<w_fb_items>();
    EXPECT_EQ(w->dw_button->hl_bmp != 0, picture);
    EXPECT_EQ(w->dw_button->hl_max, 0);
    EXPECT_FALSE(w->dw_button->igo_event.valid());
    EXPECT_TRUE(boxes.shown().empty());
    forms::close(w);
    pump();
  }
}

// One window serves all three rounds, so their order matters: m_d takes the grid from 3 rows to 2,
// and m_i and m_e must then leave it at 2.
TEST_F(ListTemplate, PopupDeleteRunsTheWindowsDeleteAndInsertDoesNothing) {
  auto w = open_list<w_fb_items>();
  w->dw_1->set_row(1);
  for (const char* item : {"m_d", "m_i", "m_e"}) {
    SCOPED_TRACE(item);
    // Yes is ready in every round, so a delete wrongly started by m_i or m_e would show up as a
    // box and a missing row.
    message_script boxes({1});
    // Has to be in place before the menu is shown, as it makes the choice by item name.
    forms::testing::popup_script choose([item](forms::menu& m) { return m.find_item(item); });
    auto menu = forms::create<m_popmenu>();
    // Shown over the list window, from an event of the window as a grid's right click would.
    forms::dispatch([&] { menu->m_file->popmenu(100, 100); });
    pump();
    // Compared as a std::string, since == on two char pointers would compare addresses.
    if (std::string(item) == "m_d") {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].title, "删除确认...");
      EXPECT_EQ(w->dw_1->row_count(), 2);
    } else {
      EXPECT_TRUE(boxes.shown().empty());
      EXPECT_EQ(w->dw_1->row_count(), 2);
    }
  }
}

}  // namespace
