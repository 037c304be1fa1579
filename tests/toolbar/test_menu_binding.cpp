// Toolbar items built from a menu's toolbar values.
#include "tests/toolbar/toolbar_fixture.h"

#include "forms/testing/ui_testing.h"
#include "forms/ui/menu.h"
#include "toolbar/qdx_nvo_toolbar_button.h"
#include "toolbar/qdx_nvo_toolbar_menu.h"

namespace tbtest {
namespace {

// Builds menus whose items carry toolbar pictures, texts, orders and spaces, lets the bar turn
// them into buttons with of_readmenu, and checks both the sorted list and the resulting items.
// Clicks on those buttons must come back to the menu: every item made by the item helper appends
// its name to clicked, so that vector shows which scripts ran and in what order. The menu root is
// created before the bar and released after the base class has torn down.
class MenuBinding : public ToolbarTest {
 protected:
  void SetUp() override {
    ToolbarTest::SetUp();
    // Four pictures side by side for the numbered toolbar pictures.
    std::vector<std::uint32_t> strip(64 * 16, magenta);
    // Marks the pixel (8, 8) of each 16-pixel picture with its own colour: k = 1, the second
    // picture, gets 0x200000, which identifies it later.
    for (int k = 0; k < 4; ++k) strip[size_t(8 * 64 + 16 * k + 8)] = 0x100000u * std::uint32_t(k + 1);
    write_bmp("pics/strip.bmp", 64, 16, strip);
    root = forms::create<forms::menu>();
  }
  void TearDown() override {
    ToolbarTest::TearDown();
    root.reset();
  }
  // The script keeps the name pointer itself, so name must outlive the menu, as a string literal
  // does. Tag and toolbar text get different prefixes to show which one becomes the caption and
  // which the tip.
  forms::menu* item(forms::menu* parent, const char* name, const char* picture, int order, int space = 0) {
    forms::menu* m = parent->add_item(name, name);
    m->set_tag(std::string("标签") + name);
    m->set_toolbaritemname(picture);
    m->set_toolbaritemtext(std::string("提示") + name);
    m->set_toolbaritemorder(order);
    m->set_toolbaritemspace(space);
    m->script("clicked", [this, name] { clicked.push_back(name); });
    return m;
  }
  forms::owned<forms::menu> root;
  std::vector<std::string> clicked;
};

// The walk meets A, B1 and C with pictures, at orders 2, 1 and 2, so sorting gives B1, A, C. B has
// no picture itself, but its sub-items are still visited.
TEST_F(MenuBinding, ItemsWithToolbarPicturesBecomeButtonsInToolbarOrder) {
  forms::menu* a = item(root.get(), "A", "pics\\wtb_save.bmp", 2);
  forms::menu* b = item(root.get(), "B", "", 0);
  forms::menu* b1 = item(b, "B1", "2", 1, 1);
  item(b, "B2", "", 0);
  forms::menu* c = item(root.get(), "C", "pics\\wtb_print.bmp", 2);
  forms::menu* c1 = item(c, "C1", "", 0);

  std::vector<forms::menu*> list;
  // The image list is loaded before the menu is read, because B1 names its picture by number.
  auto& bar = open_bar([](qdx_vo_toolbar& t) { t.of_loadimagelist("pics\\strip.bmp", 4); });
  EXPECT_EQ(bar.of_getmenuitemlist(root.get(), list), 0);
  EXPECT_EQ(list, (std::vector<forms::menu*>{b1, a, c})) << "equal orders keep the order of the walk";
  EXPECT_EQ(bar.of_getmenuitemlist(b->item(2), list), -3) << "no picture, no sub-items";
  EXPECT_EQ(bar.of_getmenuitemlist(nullptr, list), -1);

  // Three buttons and the separator in front of B1 make 4.
  EXPECT_EQ(bar.of_readmenu(root.get()), 4);
  ASSERT_EQ(bar.hl_max, 4);
  EXPECT_FALSE(bar.item(1).of_isbutton()) << "B1 asks for space in front of it";
  auto& first = dynamic_cast<qdx_nvo_toolbar_button&>(bar.item(2));
  EXPECT_EQ(first.hs_text, "标签B1");
  EXPECT_EQ(first.hs_tips, "提示B1");
  EXPECT_FALSE(first.hs_event.has_value());
  EXPECT_EQ(first.hm_item.get(), b1);
  EXPECT_EQ(first.of_getorder(), 1);
  EXPECT_EQ(bitmap_pixel(first.hl_bmp, 8, 8), 0x200000u) << "picture 2 of the image list";
  auto& second = dynamic_cast<qdx_nvo_toolbar_button&>(bar.item(3));
  EXPECT_EQ(second.hm_item.get(), a);
  EXPECT_EQ(second.hl_w, 16u);
  // C has a picture and a sub-item, so it becomes a menu button that drops C instead of running
  // it.
  auto& third = dynamic_cast<qdx_nvo_toolbar_menu&>(bar.item(4));
  EXPECT_EQ(third.hm_dropdown.get(), c);
  EXPECT_FALSE(third.hm_item.valid()) << "a menu button is not bound";

  // A bound button runs its menu item; the menu button drops the item's sub-items.
  click(column_in(first.hus_r), 10);
  EXPECT_EQ(clicked, (std::vector<std::string>{"B1"}));
  // The script answers the popup as a user would: the item it returns, C1, is the one chosen.
  forms::testing::popup_script popups([&](forms::menu& m) {
    EXPECT_EQ(&m, c);
    return c1;
  });
  click(column_in(third.hus_r), 10);
  EXPECT_EQ(popups.shown().size(), 1u);
  EXPECT_EQ(clicked, (std::vector<std::string>{"B1", "C1"}));

  // Read twice, every item comes twice.
  EXPECT_EQ(bar.of_readmenu(root.get()), 8);
  EXPECT_EQ(bar.of_readmenu(nullptr), -1);
}

// The item with order 0 is added first, so only sorting by signed order can put -3 ahead of it.
TEST_F(MenuBinding, NegativeOrdersComeFirstAndPicturelessMenusAddNothing) {
  forms::menu* late = item(root.get(), "late", "pics\\wtb_new.bmp", 0);
  forms::menu* early = item(root.get(), "early", "pics\\wtb_del.bmp", -3);
  std::vector<forms::menu*> list;
  auto& bar = open_bar();
  bar.of_getmenuitemlist(root.get(), list);
  EXPECT_EQ(list, (std::vector<forms::menu*>{early, late}));

  forms::owned<forms::menu> plain = forms::create<forms::menu>();
  plain->add_item("x", "x");
  // The nested z makes sure that a walk into sub-items also finds nothing to add.
  plain->add_item("y", "y")->add_item("z", "z");
  EXPECT_EQ(bar.of_readmenu(plain.get()), 0);
}

}  // namespace
}  // namespace tbtest
