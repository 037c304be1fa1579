// The order forms' ancestor: its user events, the button bar, the toolbar object, and the close
// question over the user's changes in dw_1, dw_2, dw_3, dw_4 and dw_6.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "baselib/u_dw.h"
#include "baselib/w_public_window.h"
#include "forms/dw/definition.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/tab.h"
#include "forms/ui/window.h"
#include "tests/baselib/baselib_fixture.h"

namespace {

using forms::testing::message_script;
using forms::testing::pump;

// A header and a line object holding rows of their own: what the grids show counts as stored.
const char* head_object = R"js({
  "name": "d_t_pw_head", "style": "freeform",
  "columns": [
    {"name": "jsd_id", "type": "char(20)", "x": 10, "y": 10, "width": 400, "height": 64, "tab_order": 10},
    {"name": "cp", "type": "char(20)", "x": 420, "y": 10, "width": 400, "height": 64, "tab_order": 20},
    {"name": "zje", "type": "decimal(2)", "x": 830, "y": 10, "width": 300, "height": 64, "tab_order": 0}
  ],
  "bands": {"header": 0, "detail": 100}
})js";
// Values follow the column order xh, xlxm, xlf. Tests depend on them: one types 精致洗车 back into row
// 1, another expects 30 to survive a bad entry. The header object has no rows, so dw_1 stays empty
// until on_open inserts one.
const char* line_object = R"js({
  "name": "d_t_pw_line", "style": "grid",
  "columns": [
    {"name": "xh", "type": "long", "x": 10, "y": 4, "width": 150, "height": 64, "tab_order": 10},
    {"name": "xlxm", "type": "char(60)", "x": 170, "y": 4, "width": 600, "height": 64, "tab_order": 20},
    {"name": "xlf", "type": "decimal(2)", "x": 780, "y": 4, "width": 300, "height": 64, "tab_order": 30}
  ],
  "bands": {"header": 72, "detail": 72},
  "rows": [[1, "精致洗车", "30"], [2, "全车打蜡", "120"]]
})js";

// A form on the ancestor: the header on the window, the lines on tab pages as the order forms have
// them. Its open prepares a blank order and posts ue_sum, as the forms do; its save returns what the
// test says and, on success, marks the grids stored.
class w_t_order : public w_public_window {
  FORMS_CLASS(w_t_order, w_public_window)

 public:
  u_dw* dw_1;
  forms::tab* tab_1;
  u_dw *dw_2, *dw_3, *dw_4, *dw_6, *dw_7;
  // Only 1 counts as stored and clears the grids in ue_save; the close cases also use -1 and 0.
  long save_result = 1;
  std::vector<int> saves;  // the abswitch of each ue_save
  // Filled by ue_sum, so a test can tell that the posted event ran exactly once.
  std::vector<std::string> events;

  w_t_order() {
    set_title("测试单据");
    resize(3600, 2000);
    dw_1 = add<u_dw>("dw_1", 10, 200, 3000, 300);
    dw_1->set_dataobject("d_t_pw_head");
    tab_1 = add<forms::tab>("tab_1", 10, 520, 3400, 1300);
    // Both arrays run in step, so page i + 1 holds grid i. There is no dw_5: page 4 holds dw_6 and
    // page 5 holds dw_7.
    u_dw** grids[] = {&dw_2, &dw_3, &dw_4, &dw_6, &dw_7};
    const char* names[] = {"dw_2", "dw_3", "dw_4", "dw_6", "dw_7"};
    for (int i = 0; i < 5; ++i) {
      forms::tabpage* p = tab_1->add_page("tabpage_" + std::to_string(i + 1), names[i]);
      *grids[i] = p->add<u_dw>(names[i], 10, 10, 3300, 1100);
      (*grids[i])->set_dataobject("d_t_pw_line");
    }
  }
  // set_item marks the row as modified although nobody typed, which is what the ancestor must not
  // take for a user's change. ue_sum is posted, so it runs only after this handler has returned.
  void on_open() override {
    // The blank order that opening prepares, and the totals recomputed after it.
    const long r = dw_1->insert_row(0);
    dw_1->set_item(r, "jsd_id", forms::value("W202501030001"));
    dw_1->set_item(r, "cp", forms::value("川A"));
    post_event("ue_sum");
  }
  // Writes to row 1, which on_open has inserted before posting this event.
  long ue_sum() override {
    super::ue_sum();
    dw_1->set_item(1, "zje", forms::value(forms::decimal(150)));
    events.push_back("ue_sum");
    return 1;
  }
  // The switch is logged before the result is decided, so a refused or failed save shows up in
  // saves too. dw_7 is left out of the reset, as it is not among the grids the close question
  // looks at.
  long ue_save(forms::value abswitch) override {
    super::ue_save(abswitch);
    saves.push_back(static_cast<int>(abswitch.as_long()));
    if (save_result == 1)
      for (u_dw* g : {dw_1, dw_2, dw_3, dw_4, dw_6}) g->reset_update();
    return save_result;
  }
};

