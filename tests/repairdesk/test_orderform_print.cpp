// The three print layouts on the demo order: the settlement sheet with its item, part and fee lines,
// totals and page numbers over two pages; the work order with its remarks; the car-out pass. Each is
// written to a PDF, read back as text, and its first page drawn to a PNG under <build>/screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/dbinit/dbinit_lib.h"
#include "forms/dw/datastore.h"
#include "forms/dwui/dw_print.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "tests/repairdesk/orderform_fixture.h"

namespace {

namespace fs = std::filesystem;
using forms::sqlca;
using forms::value;

std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

class print_test : public forms::testing::database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(db().connect(sqlca()), 0) << sqlca().sqlerrtext();
    std::string error;
    ASSERT_EQ(dbinit::build_database(sqlca(), {.demo = true, .min_cost = true}, &error), 0) << error;
    // The demo order gets enough lines for a second page.
    for (int i = 2; i <= 70; ++i)
      ASSERT_EQ(sqlca().execute("insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, wxgz, xlf, zk, ssje, wxnature) "
                                "values (:xh, 'W202501020001', :x, '美容', 30.00, 1, 30.00, :n)",
                                {{"xh", value(i)}, {"x", value("精致洗车 第" + std::to_string(i) + "次")},
                                 {"n", value(i % 7 == 0 ? "保险" : "")}}),
                0)
          << sqlca().sqlerrtext();
    ASSERT_EQ(sqlca().execute("insert into VN_qxqp_wtd_repair_otherfree (xh, yw_code, fymc, je, zk, ssje) values "
                              "(1, 'W202501020001', '拖车费', 100.00, 1, 100.00)"),
              0);
    ASSERT_EQ(sqlca().execute("insert into VN_qxqp_wtd_beizhu (yw_code, nr2) values ('W202501020001', '客户要求洗车后交车')"),
              0);
    ASSERT_EQ(sqlca().execute("update VN_qxqp_wtd_repair_main set cc_date = '2025-01-02' where jsd_id = 'W202501020001'"),
              0);
    ASSERT_EQ(sqlca().commit(), 0);
  }
  // Prints the layout for the order, returns the PDF's text; its first page goes to a PNG.
  std::string print(const std::string& layout, int* pages = nullptr) {
    forms::datastore ds;
    EXPECT_EQ(ds.set_dataobject(layout), 1) << layout;
    ds.settransobject(sqlca());
    EXPECT_GT(ds.retrieve({value("W202501020001")}), 0) << layout;
    const fs::path pdf = forms::testing::install_dir() / (layout + ".pdf");
    EXPECT_EQ(forms::print_datawindow_to_pdf(ds, pdf), 1) << layout;
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) return {};
    if (pages) {
      const std::string info = run("pdfinfo '" + pdf.string() + "' 2>/dev/null");
      const auto at = info.find("Pages:");
      *pages = at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
    }
    if (!is_postgresql()) {
      const fs::path shots = forms::testing::binary_dir() / "screenshots";
      fs::create_directories(shots);
      run("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + (shots / ("orderform_" + layout)).string() +
          "'");
      if (pages && *pages > 1)
        run("pdftoppm -png -r 60 -f 2 -l 2 -singlefile '" + pdf.string() + "' '" +
            (shots / ("orderform_" + layout + "_page2")).string() + "'");
    }
    return run("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
  }
};

TEST_P(print_test, the_settlement_sheet_lists_every_line_with_totals_and_page_numbers) {
  int pages = 0;
  const std::string text = print("dw_repair_check_jsd_print5", &pages);
  if (text.empty()) GTEST_SKIP() << "no pdftotext";
  EXPECT_EQ(pages, 2);
  for (const char* s : {"结算单", "W202501020001", "川A12345", "张三", "修理项目", "材料", "其它费用", "更换机油", "机油",
                        "拖车费", "精致洗车 第70次", "总金额", "应收金额", "第1页 共2页", "第2页 共2页", "客户签字"})
    EXPECT_NE(text.find(s), std::string::npos) << s;
  // The header of the second page still names the order.
  const auto second = text.find("第1页 共2页");
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(text.find("W202501020001", second), std::string::npos);
  // An alias prints the same sheet.
  EXPECT_NE(print("dw_repair_check_jsd_print7").find("第1页 共2页"), std::string::npos);
}

TEST_P(print_test, the_work_order_and_the_car_out_pass) {
  const std::string work = print("dw_repair_check_wtd_print1");
  if (work.empty()) GTEST_SKIP() << "no pdftotext";
  for (const char* s : {"委托单", "W202501020001", "维修项目", "估计配件", "备注", "客户要求洗车后交车", "预计交车"})
    EXPECT_NE(work.find(s), std::string::npos) << s;
  const std::string pass = print("dw_repair_check_jsd_fxt");
  for (const char* s : {"车辆放行条", "W202501020001", "川A12345", "2025-01-02", "门卫签字"})
    EXPECT_NE(pass.find(s), std::string::npos) << s;
}

FORMS_DATABASE_TEST_SUITE(print_test);

}  // namespace
