// The parts requisition (添加领料) on an order with unsaved changes, answered 是: the requisition
// gets the number the save stored the order under, and a save that fails among the order's lines
// stores nothing and keeps the requisition closed. (The scenario runs the plain round trip, a
// refused save and a failure at the header or the COMMIT.)
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "baselib/w_wtd_repair_wxll_main_kx.h"
#include "forms/sql/transaction.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/ui_testing.h"
#include "repairdesk/orderform/order_grids.h"
#include "tests/repairdesk/settlement_save_fixture.h"

namespace settlement_test {
namespace {

using forms::testing::message_script;
using forms::testing::when_opened;
using forms::value;

const char* const question = "操作提示|您已修改或录入新的数据，您需要保存吗？";

class RequisitionAfterSave : public save_case {
 protected:
  // The requisition window: the number it was handed, and it issues part P0003 (of_ok, "M").
  std::unique_ptr<when_opened> requisition(std::string* handed) {
    return std::make_unique<when_opened>("w_wtd_repair_wxll_main_kx", [handed](forms::window& win) {
      auto& r = static_cast<w_wtd_repair_wxll_main_kx&>(win);
      *handed = r.istr_select.ls_ywcode;
      const long row = r.dw_1->engine().find_value("pjbm", value("P0003"), 1, r.dw_1->row_count());
      ASSERT_GT(row, 0);
      r.of_check(row, true);
      r.of_ok();
    });
  }
  static long pending(form& f) { return orderform::pending_changes({*f.dw_1, *f.dw_2, *f.dw_3, *f.dw_6, *f.dw_4}); }
  static std::string part_codes(form& f) {
    std::string s;
    for (long r = 1; r <= f.dw_3->row_count(); ++r) s += f.dw_3->get_item_string(r, "pjbm").value_or("-") + " ";
    return s;
  }
};

TEST_P(RequisitionAfterSave, AnOrderRenumberedByTheSaveIsHandedOverUnderItsNewNumber) {
  fill_order(*w, "川A12345");
  w->dw_1->set_item(1, "khcode", value("KH-250101-0001-0001"));
  const std::string taken = number(*w);
  // Another workstation stored an order under the same number meanwhile.
  baselib_test::exec("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx, cz, djzt, sh) values ('" + taken +
                     "', '" + taken + "', '川B00001', '大众朗逸', '李四', '未结算', 0)");
  std::string handed;
  auto window = requisition(&handed);
  message_script boxes({1});
  w->cb_8->trigger_event("clicked");
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{question});
  const std::string n = number(*w);
  ASSERT_NE(n, taken);
  EXPECT_EQ(n.rfind("K", 0), 0u);
  ASSERT_EQ(window->runs(), 1);
  EXPECT_EQ(handed, n);
  EXPECT_EQ((stored(n)), (std::array<long long, 6>{1, 1, 1, 1, 1, 1}));
  // The other order keeps what it had; the part went to ours and the form shows it.
  EXPECT_EQ((stored(taken)), (std::array<long long, 6>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(part_codes(*w), "P0003 ");
}

TEST_P(RequisitionAfterSave, ASaveFailingAmongTheLinesKeepsTheRequisitionClosed) {
  // The statements of the save: the header's INSERT, then the first item line's and its key's read-back.
  struct c {
    const char* what;
    int pass;
  } cases[] = {
      {"an item line's INSERT fails", 1},
      {"the read-back of that line's key fails", 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    form& f = open_form();
    fill_order(f, "川A12345");
    f.dw_1->set_item(1, "khcode", value("KH-250101-0001-0001"));
    const std::string n = number(f);
    std::string handed;
    auto window = requisition(&handed);
    forms::sqlca().fail_next_statement("磁盘已满", k.pass);
    message_script boxes({1});
    f.cb_8->trigger_event("clicked");
    disarm();
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{question, "正在存盘...|存盘失败，请稍后再存!"}));
    EXPECT_EQ(window->runs(), 0);
    EXPECT_EQ((stored(n)), (std::array<long long, 6>{}));
    EXPECT_EQ(baselib_test::count("select count(*) from vn_qxqp_car_repair_part where yw_code = '" + n + "'"), 0);
    // Nothing is lost: the order is still on screen, still to be stored.
    EXPECT_GT(pending(f), 0);
    EXPECT_EQ(f.dw_2->get_item_string(1, "xlxm"), "精致洗车");
    EXPECT_EQ(f.dw_4->get_item_string(1, "fymc"), "拖车费");
  }
}

FORMS_DATABASE_TEST_SUITE(RequisitionAfterSave);

}  // namespace
}  // namespace settlement_test