class PublicWindow : public baselib_test::ui_case {
 protected:
  void SetUp() override {
    ui_case::SetUp();
    // The registry is shared by the whole process. Both definitions must be in it before the
    // window opens, because its constructor already refers to them by name.
    forms::clear_dw_registry();
    std::string err;
    for (const char* o : {head_object, line_object}) ASSERT_TRUE(forms::register_dw_definition(o, &err)) << err;
    w = forms::open<w_t_order>();
    ASSERT_TRUE(w);
    pump();  // the posted ue_sum and the state taken after the opening
  }
  void TearDown() override {
    ui_case::TearDown();
    forms::clear_dw_registry();
  }
  // Types a value into a cell as the user does and leaves the cell.
  static void user_edit(u_dw& dw, long row, const char* column, const char* text) {
    // Row and column come first, since set_text writes into the edit of the current cell.
    // accept_text then moves the text into the row; until that call the row keeps its old value.
    dw.set_row(row);
    dw.set_column(column);
    dw.set_text(text);
    ASSERT_EQ(dw.accept_text(), 1);
  }
  // Turns empty once the window is closed, so the tests read it as the answer to whether the
  // window is still there.
  forms::ref<w_t_order> w;
};

TEST_F(PublicWindow, UserEventsReturnOneAndUeCloseCloses) {
  // A plain descendant that extends nothing.
  struct w_plain : w_public_window {
    w_plain() { resize(2000, 1000); }
  };
  // The local struct has no FORMS_CLASS, so a finished object is handed over instead of a type to
  // open.
  auto plain = forms::detail::open_window(std::make_unique<w_plain>(), {});
  ASSERT_TRUE(plain);
  for (const char* e : {"ue_delete", "ue_insert", "ue_print", "ue_open", "ue_find", "ue_other", "ue_retrieve", "ue_sum"})
    EXPECT_EQ(plain->trigger_event(e).as_long(), 1) << e;
  // Written in capitals on purpose: event names are found without regard to case.
  EXPECT_EQ(plain->trigger_event("UE_SAVE", {forms::value::integer(1)}).as_long(), 1);
  // Kept out of the loop above because no return value is expected of it, only that it is declared
  // and leaves the window open.
  EXPECT_TRUE(plain->declares_event("ue_gettime"));
  plain->trigger_event("ue_gettime");
  EXPECT_TRUE(plain->is_open());
  EXPECT_EQ(static_cast<w_plain*>(plain.get())->toolbar.set_protect("button_locate", true), 1);
  message_script boxes;
  // Posting only queues the event, so the window closes during pump. Nothing was edited, hence no
  // question appears.
  plain->post_event("ue_close");
  pump();
  EXPECT_FALSE(plain);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PublicWindow, ButtonBarRunsAlongTheTopAndPostsItsEventsToTheForm) {
  ASSERT_NE(w->dw_button, nullptr);
  EXPECT_EQ(w->dw_button->classname(), "datawin_toolbar");
  EXPECT_EQ(w->dw_button->x(), 0);
  EXPECT_EQ(w->dw_button->y(), 0);
  // The bar may fall short of the workspace by up to 8 units.
  EXPECT_GE(w->dw_button->width(), w->workspacewidth() - 8);
  // A second reference to the bar alone, to see after the close whether the bar went too.
  forms::ref<datawin_toolbar> bar(w->dw_button);
  w->dw_button->of_add("pics\\wtb_exit.bmp", "退出", "ue_close", "退出");
  w->dw_button->igo_event = w.get();
  EXPECT_EQ(w->dw_button->of_setenabled("退出", true), 1);
  // No answers are scripted here: a freshly opened form has no changes of the user's, so nothing
  // is asked.
  forms::close(w);
  EXPECT_FALSE(bar);  // freed with the window
}

