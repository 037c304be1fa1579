// The layout check on a small window: what it reports of texts that do not fit and of controls
// that cover others, and what it lets pass (frames, controls beside a grid's cells, what the
// rules place over others).
#include "dwui_fixtures.h"
#include "forms/testing/dwui_layout_check.h"

using namespace dwuitest;

namespace {

class layout_check : public host_test {};

TEST_F(layout_check, ReportsCutTextsAndCoveredControlsOnly) {
  struct c {
    const char* what;
    std::function<void(w_dw_host&)> build;
    forms::testing::layout_rules rules;
    std::vector<std::string> found;
  } cases[] = {
      {"nothing added", [](w_dw_host&) {}, {}, {}},
      {"a label that wraps into a line its height cuts",
       [](w_dw_host& w) { w.add<forms::statictext>("st_cut", 2200, 100, 120, 64)->set_text("会员卡号："); }, {},
       {"st_cut \"会员卡号：\" needs"}},
      {"a label with room", [](w_dw_host& w) { w.add<forms::statictext>("st_ok", 2200, 100, 500, 64)->set_text("会员卡号："); },
       {}, {}},
      {"a caption wider than its button",
       [](w_dw_host& w) { w.add<forms::commandbutton>("cb_cut", 2200, 300, 200, 84)->set_text("新增车辆图片"); }, {},
       {"cb_cut"}},
      {"two buttons over each other",
       [](w_dw_host& w) {
         w.add<forms::commandbutton>("cb_a", 2200, 300, 300, 84)->set_text("甲");
         w.add<forms::commandbutton>("cb_b", 2400, 320, 300, 84)->set_text("乙");
       },
       {}, {"cb_a and cb_b overlap"}},
      {"two buttons placed over each other on purpose",
       [](w_dw_host& w) {
         w.add<forms::commandbutton>("cb_a", 2200, 300, 300, 84)->set_text("甲");
         w.add<forms::commandbutton>("cb_b", 2400, 320, 300, 84)->set_text("乙");
       },
       {{}, {{"cb_b", "cb_a"}}}, {}},
      {"a button in a group box", [](w_dw_host& w) {
         w.add<forms::groupbox>("gb_1", 2150, 250, 700, 400);
         w.add<forms::commandbutton>("cb_a", 2200, 300, 300, 84)->set_text("甲");
       }, {}, {}},
      {"a button over a cell of the grid",
       [](w_dw_host& w) { w.add<forms::commandbutton>("cb_over", 100 + 330, 100 + 80, 200, 60)->set_text("..."); }, {},
       {"cb_over covers dw_1.name row 1"}},
      {"a stamp over the grid, meant to lie there",
       [](w_dw_host& w) { w.add<forms::statictext>("st_sh", 100 + 330, 100 + 80, 400, 100)->set_text("已审核"); },
       {{"st_sh"}, {}}, {}},
      {"a button over the grid's empty part, below its rows",
       [](w_dw_host& w) {
         while (w.dw_1->row_count() > 2) w.dw_1->delete_row(3);
         w.dw_1->set_hscrollbar(true);  // the columns beyond its right edge scroll into view
         w.add<forms::commandbutton>("cb_beside", 1900, 600, 150, 60)->set_text("...");
       },
       {}, {}},
  };
  for (const c& k : cases) {
    SCOPED_TRACE(k.what);
    forms::testing::close_all_windows();
    w = forms::open<w_dw_host>();
    ASSERT_TRUE(w);
    dw = w->dw_1;
    show("d_t_grid");
    k.build(*w);
    forms::testing::pump();
    const std::vector<std::string> found = forms::testing::check_layout(*w, k.rules);
    ASSERT_EQ(found.size(), k.found.size()) << ::testing::PrintToString(found);
    // Each finding begins as expected (the measures after it depend on the fonts).
    for (std::size_t i = 0; i < found.size(); ++i)
      EXPECT_EQ(found[i].rfind("w_dw_host: " + k.found[i], 0), 0u) << found[i];
  }
}

}  // namespace
