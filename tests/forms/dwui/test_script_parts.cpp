// The cell and cellbutton steps of scripted runs on a DataWindow control: the cell clicked where
// the control paints it (scrolled into view first), its edit typed into, a button of a row.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "dwui_fixtures.h"
#include "forms/ui/script_runner.h"

namespace {

using namespace dwuitest;

// One itemchanged event: the row, the column's name and the text the edit offered. run() fills it
// by position, so the order of the fields matters.
struct change {
  long row;
  std::string column, data;
};

// Each test passes a definition's name and a tab-separated script to run(), then compares two
// records: what the runner logged for each step, and what the control's own events reported in
// changes, buttons and clicks. run() appends to those vectors and does not empty them.
class ScriptParts : public ::testing::Test {
 protected:
  void SetUp() override { register_objects(); }
  void TearDown() override {
    forms::scripted::reset();
    forms::testing::close_all_windows();
    forms::testing::pump();
    forms::clear_dw_registry();
  }
  // Runs the script on a host window showing `object`; the FORMS_LOG lines of the steps.
  std::vector<std::vector<std::string>> run(const char* object, const std::string& text, int timeout_ms = 3000) {
    // Capturing starts before the steps do, so the first step's line is in the log too.
    forms::testing::log_capture log;
    const auto s = forms::scripted::read_script(text);
    // An EXPECT, since a gtest ASSERT cannot be used in a function that returns a value.
    EXPECT_FALSE(s.error) << s.error->text();
    // Started before the window opens, so a leading "wait open w_dw_host" step is already pending
    // when it does.
    forms::scripted::start(s.steps, timeout_ms);
    w = forms::open<w_dw_host>();
    EXPECT_EQ(w->dw_1->set_dataobject(object), 1);
    w->dw_1->script("itemchanged", [this](long row, forms::value dwo, std::string data) -> long {
      changes.push_back({row, dwo_name(dwo), data});
      // 0 accepts the new value, which is why a test can read it back from the row afterwards.
      return 0;
    });
    w->dw_1->script("buttonclicked", [this](long row, long, forms::value dwo) {
      buttons.push_back(dwo_name(dwo) + ":" + std::to_string(row));
    });
    w->dw_1->script("clicked", [this](int, int, long row, forms::value) {
      // The name comes first, up to a tab; with no tab, find gives npos and substr keeps the whole
      // text. The header's title is recorded as "t_title:0".
      const std::string at = w->dw_1->get_object_at_pointer();
      clicks.push_back(at.substr(0, at.find('\t')) + ":" + std::to_string(row));
      return 0L;
    });
    QEventLoop loop;
    QTimer watch;
    // Looks every 20 ms whether the runner has ended, by success or failure. There is no other way
    // out of the loop, so a stuck step ends only through timeout_ms.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!forms::scripted::running()) loop.quit();
    });
    watch.start(20);
    loop.exec();
    std::vector<std::vector<std::string>> steps;
    for (const auto& l : log.lines()) {
      // Field 1 is the step's number and field 4 its outcome, "ok" or the error's text.
      if (l[0] == "step") steps.push_back({l[1], l[4]});
    }
    return steps;
  }
  // Holds the last run's window, so a test can still read its control after run() returns.
  forms::ref<w_dw_host> w;
  std::vector<change> changes;
  std::vector<std::string> buttons;
  std::vector<std::string> clicks;
};

