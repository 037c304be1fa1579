// Two workstations save 200 new orders each at the same time, on the same day's numbers and for
// the same operator's customer codes: every order is stored under a number of its own, with its
// own lines, and every registered customer has a code of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "tests/repairdesk/orderform_fixture.h"

namespace {

class race_test : public orderform_test::core_test {};

struct run {
  FILE* pipe = nullptr;
  std::string out;
};

TEST_P(race_test, two_workstations_200_orders_each) {
  const std::string helper = (forms::testing::binary_dir() / "tests" / "orderform_race").string();
  const int orders = 200;
  run a, b;
  auto start = [&](run& r, const char* plates) {
    const std::string cmd = "'" + helper + "' '" + db().connection_string() + "' 07 " + std::to_string(orders) + " " +
                            plates + " 2>&1";
    r.pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(r.pipe, nullptr);
  };
  start(a, "川A");
  start(b, "川B");
  for (run* r : {&a, &b}) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, r->pipe)) r->out += buf;
    EXPECT_EQ(pclose(r->pipe), 0) << r->out;
  }
  std::printf("%s%s", a.out.c_str(), b.out.c_str());
  EXPECT_NE(a.out.find("saved 200 "), std::string::npos) << a.out;
  EXPECT_NE(b.out.find("saved 200 "), std::string::npos) << b.out;
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main"), 2 * orders);
  EXPECT_EQ(count("select count(distinct yw_code) from VN_qxqp_wtd_repair_main"), 2 * orders);
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where yw_code <> jsd_id"), 0);
  // Each order's lines carry its own number: one item, part and fee line per order.
  for (const char* t : {"VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part", "VN_qxqp_wtd_repair_otherfree",
                        "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian"})
    EXPECT_EQ(count(std::string("select count(*) from (select yw_code from ") + t +
                    " group by yw_code having count(*) = 1) x"),
              2 * orders)
        << t;
  EXPECT_EQ(count("select count(*) from hykckxfmx c join VN_qxqp_wtd_repair_main h on h.jsd_id = c.cz_id"), 2 * orders);
  // Every plate was registered once, each with a code of its own.
  EXPECT_EQ(count("select count(*) from BA_qxqp_repair_repaircustomer_info"), 2 * orders);
  EXPECT_EQ(count("select count(distinct customer_id) from BA_qxqp_repair_repaircustomer_info"), 2 * orders);
}

FORMS_DATABASE_TEST_SUITE(race_test);

}  // namespace
