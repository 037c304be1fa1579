// Printing to PDF as automation runs do (FORMS_PRINT_TO), read back with pdftotext; the print
// chooser's job on a real database; screenshots of a grid and a free-form page with Chinese text.
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "dwui_fixtures.h"
#include "forms/dwui/dw_print.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"
#include "forms/ui/automation.h"

using namespace dwuitest;

namespace {

// A stock list: headings in the header, one line per part, the total after the last line, the
// page number at the bottom of every page.
std::string print_object() {
  // Builds the 60 rows as JSON text, from ["P101", "配件1号", "1.5"] to ["P160", "配件60号", "60.5"].
  // The tests rely on these values for the total, the filter and the page break.
  std::string rows;
  for (int i = 1; i <= 60; ++i) {
    if (i > 1) rows += ",";
    rows += "[\"P" + std::to_string(100 + i) + "\", \"配件" + std::to_string(i) + "号\", \"" + std::to_string(i) + ".5\"]";
  }
  // The literal ends inside the open rows array, so the row text and the closing brackets can be
  // appended to it.
  return R"js({
  "name": "d_t_print",
  "style": "grid",
  "columns": [
    {"name": "pjbm", "type": "char(10)", "header": "配件编码", "x": 10, "y": 4, "width": 400, "height": 72},
    {"name": "pjmc", "type": "char(40)", "header": "配件名称", "x": 420, "y": 4, "width": 800, "height": 72},
    {"name": "kcsl", "type": "decimal(2)", "header": "库存数量", "x": 1230, "y": 4, "width": 400, "height": 72,
     "format": "#,##0.00", "alignment": "right"}
  ],
  "computed": [
    {"name": "total", "expression": "sum(kcsl for all)", "type": "decimal(2)", "band": "summary", "format": "#,##0.00",
     "x": 1230, "y": 8, "width": 400, "height": 72, "alignment": "right"},
    {"name": "page_no", "expression": "'第' + string(page()) + '页 共' + string(pagecount()) + '页'", "band": "footer",
     "x": 420, "y": 8, "width": 800, "height": 64, "alignment": "center"}
  ],
  "objects": [
    {"type": "text", "name": "t_title", "text": "库存查询", "band": "header", "x": 420, "y": 8, "width": 800, "height": 80,
     "alignment": "center", "font": {"face": "宋体", "height": -14, "bold": true}},
    {"type": "text", "name": "pjbm_t", "text": "配件编码", "band": "header", "x": 10, "y": 120, "width": 400, "height": 72},
    {"type": "text", "name": "pjmc_t", "text": "配件名称", "band": "header", "x": 420, "y": 120, "width": 800, "height": 72},
    {"type": "text", "name": "kcsl_t", "text": "库存数量", "band": "header", "x": 1230, "y": 120, "width": 400, "height": 72},
    {"type": "text", "name": "t_total", "text": "合计", "band": "summary", "x": 420, "y": 8, "width": 800, "height": 72}
  ],
  "bands": {"header": 200, "detail": 100, "summary": 90, "footer": 80},
  "print": {"paper": "A4", "orientation": "portrait", "margins": {"left": 110, "top": 96, "right": 110, "bottom": 96},
            "title": "库存查询"},
  "rows": [)js" + rows + "]}";
}

// Runs pdftotext with its output sent to a pipe and returns all it wrote. Error output is dropped,
// so a missing tool or an unreadable file comes back as empty text, which callers can check before
// searching it.
std::string pdf_text(const std::filesystem::path& pdf) {
  const std::string cmd = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
  // pclose as the deleter ends the pipe however the function returns; unique_ptr does not call it
  // when popen gave null.
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  if (!p) return {};
  std::string out;
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p.get())) out.append(buf.data(), n);
  return out;
}

// Counts matches that do not overlap, moving on by the length of the match: "aa" is found twice in
// "aaaa". The text looked for must not be empty, or the search would never advance.
int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (auto i = s.find(what); i != std::string::npos; i = s.find(what, i + what.size())) ++n;
  return n;
}

