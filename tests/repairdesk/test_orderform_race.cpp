// Workstations save 250 new orders each at the same time — four on the server, two on the database
// file — on the same day's numbers and for the same operator's customer codes: every order is
// stored under a number of its own, with its own lines, every registered customer has a code of
// its own, and no save fails except for a customer code taken meanwhile, which its retry stores.
// On the file the writers take turns: a save waits while another one writes, and none fails for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "tests/repairdesk/orderform_fixture.h"

namespace {

class race_test : public orderform_test::core_test {};

struct run {
  FILE* pipe = nullptr;
  std::string out;
};

TEST_P(race_test, workstations_at_once_save_250_new_orders_each) {
  const std::string helper = (forms::testing::binary_dir() / "tests" / "orderform_race").string();
  const int orders = 250;
  const int workstations = is_postgresql() ? 4 : 2;
  const char* plates[] = {"川A", "川B", "川C", "川D"};
  std::vector<run> runs(static_cast<std::size_t>(workstations));
  for (int w = 0; w < workstations; ++w) {
    const std::string cmd = "'" + helper + "' '" + db().connection_string() + "' 07 " + std::to_string(orders) + " " +
                            plates[w] + " 2>&1";
    runs[static_cast<std::size_t>(w)].pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(runs[static_cast<std::size_t>(w)].pipe, nullptr);
  }
  for (run& r : runs) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, r.pipe)) r.out += buf;
    EXPECT_EQ(pclose(r.pipe), 0) << r.out;
    std::printf("%s", r.out.c_str());
    EXPECT_NE(r.out.find("saved 250 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" failed 0"), std::string::npos) << r.out;
  }
  const int total = workstations * orders;
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main"), total);
  EXPECT_EQ(count("select count(distinct yw_code) from VN_qxqp_wtd_repair_main"), total);
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where yw_code <> jsd_id"), 0);
  // Each order's lines carry its own number: one item, part and fee line per order.
  for (const char* t : {"VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part", "VN_qxqp_wtd_repair_otherfree",
                        "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian"})
    EXPECT_EQ(count(std::string("select count(*) from (select yw_code from ") + t +
                    " group by yw_code having count(*) = 1) x"),
              total)
        << t;
  EXPECT_EQ(count("select count(*) from hykckxfmx c join VN_qxqp_wtd_repair_main h on h.jsd_id = c.cz_id"), total);
  // Every plate was registered once, each with a code of its own.
  EXPECT_EQ(count("select count(*) from BA_qxqp_repair_repaircustomer_info"), total);
  EXPECT_EQ(count("select count(distinct customer_id) from BA_qxqp_repair_repaircustomer_info"), total);
}

FORMS_DATABASE_TEST_SUITE(race_test);

}  // namespace
