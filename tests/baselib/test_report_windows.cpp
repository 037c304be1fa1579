// The print chooser and preview, the claim windows and the history and remark lists, on SQLite and
// PostgreSQL: what each lists, and the chosen layout printed to PDF for the order's number.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "appcore/globals/structures.h"
#include "baselib/w_history_windows.h"
#include "baselib/w_repair_check_jsd_claims.h"
#include "baselib/win_report_choose_ckdj.h"
#include "forms/dw/definition.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/automation.h"
#include "tests/baselib/baselib_fixture.h"

namespace {

namespace fs = std::filesystem;
using baselib_test::exec;
using baselib_test::open_and_drive;
using forms::testing::click;
using forms::testing::message_script;

// Two small layouts of an order header, retrieved with its jsd_id.
const char* sheet_a = R"js({
  "name": "d_t_sheet_a", "style": "freeform",
  "select": "SELECT jsd_id, cp, cz FROM VN_qxqp_wtd_repair_main WHERE jsd_id = :id",
  "arguments": [{"name": "id", "type": "string"}],
  "columns": [
    {"name": "jsd_id", "type": "char(20)", "x": 100, "y": 100, "width": 800, "height": 80},
    {"name": "cp", "type": "char(20)", "x": 100, "y": 200, "width": 800, "height": 80},
    {"name": "cz", "type": "char(40)", "x": 100, "y": 300, "width": 800, "height": 80}
  ],
  "objects": [{"type": "text", "name": "t_title", "text": "结算单样张A", "band": "header", "x": 100, "y": 10, "width": 1200, "height": 80}],
  "bands": {"header": 100, "detail": 400}
})js";
// Title and columns differ from the first layout, so the text of a PDF tells which of the two was
// printed.
const char* sheet_b = R"js({
  "name": "d_t_sheet_b", "style": "freeform",
  "select": "SELECT jsd_id, cx FROM VN_qxqp_wtd_repair_main WHERE jsd_id = :id",
  "arguments": [{"name": "id", "type": "string"}],
  "columns": [
    {"name": "jsd_id", "type": "char(20)", "x": 100, "y": 100, "width": 800, "height": 80},
    {"name": "cx", "type": "char(40)", "x": 100, "y": 200, "width": 800, "height": 80}
  ],
  "objects": [{"type": "text", "name": "t_title", "text": "放行条样张B", "band": "header", "x": 100, "y": 10, "width": 1200, "height": 80}],
  "bands": {"header": 100, "detail": 400}
})js";

// Runs the external pdftotext, where "-" sends the text to standard output, and waits up to 30
// seconds. If the program cannot be started the result is empty, so the searches for expected text
// fail rather than pass.
std::string pdf_text(const fs::path& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
  p.waitForFinished(30000);
  return p.readAllStandardOutput().toStdString();
}

// Makes the two small layouts known for the length of each test, so the chooser can print them
// without depending on the real report layouts.
class ReportWindows : public baselib_test::db_case {
 protected:
  void SetUp() override {
    db_case::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // checked here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    std::string err;
    for (const char* o : {sheet_a, sheet_b}) ASSERT_TRUE(forms::register_dw_definition(o, &err)) << err;
  }
  void TearDown() override {
    // The registry is not part of the fixture object, so it is emptied here and the next SetUp can
    // register the same two names again.
    forms::clear_dw_registry();
    db_case::TearDown();
  }
  // Each name goes with the dw_object of the same number. The unnumbered pair and pair 1 are the
  // same layout, pairs 3 and 4 stay empty, and pair 5 names a layout that is never registered.
  static str_print request() {
    str_print p;
    p.retrieve1 = "W202501020001";
    p.retrieve5 = "jsd";
    p.name = "结算单A--单双栏";
    p.dw_object = "d_t_sheet_a";
    p.name1 = "结算单A--单双栏";
    p.dw_object1 = "d_t_sheet_a";
    p.name2 = "车辆放行条";
    p.dw_object2 = "d_t_sheet_b";
    p.name5 = "结算单E--大号字体双栏";  // gaps are skipped
    p.dw_object5 = "d_t_sheet_missing";
    return p;
  }
  static std::vector<std::string> names(win_report_choose_ckdj& w) {
    std::vector<std::string> out;
    for (long r = 1; r <= w.dw_1->row_count(); ++r) out.push_back(w.dw_1->get_item_string(r, "name").value_or(""));
    return out;
  }
};

