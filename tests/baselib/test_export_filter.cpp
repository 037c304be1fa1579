// Export of a grid's rows to XLSX and CSV (UTF-8, GBK) through the save dialog, read back; a file
// that cannot be written leaves nothing behind; and the filter dialog's conditions, taken only as
// literals of each column's type.
#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "baselib/u_dw.h"
#include "baselib/w_dw_export.h"
#include "baselib/w_set_dwfilter.h"
#include "forms/dw/definition.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/file_dialog.h"
#include "forms/ui/window.h"
#include "tests/baselib/baselib_fixture.h"

namespace {

namespace fs = std::filesystem;
using baselib_test::open_and_drive;
using forms::testing::click;
using forms::testing::message_script;

// The rows are chosen for the filter: a quote in O'Brien, the pattern characters % and _ in two
// names, and axb, which a_b would also match if _ stood for any character. One balance and one
// date are null. The hidden memo column holds a to e, so its values can be looked for in an
// export.
const char* list_object = R"js({
  "name": "d_t_reminders", "style": "grid",
  "columns": [
    {"name": "hykb_kh", "type": "char(30)", "header": "卡号", "x": 10, "y": 4, "width": 300, "height": 64},
    {"name": "cz", "type": "char(40)", "header": "持卡人", "x": 320, "y": 4, "width": 300, "height": 64},
    {"name": "ye", "type": "decimal(2)", "header": "余额", "x": 630, "y": 4, "width": 300, "height": 64},
    {"name": "yxq_date", "type": "date", "header": "到期日", "x": 940, "y": 4, "width": 300, "height": 64},
    {"name": "memo", "type": "char(20)", "header": "备注", "visible": "0", "x": 0, "y": 0, "width": 0, "height": 0}
  ],
  "bands": {"header": 72, "detail": 72},
  "rows": [["HY0001", "张三", "80", "2025-01-22", "a"], ["HY0003", "O'Brien", "500.5", "2025-03-01", "b"],
           ["HY0004", "打折100%", "0", "2025-02-10", "c"], ["HY0005", "a_b", "1200", null, "d"],
           ["HY0006", "axb", null, "2024-12-31", "e"]]
})js";

class w_t_list : public forms::window {
  FORMS_CLASS(w_t_list, forms::window)

 public:
  u_dw* dw_1;
  w_t_list() {
    resize(3000, 1500);
    dw_1 = add<u_dw>("dw_1", 10, 10, 2800, 1200);
    dw_1->set_dataobject("d_t_reminders");
  }
};

class ExportFilter : public baselib_test::ui_case {
 protected:
  void SetUp() override {
    ui_case::SetUp();
    std::string err;
    ASSERT_TRUE(forms::register_dw_definition(list_object, &err)) << err;
    w = forms::open<w_t_list>();
    // Each test gets a folder of its own name, so leftovers() never counts the files of another
    // test.
    out = forms::testing::install_dir() / ("导出_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(out);
    // The answer is read when the dialog asks, not here, so a test sets it before each export. An
    // empty optional stands for a cancelled dialog.
    forms::set_file_dialog_answerer([this](const forms::file_dialog_request&) { return answer; });
  }
  void TearDown() override {
    // The answerer holds this, so it is removed before the fixture goes away.
    forms::set_file_dialog_answerer(nullptr);
    ui_case::TearDown();
    forms::clear_dw_registry();
  }
  forms::value grid() const { return forms::value(forms::ref<forms::datawindow>(w->dw_1)); }
  std::vector<std::string> shown() const {
    // This local list hides the fixture's folder of the same name.
    std::vector<std::string> out;
    for (long r = 1; r <= w->dw_1->row_count(); ++r) out.push_back(w->dw_1->get_item_string(r, "hykb_kh").value_or(""));
    return out;
  }
  // Exports with a format chosen by `pick`; the boxes shown.
  std::vector<std::string> export_as(const std::function<void(w_dw_export&)>& pick) {
    // The script exists before the window opens, so it collects the boxes of the whole run;
    // summary() gives each as "title|text", the form the expectations use.
    message_script boxes;
    EXPECT_TRUE(open_and_drive("w_dw_export", grid(), [&](forms::window& win) {
      auto& e = static_cast<w_dw_export&>(win);
      pick(e);
      click(*e.cb_export);
    }));
    return boxes.summary();
  }
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    // Only the top level is listed, and folders count as well. The iterator gives no fixed order,
    // which does not matter while the tests expect a single entry.
    for (const auto& f : fs::directory_iterator(out)) names.push_back(f.path().filename().string());
    return names;
  }
  forms::ref<w_t_list> w;
  fs::path out;
  std::optional<std::string> answer;
};

