// Scripts that take a grid event's arguments as one record get what the long signatures get.
#include "dwui_fixtures.h"

using namespace dwuitest;
using forms::testing::cell_centre;
using forms::testing::click_at;

namespace {

class event_records : public host_test {};

// One run passes through three events in a fixed order: the click, the accepted edit and the
// failed update. The click makes name in row 2 current, so the typing that follows goes there.
TEST_F(event_records, CarryTheArgumentsOfTheRealEvents) {
  show("d_t_grid");
  std::vector<std::string> seen;
  dw->script("clicked", [&](const forms::dw_mouse_event& e) -> long {
    seen.push_back("clicked " + std::to_string(e.row) + " " + e.object().name + " " +
                   (e.xpos > 0 && e.ypos > 0 ? "at" : "nowhere"));
    return 0;
  });
  dw->script("itemchanged", [&](const forms::dw_item_event& e) -> long {
    seen.push_back("itemchanged " + std::to_string(e.row) + " " + e.column() + " " + e.data);
    return 0;
  });
  dw->script("dberror", [&](const forms::dw_dberror_event& e) -> long {
    seen.push_back("dberror " + e.sqlerrtext);
    // A result of 1 keeps the grid's error box from opening.
    return 1;
  });
  click_at(*dw, cell_centre(*dw, 2, 2));
  dw->select_text(1, 1000);
  forms::testing::type_text(*dw, "新名称");
  EXPECT_EQ(dw->accept_text(), 1);
  EXPECT_EQ(dw->update(), -1) << "rows of its own cannot be stored";
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "clicked 2 name at");
  EXPECT_EQ(seen[1], "itemchanged 2 name 新名称");
  // The wording of the error is left open; the check asks only that some text follows the prefix.
  EXPECT_GT(seen[2].size(), std::string("dberror ").size()) << "the error's text: " << seen[2];
}

TEST_F(event_records, ButtonClickedGetsItsRowActionAndObject) {
  // The button starts at 1600 units and is 300 wide, so the grid needs more than 1900 units of
  // width for the click to reach it.
  dw->resize(2000, 1100);
  show("d_t_free");
  std::vector<std::string> seen;
  dw->script("buttonclicked", [&](const forms::dw_button_event& e) {
    seen.push_back(std::to_string(e.row) + " " + std::to_string(e.actionreturncode) + " " + e.object().name);
  });
  const auto& l = dw->view_layout();
  // The point is worked out from the layout in units: 20 below the top of the second detail band,
  // then converted to pixels.
  click_at(*dw, forms::dw_units_to_pixels(1600, l.band_top(forms::dw_band::detail, 2) + 20, 300, 80).center());
  EXPECT_EQ(seen, std::vector<std::string>{"2 0 b_go"});
}

}  // namespace
