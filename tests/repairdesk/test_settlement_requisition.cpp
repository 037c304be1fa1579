// The parts requisition of the settlement form (添加领料): the header's refusals in their order, the
// question about unsaved changes, the order handed to the requisition window, and the parts read
// again when it closes with "M".
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "baselib/w_pick_list.h"
#include "baselib/w_wtd_repair_wxll_main_kx.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "repairdesk/orderform/order_grids.h"
#include "tests/repairdesk/settlement_lines_fixture.h"

namespace settlement_lines {
namespace {

using forms::testing::message_script;
using forms::testing::when_opened;
using forms::value;

class Requisition : public lines_case {
 protected:
  // The requisition window: what it was handed, and it issues `part` (nullopt: 取消).
  struct handed {
    std::string plate, owner, order, flag;
  };
  std::unique_ptr<when_opened> requisition(std::optional<std::string> part, handed* seen) {
    return std::make_unique<when_opened>("w_wtd_repair_wxll_main_kx", [part, seen](forms::window& win) {
      auto& r = static_cast<w_wtd_repair_wxll_main_kx&>(win);
      *seen = {r.istr_select.is_chepaino_kx, r.istr_select.is_chezhuname_kx, r.istr_select.ls_ywcode,
               r.istr_select.is_flag_kx};
      if (!part) return r.of_cancel();
      const long row = r.dw_1->engine().find_value("pjbm", value(*part), 1, r.dw_1->row_count());
      ASSERT_GT(row, 0);
      r.of_check(row, true);
      r.of_ok();
    });
  }
};

TEST_P(Requisition, TheHeaderIsCheckedInOrder) {
  struct c {
    const char* what;
    std::optional<std::string> cp, cz, jsd_id;
    const char* message;
  } cases[] = {
      {"no plate and no owner: the plate first", "", "", "K1", "提示|请先录入车牌号后再选择添加配件信息"},
      {"a null plate", std::nullopt, "张三", "K1", "提示|请先录入车牌号后再选择添加配件信息"},
      {"an empty owner", "川A12345", "", "K1", "提示|请先录入车主名称后再选择添加配件信息"},
      {"a null owner", "川A12345", std::nullopt, "K1", "提示|请先录入车主名称后再选择添加配件信息"},
      {"a null number", "川A12345", "张三", std::nullopt, "提示|请先录入维修单号"},
      {"an empty number", "川A12345", "张三", "", "提示|请先录入维修单号"},
  };
  handed seen;
  auto window = requisition(std::nullopt, &seen);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto put = [&](const char* col, const std::optional<std::string>& v) {
      w->dw_1->set_item(1, col, v ? value(*v) : value::null(forms::value_type::string));
    };
    put("cp", k.cp);
    put("cz", k.cz);
    put("jsd_id", k.jsd_id);
    message_script boxes;
    w->cb_8->trigger_event("clicked");
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{k.message});
  }
  // No order on screen: nothing at all.
  w->dw_1->reset();
  message_script boxes;
  w->cb_8->trigger_event("clicked");
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(window->runs(), 0);
}

TEST_P(Requisition, AStoredOrderOpensTheWindowAtOnce) {
  stored_order("K2025010200000000011", 1, 1);
  // Changes in the claims and card-use grids do not count.
  w->dw_7->set_item(1, "bx_lp", value(forms::decimal(5)));
  w->dw_8->insert_row(0);
  handed seen;
  auto window = requisition(std::nullopt, &seen);
  message_script boxes;
  w->cb_8->trigger_event("clicked");
  EXPECT_TRUE(boxes.shown().empty());
  ASSERT_EQ(window->runs(), 1);
  EXPECT_EQ(seen.plate, "川A12345");
  EXPECT_EQ(seen.owner, "张三");
  EXPECT_EQ(seen.order, "K2025010200000000011");
  EXPECT_EQ(seen.flag, "M");
  // The form keeps the fields after the window closed.
  EXPECT_EQ(w->istr_select.ls_ywcode, "K2025010200000000011");
  EXPECT_EQ(w->istr_select.is_flag_kx, "M");
}

TEST_P(Requisition, ClosedWithMThePartsAreReadAgain) {
  stored_order("K2025010200000000012", 1, 1);
  handed seen;
  {
    // 取消: the parts grid keeps its rows.
    auto window = requisition(std::nullopt, &seen);
    w->dw_3->set_item(1, "pjmc", value("屏幕上改过"));
    w->dw_3->reset_update();
    w->cb_8->trigger_event("clicked");
    EXPECT_EQ(window->runs(), 1);
    EXPECT_EQ(str(*w->dw_3, 1, "pjmc"), "屏幕上改过");
  }
  {
    // Issued: the window stored a part line; the form shows the order's stored parts.
    auto window = requisition("P0003", &seen);
    w->cb_8->trigger_event("clicked");
    EXPECT_EQ(window->runs(), 1);
    ASSERT_EQ(w->dw_3->row_count(), 2);
    EXPECT_EQ(str(*w->dw_3, 1, "pjmc"), "配件1");
    EXPECT_EQ(str(*w->dw_3, 2, "pjbm"), "P0003");
    EXPECT_EQ(w->dw_3->modified_count(), 0);
  }
}

TEST_P(Requisition, UnsavedChangesAreOfferedForSaving) {
  stored_order("K2025010200000000013", 1, 0, 1);
  const std::vector<std::string> question{"操作提示|您已修改或录入新的数据，您需要保存吗？"};
  struct c {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"an edited header", [&] { w->dw_1->set_item(1, "lxr", value("王五")); }},
      {"a new item line", [&] { w->ue_insertdw2(false); }},
      {"a deleted stored fee line", [&] { w->dw_4->delete_row(1); }},
      {"an edited remark", [&] { w->dw_6->set_item(w->dw_6->insert_row(0), "nr2", value("客户自带机油")); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    k.change();
    handed seen;
    auto window = requisition(std::nullopt, &seen);
    // No (the default): neither stored nor opened; the change stays pending.
    message_script boxes({2});
    w->cb_8->trigger_event("clicked");
    EXPECT_EQ(boxes.summary(), question);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].box_icon, forms::icon::question);
    EXPECT_EQ(boxes.shown()[0].box_buttons, forms::buttons::yes_no);
    EXPECT_EQ(boxes.shown()[0].default_button, 2);
    EXPECT_EQ(window->runs(), 0);
    EXPECT_GT(orderform::pending_changes({*w->dw_1, *w->dw_2, *w->dw_3, *w->dw_6, *w->dw_4}), 0);
    for (forms::datawindow* g : {static_cast<forms::datawindow*>(w->dw_1), static_cast<forms::datawindow*>(w->dw_2),
                                 static_cast<forms::datawindow*>(w->dw_4), static_cast<forms::datawindow*>(w->dw_6)})
      g->reset_update();
  }
}

FORMS_DATABASE_TEST_SUITE(Requisition);

}  // namespace
}  // namespace settlement_lines
