// The grid class and the window and column resize services the look-up windows build on: the
// item-change hook, protection and its lifting, row colours, the drop-down search, and the rules
// of the control-resize service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/n_cst_resize.h"
#include "baselib/u_dw.h"
#include "forms/core/object.h"
#include "forms/dw/definition.h"
#include "forms/dw/dwobject.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/controls.h"
#include "forms/ui/window.h"

namespace {

using forms::testing::pump;

const char* lines_object = R"js({
  "name": "d_grid_lines",
  "columns": [
    {"name": "id", "type": "long", "x": 10, "y": 4, "width": 200, "height": 64},
    {"name": "name", "type": "char(20)", "x": 220, "y": 4, "width": 500, "height": 64, "tab_order": 10,
     "protect": {"value": "0", "expression": "if(id = 2, 1, 0)"}},
    {"name": "xlxm", "type": "char(10)", "x": 730, "y": 4, "width": 400, "height": 64, "tab_order": 20,
     "edit": {"style": "dddw", "name": "d_grid_items", "display": "mc", "data": "xlxm"}}
  ],
  "bands": {"header": 72, "detail": 72},
  "rows": [[1, "洗车", "X1"], [2, "打蜡", "X2"], [3, "抛光", "X3"]]
})js";

const char* items_object = R"js({
  "name": "d_grid_items",
  "columns": [
    {"name": "xlxm", "type": "char(10)", "x": 0, "y": 0, "width": 200, "height": 64},
    {"name": "mc", "type": "char(20)", "x": 210, "y": 0, "width": 400, "height": 64}
  ],
  "bands": {"detail": 72},
  "rows": [["X1", "普通洗车"], ["X2", "手工打蜡"], ["X3", "镜面抛光"], ["X4", "打蜡套餐"]]
})js";

class w_grid : public forms::window {
  FORMS_CLASS(w_grid, forms::window)

 public:
  u_dw* dw_1;
  w_grid() {
    resize(3000, 1600);
    dw_1 = add<u_dw>("dw_1", 10, 10, 2800, 1200);
    dw_1->set_dataobject("d_grid_lines");
  }
};

class GridServices : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(forms::register_dw_definition(items_object, &err)) << err;
    ASSERT_TRUE(forms::register_dw_definition(lines_object, &err)) << err;
    w = forms::open<w_grid>();
    ASSERT_TRUE(w.valid());
    dw = w->dw_1;
  }
  void TearDown() override {
    forms::testing::close_all_windows();
    pump();
  }
  // Types `text` into a cell and leaves it, as the user does.
  void edit(long row, const char* column, const char* text) {
    dw->set_row(row);
    dw->set_column(column);
    dw->set_text(text);
    dw->accept_text();
  }
  forms::ref<w_grid> w;
  u_dw* dw = nullptr;
};

TEST_F(GridServices, ItemChangeRaisesItemchangedUserWhileTheRowHoldsTheOldValue) {
  struct seen {
    long row;
    std::string column, data, in_row;
  };
  std::vector<seen> calls;
  dw->script("itemchanged_user", [&](long row, forms::value dwo, std::string data) -> long {
    calls.push_back({row, forms::dwobject_of(dwo).name, data, dw->get_item_string(row, "name").value_or("")});
    return 0;
  });
  edit(3, "name", "精抛");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].row, 3);
  EXPECT_EQ(calls[0].column, "name");
  EXPECT_EQ(calls[0].data, "精抛");
  EXPECT_EQ(calls[0].in_row, "抛光");
  EXPECT_EQ(dw->get_item_string(3, "name"), "精抛");
  // A script's own write raises nothing.
  dw->set_item(1, "name", forms::value("写入"));
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(GridServices, EditProtectCoversEveryColumnAndLiftingRestoresWhatWasThere) {
  const std::string before = dw->describe("name.protect");
  ASSERT_NE(before.find("if(id = 2, 1, 0)"), std::string::npos);
  EXPECT_EQ(dw->set_edit_protect(true), 1);
  for (const char* c : {"id", "name", "xlxm"}) EXPECT_EQ(dw->describe(std::string(c) + ".protect"), "1") << c;
  edit(1, "name", "改");
  EXPECT_EQ(dw->get_item_string(1, "name"), "洗车");

  EXPECT_EQ(dw->set_edit_protect(false), 1);
  EXPECT_EQ(dw->describe("name.protect"), before);
  edit(1, "name", "改");
  EXPECT_EQ(dw->get_item_string(1, "name"), "改");
}

TEST_F(GridServices, WhiteAndYellowRowsAndABadColourChangesNothing) {
  EXPECT_EQ(dw->set_white_yellow("RGB(255,255,255)", "RGB(255,243,228)"), 1);
  for (long row : {1L, 2L, 3L}) {
    const long expected = row % 2 == 1 ? forms::rgb(255, 255, 255) : forms::rgb(255, 243, 228);
    EXPECT_EQ(dw->engine().property_value("name", "background.color", row).as_long(), expected) << row;
    EXPECT_EQ(dw->engine().property_value("id", "background.color", row).as_long(), expected) << row;
  }
  const std::string kept = dw->describe("name.background.color");
  EXPECT_EQ(dw->set_white_yellow("RGB(255,255", "RGB(1,2,3)"), -1);
  EXPECT_EQ(dw->describe("name.background.color"), kept);
}