TEST_F(PublicWindow, OpeningAndTotalsAreNoChangeOfTheUsers) {
  EXPECT_EQ(w->events, std::vector<std::string>{"ue_sum"});
  EXPECT_GT(w->dw_1->modified_count(), 0);  // the grid would store them, but the user changed nothing
  // The two checks differ on purpose. modified_count sees the flags left by on_open and ue_sum,
  // while of_has_changes measures against the state taken once the opening was finished.
  EXPECT_FALSE(w->of_has_changes());
  message_script boxes;
  EXPECT_EQ(forms::close(w), 1);
  EXPECT_TRUE(boxes.shown().empty());
}

// How the close question answers, by what happened before closing.
TEST_F(PublicWindow, CloseQuestionByAnswerAndSaveResult) {
  // answers holds button numbers, 1 Yes, 2 No, 3 Cancel, and an empty list stands for a box closed
  // without a choice. saves lists the switches ue_save should receive. Example: with answer 1 and
  // save_result -1, ue_save gets 0 and returns -1, so the close is refused and the window stays
  // with saves {0}.
  struct close_case {
    const char* what;
    bool change;
    std::vector<int> answers;
    long save_result;
    bool asked, closed;
    std::vector<int> saves;
  } cases[] = {
      {"no change", false, {}, 1, false, true, {}},
      {"Yes, stored", true, {1}, 1, true, true, {0}},
      {"Yes, save failed", true, {1}, -1, true, false, {0}},
      {"Yes, save refused", true, {1}, 0, true, false, {0}},
      {"No", true, {2}, 1, true, true, {}},
      {"Cancel", true, {3}, 1, true, false, {}},
      {"closed without an answer", true, {}, 1, true, false, {}},
  };
  for (const close_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case ends with an empty w, so every case after the first opens a form of its own; the
    // pump lets its opening finish before anything is edited.
    if (!w) {
      w = forms::open<w_t_order>();
      pump();
    }
    w->save_result = c.save_result;
    if (c.change) user_edit(*w->dw_2, 1, "xlxm", "四轮定位");
    message_script boxes(c.answers);
    const int rc = forms::close(w);
    EXPECT_EQ(rc == 1, c.closed);
    ASSERT_EQ(boxes.shown().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      const auto& b = boxes.shown()[0];
      EXPECT_EQ(b.title, "关闭");
      EXPECT_EQ(b.text, "保存所做的改变?");
      EXPECT_EQ(b.box_buttons, forms::buttons::yes_no_cancel);
      EXPECT_EQ(b.default_button, 3);
    }
    // The saves list lives in the window, so it can be read only when the window has stayed open.
    // Closing it and emptying w gives the next case a fresh form.
    if (w) {
      EXPECT_EQ(w->saves, c.saves);
      forms::testing::close_all_windows();
      pump();
      w = {};
    }
  }
}