// Picks an operator by its exact text (the list's prefix search would take "<>" for "<").
void pick_operator(forms::dropdownlistbox& d, const std::string& op) {
  // The list counts from 1. An operator that is not in it leaves the selection as it was.
  for (int i = 1; i <= d.totalitems(); ++i)
    if (d.text(i) == op) d.selectitem(i);
}

// Filtered rows are compared without regard to their order in the grid, so the expected card
// numbers in the cases must be written in ascending order.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::string python_reads(const std::string& script, const fs::path& file) {
  QProcess p;
  // The file's path reaches the script as sys.argv[1], without a shell in between, so spaces and
  // Chinese characters need no quoting. Only standard output comes back: without python3, or when
  // the script fails, the text is empty or cut short and the searches for expected text fail.
  p.start("python3", {"-c", QString::fromStdString(script), QString::fromStdString(file.string())});
  p.waitForFinished(30000);
  return p.readAllStandardOutput().toStdString();
}

TEST_F(ExportFilter, XlsxHoldsTheHeadingsTheRowsShownAndNumbersAsNumbers) {
  answer = (out / "会员提醒").string();  // the extension comes from the format
  EXPECT_EQ(export_as([](w_dw_export& e) { EXPECT_TRUE(e.rb_xlsx->checked()); }),
            std::vector<std::string>{"提示|导出成功，共 5 行。"});
  const fs::path file = out / "会员提醒.xlsx";
  ASSERT_TRUE(fs::exists(file));
  // Both parts are needed: texts sit in the shared string table, while numbers sit in the sheet
  // itself.
  const std::string xml = python_reads(
      "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
      "print(z.read('xl/sharedStrings.xml').decode()); print(z.read('xl/worksheets/sheet1.xml').decode())",
      file);
  // Brien is searched without its O' because XML may write the apostrophe as an entity.
  for (const char* text : {"卡号", "持卡人", "余额", "到期日", "Brien", "打折100%", "2025-01-22"})
    EXPECT_NE(xml.find(text), std::string::npos) << text;
  EXPECT_EQ(xml.find("备注"), std::string::npos);  // hidden columns stay out
  // A cell that refers to a shared string holds a whole-number index in its v element, so 500.5
  // there can only be a stored number.
  EXPECT_NE(xml.find("<v>500.5</v>"), std::string::npos);
  EXPECT_EQ(leftovers(), std::vector<std::string>{"会员提醒.xlsx"});
}

