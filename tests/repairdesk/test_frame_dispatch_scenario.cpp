// A user's road to the dispatch of an order: signed in, the home sheet's 美容快修 page, its 维修派工
// picture, the order W202501020001 chosen in the order query, a worker named on its item line and
// stored.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "baselib/w_pick_list.h"
#include "baselib/w_wtd_repair_pgd.h"
#include "forms/sql/transaction.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/units.h"
#include "repairdesk/frame/w_back_splash_mr.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

using forms::testing::message_script;
using forms::testing::when_opened;

class DispatchScenario : public frame_test::demo_test {};

TEST_F(DispatchScenario, FromTheHomeSheetToAWorkerStoredOnTheOrdersItemLine) {
  w_back_splash_mr* home = frame_test::open_home_sheet("0001", "演示员");
  ASSERT_NE(home, nullptr);

  home->of_selectmodule(2);  // 美容快修
  forms::testing::pump();
  ASSERT_EQ(home->dw_2->dataobject(), "d_sys_module_2");
  bool listed = false;
  for (long r = 1; r <= home->dw_6->row_count(); ++r)
    listed = listed || home->dw_6->get_item_string(r, "window") == std::string("w_wtd_repair_pgd");
  EXPECT_TRUE(listed);

  // The order query opens by itself: the window was opened without an order.
  when_opened query("w_wtd_repair_wtd_query_new", [](forms::window& q) {
    auto& p = static_cast<w_pick_list&>(q);
    for (long r = 1; r <= p.dw_1->row_count(); ++r)
      if (p.dw_1->get_item_string(r, "yw_code") == std::string("W202501020001")) p.dw_1->set_row(r);
    forms::testing::click(*p.cb_ok);
  });
  const auto& d = home->dw_2->engine().definition();
  const auto* picture = d.find_object("b_0202");
  ASSERT_NE(picture, nullptr);
  message_script boxes;
  forms::testing::click_at(*home->dw_2, {forms::unit_to_pixel_x(picture->geo.x + picture->geo.width / 2),
                                         forms::unit_to_pixel_y(picture->geo.y + picture->geo.height / 2)});
  forms::testing::pump();
  EXPECT_EQ(query.runs(), 1);
  const auto opened = frame_test::windows_of("w_wtd_repair_pgd");
  ASSERT_EQ(opened.size(), 1u);
  auto& pgd = static_cast<w_wtd_repair_pgd&>(*opened[0]);
  EXPECT_EQ(pgd.title(), "维修派工");
  ASSERT_EQ(pgd.is_yw_code, "W202501020001");
  ASSERT_GE(pgd.dw_1->row_count(), 1);
  pgd.dw_1->set_row(1);
  pgd.dw_1->set_column("xlg");
  pgd.dw_1->set_text("王师傅");
  forms::testing::click(*pgd.cb_save);
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|派工保存成功！"});
  forms::testing::click(*pgd.cb_close);

  std::optional<std::string> worker;
  ASSERT_EQ(forms::sqlca().select_into("select xlg from VN_qxqp_wtd_repair_xiangmu where yw_code = 'W202501020001' and xh = 1",
                                       {forms::into(worker)}),
            0);
  EXPECT_EQ(worker, "王师傅");
  EXPECT_TRUE(frame_test::windows_of("w_wtd_repair_pgd").empty());
}

}  // namespace
