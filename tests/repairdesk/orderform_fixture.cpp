#include "tests/repairdesk/orderform_fixture.h"

#include "appcore/globals/globals.h"
#include "db/dbinit/dbinit_lib.h"
#include "forms/core/datetime.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"

namespace orderform_test {

using orderform::form_kind;

std::array<std::string, 10> dataobjects(form_kind f) {
  switch (f) {
    case form_kind::settlement:
      return {"", "dw_car_recevice_repair_main_vip_jsd", "dw_car_recevice_repair_project_kx2",
              "dw_car_recevice_repair_part_jsd_kx", "vn_qxqp_car_repair_other_money_kx", "dw_car_recevice_repair_part",
              "dw_car_recevice_repair_beizhu_big_kx", "dw_car_recevice_repair_baoxian", "d_hy_hykckxfmx", ""};
    case form_kind::quick:
      return {"", "dw_car_recevice_repair_main", "dw_car_recevice_repair_project_kx2", "dw_car_recevice_repair_part_jsd",
              "vn_qxqp_car_repair_other_money", "dw_car_recevice_repair_part", "dw_car_recevice_repair_beizhu",
              "dw_car_recevice_repair_baoxian", "d_hy_hykckxfmx", ""};
    case form_kind::reception:
      return {"", "dw_car_recevice_repair_main", "dw_car_recevice_repair_project", "dw_car_recevice_repair_part",
              "vn_qxqp_car_repair_other_money", "dw_car_recevice_repair_part", "dw_car_recevice_repair_beizhu",
              "dw_car_recevice_repair_baoxian", "d_hy_hykckxfmx", "dw_bjd_repair_update"};
    case form_kind::checkout:
      return {"", "dw_car_recevice_repair_main_jsd", "dw_car_recevice_repair_project", "dw_car_recevice_repair_part_jsd",
              "vn_qxqp_car_repair_other_money", "dw_car_recevice_repair_part_jsd", "dw_car_recevice_repair_beizhu",
              "dw_car_recevice_repair_baoxian", "", ""};
  }
  return {};
}

std::unique_ptr<form_stores> make_stores(form_kind f) {
  auto s = std::make_unique<form_stores>();
  const auto names = dataobjects(f);
  for (int n = 1; n <= 9; ++n) {
    if (names[static_cast<std::size_t>(n)].empty()) continue;
    auto ds = std::make_unique<forms::datastore>();
    EXPECT_EQ(ds->set_dataobject(names[static_cast<std::size_t>(n)]), 1) << names[static_cast<std::size_t>(n)];
    ds->settransobject(forms::sqlca());
    s->grids[n] = orderform::grid(*ds);
    s->ds[static_cast<std::size_t>(n)] = std::move(ds);
  }
  return s;
}

void core_test::SetUp() {
  database_test::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_EQ(db().connect(forms::sqlca()), 0) << forms::sqlca().sqlerrtext();
  std::string error;
  ASSERT_EQ(dbinit::build_database(forms::sqlca(), {.demo = false, .min_cost = true}, &error), 0) << error;
  gs_operid = "07";
  gs_employee_no = "07";
  gs_opername = "赵七";
  forms::set_clock([] { return forms::datetime(forms::date(2025, 1, 2), forms::time(10, 30, 0, 123400)); });
}

void core_test::TearDown() {
  forms::reset_clock();
  database_test::TearDown();
}

void core_test::exec(const std::string& sql) {
  ASSERT_EQ(forms::sqlca().execute(sql), 0) << sql << "\n" << forms::sqlca().sqlerrtext();
  ASSERT_EQ(forms::sqlca().commit(), 0) << forms::sqlca().sqlerrtext();
}

long long core_test::count(const std::string& sql) {
  long long n = -1;
  EXPECT_EQ(forms::sqlca().select_into(sql, {forms::into(n)}), 0) << sql << "\n" << forms::sqlca().sqlerrtext();
  return n;
}

std::optional<std::string> core_test::text(const std::string& sql) {
  std::optional<std::string> s;
  const int rc = forms::sqlca().select_into(sql, {forms::into(s)});
  EXPECT_TRUE(rc == 0 || rc == 100) << sql << "\n" << forms::sqlca().sqlerrtext();
  return s;
}

}  // namespace orderform_test
