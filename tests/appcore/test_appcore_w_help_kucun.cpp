// The parts-stock look-up on the demo database with a few stock rows of its own: the caller's
// warehouse and all warehouses, the read-only grid in its row colours, printing through the report
// window to a PDF, and resizing.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "appcore/app/w_help_kucun.h"
#include "appcore/globals/structures.h"
#include "baselib/win_report_bz.h"
#include "forms/sql/transaction.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/automation.h"
#include "forms/ui/window.h"
#include "tests/appcore/test_appcore_fixture.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::click;
using forms::testing::message_script;
using forms::testing::pump;
using forms::testing::when_opened;

// Each test starts on its own freshly built stock.db in the installation directory, connected
// through the shared sqlca, and drives the look-up through open_kucun.
class HelpKucun : public ::testing::Test {
 protected:
  // The file is built before the connect, and the extra row needs the connection, so the order
  // matters. A failed connect ends SetUp here and the test body does not run.
  void SetUp() override {
    dir = forms::testing::install_dir();
    appcore_test::build_database_file(dir / "stock.db", true);
    forms::transaction& t = forms::sqlca();
    t.dbms = "odbc";
    t.dbparm = "connectstring='Driver=" + forms::testing::sqlite_driver() + ";Database=" + (dir / "stock.db").string() + "'";
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext();
    // Besides the demo rows (P0001, P0002 of supplier G01 and P0003 of G02, all in 主仓库), a part
    // of G01 in another warehouse.
    insert_stock("P0004", "火花塞", "副仓库", "G01", 8);
  }
  // Windows are closed while the connection still exists. The print folder is a setting outside
  // the fixture, so it is cleared here or it would carry over into later tests.
  void TearDown() override {
    forms::testing::close_all_windows();
    forms::automation::set_print_to_folder(std::nullopt);
    forms::sqlca().disconnect();
  }
  // Adds one committed stock row. The supplier name is fixed and does not follow `gys`. A failed
  // ASSERT leaves only this helper, and the calling test runs on with the failure recorded.
  static void insert_stock(const std::string& code, const std::string& name, const std::string& ck,
                           const std::string& gys, int qty) {
    forms::transaction& t = forms::sqlca();
    ASSERT_EQ(t.execute("insert into VN_qxqp_qipei_KC_kucun_main (pjbm, pjmc, ck, gys_code, gys_name, kcsl) "
                        "values (:c, :n, :ck, :g, '演示供应商', :q)",
                        {{"c", code}, {"n", name}, {"ck", ck}, {"g", gys}, {"q", qty}}),
              0)
        << t.sqlerrtext();
    ASSERT_EQ(t.commit(), 0);
  }
  // Opens the look-up for supplier G01's parts in 主仓库 and runs `drive` on it once it is open.
  void open_kucun(std::function<void(w_help_kucun&)> drive) {
    // The request names supplier and warehouse, while "%", the SQL LIKE wildcard, leaves the part
    // open, so both G01 parts of 主仓库 come back.
    str_kccx s;
    s.gys_code = "G01";
    s.ck_code = "主仓库";
    s.sp_code = "%";
    // The expectations sit inside `drive`, so a look-up that never opened would pass unnoticed
    // without this flag.
    bool ran = false;
    // The handler has to be in place before the open below, and it must have run by the time that
    // call returns, because `ran` is checked straight after it.
    when_opened w("w_help_kucun", [&](forms::window& win) {
      pump();  // its ue_open
      ran = true;
      drive(static_cast<w_help_kucun&>(win));
      // A test may have closed the look-up itself through its exit button, so only a window that
      // is still open is closed.
      if (win.is_open()) forms::close(&win);
    });
    forms::open_with_parm("w_help_kucun", forms::value::structure_of(s));
    EXPECT_TRUE(ran);
  }
  // Collects the part codes of the rows, which count from 1. As a set, the result ignores row
  // order and repeated codes, and a null code shows up as "".
  static std::set<std::string> parts(w_help_kucun& w) {
    std::set<std::string> out;
    for (long r = 1; r <= w.dw_1->row_count(); ++r) out.insert(w.dw_1->get_item_string(r, "c_ck_sp_code").value_or(""));
    return out;
  }
  fs::path dir;
};

// P0003 stays out of each result because it belongs to G02. P0004 is a G01 part in 副仓库, so it
// appears only while rb_2 is checked.
TEST_F(HelpKucun, CallersWarehouseThenAllWarehousesAndBack) {
  open_kucun([&](w_help_kucun& w) {
    EXPECT_EQ(w.title(), "库存");
    EXPECT_TRUE(w.rb_1->checked());
    EXPECT_FALSE(w.rb_2->checked());
    EXPECT_EQ(parts(w), (std::set<std::string>{"P0001", "P0002"}));

    click(*w.rb_2);
    EXPECT_TRUE(w.rb_2->checked());
    EXPECT_FALSE(w.rb_1->checked());
    EXPECT_EQ(parts(w), (std::set<std::string>{"P0001", "P0002", "P0004"}));

    // Clicking the checked button fetches again.
    insert_stock("P0005", "刹车片", "外仓", "G01", 2);
    click(*w.rb_2);
    EXPECT_EQ(parts(w), (std::set<std::string>{"P0001", "P0002", "P0004", "P0005"}));

    click(*w.rb_1);
    EXPECT_TRUE(w.rb_1->checked());
    EXPECT_EQ(parts(w), (std::set<std::string>{"P0001", "P0002"}));
    EXPECT_EQ(w.dw_1->get_item_string(1, "fb_gys_gys_name"), "演示供应商");

    // The exit button closes the window, so the is_open check in open_kucun finds nothing left to
    // close.
    click(*w.cb_1);
    EXPECT_FALSE(w.is_open());
  });
}