TEST_F(ScriptParts, ACellOutOfViewIsScrolledToClickedAndTypedInto) {
  const auto steps = run("d_t_grid",
                         "wait\topen\tw_dw_host\n"
                         "cell\tw_dw_host.dw_1\t9\tname\n"  // below the rows in view
                         "type\tw_dw_host.dw_1\t后\n"
                         "key\tw_dw_host.dw_1\tTab\n"
                         "cell\tw_dw_host.dw_1\t2\tdone\n"  // right of the grid's width
                         "cell\tw_dw_host.dw_1\t3\t1\n"     // by number
                         "type\tw_dw_host.dw_1\ta04\n"
                         "key\tw_dw_host.dw_1\tEnter\n");
  EXPECT_FALSE(forms::scripted::failed());
  ASSERT_EQ(steps.size(), 8u);
  for (const auto& s : steps) EXPECT_EQ(s[1], "ok") << "step " << s[0];
  // One change per edit: Tab commits row 9, the click alone toggles row 2's done, and Enter
  // commits row 3.
  ASSERT_EQ(changes.size(), 3u);
  // The click put the caret where it landed, in the middle of the text: the typing went there.
  EXPECT_EQ(changes[0].row, 9);
  EXPECT_EQ(changes[0].column, "name");
  EXPECT_NE(changes[0].data.find("后"), std::string::npos);
  // Only the length is compared, as the click decides where the character lands: 6 bytes of UTF-8
  // for the old text plus 3 typed make 9, so nothing was overwritten.
  EXPECT_EQ(changes[0].data.size(), std::string("灯泡后").size());
  EXPECT_EQ(changes[1].row, 2);
  EXPECT_EQ(changes[1].column, "done");
  EXPECT_EQ(changes[1].data, "N");
  EXPECT_EQ(changes[2].row, 3);
  // The script's column "1" resolves to code.
  EXPECT_EQ(changes[2].column, "code");
  EXPECT_EQ(w->dw_1->get_item_string(2, "done"), "N");
}

TEST_F(ScriptParts, AButtonOfARowIsClickedWhereItIsPainted) {
  const auto steps = run("d_t_free", "wait\topen\tw_dw_host\ncellbutton\tw_dw_host.dw_1\t3\tb_go\n");
  EXPECT_FALSE(forms::scripted::failed());
  EXPECT_EQ(steps, (std::vector<std::vector<std::string>>{{"1", "ok"}, {"2", "ok"}}));
  EXPECT_EQ(buttons, (std::vector<std::string>{"b_go:3"}));
}

TEST_F(ScriptParts, AnObjectOfTheHeaderIsClickedWhereItIsPainted) {
  const auto steps = run("d_t_free", "wait\topen\tw_dw_host\nobject\tw_dw_host.dw_1\tt_title\n");
  EXPECT_FALSE(forms::scripted::failed());
  EXPECT_EQ(steps, (std::vector<std::vector<std::string>>{{"1", "ok"}, {"2", "ok"}}));
  EXPECT_EQ(clicks, (std::vector<std::string>{"t_title:0"}));
}

TEST_F(ScriptParts, ACellOrButtonThatIsNotThereIsTheStepsError) {
  struct bad {
    const char* object;
    std::string step, error;
  };
  // Only the absent row is waited for until the limit, hence its timeout prefix; the other errors
  // name a wrong column, button, control or object.
  const bad cases[] = {
      {"d_t_grid", "cell\tw_dw_host.dw_1\t11\tname", "timeout after 300 ms: w_dw_host.dw_1 has no row 11 (10 rows)"},
      {"d_t_grid", "cell\tw_dw_host.dw_1\t1\tnothing", "d_t_grid has no column nothing"},
      {"d_t_grid", "cell\tw_dw_host.dw_1\t1\t9", "d_t_grid has no column 9"},
      {"d_t_free", "cell\tw_dw_host.dw_1\t1\tb_go", "d_t_free has no column b_go"},
      {"d_t_free", "cellbutton\tw_dw_host.dw_1\t1\tt_title", "d_t_free has no button t_title"},
      {"d_t_grid", "cell\tw_dw_host.sle_1\t1\tname", "w_dw_host.sle_1 is no DataWindow control"},
      {"d_t_free", "object\tw_dw_host.dw_1\tnothing", "d_t_free has no object nothing"},
      {"d_t_free", "object\tw_dw_host.dw_1\tb_go", "b_go of d_t_free lies in the rows"},
  };
  for (const bad& c : cases) {
    SCOPED_TRACE(c.step);
    changes.clear();
    // The 300 here is the "300 ms" in the first case's text; change both together.
    const auto steps = run(c.object, "wait\topen\tw_dw_host\n" + c.step + "\n", 300);
    EXPECT_TRUE(forms::scripted::failed());
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1], (std::vector<std::string>{"2", c.error}));
    // TearDown runs once per test, so each case clears the failed run and its window before the
    // next starts.
    forms::scripted::reset();
    forms::testing::close_all_windows();
  }
}

}  // namespace