// What counts as a change of the user's, by what was done after opening.
TEST_F(PublicWindow, OnlyTheUsersChangesAreAskedAbout) {
  // act runs on a form whose opening is complete; asked tells whether closing must then show
  // exactly one box.
  struct change_case {
    const char* what;
    std::function<void(w_t_order&)> act;
    bool asked;
  } cases[] = {
      {"a header edit", [](w_t_order& f) { user_edit(*f.dw_1, 1, "cp", "川A12345"); }, true},
      {"a line edit", [](w_t_order& f) { user_edit(*f.dw_3, 2, "xlf", "99"); }, true},
      {"a remark edit", [](w_t_order& f) { user_edit(*f.dw_6, 1, "xlxm", "客户自带机油"); }, true},
      {"an edit still being typed", [](w_t_order& f) {
         // accept_text is left out, so the text is still in the edit. Closing has to take it in by
         // itself to notice the change.
         f.dw_4->set_row(1);
         f.dw_4->set_column("xlxm");
         f.dw_4->set_text("拖车费");
       }, true},
      {"a line a picker added", [](w_t_order& f) {
         // Rows written by code count as well when this happens after the opening, unlike the
         // blank order that on_open prepares.
         const long r = f.dw_3->insert_row(0);
         f.dw_3->set_item(r, "xlxm", forms::value("机油"));
       }, true},
      {"a stored line deleted", [](w_t_order& f) { f.dw_2->delete_row(1); }, true},
      {"an edit typed back to the stored value", [](w_t_order& f) {
         // The second edit restores the text from the definition. The row has been touched twice,
         // yet no question is due, so values are compared and not merely edit flags.
         user_edit(*f.dw_2, 1, "xlxm", "四轮定位");
         user_edit(*f.dw_2, 1, "xlxm", "精致洗车");
       }, false},
      {"the claims grid only", [](w_t_order& f) { user_edit(*f.dw_7, 1, "xlf", "10"); }, false},
      {"totals written as no change", [](w_t_order& f) {
         f.of_set_item_unchanged(*f.dw_1, 1, "zje", forms::value(forms::decimal(999)));
       }, false},
      {"totals recomputed after a line edit", [](w_t_order& f) {
         // The new total is 30 from row 1 plus the 100 just typed over 120 in row 2, giving 130.
         // Writing it is no change, but it must not hide the line edit either.
         user_edit(*f.dw_2, 2, "xlf", "100");
         f.of_set_item_unchanged(*f.dw_1, 1, "zje", forms::value(forms::decimal(130)));
       }, true},
      {"an order loaded and marked as stored", [](w_t_order& f) {
         // The set_item alone would count as a change; of_reset_changes without an argument then
         // makes the present contents the stored state.
         f.dw_2->set_item(1, "xlxm", forms::value("更换机油"));
         f.of_reset_changes();
       }, false},
      {"a save that stored every grid", [](w_t_order& f) {
         user_edit(*f.dw_2, 1, "xlxm", "四轮定位");
         f.trigger_event("ue_save", {forms::value::integer(1)});
       }, false},
      {"a save whose remarks failed to store", [](w_t_order& f) {
         user_edit(*f.dw_2, 1, "xlxm", "四轮定位");
         user_edit(*f.dw_6, 1, "xlxm", "下次保养");
         // dw_6 is missing from this list and the reset below names dw_2 alone, so the remark edit
         // is still open and must be asked about.
         for (u_dw* g : {f.dw_1, f.dw_2, f.dw_3, f.dw_4}) g->reset_update();
         f.of_reset_changes(*f.dw_2);
       }, true},
  };
  for (const change_case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!w) {
      w = forms::open<w_t_order>();
      pump();
    }
    c.act(*w);
    message_script boxes({3});  // Cancel: the window stays
    forms::close(w);
    EXPECT_EQ(boxes.shown().size(), c.asked ? 1u : 0u);
    // The scripted answer is Cancel, so the window survives exactly when the question was asked.
    EXPECT_EQ(bool(w), c.asked);
    forms::testing::close_all_windows();
    pump();
    w = {};
  }
}

TEST_F(PublicWindow, ALetterInANumberCellKeepsTheWindowWithTheRuntimesMessage) {
  w->dw_2->set_row(1);
  w->dw_2->set_column("xlf");
  // Not a number, and not accepted yet: the close itself meets the bad text, returns -1 and shows
  // one message, without the save question on top.
  w->dw_2->set_text("12a");
  message_script boxes;
  EXPECT_EQ(forms::close(w), -1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_NE(boxes.shown()[0].text.find("输入的值不正确"), std::string::npos) << boxes.shown()[0].text;
  // The rejected text never reached the row, which still holds the 30 of its definition.
  EXPECT_EQ(w->dw_2->get_item_decimal(1, "xlf"), forms::decimal(30));
}

}  // namespace