// Registers the stock list and sends print jobs to a folder under the test installation, so a test
// can read the PDF a job leaves there.
class printing : public host_test {
 protected:
  void SetUp() override {
    host_test::SetUp();
    if (HasFatalFailure()) return;
    std::string err;
    ASSERT_TRUE(forms::register_dw_definition(print_object(), &err)) << err;
    folder = forms::testing::install_dir() / "prints";
    forms::automation::set_print_to_folder(folder);
  }
  void TearDown() override {
    // The folder setting belongs to the process and not to this fixture, so it is taken back
    // before later tests run.
    forms::automation::set_print_to_folder(std::nullopt);
    host_test::TearDown();
  }
  std::filesystem::path folder;
};

TEST_F(printing, EveryJobGoesToANewPdfInThePrintFolderAndIsLogged) {
  // Has to exist before the first job, since the print lines are read from it afterwards.
  forms::testing::log_capture log;
  show("d_t_print");
  ASSERT_EQ(dw->print(), 1);
  ASSERT_EQ(dw->print_preview(), 1) << "a preview in an automation run is a job too";
  // The number after the object's name rises with each job, so the preview does not overwrite the
  // first PDF.
  const auto first = folder / "d_t_print_1.pdf", second = folder / "d_t_print_2.pdf";
  ASSERT_TRUE(std::filesystem::exists(first));
  ASSERT_TRUE(std::filesystem::exists(second));
  std::vector<std::vector<std::string>> prints;
  for (const auto& line : log.lines())
    if (!line.empty() && line[0] == "print") prints.push_back(line);
  // An ASSERT, because the lines below index both entries. Each holds the word print, the object's
  // name and the path.
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0], (std::vector<std::string>{"print", "d_t_print", first.string()}));
  EXPECT_EQ(prints[1][2], second.string());

  keep(first);
  const std::string text = pdf_text(first);
  ASSERT_FALSE(text.empty()) << "pdftotext read nothing";
  // The title stands once in the header band, so two finds mean two pages that both carry the
  // header.
  EXPECT_EQ(count(text, "库存查询"), 2) << "the header on both pages";
  EXPECT_EQ(count(text, "配件名称"), 2);
  EXPECT_NE(text.find("第1页 共2页"), std::string::npos);
  EXPECT_NE(text.find("第2页 共2页"), std::string::npos);
  for (int i : {1, 30, 60}) EXPECT_NE(text.find("配件" + std::to_string(i) + "号"), std::string::npos) << i;
  // Stored as 60.5; the second decimal comes from the column's format.
  EXPECT_NE(text.find("60.50"), std::string::npos);
  EXPECT_NE(text.find("合计"), std::string::npos);
  EXPECT_NE(text.find("1,860.00"), std::string::npos) << "the summary's total: 60 × 61 / 2 + 60 × 0.5";
  // The lines keep their order and the total comes after the last one.
  EXPECT_LT(text.find("配件59号"), text.find("配件60号"));
  EXPECT_LT(text.find("配件60号"), text.find("合计"));
  // The footer of page 1 comes before row 60 in the text, so that row must have moved to page 2.
  EXPECT_LT(text.find("第1页"), text.find("配件60号")) << "a page break before the last lines";
}

TEST_F(printing, TheRowsPrintedAreTheFilteredAndSortedOnes) {
  show("d_t_print");
  // Keeps the rows with 1.5, 2.5 and 3.5; the fourth row's 4.5 is already too large.
  dw->set_filter("kcsl < 4");
  dw->filter();
  dw->set_sort("kcsl D");
  dw->sort();
  ASSERT_EQ(dw->print(), 1);
  const std::string text = pdf_text(folder / "d_t_print_1.pdf");
  // In this object 号 occurs in the part names and in no heading or footer, so counting it counts
  // the printed rows.
  EXPECT_EQ(count(text, "号"), 3);
  EXPECT_LT(text.find("配件3号"), text.find("配件1号"));
  EXPECT_NE(text.find("第1页 共1页"), std::string::npos);
}

