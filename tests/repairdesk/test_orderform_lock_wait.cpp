// Two workstations on one order: while another workstation holds the order's row in an unfinished
// save, this workstation's save waits at most [database] busy_timeout_ms, fails with the save's own
// message and stores nothing; once the other is done, the same save goes through.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/sys/settings.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "repairdesk/orderform/numbering.h"
#include "tests/repairdesk/order_scenario.h"
#include "tests/repairdesk/orderform_fixture.h"

namespace {

constexpr long wait_ms = 700;

class lock_wait_test : public orderform_test::core_test {
 protected:
  void SetUp() override {
    // The wait is the installation's setting, read when sqlca connects.
    std::ofstream(forms::testing::install_dir() / "repairdesk.ini")
        << "[database]\nbusy_timeout_ms = " << wait_ms << "\n";
    forms::settings().reload();
    core_test::SetUp();
  }
  void TearDown() override {
    other.disconnect();
    core_test::TearDown();
  }
  forms::transaction other;  // the other workstation
};

TEST_P(lock_wait_test, a_save_waits_for_the_other_workstation_at_most_the_setting_then_fails) {
  forms::testing::message_script boxes;
  auto o = order_scenario::make_order(orderform::form_kind::quick);
  const std::string number = orderform::next_w_number(forms::sqlca(), forms::today());
  order_scenario::fill_new_order(*o, number, "川A20001");
  ASSERT_EQ(order_scenario::save_like_quick_repair(*o).result, 1);
  ASSERT_TRUE(boxes.shown().empty());

  // The other workstation is in the middle of saving the same order.
  ASSERT_EQ(db().connect(other), 0) << other.sqlerrtext();
  ASSERT_EQ(other.execute("UPDATE VN_qxqp_wtd_repair_main SET cz = '李四' WHERE yw_code = :n",
                          {{"n", forms::value(number)}}),
            0)
      << other.sqlerrtext();
  ASSERT_TRUE(other.in_unit_of_work());

  (*o)[1].set_item(1, "czdh", forms::value("13900000008"));
  const auto started = std::chrono::steady_clock::now();
  const orderform::save_outcome failed = order_scenario::save_like_quick_repair(*o, {.register_customer = false});
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(failed.result, -1);
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"正在存盘...|存盘失败，请稍后再存!"}));
  EXPECT_FALSE(forms::sqlca().in_unit_of_work());
  // It waited for the other workstation, and no longer than the setting allows (give or take the
  // rest of the save).
  EXPECT_GE(waited, wait_ms - 100);
  EXPECT_LT(waited, wait_ms + 300);

  // The other workstation finishes; the same save now goes through, with this workstation's change.
  ASSERT_EQ(other.commit(), 0) << other.sqlerrtext();
  const orderform::save_outcome stored = order_scenario::save_like_quick_repair(*o, {.register_customer = false});
  EXPECT_EQ(stored.result, 1);
  EXPECT_EQ(text("select czdh from VN_qxqp_wtd_repair_main where yw_code = '" + number + "'"), "13900000008");
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = '" + number + "'"), 1);
}

FORMS_DATABASE_TEST_SUITE(lock_wait_test);

}  // namespace
