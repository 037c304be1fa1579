// The settlement form's printing on SQLite and PostgreSQL: what 打印 and ue_saveprint hand the
// print chooser (the thirteen layouts, the line count), the car-out pass with its stored car-out
// date (tested: a failure stores nothing and prints no pass), and the sheet and the pass printed
// to PDF through the chooser.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "baselib/win_report_choose_ckdj.h"
#include "forms/core/datetime.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/automation.h"
#include "tests/repairdesk/settlement_save_fixture.h"

namespace {

namespace fs = std::filesystem;
using baselib_test::exec;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using settlement_test::form;
using settlement_test::failure_text;


// Every test here starts a print action, catches win_report_choose_ckdj by its window name and
// compares what it was handed, then looks at the database or the printed PDFs for the lasting
// effect.
class SettlementPrint : public settlement_test::save_case {
 protected:
  // Runs `start` and returns what the chooser was handed, or nothing when it did not open.
  static std::optional<str_print> chooser_after(const std::function<void()>& start) {
    std::optional<str_print> handed;
    // The hook copies istr_print out before it closes the window, so the result does not depend on
    // the window's life. If the chooser never opens, the lambda never runs and the optional stays
    // empty.
    when_opened chooser("win_report_choose_ckdj", [&](forms::window& w) {
      handed = static_cast<win_report_choose_ckdj&>(w).istr_print;
      forms::close(&w);
    });
    start();
    forms::testing::pump();
    return handed;
  }
  static std::optional<forms::date> car_out_date(const std::string& n) {
    forms::query_result r;
    EXPECT_EQ(sqlca().query("select cc_date from VN_qxqp_wtd_repair_main where jsd_id = :n", {{"n", value(n)}}, r,
                            {forms::value_type::date}),
              0);
    // A missing order and a null cc_date both come back as nullopt, so this helper alone cannot
    // tell them apart.
    if (r.rows.empty() || r.rows[0][0].is_null()) return std::nullopt;
    return r.rows[0][0].get_date();
  }
};

TEST_P(SettlementPrint, TheSettlementSheetIsHandedToTheChooserWithItsThirteenLayouts) {
  // Position is what counts: layouts[i] must arrive in name and dw_object number i + 1, and
  // layouts[0] must also be the preselected name and dw_object. The letters do not follow the
  // slots: M stands before K.
  const std::vector<std::pair<std::string, std::string>> layouts{
      {"结算单A--单双栏", "dw_repair_check_jsd_print5"},
      {"结算单B--单栏", "dw_repair_check_jsd_print4_wl"},
      {"结算单C--双栏", "dw_repair_check_jsd_print"},
      {"结算单D--小号字体单栏", "dw_repair_check_jsd_print4"},
      {"结算单E--大号字体双栏", "dw_repair_check_jsd_print1"},
      {"未结算单F--小号字体双栏", "dw_repair_check_jsd_print_2"},
      {"结算单G--分页模版-材料名称", "dw_repair_check_jsd_print_custom01"},
      {"结算单H--分页模版-修理项目", "dw_repair_check_jsd_print_custom02"},
      {"结算单I--显示优惠价的标准格式", "dw_repair_check_jsd_print4_yhj"},
      {"结算单J--带材料编码的标准格式", "dw_car_check_jsd_print4_pjbm"},
      {"结算单M--双栏修理组", "dw_repair_check_jsd_print6"},
      {"维修报价单K--单栏", "dw_repair_check_jsd_print_bj"},
      {"结算单N--单双栏带小数点", "dw_repair_check_jsd_print7"},
  };
  struct c {
    const char* what;
    int items, parts, fees;
    // The expected count is 3 plus the lines of the three grids: 0 lines give 3, and 2 + 1 + 0
    // gives 6. The last case, 1 + 1 + 1, would give 5 if fee lines were left out.
    long rowcount;
  } cases[] = {{"an order without lines", 0, 0, 0, 3}, {"two items and a part", 2, 1, 0, 6}, {"one of each", 1, 1, 1, 6}};
  for (const char* event : {"ue_print", "ue_saveprint"}) {
    for (const auto& k : cases) {
      forms::testing::close_all_windows();
      form& f = open_form();
      fill_order(f, "川A99999");
      // Lines typed and not saved: nothing is saved, every row counts.
      for (u_dw* g : {f.dw_2, f.dw_3, f.dw_4}) g->reset();
      for (int i = 0; i < k.items; ++i) f.dw_2->insert_row(0);
      for (int i = 0; i < k.parts; ++i) f.dw_3->insert_row(0);
      for (int i = 0; i < k.fees; ++i) f.dw_4->insert_row(0);
      message_script boxes;
      const auto p = chooser_after([&] { f.trigger_event(event); });
      const std::string what = std::string(event) + ": " + k.what;
      // This has to be an ASSERT, because p is dereferenced below and an empty optional must end
      // the test first.
      ASSERT_TRUE(p) << what;
      EXPECT_TRUE(boxes.shown().empty()) << what;
      EXPECT_EQ(gi_rowcount, k.rowcount) << what;
      EXPECT_EQ(p->retrieve1, number(f)) << what;
      EXPECT_EQ(p->retrieve5, "jsd") << what;
      EXPECT_EQ(p->name, layouts[0].first) << what;
      EXPECT_EQ(p->dw_object, layouts[0].second) << what;
      // The slots are separate fields, so these two arrays make them indexable. The loop runs to
      // layouts.size(): a fourteenth layout needs a fourteenth entry in both arrays, or the loop
      // reads past their end.
      const std::string* names[] = {&p->name1, &p->name2, &p->name3, &p->name4,  &p->name5,  &p->name6, &p->name7,
                                    &p->name8, &p->name9, &p->name10, &p->name11, &p->name12, &p->name13};
      const std::string* objects[] = {&p->dw_object1, &p->dw_object2,  &p->dw_object3,  &p->dw_object4, &p->dw_object5,
                                      &p->dw_object6, &p->dw_object7,  &p->dw_object8,  &p->dw_object9, &p->dw_object10,
                                      &p->dw_object11, &p->dw_object12, &p->dw_object13};
      for (std::size_t i = 0; i < layouts.size(); ++i) {
        EXPECT_EQ(*names[i], layouts[i].first) << what << " " << i + 1;
        EXPECT_EQ(*objects[i], layouts[i].second) << what << " " << i + 1;
      }
      // Element 0 counts the header rows under this number; printing an unsaved order must not
      // save it on the way.
      EXPECT_EQ(stored(number(f))[0], 0) << what;
    }
  }
  // Without an order on the form nothing opens, and the line count stays.
  forms::testing::close_all_windows();
  form& f = open_form();
  f.dw_1->reset();
  // 41 is a marker that no case above produces, so finding it again shows that neither event wrote
  // the count.
  gi_rowcount = 41;
  for (const char* event : {"ue_print", "ue_saveprint"}) EXPECT_FALSE(chooser_after([&] { f.trigger_event(event); }));
  EXPECT_EQ(gi_rowcount, 41);
}

TEST_P(SettlementPrint, TheCarOutPassStoresTheDayAndPrintsThePass) {
  const std::string n = saved_order(*w);
  // Another marker: unlike the sheet, the pass must leave the line count alone.
  gi_rowcount = 77;
  message_script boxes;
  auto p = chooser_after([&] { w->cb_7_clicked(); });
  ASSERT_TRUE(p);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(car_out_date(n), forms::date(2025, 1, 2));
  EXPECT_EQ(p->retrieve1, n);
  EXPECT_EQ(p->retrieve5, "fxt");
  EXPECT_EQ(p->name, "车辆放行条");
  EXPECT_EQ(p->dw_object, "dw_repair_check_jsd_fxt");
  // The pass has a single layout, carried in name and dw_object; the first and last numbered slots
  // are sampled to show that the list stays blank.
  for (const std::string* s : {&p->name1, &p->name13, &p->dw_object1, &p->dw_object13}) EXPECT_TRUE(s->empty());
  EXPECT_EQ(gi_rowcount, 77);
  // The header is not read again.
  EXPECT_TRUE(w->dw_1->get_item(1, "cc_date").is_null());
  // The date must already be committed when the chooser has closed, with no transaction left open
  // behind it.
  EXPECT_FALSE(sqlca().in_unit_of_work());
  // The pass printed again on a later day: the later date.
  set_day(forms::date(2025, 1, 5));
  ASSERT_TRUE(chooser_after([&] { w->cb_7_clicked(); }));
  EXPECT_EQ(car_out_date(n), forms::date(2025, 1, 5));
  // A failure at the UPDATE or at its COMMIT stores nothing, says why and prints no pass.
  for (int step = 0; step < 2; ++step) {
    message_script failed;
    // Arm the failure directly before the click: it hits the next statement, so a query placed in
    // between would use it up. Step 0 stops the UPDATE itself, step 1 lets it through and stops
    // the COMMIT.
    if (step == 0) sqlca().fail_next_statement(failure_text);
    else sqlca().fail_next_commit(failure_text);
    EXPECT_FALSE(chooser_after([&] { w->cb_7_clicked(); })) << step;
    EXPECT_EQ(failed.summary(), std::vector<std::string>{std::string("错误|") + failure_text}) << step;
    EXPECT_EQ(failed.shown().at(0).box_icon, forms::icon::stop) << step;
    EXPECT_EQ(car_out_date(n), forms::date(2025, 1, 5)) << step;
    // A failed attempt must also end its unit of work, since the next round and the order below
    // use the same connection.
    EXPECT_FALSE(sqlca().in_unit_of_work()) << step;
  }
  // An order never saved: no row to stamp, the pass is printed all the same.
  form& f = open_form();
  fill_order(f, "川A99999");
  // The UPDATE matches no row here, which must not count as a failure, and no header may be
  // inserted in its place.
  p = chooser_after([&] { f.cb_7_clicked(); });
  ASSERT_TRUE(p);
  EXPECT_EQ(p->retrieve1, number(f));
  EXPECT_EQ(stored(number(f))[0], 0);
  // Without an order: nothing.
  f.dw_1->reset();
  EXPECT_FALSE(chooser_after([&] { f.cb_7_clicked(); }));
}

TEST_P(SettlementPrint, TheSheetAndThePassGoToPaper) {
  const std::string n = saved_order(*w);
  const fs::path out = forms::testing::install_dir() / "printed";
  fs::create_directories(out);
  // This setting outlives the print calls, so it is cleared again once both documents are out.
  forms::automation::set_print_to_folder(out);
  // The chooser prints the layout chosen first.
  auto print_through = [&](const std::function<void()>& start) {
    when_opened chooser("win_report_choose_ckdj", [](forms::window& w) {
      auto& c = static_cast<win_report_choose_ckdj&>(w);
      // EXPECT rather than ASSERT, because a fatal check would leave the lambda before the chooser
      // is closed.
      EXPECT_EQ(c.of_print(false), 1);
      forms::close(&w);
    });
    start();
    forms::testing::pump();
  };
  print_through([&] { w->trigger_event("ue_print"); });
  print_through([&] { w->cb_7_clicked(); });
  forms::automation::set_print_to_folder(std::nullopt);
  std::vector<fs::path> pdfs;
  for (const auto& e : fs::directory_iterator(out))
    if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
  // The folder must hold no earlier PDFs, as a leftover would spoil the count. The check comes
  // before the skip, so printing is still tested where pdftotext is missing.
  ASSERT_EQ(pdfs.size(), 2u);
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext";
  std::string sheet, pass;
  for (const fs::path& pdf : pdfs) {
    // Directory order is unspecified, so the text decides which document is which: the one
    // containing 放行 is the pass, the other the sheet.
    const std::string t = settlement_test::command_output("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    (t.find("放行") != std::string::npos ? pass : sheet) = t;
    // The pictures are for looking at only: they are made on one database, and the result of
    // pdftoppm is not checked.
    if (!is_postgresql()) {
      const fs::path shots = forms::testing::binary_dir() / "screenshots" / "settlement";
      fs::create_directories(shots);
      settlement_test::command_output("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" +
          (shots / ("printed_" + pdf.stem().string())).string() + "'");
    }
  }
  // The strings come from different parts of the order, among them the plate, an item line and a
  // fee line, so a section missing from the print shows up.
  for (const char* s : {"川A12345", "精致洗车", "拖车费", "王五"}) EXPECT_NE(sheet.find(s), std::string::npos) << s << "\n" << sheet;
  EXPECT_NE(sheet.find(n), std::string::npos);
  EXPECT_NE(pass.find("川A12345"), std::string::npos) << pass;
  EXPECT_NE(pass.find("2025-01-02"), std::string::npos) << pass;
}

// TEST_P bodies run only once their suite is instantiated, so a new suite needs its own line like
// this.
FORMS_DATABASE_TEST_SUITE(SettlementPrint);

}  // namespace
