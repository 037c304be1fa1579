// Workstations save 250 new orders each at the same time — four on the server, two on the database
// file — on the same day's numbers and for the same operator's customer codes: every order is
// stored under a number of its own, with its own lines, every registered customer has a code of
// its own, and no save fails: a number or a customer code taken meanwhile is renumbered inside it.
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

class race_test : public orderform_test::core_test {
 public:
  using core_test::count;
  std::string connection_string() { return db().connection_string(); }
};

struct run {
  FILE* pipe = nullptr;
  std::string out;
};

// Starts the workstations at once and checks every order and customer.
void race(race_test& t, int workstations, int orders) {
  const std::string helper = (forms::testing::binary_dir() / "tests" / "orderform_race").string();
  const char* plates[] = {"川A", "川B", "川C", "川D"};
  std::vector<run> runs(static_cast<std::size_t>(workstations));
  for (int w = 0; w < workstations; ++w) {
    const std::string cmd = "'" + helper + "' '" + t.connection_string() + "' 07 " + std::to_string(orders) + " " +
                            plates[w] + " 2>&1";
    runs[static_cast<std::size_t>(w)].pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(runs[static_cast<std::size_t>(w)].pipe, nullptr);
  }
  for (run& r : runs) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, r.pipe)) r.out += buf;
    EXPECT_EQ(pclose(r.pipe), 0) << r.out;
    std::printf("%s", r.out.c_str());
    EXPECT_NE(r.out.find("saved " + std::to_string(orders) + " "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" failed 0"), std::string::npos) << r.out;
  }
  const int total = workstations * orders;
  EXPECT_EQ(race_test::count("select count(*) from VN_qxqp_wtd_repair_main"), total);
  EXPECT_EQ(race_test::count("select count(distinct yw_code) from VN_qxqp_wtd_repair_main"), total);
  EXPECT_EQ(race_test::count("select count(*) from VN_qxqp_wtd_repair_main where yw_code <> jsd_id"), 0);
  // Each order's lines carry its own number: one item, part and fee line per order.
  for (const char* table : {"VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part", "VN_qxqp_wtd_repair_otherfree",
                            "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian"})
    EXPECT_EQ(race_test::count(std::string("select count(*) from (select yw_code from ") + table +
                               " group by yw_code having count(*) = 1) x"),
              total)
        << table;
  EXPECT_EQ(race_test::count("select count(*) from hykckxfmx c join VN_qxqp_wtd_repair_main h on h.jsd_id = c.cz_id"),
            total);
  // Every plate was registered once, each with a code of its own, and each order names its customer.
  EXPECT_EQ(race_test::count("select count(*) from BA_qxqp_repair_repaircustomer_info"), total);
  EXPECT_EQ(race_test::count("select count(distinct customer_id) from BA_qxqp_repair_repaircustomer_info"), total);
}

TEST_P(race_test, workstations_at_once_save_250_new_orders_each) { race(*this, is_postgresql() ? 4 : 2, 250); }

TEST_P(race_test, two_workstations_of_one_operator_register_200_walk_ins_each) { race(*this, 2, 200); }

FORMS_DATABASE_TEST_SUITE(race_test);

}  // namespace