TEST_F(HelpKucun, GridIsReadOnlyInWhiteAndYellowRows) {
  open_kucun([&](w_help_kucun& w) {
    for (const char* col : {"c_ck_ck_code", "fb_ck_ck_name", "c_ck_gys_code", "fb_gys_gys_name", "c_ck_sp_code",
                            "fb_sp_sp_name", "c_ck_sp_num"}) {
      SCOPED_TRACE(col);
      EXPECT_EQ(w.dw_1->describe(std::string(col) + ".protect"), "1");
      // The colour is evaluated for a given row: row 1 gives white and row 2 the yellow tint, in
      // each column alike.
      EXPECT_EQ(w.dw_1->engine().property_value(col, "background.color", 1).as_long(), forms::rgb(255, 255, 255));
      EXPECT_EQ(w.dw_1->engine().property_value(col, "background.color", 2).as_long(), forms::rgb(255, 243, 228));
    }
    // No cell takes an edit.
    w.dw_1->set_row(1);
    // The edit is tried the way a user would make it: cell chosen, 99 entered, then accepted. The
    // quantity must still be the 20 it had before.
    w.dw_1->set_column("c_ck_sp_num");
    w.dw_1->set_text("99");
    w.dw_1->accept_text();
    EXPECT_EQ(w.dw_1->get_item_decimal(1, "c_ck_sp_num"), forms::decimal(20));
  });
}

// The final "-" makes pdftotext write to standard output, and -layout keeps the columns as they
// stand on the page. If the tool cannot start, the result is an empty text.
std::string pdf_text(const fs::path& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
  p.waitForFinished(30000);
  return p.readAllStandardOutput().toStdString();
}

// Takes the document title from pdfinfo's "Title:" line: the label is 6 characters long, and
// trimming removes the padding after it. Without such a line the result is empty.
std::string pdf_title(const fs::path& pdf) {
  QProcess p;
  p.start("pdfinfo", {QString::fromStdString(pdf.string())});
  p.waitForFinished(30000);
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    if (line.startsWith("Title:")) return line.mid(6).trimmed().toStdString();
  return {};
}

// The look-up opens with two rows and rb_2 makes them three. Finding three in the report and P0004
// in the PDF shows that the current rows are printed, not those of the opening.
TEST_F(HelpKucun, PrintAfterAllWarehousesPrintsTheRowsNowInTheGrid) {
  const fs::path out = dir / "pdf";
  forms::automation::set_print_to_folder(out);
  // The capture starts before anything prints, so that it holds the print entry checked at the
  // end.
  forms::testing::log_capture log;
  open_kucun([&](w_help_kucun& w) {
    click(*w.rb_2);
    int report_windows = 0;
    // This second handler waits for the report window that the cb_2 click opens. It prints and
    // closes that window itself, and the counter shows that it opened exactly once.
    when_opened report("win_report_bz", [&](forms::window& win) {
      auto& r = static_cast<win_report_bz&>(win);
      ++report_windows;
      EXPECT_EQ(r.title(), "库存");
      EXPECT_EQ(r.dw_1->dataobject(), "d_kccx");
      EXPECT_EQ(r.dw_1->row_count(), 3);
      click(*r.cb_print);
      click(*r.cb_close);
    });
    click(*w.cb_2);
    EXPECT_EQ(report_windows, 1);
    // The look-up stays open behind the report window.
    EXPECT_TRUE(w.is_open());
  });
  // The file takes its name from the report's data object, followed by a number.
  const fs::path pdf = out / "d_kccx_1.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = pdf_text(pdf);
  for (const char* s : {"P0001", "P0002", "P0004", "副仓库", "火花塞", "库存数量"}) EXPECT_NE(text.find(s), std::string::npos) << s;
  EXPECT_EQ(text.find("P0003"), std::string::npos);  // another supplier
  EXPECT_EQ(pdf_title(pdf), "库存");
  bool logged = false;
  for (const auto& l : log.lines())
    if (l.size() >= 3 && l[0] == "print" && l[1] == "d_kccx") logged = true;
  EXPECT_TRUE(logged);
}

