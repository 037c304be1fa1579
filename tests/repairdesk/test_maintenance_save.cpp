// The table editor's save, on SQLite and PostgreSQL, through the fee catalogue (其它费用设置) and
// the part catalogue: a mix of new, changed and deleted rows stored at once; keys already stored
// or typed twice, empty required cells, numbers out of range and text in number and date cells
// refused with the row and the column named; rows another workstation changed or deleted; a
// failure at every statement and at the COMMIT; the search box; the close question.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "forms/dw/engine.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/ui_testing.h"
#include "repairdesk/maintenance/maintenance_editors.h"
#include "tests/repairdesk/maintenance_fixture.h"

namespace {

using forms::testing::message_script;
using forms::testing::pump;
using forms::value;
using namespace maintenance_test;
using baselib_test::count;
using baselib_test::exec;

std::string quoted(std::string s) {
  for (std::size_t at = s.find('\''); at != std::string::npos; at = s.find('\'', at + 2)) s.insert(at, "'");
  return s;
}

long row_of(forms::datawindow& dw, const std::string& column, const std::string& v) {
  return dw.engine().find_value(column, value(v), 1, dw.row_count());
}

// What a grid holds that a save would store: the rows' values and the rows it would delete.
struct grid_state {
  std::vector<std::string> shown;
  long modified = 0, deleted = 0;
  bool operator==(const grid_state&) const = default;
};

class EditorSave : public editor_case {
 protected:
  void SetUp() override {
    editor_case::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fees = &open_editor("w_basic_car_otherfree_info_list");
  }
  // The fee catalogue as stored, amounts in cents, sorted.
  std::vector<std::string> stored_fees() {
    auto r = rows("SELECT fymc, CAST(round(fy * 100) AS INTEGER), CAST(round(cb * 100) AS INTEGER), code "
                  "FROM BA_qxqp_otherfree_shezhi_info");
    std::sort(r.begin(), r.end());
    return r;
  }
  grid_state state() {
    auto shown = grid_rows(*fees->dw_1, {"fymc", "fy", "cb", "code"});
    std::sort(shown.begin(), shown.end());
    return {shown, fees->dw_1->modified_count(), fees->dw_1->deleted_count()};
  }
  // The mix: 拖车费 costs 120 now, 材料费 goes, 洗车液 comes.
  void edit_mix() {
    type_cell(*fees->dw_1, row_of(*fees->dw_1, "fymc", "拖车费"), "fy", "120");
    fees->dw_1->set_row(row_of(*fees->dw_1, "fymc", "材料费"));
    message_script yes({1});
    press_button(*fees, "删除");
    press_button(*fees, "新增");
    const long r = fees->dw_1->get_row();
    type_cell(*fees->dw_1, r, "code", "F003");
    type_cell(*fees->dw_1, r, "fymc", "洗车液");
    type_cell(*fees->dw_1, r, "fy", "15");
    type_cell(*fees->dw_1, r, "cb", "5.5");
  }
  const std::vector<std::string> mixed = {"拖车费|12000|6000|F001", "洗车液|1500|550|F003"};
  w_table_editor* fees = nullptr;
};

TEST_P(EditorSave, NewChangedAndDeletedRowsAreStoredTogether) {
  const auto before = stored_fees();
  EXPECT_EQ(before, (std::vector<std::string>{"拖车费|10000|6000|F001", "材料费|2000|1000|F002"}));
  edit_mix();
  EXPECT_EQ(stored_fees(), before) << "nothing is stored before 保存";
  message_script boxes;
  press_button(*fees, "保存");
  EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
  EXPECT_EQ(stored_fees(), mixed);
  EXPECT_EQ(fees->dw_1->modified_count() + fees->dw_1->deleted_count(), 0);
  EXPECT_EQ(fees->st_status->text(), "保存成功。");
  EXPECT_FALSE(forms::sqlca().in_unit_of_work());
  // Nothing more to store; closing asks nothing.
  press_button(*fees, "保存");
  EXPECT_EQ(fees->st_status->text(), "没有需要保存的修改。");
  EXPECT_EQ(forms::close(fees), 1);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_P(EditorSave, KeysAreTypedOnNewRowsOnly) {
  forms::dw_engine& e = fees->dw_1->engine();
  const long stored = row_of(*fees->dw_1, "fymc", "拖车费");
  EXPECT_EQ(e.property_value("fymc", "protect", stored).as_string(), "1");
  EXPECT_EQ(e.property_value("fy", "protect", stored).as_string(), "0");
  press_button(*fees, "新增");
  const long r = fees->dw_1->get_row();
  EXPECT_EQ(e.property_value("fymc", "protect", r).as_string(), "0");
  type_cell(*fees->dw_1, r, "fymc", "洗车液");
  // A second new row left blank is not stored: its key can still be typed after the save.
  press_button(*fees, "新增");
  press_button(*fees, "保存");
  EXPECT_EQ(e.property_value("fymc", "protect", row_of(*fees->dw_1, "fymc", "洗车液")).as_string(), "1")
      << "a stored row keeps its key";
  long blank = 0;
  for (long i = 1; i <= fees->dw_1->row_count(); ++i)
    if (e.get_item_status(i, 0) == forms::dw_status::new_) blank = i;
  ASSERT_GT(blank, 0);
  EXPECT_EQ(e.property_value("fymc", "protect", blank).as_string(), "0");
  type_cell(*fees->dw_1, blank, "code", "F009");
  type_cell(*fees->dw_1, blank, "fymc", "打蜡费");
  message_script boxes;
  press_button(*fees, "保存");
  EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
  EXPECT_EQ(count("SELECT count(*) FROM BA_qxqp_otherfree_shezhi_info WHERE fymc = '打蜡费'"), 1);
}

TEST_P(EditorSave, KeysStoredOrTypedTwiceAreRefusedWithTheRowAndColumn) {
  struct key_case {
    const char* what;
    std::vector<std::string> new_keys;  // typed into new rows, in order
    bool delete_towing;                 // 拖车费 deleted first
    const char* message;                // nullptr: stored
    std::vector<std::string> stored;
  } cases[] = {
      {"a key of a row shown", {"拖车费"}, false, "第3行的「费用名称」“拖车费”与第1行相同，不能重复。", {}},
      {"a key stored meanwhile elsewhere", {"洗车液"}, false, "第3行的「费用名称」“洗车液”已经存在，不能重复。", {}},
      {"one key on two new rows", {"洗车液", "洗车液"}, false, "第4行的「费用名称」“洗车液”与第3行相同，不能重复。", {}},
      {"a key the same save frees", {"拖车费"}, true, nullptr, {"拖车费|∅|∅|∅", "材料费|2000|1000|F002"}},
      {"blanks around a key", {"  洗车液 "}, false, nullptr,
       {"拖车费|10000|6000|F001", "材料费|2000|1000|F002", "洗车液|∅|∅|∅"}},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("DELETE FROM BA_qxqp_otherfree_shezhi_info");
    exec("INSERT INTO BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) VALUES ('拖车费', 100, 60, 'F001')");
    exec("INSERT INTO BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) VALUES ('材料费', 20, 10, 'F002')");
    forms::close(fees);
    fees = &open_editor("w_basic_car_otherfree_info_list");
    if (std::string(c.what) == "a key stored meanwhile elsewhere") {
      ASSERT_EQ(other().execute("INSERT INTO BA_qxqp_otherfree_shezhi_info (fymc) VALUES ('洗车液')"), 0);
      ASSERT_EQ(other().commit(), 0);
    }
    const auto before = stored_fees();
    message_script boxes({1});
    if (c.delete_towing) {
      fees->dw_1->set_row(row_of(*fees->dw_1, "fymc", "拖车费"));
      press_button(*fees, "删除");
    }
    for (const std::string& k : c.new_keys) {
      press_button(*fees, "新增");
      type_cell(*fees->dw_1, fees->dw_1->get_row(), "fymc", k);
    }
    const grid_state edited = state();
    const std::size_t shown_before = boxes.shown().size();
    press_button(*fees, "保存");
    if (!c.message) {
      EXPECT_EQ(boxes.shown().size(), shown_before) << boxes.summary().back();
      EXPECT_EQ(stored_fees(), [&] {
        auto s = c.stored;
        std::sort(s.begin(), s.end());
        return s;
      }());
      continue;
    }
    ASSERT_EQ(boxes.shown().size(), shown_before + 1);
    EXPECT_EQ(boxes.shown().back().text, c.message);
    EXPECT_EQ(stored_fees(), before);
    EXPECT_EQ(state(), edited) << "the edits stay";
    EXPECT_TRUE(fees->is_open());
    EXPECT_EQ(fees->dw_1->get_column_name(), "fymc");
    EXPECT_EQ(fees->dw_1->get_row(), fees->dw_1->row_count()) << "the row named is current";
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
  }
}

// Cells that the save refuses before it sends anything, on the part catalogue (a required name,
// prices that cannot be negative) and on the fees.
TEST_P(EditorSave, EmptyRequiredCellsAndNumbersOutOfRangeAreNamed) {
  forms::close(fees);
  struct cell_case {
    const char* editor;
    std::vector<std::pair<std::string, std::string>> typed;  // into a new row
    const char* message;
    const char* current_column;
  } cases[] = {
      {"w_basic_car_partinfo_list_new", {{"配件编码", "P0009"}}, "第{row}行的「配件名称」不能为空，请填写。", "配件名称"},
      {"w_basic_car_partinfo_list_new", {{"配件名称", "火花塞"}}, "第{row}行的「配件编码」不能为空，请填写。", "配件编码"},
      {"w_basic_car_partinfo_list_new",
       {{"配件编码", "P0009"}, {"配件名称", "火花塞"}, {"进价", "-3"}},
       "第{row}行的「进价」不能小于 0。",
       "进价"},
      {"w_basic_car_otherfree_info_list", {{"fymc", "   "}}, "第{row}行的「费用名称」不能为空，请填写。", "fymc"},
      {"w_hygl_kk", {{"hykb_kh", "HY0009"}, {"zk", "9"}}, "第{row}行的「折扣」应在 0 到 1 之间。", "zk"},
  };
  for (const cell_case& c : cases) {
    SCOPED_TRACE(std::string(c.editor) + " " + c.message);
    w_table_editor& e = open_editor(c.editor);
    press_button(e, "新增");
    const long r = e.dw_1->get_row();
    for (const auto& [column, text] : c.typed) type_cell(*e.dw_1, r, column, text);
    const long rows = e.dw_1->row_count();
    message_script boxes;
    press_button(e, "保存");
    std::string message = c.message;  // the new row is the last
    message.replace(message.find("{row}"), 5, std::to_string(r));
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|" + message});
    EXPECT_EQ(e.dw_1->get_row(), r);
    EXPECT_EQ(e.dw_1->get_column_name(), c.current_column);
    EXPECT_EQ(e.dw_1->row_count(), rows);
    EXPECT_EQ(e.dw_1->modified_count(), 1);
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
    forms::testing::close_all_windows();
  }
  EXPECT_EQ(count("SELECT count(*) FROM ba_car_partinfo_list WHERE 配件编码 = 'P0009' OR 配件名称 = '火花塞'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM hykb WHERE hykb_kh = 'HY0009'"), 0);
}

TEST_P(EditorSave, TextANumberDateOrWidthRefusesIsRefusedAsItIsTyped) {
  forms::close(fees);
  struct typed_case {
    const char* editor;
    const char* column;
    const char* text;
    const char* message;
  } cases[] = {
      {"w_basic_car_otherfree_info_list", "fy", "12元", "第1行的「标准金额」只能输入数字，“12元”不行。"},
      {"w_hygl_kk", "yxq_date", "明年", "第1行的「有效期至」只能输入日期，例如 2025-03-05，“明年”不行。"},
      {"w_hygl_kk", "yxq_date", "2025-02-30", "第1行的「有效期至」只能输入日期，例如 2025-03-05，“2025-02-30”不行。"},
      {"w_b_hyk_tx_setup", "shu", "三十", "第1行的「提前天数/提醒数值」只能输入数字，“三十”不行。"},
      {"w_basic_car_otherfree_info_list", "code", "F0000000000000000001x",
       "第1行的「编码」最多只能输入 20 个字，“F0000000000000000001x”不行。"},
  };
  for (const typed_case& c : cases) {
    SCOPED_TRACE(std::string(c.editor) + " " + c.text);
    w_table_editor& e = open_editor(c.editor);
    const value before = e.dw_1->get_item(1, c.column);
    message_script boxes;
    type_cell(*e.dw_1, 1, c.column, c.text);
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{std::string("提示|") + c.message});
    EXPECT_EQ(e.dw_1->get_item(1, c.column), before);
    EXPECT_EQ(e.dw_1->get_column_name(), c.column) << "the cursor stays in the cell";
    EXPECT_EQ(e.dw_1->get_text(), c.text) << "the text stays to be corrected";
    EXPECT_EQ(e.dw_1->modified_count(), 0);
    forms::testing::close_all_windows();
  }
}

// Another workstation changed or deleted a row after this window read it: the save stores none of
// the window's edits and offers to read again; No keeps the edits, Yes shows what is stored now. A
// column the window does not write may change meanwhile: the save goes through and keeps it.
TEST_P(EditorSave, ARowChangedOrDeletedElsewhereOffersToReadAgain) {
  struct race_case {
    const char* what;
    const char* other_workstation;
    std::function<void(w_table_editor&)> edit;
    const char* message;  // nullptr: stored
  } cases[] = {
      {"deleted, then edited here", "DELETE FROM BA_qxqp_otherfree_shezhi_info WHERE fymc = '拖车费'",
       [](w_table_editor& t) { type_cell(*t.dw_1, row_of(*t.dw_1, "fymc", "拖车费"), "fy", "120"); },
       "已被其他工作站修改或删除，本次保存没有存入任何修改。"},
      {"the same column changed", "UPDATE BA_qxqp_otherfree_shezhi_info SET fy = 110 WHERE fymc = '拖车费'",
       [](w_table_editor& t) { type_cell(*t.dw_1, row_of(*t.dw_1, "fymc", "拖车费"), "fy", "120"); },
       "已被其他工作站修改或删除，本次保存没有存入任何修改。"},
      {"deleted, then deleted here", "DELETE FROM BA_qxqp_otherfree_shezhi_info WHERE fymc = '材料费'",
       [](w_table_editor& t) {
         message_script yes({1});
         t.dw_1->set_row(row_of(*t.dw_1, "fymc", "材料费"));
         press_button(t, "删除");
       },
       "要删除的“材料费”已被其他工作站修改或删除"},
      {"another column changed", "UPDATE BA_qxqp_otherfree_shezhi_info SET cb = 70 WHERE fymc = '拖车费'",
       [](w_table_editor& t) { type_cell(*t.dw_1, row_of(*t.dw_1, "fymc", "拖车费"), "fy", "120"); },
       nullptr},
  };
  for (const race_case& c : cases) {
    for (int answer : {2, 1}) {
      SCOPED_TRACE(std::string(c.what) + (answer == 1 ? " / read again" : " / keep"));
      exec("DELETE FROM BA_qxqp_otherfree_shezhi_info");
      exec("INSERT INTO BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) VALUES ('拖车费', 100, 60, 'F001')");
      exec("INSERT INTO BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) VALUES ('材料费', 20, 10, 'F002')");
      forms::close(fees);
      fees = &open_editor("w_basic_car_otherfree_info_list");
      c.edit(*fees);
      // A new row rides along: it must not be stored either when the save fails.
      press_button(*fees, "新增");
      type_cell(*fees->dw_1, fees->dw_1->get_row(), "fymc", "洗车液");
      ASSERT_EQ(other().execute(c.other_workstation), 0) << other().sqlerrtext();
      ASSERT_EQ(other().commit(), 0);
      const auto after_other = stored_fees();
      const grid_state edited = state();
      message_script boxes({answer});
      press_button(*fees, "保存");
      if (!c.message) {
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(stored_fees(), (std::vector<std::string>{"拖车费|12000|7000|F001", "材料费|2000|1000|F002",
                                                            "洗车液|∅|∅|∅"}));
        break;
      }
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_NE(boxes.shown()[0].text.find(c.message), std::string::npos) << boxes.shown()[0].text;
      EXPECT_EQ(boxes.shown()[0].box_buttons, forms::buttons::yes_no);
      EXPECT_EQ(stored_fees(), after_other) << "nothing of the window's edits is stored";
      EXPECT_FALSE(forms::sqlca().in_unit_of_work());
      if (answer == 2) {
        EXPECT_EQ(state(), edited);
      } else {
        EXPECT_EQ(fees->dw_1->modified_count() + fees->dw_1->deleted_count(), 0);
        std::vector<std::string> shown = state().shown;
        EXPECT_EQ(shown.size(), after_other.size());
        EXPECT_EQ(fees->st_status->text(), "已重新读取。");
      }
    }
  }
}

// A failure of each statement the save sends, and of its COMMIT: nothing is stored, the edits stay
// in the grid, the database's text is shown; once no failure is left to hit, everything is stored
// exactly once.
TEST_P(EditorSave, AFailureAtEveryStatementAndAtTheCommitStoresNothing) {
  const auto before = stored_fees();
  edit_mix();
  const grid_state edited = state();
  const int failures = save_failing_at_each_statement(*fees, [&] {
    EXPECT_EQ(stored_fees(), before);
    EXPECT_EQ(state(), edited);
  });
  // The key check, the DELETE, the UPDATE and the INSERT.
  EXPECT_GE(failures, 4);
  EXPECT_EQ(stored_fees(), mixed);
}

// The search box narrows the rows as the text is typed, taking it literally; rows not yet stored
// stay in view.
TEST_P(EditorSave, TheSearchTakesTheTextLiterally) {
  forms::close(fees);
  exec("DELETE FROM BA_qxqp_repair_repaircustomer_info");
  const char* owners[] = {"O'Brien", "满100%送", "a_b", "axb", "张三"};
  for (int n = 1; n <= 5; ++n)
    exec("INSERT INTO BA_qxqp_repair_repaircustomer_info (customer_id, mc, cz) VALUES ('C" + std::to_string(n) +
         "', '川A0000" + std::to_string(n) + "', '" + quoted(owners[n - 1]) + "')");
  exec("UPDATE BA_qxqp_repair_repaircustomer_info SET pycode = 'ZS' WHERE cz = '张三'");
  w_table_editor& e = open_editor("w_basic_customer_info_list_weihu");
  auto owners_shown = [&] {
    auto s = grid_rows(*e.dw_1, {"cz"});
    std::sort(s.begin(), s.end());
    return s;
  };
  struct search_case {
    const char* typed;
    std::vector<std::string> shown;
  } cases[] = {
      {"'", {"O'Brien"}},  {"%", {"满100%送"}}, {"_", {"a_b"}},      {"a_b", {"a_b"}},
      {"zs", {"张三"}},    {"川A00003", {"a_b"}}, {"", {"O'Brien", "a_b", "axb", "张三", "满100%送"}},
  };
  for (const search_case& c : cases) {
    SCOPED_TRACE(c.typed);
    e.sle_find->set_text("");
    baselib_test::type_into(*e.sle_find, c.typed);
    if (std::string(c.typed).empty()) e.of_search("");
    auto want = c.shown;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(owners_shown(), want);
  }
  EXPECT_EQ(e.st_count->text(), "共 5 条");
  baselib_test::type_into(*e.sle_find, "O'");
  EXPECT_EQ(e.st_count->text(), "找到 1 条（共 5 条）");
  press_button(e, "新增");
  baselib_test::type_into(*e.sle_find, "B");
  EXPECT_EQ(e.dw_1->row_count(), 2) << "the new row stays in view";
}

// Closing with edits asks; Yes saves (and stays open when the save fails), No drops them, Cancel
// keeps the window.
TEST_P(EditorSave, ClosingWithEditsAsksTheCloseQuestion) {
  struct close_case {
    int answer;
    bool commit_fails;
    bool closed;
    bool stored;
  } cases[] = {{3, false, false, false}, {2, false, true, false}, {1, true, false, false}, {1, false, true, true}};
  for (const close_case& c : cases) {
    SCOPED_TRACE(c.answer);
    if (!fees || !fees->is_open()) fees = &open_editor("w_basic_car_otherfree_info_list");
    type_cell(*fees->dw_1, row_of(*fees->dw_1, "fymc", "材料费"), "fy", "25");
    message_script boxes({c.answer});
    if (c.commit_fails) forms::sqlca().fail_next_commit("injected commit failure");
    forms::ref<forms::window> w(fees);
    forms::close(fees);
    pump();
    ASSERT_GE(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title + "|" + boxes.shown()[0].text, "关闭|保存所做的改变?");
    EXPECT_EQ(boxes.shown()[0].box_buttons, forms::buttons::yes_no_cancel);
    EXPECT_EQ(!w, c.closed);
    EXPECT_EQ(count("SELECT count(*) FROM BA_qxqp_otherfree_shezhi_info WHERE fy = 25"), c.stored ? 1 : 0);
    if (!c.closed) {
      EXPECT_EQ(fees->dw_1->get_item_decimal(row_of(*fees->dw_1, "fymc", "材料费"), "fy"), forms::decimal(25));
      message_script drop({2});
      press_button(*fees, "刷新");
    }
    if (!w) fees = nullptr;
  }
}

FORMS_DATABASE_TEST_SUITE(EditorSave);

}  // namespace