TEST_F(GridServices, DropDownSearchNarrowsTheListAsTheUserTypes) {
  ASSERT_TRUE(dw->inv_dropdownsearch.valid());
  forms::dw_engine* child = nullptr;
  ASSERT_EQ(dw->get_child("xlxm", child), 1);
  ASSERT_EQ(child->row_count(), 4);
  const forms::value xlxm = forms::to_value(forms::dwobject_named(dw->engine().definition(), "xlxm"));
  EXPECT_EQ(dw->inv_dropdownsearch->pfc_editchanged(1, xlxm, "打蜡"), 1);
  EXPECT_EQ(child->row_count(), 2);
  // Quotes and wildcards are taken as typed.
  EXPECT_EQ(dw->inv_dropdownsearch->pfc_editchanged(1, xlxm, "50%'"), 1);
  EXPECT_EQ(child->row_count(), 0);
  EXPECT_EQ(dw->inv_dropdownsearch->pfc_editchanged(1, xlxm, ""), 1);
  EXPECT_EQ(child->row_count(), 4);
  // A column without a drop-down DataWindow is left alone.
  const forms::value name = forms::to_value(forms::dwobject_named(dw->engine().definition(), "name"));
  EXPECT_EQ(dw->inv_dropdownsearch->pfc_editchanged(1, name, "x"), 0);
}

TEST_F(GridServices, ColumnResizeRefusesUnknownObjectsAndSharesOutOfRange) {
  EXPECT_FALSE(dw->inv_resize.valid());
  EXPECT_EQ(dw->of_setresize(true), 1);
  ASSERT_TRUE(dw->inv_resize.valid());
  EXPECT_EQ(dw->inv_resize->of_register("name", 0, 0, 60, 0), 1);
  EXPECT_EQ(dw->inv_resize->of_register("no_such_column", 0, 0, 10, 0), -1);
  EXPECT_EQ(dw->inv_resize->of_register("xlxm", 0, 0, 101, 0), -1);
  EXPECT_EQ(dw->inv_resize->of_register("xlxm", -1, 0, 10, 0), -1);
  dw->resize(dw->width() + 1000, dw->height());
  EXPECT_EQ(dw->describe("name.width"), "1100");
  EXPECT_EQ(dw->describe("xlxm.x"), "1330");  // pushed by the growth of name
  EXPECT_EQ(dw->describe("xlxm.width"), "400");
  EXPECT_EQ(dw->of_setresize(false), 1);
  EXPECT_FALSE(dw->inv_resize.valid());
}

// ---- The control-resize service of windows --------------------------------------------------------

class w_rules : public forms::window {
  FORMS_CLASS(w_rules, forms::window)

 public:
  forms::owned<n_cst_resize> inv_resize;
  w_rules() {
    resize(3000, 2000);
    inv_resize = forms::create<n_cst_resize>(this);
  }
  long on_resize(unsigned long sizetype, int newwidth, int newheight) override {
    inv_resize->sf_resize(newwidth, newheight);
    return 0;
  }
};

TEST(WindowResize, EachRuleMovesOrGrowsItsControl) {
  struct rule_case {
    const char* rule;
    bool move_x, move_y, grow_w, grow_h;
  };
  const rule_case cases[] = {
      {"FixedToRight", true, false, false, false},
      {"FixedToBottom", false, true, false, false},
      {"FixedToRight&Bottom", true, true, false, false},
      {"ScaleToRight", false, false, true, false},
      {"ScaleToBottom", false, false, false, true},
      {"ScaleToRight&Bottom", false, false, true, true},
      {"fixedtoright&scaletobottom", true, false, false, true},
      {"FixedToBottom&ScaleToRight", false, true, true, false},
  };
  forms::ref<w_rules> w = forms::open<w_rules>();
  std::vector<forms::statictext*> boxes;
  for (const auto& c : cases) {
    auto* b = w->add<forms::statictext>(std::string("st_") + std::to_string(boxes.size()), 100, 100, 400, 300);
    ASSERT_EQ(w->inv_resize->of_register(b, c.rule), 1) << c.rule;
    boxes.push_back(b);
  }
  const int ws_w = w->workspacewidth(), ws_h = w->workspaceheight();
  w->resize(w->width() + 700, w->height() + 400);
  pump();
  const int dx = w->workspacewidth() - ws_w, dy = w->workspaceheight() - ws_h;
  ASSERT_GT(dx, 0);
  ASSERT_GT(dy, 0);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(boxes[i]->x(), 100 + (c.move_x ? dx : 0));
    EXPECT_EQ(boxes[i]->y(), 100 + (c.move_y ? dy : 0));
    EXPECT_EQ(boxes[i]->width(), 400 + (c.grow_w ? dx : 0));
    EXPECT_EQ(boxes[i]->height(), 300 + (c.grow_h ? dy : 0));
  }
  forms::testing::close_all_windows();
}

TEST(WindowResize, RefusesUnknownRulesAndControlsOfOtherWindows) {
  forms::ref<w_rules> a = forms::open<w_rules>();
  forms::ref<w_grid> b = forms::open<w_grid>();
  auto* st = a->add<forms::statictext>("st_1", 10, 10, 100, 100);
  EXPECT_EQ(a->inv_resize->of_register(st, "GrowSomehow"), -1);
  EXPECT_EQ(a->inv_resize->of_register(b->dw_1, "FixedToRight"), -1);
  EXPECT_EQ(a->inv_resize->of_register(nullptr, "FixedToRight"), -1);
  EXPECT_TRUE(a->inv_resize->registered().empty());
  forms::testing::close_all_windows();
}

}  // namespace