TEST_F(HelpKucun, ResizingMovesTheButtonsAndGrowsTheGridAndItsColumns) {
  open_kucun([&](w_help_kucun& w) {
    struct place {
      int x, y, width, height;
    };
    // Copies the position and size by value, since the controls themselves move during the resize
    // and the old numbers are needed afterwards.
    auto at = [](forms::control& c) { return place{c.x(), c.y(), c.width(), c.height()}; };
    const place cb1 = at(*w.cb_1), p1 = at(*w.p_1), rb1 = at(*w.rb_1), rb2 = at(*w.rb_2), cb2 = at(*w.cb_2), p2 = at(*w.p_2),
                dw1 = at(*w.dw_1);
    const int ws_w = w.workspacewidth(), ws_h = w.workspaceheight();
    const std::vector<std::string> cols = {"c_ck_ck_code", "fb_ck_ck_name", "c_ck_gys_code", "fb_gys_gys_name",
                                           "c_ck_sp_code", "fb_sp_sp_name", "c_ck_sp_num"};
    // Percentages in the order of `cols`; they add up to 100, so the columns take up the whole
    // growth except for rounding.
    const std::vector<int> shares = {10, 10, 15, 15, 20, 20, 10};
    // describe answers with text, and std::stoi throws if that text is not a number.
    auto geo = [&](const std::string& obj, const char* p) { return std::stoi(w.dw_1->describe(obj + "." + p)); };
    std::vector<int> x0, w0;
    for (const auto& c : cols) {
      x0.push_back(geo(c, "x"));
      w0.push_back(geo(c, "width"));
    }

    w.resize(w.width() + 1400, w.height() + 600);
    pump();
    // The growth is measured on the workspace, not taken from the 1400 and 600 requested, because
    // the controls are compared with the inner area.
    const int dx = w.workspacewidth() - ws_w, dy = w.workspaceheight() - ws_h;
    // Without real growth the comparisons below would hold even if nothing had moved.
    ASSERT_GT(dx, 1000);
    ASSERT_GT(dy, 400);
    EXPECT_EQ(w.cb_1->x(), cb1.x + dx);
    EXPECT_EQ(w.cb_1->y(), cb1.y + dy);
    EXPECT_EQ(w.p_1->x(), p1.x + dx);
    EXPECT_EQ(w.p_1->y(), p1.y + dy);
    EXPECT_EQ(w.rb_1->x(), rb1.x);
    EXPECT_EQ(w.rb_1->y(), rb1.y + dy);
    EXPECT_EQ(w.rb_2->y(), rb2.y + dy);
    // The print button and its icon stay beside the exit button.
    EXPECT_EQ(w.cb_2->x(), cb2.x + dx);
    EXPECT_EQ(w.cb_2->y(), cb2.y + dy);
    EXPECT_EQ(w.p_2->x(), p2.x + dx);
    EXPECT_EQ(w.dw_1->width(), dw1.width + dx);
    EXPECT_EQ(w.dw_1->height(), dw1.height + dy);

    // The columns share the grid's growth by their percentages and stay side by side.
    int grown = 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      SCOPED_TRACE(cols[i]);
      // Integer division drops the fraction: with dx = 1405 a 15 percent column grows by 210, not
      // 210.75. All seven then grow by 1402, leaving 3 units over.
      const int expected_width = w0[i] + dx * shares[i] / 100;
      EXPECT_EQ(geo(cols[i], "width"), expected_width);
      grown += expected_width - w0[i];
      // The gap to the left neighbour must equal the gap before the resize, so a column moves
      // right by the growth of those before it.
      if (i > 0) { EXPECT_EQ(geo(cols[i], "x") - (geo(cols[i - 1], "x") + geo(cols[i - 1], "width")), x0[i] - (x0[i - 1] + w0[i - 1])); }
    }
    EXPECT_LE(dx - grown, int(cols.size()));  // only what the percentages truncate
    // The quantity's total follows its column.
    EXPECT_EQ(geo("total_num", "x"), geo("c_ck_sp_num", "x"));
    EXPECT_EQ(geo("total_num", "width"), geo("c_ck_sp_num", "width"));
  });
}

TEST_F(HelpKucun, ReportWindowRefusesARequestWithoutAGridOrLayout) {
  struct bad_case {
    const char* what;
    bool with_grid;
    std::string dw_object;
    std::string text;
  };
  const bad_case cases[] = {
      {"no grid", false, "d_kccx", "没有要打印的数据！"},
      {"unknown layout", true, "d_no_such_report", "报表格式“d_no_such_report”不存在！"},
  };
  open_kucun([&](w_help_kucun& w) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      // A new script for each case starts with an empty record, so the single box counted below
      // belongs to this case.
      message_script boxes;
      str_print p;
      p.name = "库存";
      p.dw_object = c.dw_object;
      // In the first case p.dw stays unset, which is the missing grid; the second passes a real
      // grid, so only the layout name can be refused.
      if (c.with_grid) p.dw = w.dw_1;
      forms::open_with_parm("win_report_bz", forms::value::structure_of(p));
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].title, "错误");
      EXPECT_EQ(boxes.shown()[0].text, c.text);
      // The refused report window must not stay among the open windows; the look-up behind it is
      // still one of them.
      for (forms::window* o : forms::open_windows()) EXPECT_NE(o->classname(), "win_report_bz");
    }
  });
}

}  // namespace