TEST_F(printing, TheHeaderShowsEachPagesFirstRowTheFooterItsLastAndTheSummaryTheLastOfAll) {
  std::string rows;
  // Codes run from P101 to P160 and ck from 仓1 to 仓60, so either text tells which row a band was
  // evaluated for.
  for (int i = 1; i <= 60; ++i) rows += std::string(i > 1 ? "," : "") + "[\"P" + std::to_string(100 + i) + "\", \"仓" + std::to_string(i) + "\"]";
  std::string err;
  // pjbm is used in the header, footer and summary expressions, and each band must take it from a
  // different row: the page's first, the page's last and the last of all.
  ASSERT_TRUE(forms::register_dw_definition(R"js({
    "name": "d_t_bands",
    "style": "tabular",
    "columns": [
      {"name": "pjbm", "type": "char(10)", "x": 10, "y": 4, "width": 400, "height": 72},
      {"name": "ck", "type": "char(10)", "band": "header", "x": 1230, "y": 8, "width": 400, "height": 72}
    ],
    "computed": [
      {"name": "c_first", "expression": "'首行' + pjbm", "band": "header", "x": 10, "y": 8, "width": 600, "height": 72},
      {"name": "c_last", "expression": "'末行' + pjbm + ' 第' + string(page()) + '页'", "band": "footer", "x": 10, "y": 4, "width": 900, "height": 72},
      {"name": "c_end", "expression": "'最后' + pjbm + ' 共' + string(pagecount() * 1) + '页'", "band": "summary", "x": 10, "y": 4, "width": 900, "height": 72}
    ],
    "bands": {"header": 100, "detail": 100, "summary": 90, "footer": 80},
    "print": {"paper": "A4", "margins": {"left": 110, "top": 96, "right": 110, "bottom": 96}},
    "rows": [)js" + rows + "]}", &err)) << err;
  show("d_t_bands");
  ASSERT_EQ(dw->print(), 1);
  keep(folder / "d_t_bands_1.pdf");
  const std::string text = pdf_text(folder / "d_t_bands_1.pdf");
  ASSERT_FALSE(text.empty());
  std::vector<std::string> pages;
  // pdftotext ends each page with a form feed. Without a further one, next becomes the text's
  // size, so the step to next + 1 ends the loop.
  for (std::size_t at = 0, next; at < text.size(); at = next + 1) {
    next = text.find('\f', at);
    if (next == std::string::npos) next = text.size();
    // Drops pieces made up of blanks and line ends, such as what may follow the last form feed. A
    // search that finds nothing gives npos, which is never below next.
    if (text.find_first_not_of(" \n", at) < next) pages.push_back(text.substr(at, next - at));
  }
  ASSERT_EQ(pages.size(), 2u) << text;
  // The last line on the first page, read from the page itself.
  int last_on_first = 0;
  // The highest row found wins. The footer's own code is followed by a blank and matches as well,
  // so a footer naming too late a row raises the result and the check of the second page's first
  // row then fails.
  for (int i = 1; i <= 60; ++i)
    if (pages[0].find("P" + std::to_string(100 + i) + "\n") != std::string::npos ||
        pages[0].find("P" + std::to_string(100 + i) + " ") != std::string::npos)
      last_on_first = i;
  // Page 1 must end somewhere inside the list; otherwise the second page would have no first row
  // to compare.
  ASSERT_GT(last_on_first, 1);
  ASSERT_LT(last_on_first, 60);
  // If page 1 ends with row 40 (P140), page 2 must start with P141 and show 仓41 in its header.
  const std::string first_of_second = std::to_string(100 + last_on_first + 1);
  EXPECT_NE(pages[0].find("首行P101"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("仓1\n"), std::string::npos) << "a column in the header band shows the first row too";
  EXPECT_NE(pages[0].find("末行P" + std::to_string(100 + last_on_first) + " 第1页"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("首行P" + first_of_second), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("仓" + std::to_string(last_on_first + 1)), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("末行P160 第2页"), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("最后P160 共2页"), std::string::npos) << "page() and pagecount() are numbers: 2 × 1";
}

TEST_F(printing, GroupsGetTheirHeaderAndTrailerAndMayStartANewPage) {
  std::string err;
  // The rows already stand in the order of ck, so the four of them form three unbroken groups of
  // two, one and one.
  ASSERT_TRUE(forms::register_dw_definition(R"js({
    "name": "d_t_groups",
    "style": "tabular",
    "columns": [
      {"name": "ck", "type": "char(10)", "band": "header.1", "x": 300, "y": 4, "width": 400, "height": 64},
      {"name": "pjmc", "type": "char(40)", "x": 100, "y": 4, "width": 800, "height": 64},
      {"name": "kcsl", "type": "long", "x": 1000, "y": 4, "width": 300, "height": 64}
    ],
    "objects": [
      {"type": "text", "name": "t_ck", "text": "仓库：", "band": "header.1", "x": 10, "y": 4, "width": 280, "height": 64},
      {"type": "text", "name": "t_sub", "text": "小计", "band": "trailer.1", "x": 100, "y": 4, "width": 300, "height": 64},
      {"type": "text", "name": "t_head", "text": "分仓库存", "band": "header", "x": 100, "y": 4, "width": 600, "height": 64}
    ],
    "bands": {"header": 80, "detail": 72, "groups": [{"by": ["ck"], "header": 72, "trailer": 72, "new_page": true}]},
    "rows": [["一号库", "机油", 3], ["一号库", "滤芯", 4], ["二号库", "轮胎", 8], ["三号库", "雨刮", 1]]
  })js", &err)) << err;
  show("d_t_groups");
  ASSERT_EQ(dw->print(), 1);
  keep(folder / "d_t_groups_1.pdf");
  const std::string text = pdf_text(folder / "d_t_groups_1.pdf");
  EXPECT_EQ(count(text, "小计"), 3);
  EXPECT_EQ(count(text, "分仓库存"), 3) << "each group on a page of its own, under the page header";
  // One form feed ends each page, so three of them also show that new_page puts no blank page
  // before the first group.
  EXPECT_EQ(count(text, "\f"), 3) << "three pages";
  EXPECT_LT(text.find("一号库"), text.find("机油"));
  // find gives the first match, so this and the next check pin the first subtotal between the
  // first group's last line and the second group's heading.
  EXPECT_LT(text.find("滤芯"), text.find("小计"));
  EXPECT_LT(text.find("小计"), text.find("二号库"));
}

// Does the same with a real database: a small table holding two orders, a connected sqlca and a
// definition whose select takes the order's id. It stands on database_test, so it sets up and
// clears the registry and the print folder itself.
class print_db : public forms::testing::database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    // A skipped or failed base SetUp still returns to here, and the script below needs a working
    // database.
    if (IsSkipped() || HasFatalFailure()) return;
    db().run_script(
        "CREATE TABLE dwui_sheet (jsd_id varchar(20), xlxm varchar(40), je numeric(12,2));"
        "INSERT INTO dwui_sheet VALUES ('JS001', '四轮定位', 120.00);"
        "INSERT INTO dwui_sheet VALUES ('JS001', '更换机油', 35.50);"
        "INSERT INTO dwui_sheet VALUES ('JS002', '洗车', 20.00);");
    ASSERT_EQ(db().connect(forms::sqlca()), 0) << forms::sqlca().sqlerrtext();
    // Starts from an empty registry, so that the object registered below is the one the print call
    // finds.
    forms::clear_dw_registry();
    std::string err;
    ASSERT_TRUE(forms::register_dw_definition(R"js({
      "name": "d_t_sheet",
      "select": "SELECT jsd_id, xlxm, je FROM dwui_sheet WHERE jsd_id = :jsd_id ORDER BY je DESC",
      "arguments": ["jsd_id"],
      "columns": [
        {"name": "jsd_id", "type": "char(20)", "x": 10, "y": 4, "width": 400, "height": 72},
        {"name": "xlxm", "type": "char(40)", "x": 420, "y": 4, "width": 800, "height": 72},
        {"name": "je", "type": "decimal(2)", "x": 1230, "y": 4, "width": 400, "height": 72, "format": "0.00"}
      ],
      "objects": [{"type": "text", "name": "t_title", "text": "结算单", "band": "header", "x": 420, "y": 8, "width": 800, "height": 80}],
      "bands": {"header": 100, "detail": 80},
      "print": {"title": "结算单"}
    })js", &err)) << err;
    folder = forms::testing::install_dir() / "prints";
    forms::automation::set_print_to_folder(folder);
  }
  void TearDown() override {
    forms::automation::set_print_to_folder(std::nullopt);
    forms::clear_dw_registry();
    database_test::TearDown();
  }
  std::filesystem::path folder;
};

