// Parts issued by the requisition count in the order's totals: after 添加领料 the form recomputes,
// the approval books the receivable of every line and the printed sheet lists the part under the
// parts total — on the stored order, the ledger and the paper alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "baselib/w_wtd_repair_wxll_main_kx.h"
#include "baselib/win_report_choose_ckdj.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/automation.h"
#include "tests/repairdesk/settlement_save_fixture.h"

namespace {

namespace fs = std::filesystem;
using baselib_test::count;
using baselib_test::exec;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using settlement_test::approved_box;

class RequisitionTotals : public settlement_test::save_case {};

TEST_P(RequisitionTotals, APartIssuedAfterTheSaveReachesTheReceivableTheStoredTotalsAndTheSheet) {
  exec("insert into VN_qxqp_qipei_KC_kucun_main (pjbm, pjmc, ck, dw, xsj, kcsl, kcxx) values "
       "('P9360', '变速箱油', '主仓库', '桶', 360.00, 10, 1)");
  // Saved first: an item of 30.00 and a fee of 100.00.
  const std::string n = saved_order(*w);
  ASSERT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where zje = 130 and yw_code = '" + n + "'"), 1);
  // 领用配件 → 添加领料: one part of 360.00 issued ("M").
  when_opened issue("w_wtd_repair_wxll_main_kx", [](forms::window& win) {
    auto& r = static_cast<w_wtd_repair_wxll_main_kx&>(win);
    const long row = r.dw_1->engine().find_value("pjbm", value("P9360"), 1, r.dw_1->row_count());
    ASSERT_GT(row, 0);
    r.of_check(row, true);
    r.of_ok();
  });
  w->cb_8->trigger_event("clicked");
  ASSERT_EQ(issue.runs(), 1);
  ASSERT_EQ(w->dw_3->row_count(), 1);
  EXPECT_EQ(w->dw_1->get_item_decimal(1, "zje"), forms::decimal(490));
  // The close question still counts only the user's edits.
  EXPECT_FALSE(w->of_has_changes());
  // 审核: the recomputed totals are stored first, the receivable is the order's.
  {
    message_script boxes({1, 2});
    w->trigger_event("ue_sh");
    ASSERT_FALSE(boxes.summary().empty());
    EXPECT_EQ(boxes.summary().front(), approved_box);
  }
  const std::string where = " where yw_code = '" + n + "'";
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main" + where + " and zje = 490 and clfzj = 360 and ysje = 490"), 1);
  EXPECT_EQ(count("select count(*) from VN_qxqp_repair_jiesuan_main" + where + " and ysje = 490 and bcfse = 490"), 1);
  // 打印: the sheet lists the part and the sums of every line.
  const fs::path out = forms::testing::install_dir() / "printed_requisition";
  fs::create_directories(out);
  forms::automation::set_print_to_folder(out);
  when_opened chooser("win_report_choose_ckdj", [](forms::window& win) {
    EXPECT_EQ(static_cast<win_report_choose_ckdj&>(win).of_print(false), 1);
    forms::close(&win);
  });
  w->trigger_event("ue_print");
  forms::testing::pump();
  forms::automation::set_print_to_folder(std::nullopt);
  std::vector<fs::path> pdfs;
  for (const auto& e : fs::directory_iterator(out))
    if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
  ASSERT_EQ(pdfs.size(), 1u);
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext";
  const std::string sheet = settlement_test::command_output("pdftotext -layout '" + pdfs[0].string() + "' - 2>/dev/null");
  for (const char* s : {"变速箱油", "360.00", "490.00"}) EXPECT_NE(sheet.find(s), std::string::npos) << s << "\n" << sheet;
}

FORMS_DATABASE_TEST_SUITE(RequisitionTotals);

}  // namespace