TEST_P(ReportWindows, ChooserListsTheLayoutsAndPrintsTheChosenOneForTheOrder) {
  const fs::path out = forms::testing::install_dir() / "pdf";
  // Sends print output to PDF files in this folder, so it has to be set before anything is
  // printed; the test then reads the files back.
  forms::automation::set_print_to_folder(out);
  // A global that the window shows in st_rows; the 5 is looked for in that label below.
  gi_rowcount = 5;
  message_script boxes;
  ASSERT_TRUE(open_and_drive("win_report_choose_ckdj", forms::value::structure_of(request()), [&](forms::window& win) {
    auto& w = static_cast<win_report_choose_ckdj&>(win);
    // The repeated first layout is listed twice, not merged, and the empty pairs take no row. So
    // pair 2 is row 3 and pair 5 is row 4, the row numbers used below.
    EXPECT_EQ(names(w), (std::vector<std::string>{"结算单A--单双栏", "结算单A--单双栏", "车辆放行条", "结算单E--大号字体双栏"}));
    // Before any row is set the first one counts as chosen, and of_chosen gives its layout name,
    // not the title shown.
    EXPECT_EQ(w.of_chosen(), "d_t_sheet_a");
    EXPECT_NE(w.st_rows->text().find("5"), std::string::npos);
    click(*w.cb_print);
    w.dw_1->set_row(3);
    // Preview of row 3, the second layout. It is expected to leave a PDF in the folder just as
    // printing does.
    click(*w.cb_preview);
    w.dw_1->set_row(4);  // a layout that does not exist
    // The failure comes back as -1 with one message box, and the window stays usable so that it
    // can be closed normally.
    EXPECT_EQ(w.of_print(false), -1);
    click(*w.cb_close);
  }));
  // Exactly one box, for the missing layout: the print and the preview before it must raise none.
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"错误|打印失败！\n没有打印格式“d_t_sheet_missing”。"});
  ASSERT_TRUE(fs::exists(out / "d_t_sheet_a_1.pdf"));
  const std::string a = pdf_text(out / "d_t_sheet_a_1.pdf");
  EXPECT_NE(a.find("结算单样张A"), std::string::npos) << a;
  EXPECT_NE(a.find("W202501020001"), std::string::npos) << a;
  // The title alone would also appear on an empty sheet. The number and the plate show that the
  // layout was retrieved for the order in retrieve1.
  EXPECT_NE(a.find("川A12345"), std::string::npos) << a;
  ASSERT_TRUE(fs::exists(out / "d_t_sheet_b_1.pdf"));
  EXPECT_NE(pdf_text(out / "d_t_sheet_b_1.pdf").find("大众朗逸"), std::string::npos);
}

// At the counter: 打印 with no printer set as the system's default names that cause after the
// failure, and logs no job.
TEST_P(ReportWindows, ChooserSaysWhyNothingWasPrinted) {
  // Takes the PDF folder away again, so that 打印 really looks for a printer.
  forms::automation::set_print_to_folder(std::nullopt);
  // A print system that answers nothing: no printer, as on a machine without one.
  cupsSetServer((forms::testing::install_dir() / "no_cups.sock").string().c_str());
  forms::testing::log_capture log;
  message_script boxes;
  ASSERT_TRUE(open_and_drive("win_report_choose_ckdj", forms::value::structure_of(request()), [&](forms::window& win) {
    auto& w = static_cast<win_report_choose_ckdj&>(win);
    click(*w.cb_print);
    click(*w.cb_close);
  }));
  // Null puts the CUPS library back on its default server, so later tests do not keep the dead
  // socket.
  cupsSetServer(nullptr);
  EXPECT_EQ(boxes.summary(),
            std::vector<std::string>{
                "错误|打印失败！\n系统没有默认打印机：请在系统的打印机设置中把一台打印机设为默认打印机后再打印。"});
  // The first field of a captured log line names its kind; none may be a print entry when nothing
  // was printed.
  for (const auto& line : log.lines()) EXPECT_NE(line.front(), "print");
}

TEST_P(ReportWindows, ChooserWithoutLayoutsSaysSo) {
  message_script boxes;
  ASSERT_TRUE(open_and_drive("win_report_choose_ckdj", forms::value::structure_of(str_print{}), [&](forms::window& win) {
    auto& w = static_cast<win_report_choose_ckdj&>(win);
    EXPECT_EQ(w.dw_1->row_count(), 0);
    // An empty request leaves no row to choose, so printing returns -1 and asks for a layout
    // instead of failing on a missing one.
    EXPECT_EQ(w.of_print(true), -1);
  }));
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|请选择打印格式！"});
}