TEST_P(print_db, TheChoosersJobRetrievesTheNamedObjectWithOneArgument) {
  ASSERT_EQ(forms::print_dataobject("d_t_sheet", forms::sqlca(), forms::value("JS001")), 1);
  const std::string text = pdf_text(folder / "d_t_sheet_1.pdf");
  EXPECT_NE(text.find("结算单"), std::string::npos);
  EXPECT_NE(text.find("四轮定位"), std::string::npos);
  EXPECT_NE(text.find("更换机油"), std::string::npos);
  EXPECT_EQ(text.find("洗车"), std::string::npos) << "another order's line";
  // The select orders by je descending, so the line for 120.00 comes before the one for 35.50,
  // whatever order the table returns them in.
  EXPECT_LT(text.find("四轮定位"), text.find("更换机油"));
  // An unknown object gives -1 and must leave no PDF behind, not even an empty one.
  EXPECT_EQ(forms::print_dataobject("d_t_nothing", forms::sqlca(), forms::value("JS001")), -1);
  EXPECT_FALSE(std::filesystem::exists(folder / "d_t_nothing_1.pdf"));
}

FORMS_DATABASE_TEST_SUITE(print_db);

// Screenshots for people to look at (kept in REPAIRDESK_SHOT_DIR when it is set).
class screenshots : public host_test {
 protected:
  void shoot(const char* name) {
    // Lets pending layout and paint events finish, so the picture shows the final state.
    forms::testing::pump();
    const auto png = forms::testing::install_dir() / "shots" / (std::string(name) + ".png");
    // A failed ASSERT leaves shoot but not the test that called it, so shoot should stay the last
    // call there.
    ASSERT_TRUE(forms::testing::screenshot(*w, png));
    keep(png);
    // The file is read back from disk, which shows that it was written whole and as an image Qt
    // can decode.
    const QImage img(QString::fromStdString(png.string()));
    ASSERT_FALSE(img.isNull());
    // Holds while one picture pixel stands for one widget pixel; a scaled display would give a
    // larger image.
    EXPECT_EQ(img.size(), w->widget()->size());
  }
};

TEST_F(screenshots, AGridWithChineseText) {
  show("d_t_grid");
  dw->set_row(2);
  dw->set_column("name");
  shoot("dwui_grid");
}

TEST_F(screenshots, AFreeFormPageWithChineseText) {
  // The logo has to be on disk before show, so that the page finds it when it is first painted.
  QImage logo(40, 32, QImage::Format_RGB32);
  logo.fill(QColor(0, 128, 0));
  std::filesystem::create_directories(forms::testing::install_dir() / "resvnpic");
  logo.save(QString::fromStdString((forms::testing::install_dir() / "resvnpic" / "logo.bmp").string()), "BMP");
  dw->resize(2000, 1100);
  show("d_t_free");
  shoot("dwui_freeform");
}

}  // namespace