TEST_F(ExportFilter, CsvInUtf8WithMarkOrInGbk) {
  answer = (out / "a.csv").string();
  export_as([](w_dw_export& e) { e.rb_csv->set_checked(true); });
  const std::string utf8 = forms::testing::read_file(out / "a.csv");
  EXPECT_EQ(utf8.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(utf8.find("张三"), std::string::npos);
  // As the workbook: the headings of the columns shown, the hidden column left out.
  EXPECT_EQ(utf8.substr(3, utf8.find("\r\n") - 3), "卡号,持卡人,余额,到期日");
  // The line ends on both sides show that this is the complete row: four fields, no quoting, no
  // trailing hidden value.
  EXPECT_NE(utf8.find("\r\nHY0003,O'Brien,500.5,2025-03-01\r\n"), std::string::npos) << utf8;
  // The memo of the first row is a. As the last column it would end that line with ",a" if hidden
  // columns were exported.
  EXPECT_EQ(utf8.find(",a\r\n"), std::string::npos);
  answer = (out / "b.csv").string();
  export_as([](w_dw_export& e) { e.rb_gbk->set_checked(true); });
  const std::string gbk = forms::testing::read_file(out / "b.csv");
  EXPECT_NE(gbk.find("\xD5\xC5\xC8\xFD"), std::string::npos);  // 张三 in GBK
  EXPECT_EQ(gbk.find("张三"), std::string::npos);
}

TEST_F(ExportFilter, AFileThatCannotBeWrittenLeavesNothingBehind) {
  // The inner folder makes busy.xlsx a non-empty folder, and finding it again afterwards shows
  // that the export did not clear the name to make room.
  fs::create_directories(out / "busy.xlsx" / "inside");  // a folder holds the name
  // The two targets fail for different reasons: the first has no parent folder, the second has its
  // name taken by a folder.
  for (const fs::path& target : {out / "no_such_folder" / "x.xlsx", out / "busy.xlsx"}) {
    SCOPED_TRACE(target.string());
    answer = target.string();
    const std::vector<std::string> boxes = export_as([](w_dw_export&) {});
    ASSERT_EQ(boxes.size(), 1u);
    // Only the start of the box is compared, since the rest of the text may differ with the cause.
    EXPECT_EQ(boxes[0].rfind("错误|导出失败", 0), 0u) << boxes[0];
    // The folder made above is the one entry allowed, so a partly written or temporary file beside
    // it fails the test.
    EXPECT_EQ(leftovers(), std::vector<std::string>{"busy.xlsx"});
    EXPECT_TRUE(fs::exists(out / "busy.xlsx" / "inside"));
  }
  answer.reset();  // cancelled: nothing at all
  EXPECT_TRUE(export_as([](w_dw_export&) {}).empty());
}

TEST_F(ExportFilter, FilterConditionsAreLiteralsOfTheColumnsType) {
  struct filter_case {
    // Several conditions must all hold: a balance above 100 gives HY0003 and HY0005, and excluding
    // HY0005 leaves HY0003. Numbers compare as numbers, for as text "80" would come after "100"
    // and HY0001 would appear. A null balance or date meets no comparison, so HY0006 is missing
    // from "<= 80" and HY0005 from the date case. A date may also be typed with slashes.
    std::vector<std::tuple<int, const char*, const char*>> conditions;  // column (1-based), operator, value
    std::vector<std::string> shown;
  } cases[] = {
      {{{2, "包含", "O'Brien"}}, {"HY0003"}},
      {{{2, "包含", "%"}}, {"HY0004"}},
      {{{2, "包含", "_"}}, {"HY0005"}},
      {{{2, "=", "axb"}}, {"HY0006"}},
      {{{3, ">", "100"}}, {"HY0003", "HY0005"}},
      {{{3, ">", "100"}, {1, "<>", "HY0005"}}, {"HY0003"}},
      {{{3, "<=", "80"}}, {"HY0001", "HY0004"}},
      {{{4, "<", "2025-02-01"}}, {"HY0001", "HY0006"}},
      {{{4, ">=", "2025/2/10"}, {2, "包含", "打折"}}, {"HY0004"}},
  };
  for (const filter_case& c : cases) {
    SCOPED_TRACE(std::get<2>(c.conditions.front()));
    ASSERT_TRUE(open_and_drive("w_set_dwfilter", grid(), [&](forms::window& win) {
      auto& f = static_cast<w_set_dwfilter&>(win);
      // The column numbers in the cases are positions in this list. They equal the object's column
      // numbers only because the hidden column comes last.
      EXPECT_EQ(f.ddlb_col[0]->totalitems(), 4);  // the hidden column is not offered
      int i = 0;
      for (const auto& [col, op, val] : c.conditions) {
        f.ddlb_col[i]->selectitem(col);
        pick_operator(*f.ddlb_op[i], op);
        f.sle_value[i]->set_text(val);
        ++i;
      }
      click(*f.cb_ok);
      EXPECT_FALSE(f.is_open());
    }));
    EXPECT_EQ(sorted(shown()), c.shown);
    // The next case must start from all five rows; filter() applies the emptied expression.
    w->dw_1->set_filter("");
    w->dw_1->filter();
  }
}

TEST_F(ExportFilter, ARefusedValueAppliesNothingAndClearShowsEveryRow) {
  // A filter is already active, leaving balances 80, 500.5 and 1200. A refused condition must keep
  // exactly these rows, so both dropping the old filter and applying part of the new one would
  // show.
  w->dw_1->set_filter("ye > 50");
  w->dw_1->filter();
  const std::vector<std::string> before = shown();
  struct refusal {
    // 0 leaves the column unchosen. The second case is refused although 1 is a number, because 包含
    // is a text search and has no meaning on a numeric column.
    int column;
    const char* op;
    const char* value;
    const char* box;
  } cases[] = {{3, ">", "一百", "提示|“余额”的值“一百”不是数字！"},
               {3, "包含", "1", "提示|“余额”的值“1”不是数字！"},
               {4, "=", "明天", "提示|“到期日”的值“明天”不是日期！"},
               {0, "=", "", "提示|请选择筛选的列并输入条件！"}};
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.value);
    message_script boxes;
    ASSERT_TRUE(open_and_drive("w_set_dwfilter", grid(), [&](forms::window& win) {
      auto& f = static_cast<w_set_dwfilter&>(win);
      if (c.column) f.ddlb_col[0]->selectitem(c.column);
      pick_operator(*f.ddlb_op[0], c.op);
      f.sle_value[0]->set_text(c.value);
      click(*f.cb_ok);
      // After a refusal the window stays open for a correction; open_and_drive closes it
      // afterwards.
      EXPECT_TRUE(f.is_open());
    }));
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{c.box});
    EXPECT_EQ(shown(), before);
  }
  ASSERT_TRUE(open_and_drive("w_set_dwfilter", grid(), [&](forms::window& win) {
    click(*static_cast<w_set_dwfilter&>(win).cb_clear);
  }));
  // Five rows means that the filter set at the start is gone too, since it hid the rows with a
  // zero and a null balance.
  EXPECT_EQ(w->dw_1->row_count(), 5);
}

}  // namespace