TEST_P(ReportWindows, PreviewPopupOfAGrid) {
  const fs::path out = forms::testing::install_dir() / "pdf";
  forms::automation::set_print_to_folder(out);
  // Without a grid the function returns -1, and no window needs to be open for that.
  EXPECT_EQ(gf_dw_printpreview_popup(nullptr), -1);
  ASSERT_TRUE(open_and_drive("w_wtdmx_yyfx", forms::value("川A12345"), [&](forms::window& win) {
    auto& w = static_cast<w_wtdmx_yyfx&>(win);
    EXPECT_EQ(gf_dw_printpreview_popup(w.dw_1), 1);
  }));
  // The file is named after the grid's own layout, d_car_history, with _1 added, as for the
  // chooser's sheets.
  ASSERT_TRUE(fs::exists(out / "d_car_history_1.pdf"));
  EXPECT_NE(pdf_text(out / "d_car_history_1.pdf").find("W202501020001"), std::string::npos);
}

TEST_P(ReportWindows, HistoryAndRemarkListsShowWhatTheyAreOpenedFor) {
  // The same remark is entered for two orders on purpose. The common remarks list must show it
  // once, while the list for W202501020001 shows that order's remarks alone.
  exec("insert into VN_qxqp_wtd_beizhu (yw_code, nr2) values ('W202501020001', '客户自带机油'), "
       "('W202501020001', '下次保养 5000 公里'), ('W202501010001', '客户自带机油')");
  exec("update VN_qxqp_wtd_repair_xiangmu set xlg = '王师傅' where yw_code = 'W202501020001'");
  // An empty parm does not mean the same everywhere: w_wtdmx_yyfx then lists nothing, while the
  // claim windows list several orders. Given a number, w_repair_check_jsd_bx shows W202501020001,
  // which its list for an empty parm leaves out.
  struct list_case {
    const char* cls;
    const char* parm;
    const char* title;
    const char* column;
    std::vector<std::string> rows;
  } cases[] = {
      {"w_wtdmx_yyfx", "川A12345", "车辆维修档案", "yw_code", {"W202501020001"}},
      {"w_wtdmx_yyfx", "川A54321", "车辆维修档案", "yw_code", {"W202501010001"}},
      {"w_wtdmx_yyfx", "", "车辆维修档案", "yw_code", {}},
      {"w_repair_check_fwls", "川A12345", "维修历史", "xlxm", {"更换机油"}},
      {"w_repair_check_fwls", "川A12345", "维修历史", "xlg", {"王师傅"}},
      {"w_wtdmx_gzfx", "W202501020001", "维修备注", "nr2", {"客户要求保留旧机油滤芯", "客户自带机油", "下次保养 5000 公里"}},
      {"w_wtd_bz", "wtd", "常用备注", "nr2",
       {"下次保养 5000 公里", "客户自带机油", "客户自带脚垫，洗后放回后备箱", "客户要求保留旧机油滤芯", "客户要求用原厂机油",
        "左前门有划痕，接车时已告知车主"}},
      {"w_repair_check_jsd_bx", "W202501020001", "保险理赔结算", "yw_code", {"W202501020001"}},
      {"w_repair_check_jsd_bx", "", "保险理赔结算", "yw_code", {"W202501010001", "W202501030001"}},
      {"w_repair_check_jsd_sp", "", "三包索赔结算", "yw_code", {"W202501030001"}},
      {"w_repair_check_jsd_fb", "", "保险与索赔结算", "yw_code", {"W202501010001", "W202501030001"}},
  };
  // Has to run before the loop opens the claim windows, since they read the database when they are
  // opened.
  exec("update VN_qxqp_wtd_repair_baoxian set bx_lp = 80.00 where yw_code = 'W202501010001'");
  for (const list_case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + c.parm);
    ASSERT_TRUE(open_and_drive(c.cls, forms::value(c.parm), [&](forms::window& win) {
      // Every class named in the table must derive from w_query_list, because static_cast does not
      // check it.
      auto& w = static_cast<w_query_list&>(win);
      EXPECT_EQ(w.title(), c.title);
      std::vector<std::string> got;
      for (long r = 1; r <= w.dw_1->row_count(); ++r) got.push_back(w.dw_1->get_item_string(r, c.column).value_or(""));
      EXPECT_EQ(got, c.rows);
      click(*w.cb_close);
      // The click closes the window at once, yet the object is still there to be asked, so the
      // reference stays usable up to the end of the lambda.
      EXPECT_FALSE(w.is_open());
    }));
  }
}

// Registers the tests for each database, so the expected rows and their order must come out the
// same on both.
FORMS_DATABASE_TEST_SUITE(ReportWindows);

}  // namespace
