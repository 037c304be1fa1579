// Lines of an order: numbered insertion, confirmed deletion and renumbering, the automatic new
// line, parts from the catalogue and from stock; and the header's customer fill and the lists
// that narrow as the user types.
#include <gtest/gtest.h>

#include "forms/core/decimal.h"
#include "forms/dw/datastore.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "repairdesk/orderform/customer.h"
#include "repairdesk/orderform/lines.h"
#include "repairdesk/orderform/save.h"
#include "tests/repairdesk/order_scenario.h"
#include "tests/repairdesk/orderform_fixture.h"

using namespace orderform;
using forms::decimal;
using forms::sqlca;
using forms::value;

namespace {

std::string numbers(const forms::dw_engine& g) {
  std::string s;
  for (long r = 1; r <= g.row_count(); ++r) {
    const value v = g.get_item(r, 1);
    s += (v.is_null() ? std::string("-") : v.as_string()) + " ";
  }
  return s;
}

// Uses EXPECT because ASSERT needs a function that returns nothing. A wrong object name is
// therefore reported here, while the test goes on with a store that has no usable definition.
std::unique_ptr<forms::datastore> store(const char* object) {
  auto ds = std::make_unique<forms::datastore>();
  EXPECT_EQ(ds->set_dataobject(object), 1);
  ds->settransobject(sqlca());
  return ds;
}

// The new number is that of the last row plus one, not the highest plus one: after 3, 9, 7 comes
// 8. If the last row has no number, the new one gets none either, but it is still inserted.
// Without a header row the result is -1 and the grid stays as it was.
TEST(orderform_lines, numbered_insertion) {
  struct c {
    const char* what;
    std::vector<std::optional<int>> before;  // line numbers already there
    long current;
    bool header;
    int result;
    const char* after;
  } cases[] = {
      {"an empty grid starts at 1", {}, 0, true, 1, "1 "},
      {"the number follows the last line", {3, 9, 7}, 1, true, 1, "3 9 7 8 "},
      {"after an unnumbered last line none", {1, std::nullopt}, 1, true, 1, "1 - - "},
      {"no header row: nothing", {1}, 1, false, -1, "1 "},
  };
  for (const auto& k : cases) {
    auto header = store("dw_car_recevice_repair_main");
    auto items = store("dw_car_recevice_repair_project_kx2");
    if (k.header) {
      header->insert_row(0);
      header->set_item(1, "jsd_id", value("W202501020001"));
    }
    for (const auto& n : k.before) {
      const long r = items->insert_row(0);
      if (n) items->set_item(r, 1, value(*n));
    }
    // 0 stands for a grid without lines, where there is no row to make current.
    if (k.current) items->set_row(k.current);
    EXPECT_EQ(insert_numbered_line(*items, *header, false), k.result) << k.what;
    EXPECT_EQ(numbers(*items), k.after) << k.what;
    if (k.result == 1) {
      // The line is appended, so it is the last row. It takes its yw_code from the header's
      // jsd_id, also when it got no number.
      EXPECT_EQ(items->get_item_string(items->row_count(), "yw_code"), "W202501020001") << k.what;
      // The cursor stays on the line where it was, here row 1, although the new line is at the
      // end. In an empty grid the new line is itself row 1.
      EXPECT_EQ(items->get_row(), k.current ? k.current : 1) << k.what;
    }
  }
}

TEST(orderform_lines, an_untouched_numbered_line_is_not_saved_and_the_fee_date) {
  auto header = store("dw_car_recevice_repair_main");
  auto fees = store("vn_qxqp_car_repair_other_money");
  header->insert_row(0);
  header->set_item(1, "jsd_id", value("W1"));
  // The third argument decides whether the filled-in line counts as a change. With true it is put
  // back to new_, so an order with a line nobody typed into has nothing to save; the fourth names
  // a column that receives today's date.
  ASSERT_EQ(insert_numbered_line(*fees, *header, true, "qt_date"), 1);
  EXPECT_EQ(fees->get_item_status(1, 0), forms::dw_status::new_);
  EXPECT_EQ(fees->modified_count(), 0);
  EXPECT_EQ(fees->get_item_date(1, "qt_date"), forms::today());
  ASSERT_EQ(insert_numbered_line(*fees, *header, false), 1);
  // The grid now has two lines and counts one: the first is still untouched, and the second was
  // inserted with false.
  EXPECT_EQ(fees->modified_count(), 1);
}

TEST(orderform_lines, confirmed_deletion_renumbers_items_and_fees_not_parts) {
  struct c {
    const char* what;
    std::vector<std::optional<int>> lines;
    long current;
    bool renumber;
    int answer;
    int result;
    const char* after;
  } cases[] = {
      {"line 2 of five", {1, 2, 3, 4, 5}, 2, true, 1, 1, "1 2 3 4 "},
      {"the last line", {1, 2, 3, 4, 5}, 5, true, 1, 1, "1 2 3 4 "},
      {"numbers with gaps each lose 1", {1, 5, 9, std::nullopt}, 1, true, 1, 1, "4 8 - "},
      {"parts keep their numbers", {1, 2, 3}, 1, false, 1, 1, "2 3 "},
      {"answered No", {1, 2, 3}, 2, true, 2, 0, "1 2 3 "},
  };
  for (const auto& k : cases) {
    auto items = store("dw_car_recevice_repair_project");
    for (const auto& n : k.lines) {
      const long r = items->insert_row(0);
      if (n) items->set_item(r, 1, value(*n));
    }
    // delete_line takes no row number; the current row is the one it deletes.
    items->set_row(k.current);
    forms::testing::message_script boxes({k.answer});
    EXPECT_EQ(delete_line(*items, "真的要删除 '修理项目' 这一行吗?", k.renumber), k.result) << k.what;
    EXPECT_EQ(numbers(*items), k.after) << k.what;
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "删除确认...");
    // Yes is the default here, unlike the question after a save, which defaults to No.
    EXPECT_EQ(boxes.shown()[0].default_button, 1);
  }
  // With no line to delete, the function returns 0 before it asks anything, so the script needs no
  // answer.
  auto empty = store("dw_car_recevice_repair_project");
  forms::testing::message_script boxes;
  EXPECT_EQ(delete_line(*empty, "?", true), 0);
  EXPECT_TRUE(boxes.shown().empty());
}

// append_on_last_row wants both conditions at once: the cursor on the last row, and the edited
// column equal to the trigger column. On success it leaves the cursor where it is, in row 2 of now
// 3.
TEST(orderform_lines, automatic_new_lines) {
  auto parts = store("dw_car_recevice_repair_part_jsd");
  parts->insert_row(0);
  parts->insert_row(0);
  parts->set_row(1);
  EXPECT_FALSE(append_on_last_row(*parts, "je", "je"));  // not the last row
  parts->set_row(2);
  EXPECT_FALSE(append_on_last_row(*parts, "sl", "je"));  // another column
  EXPECT_TRUE(append_on_last_row(*parts, "je", "je"));
  EXPECT_EQ(parts->row_count(), 3);
  EXPECT_EQ(parts->get_row(), 2);
  // The fee and remark objects end with a column the user can edit: the last column's rule runs.
  for (const char* object : {"vn_qxqp_car_repair_other_money_kx", "vn_qxqp_car_repair_other_money",
                             "dw_car_recevice_repair_beizhu", "dw_car_recevice_repair_beizhu_big_kx"}) {
    auto g = store(object);
    // Taken from the definition and not written out, so the test follows the object if its last
    // column changes.
    const auto& last = g->definition().columns.back();
    // A column with tab order 0 cannot be reached by the user, and a rule tied to leaving it would
    // not come into play.
    EXPECT_GT(last.tab_order, 0) << object;
    EXPECT_NE(last.name, "yw_code") << object;
    g->insert_row(0);
    g->set_row(1);
    const std::string first = std::string(object).find("beizhu") != std::string::npos ? "nr2" : "fymc";
    // In an object whose first entry column is also its last, the rule does apply there, so the
    // negative check would be wrong and is left out.
    if (first != last.name) {
      g->set_column(first);
      EXPECT_FALSE(append_after_last_column(*g, first)) << object;
    }
    g->set_column(last.name);
    // Unlike append_on_last_row, this one moves the cursor to the new row and into the first entry
    // column, ready for typing.
    EXPECT_TRUE(append_after_last_column(*g, first)) << object;
    EXPECT_EQ(g->row_count(), 2) << object;
    EXPECT_EQ(g->get_row(), 2) << object;
    EXPECT_EQ(g->get_column_name(), first) << object;
  }
}

// Catalogue and stock rows chosen for their gaps. Part B has no name and no prices in the
// catalogue, and no name, warehouse or price in stock; part C has no car model. The tests use them
// to show what becomes of a null.
class lines_test : public orderform_test::core_test {
 protected:
  void SetUp() override {
    core_test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("insert into ba_car_partinfo_list (配件编码, 配件名称, 配件名称规格, 所属车型, 单位, 销售价格, 进价) values "
         "('A', '机油', '机油 5W-30', '通用', '桶', 180.00, 120.00)");
    exec("insert into ba_car_partinfo_list (配件编码, 配件名称, 配件名称规格, 所属车型, 单位, 销售价格, 进价) values "
         "('B', null, '无名', '大众', '个', null, null)");
    exec("insert into ba_car_partinfo_list (配件编码, 配件名称, 配件名称规格, 所属车型, 单位, 销售价格, 进价) values "
         "('C', '雨刮片', '雨刮片 24寸', null, '对', 60.00, 30.00)");
    exec("insert into VN_qxqp_qipei_KC_kucun_main (pjbm, pjmc, ck, dw, xsj) values ('A', '机油', '主仓库', '桶', 180.00)");
    exec("insert into VN_qxqp_qipei_KC_kucun_main (pjbm, pjmc, ck, dw, xsj) values ('B', null, null, '个', null)");
  }
  // As numbers, but for a named column. An empty text leaves just its blank, so two blanks in a
  // row in an expected value mean an empty text, while "-" means null.
  static std::string column(const forms::dw_engine& g, const char* c) {
    std::string s;
    for (long r = 1; r <= g.row_count(); ++r) {
      const value v = g.get_item(r, c);
      s += (v.is_null() ? std::string("-") : v.as_string()) + " ";
    }
    return s;
  }
};

// Each part is put in at row 1, so the codes end up in reverse and the old line is pushed to the
// bottom. Part B must not inherit anything from A before it: its missing name becomes an empty
// text and its missing price 0.
TEST_P(lines_test, catalogue_parts_go_on_top_each_with_its_own_values) {
  struct c {
    const char* what;
    // Names the catalogue column used for the part's name and says whether the car model is
    // copied. The default {} takes 配件名称 and leaves cx null; with the model copied, A gets 通用 while
    // C stays null because its own model is null.
    catalogue_rule rule;
    std::vector<std::string> codes;
    const char* pjbm;
    const char* pjmc;
    const char* ssj;
    const char* je;
    const char* cx;
  } cases[] = {
      {"settlement: A, B, C end as C, B, A", {}, {"A", "B", "C"}, "C B A old ", "雨刮片  机油 old ", "60 0 180 - ",
       "60 0 180 - ", "- - - - "},
      {"a code the catalogue does not hold is skipped", {}, {"A", "X", "C"}, "C A old ", "雨刮片 机油 old ", "60 180 - ",
       "60 180 - ", "- - - "},
      {"quick repair names parts with their 规格", {"配件名称规格", false}, {"A"}, "A old ", "机油 5W-30 old ",
       "180 - ", "180 - ", "- - "},
      {"reception takes the car model", {"配件名称", true}, {"A", "C"}, "C A old ", "雨刮片 机油 old ", "60 180 - ",
       "60 180 - ", "- 通用 - "},
  };
  for (const auto& k : cases) {
    auto parts = store("dw_car_recevice_repair_part");
    // This line has a code and a name but no price, which is why the expected ssj and je end in
    // "-": the old line must not be filled in.
    parts->set_item(parts->insert_row(0), "pjbm", value("old"));
    parts->set_item(1, "pjmc", value("old"));
    const int added = add_catalogue_parts(*parts, k.codes, sqlca(), k.rule);
    // The result counts the lines added, not the codes asked for: A, X, C gives 2, since X is not
    // in the catalogue.
    EXPECT_EQ(added, static_cast<int>(parts->row_count() - 1)) << k.what;
    EXPECT_EQ(column(*parts, "pjbm"), k.pjbm) << k.what;
    EXPECT_EQ(column(*parts, "pjmc"), k.pjmc) << k.what;
    EXPECT_EQ(column(*parts, "ssj"), k.ssj) << k.what;
    EXPECT_EQ(column(*parts, "je"), k.je) << k.what;
    EXPECT_EQ(column(*parts, "cx"), k.cx) << k.what;
    // Stops before the last row, the old line, whose quantity was not set. A quantity of 1 is also
    // why je equals ssj in the cases.
    for (long r = 1; r < parts->row_count(); ++r) EXPECT_EQ(parts->get_item_decimal(r, "sl"), decimal(1)) << k.what;
  }
  // Into an empty grid too.
  auto parts = store("dw_car_recevice_repair_part_jsd_kx");
  EXPECT_EQ(add_catalogue_parts(*parts, {"A"}, sqlca(), {}), 1);
  EXPECT_EQ(parts->row_count(), 1);
}

// The current line p1 goes once, not once per part, and the parts found are appended in the order
// picked: p2, A, B. X is not in stock and is passed over, so the result is 2. For B the null name
// and warehouse become empty texts and the null price 0.
TEST_P(lines_test, stock_parts_replace_the_current_line_once) {
  auto parts = store("dw_car_recevice_repair_part_jsd");
  for (const char* p : {"p1", "p2"}) parts->set_item(parts->insert_row(0), "pjbm", value(p));
  parts->set_row(1);
  EXPECT_EQ(add_stock_parts(*parts, {"A", "X", "B"}, sqlca()), 2);
  EXPECT_EQ(column(*parts, "pjbm"), "p2 A B ");
  EXPECT_EQ(column(*parts, "pjmc"), "- 机油  ");
  EXPECT_EQ(column(*parts, "ck"), "- 主仓库  ");
  EXPECT_EQ(column(*parts, "ssj"), "- 180 0 ");
  EXPECT_EQ(parts->deleted_count(), 0);  // a new, never stored line goes without a trace
  // Nothing picked: the current line stays.
  EXPECT_EQ(add_stock_parts(*parts, {}, sqlca()), 0);
  EXPECT_EQ(parts->row_count(), 3);
}

// The header starts with another plate to show that the fill overwrites it with the customer's mc.
// This customer has both numbers, 138 as phone and 139 as mobile, and the mobile one goes into
// lxdh.
TEST_P(lines_test, the_customer_fill_writes_only_a_customer_found) {
  exec("insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, cx, cz, address, phone, linkman, mobile) "
       "values ('KH-1', '川A12345', '朗逸', '张三', '一路1号', '138', '李', '139')");
  auto header = store("dw_car_recevice_repair_main_vip_jsd");
  header->insert_row(0);
  header->set_item(1, "cp", value("川A99999"));
  const auto c = read_customer(sqlca(), "KH-1");
  ASSERT_TRUE(c.has_value());
  // The flags switch on the parts that differ between forms: khcode and djzt each add a field, and
  // with focus off and jcr on the cursor ends in the jcr column.
  fill_header(*header, 1, *c, {.khcode = true, .djzt = true, .focus = false, .jcr = true});
  EXPECT_EQ(header->get_item_string(1, "cp"), "川A12345");
  EXPECT_EQ(header->get_item_string(1, "khdz"), "一路1号");
  EXPECT_EQ(header->get_item_string(1, "lxdh"), "139");
  EXPECT_EQ(header->get_item_string(1, "khcode"), "KH-1");
  EXPECT_EQ(header->get_item_string(1, "djzt"), "未结算");
  EXPECT_EQ(header->get_column_name(), "jcr");
  // The check-out form's source has the same customers.
  EXPECT_TRUE(read_customer(sqlca(), "KH-1", "fb_xskh").has_value());
  // A code deleted meanwhile, or a failed read: nothing to write, and a failure says why.
  forms::testing::message_script boxes;
  // An unknown code and a failed read give the same empty result. The message box is the one
  // difference: none here, the error text for the failure below.
  EXPECT_FALSE(read_customer(sqlca(), "KH-gone").has_value());
  EXPECT_TRUE(boxes.shown().empty());
  sqlca().fail_next_statement("read failed");
  EXPECT_FALSE(read_customer(sqlca(), "KH-1").has_value());
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"错误|read failed"});
}

// The three item names have different lengths, 2, 4 and 14 characters, which fixes the order of
// the results, and the longest holds a quote, a percent sign and an underscore. As wildcards, "%_"
// would match all three names and "洗_" would match 洗车.
TEST_P(lines_test, lists_narrow_on_the_text_taken_literally) {
  exec("insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf, code, pycode) values ('全车打蜡', 'W', 1, 'X2', 'QCDL')");
  exec("insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf, code, pycode) values ('洗车', 'W', 1, 'X1', 'XC')");
  exec("insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf, code, pycode) values ('O''Brien 100%_A', 'W', 1, 'X3', 'OB')");
  exec("insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, cz, pycode) values ('K1', '川A1', '张三', 'ZS')");
  exec("insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, cz, pycode) values ('K2', '川A2', '李四', 'LS')");
  struct c {
    const char* what;
    const char* object;
    // The settings differ in how they treat the typed text: item_list upper-cases it, so "o'brien"
    // becomes "O'BRIEN" and misses "O'Brien", while item_list_member finds "O'B" as typed.
    const type_ahead* how;
    // Null and empty text both show the full list; the owner case uses null and expects it sorted
    // by pinyin, LS before ZS.
    std::optional<std::string> data;
    const char* column;
    const char* shown;
  } cases[] = {
      {"a part of a name", "dddw_repair_item", &item_list_member, "车", "mc", "洗车 全车打蜡 "},
      {"blanks only show all", "dddw_repair_item", &item_list_member, "  ", "mc", "洗车 全车打蜡 O'Brien 100%_A "},
      {"a quote is a quote", "dddw_repair_item", &item_list_member, "O'B", "mc", "O'Brien 100%_A "},
      {"upper-cased text finds upper-case names only", "dddw_repair_item", &item_list, "o'brien", "xlxm", ""},
      {"percent and underscore are themselves", "dddw_repair_item", &item_list, "%_", "xlxm", "O'Brien 100%_A "},
      {"an underscore is no wildcard", "dddw_repair_item", &item_list_member, "洗_", "mc", ""},
      {"empty: sorted by length, name, code", "dddw_repair_item", &item_list, "", "xlxm",
       "洗车 全车打蜡 O'Brien 100%_A "},
      {"owner: Chinese text searches names", "dddw_customer_owner", &owner_list, "李", "mc", "李四 "},
      {"owner: letters search pinyin, upper-cased", "dddw_customer_owner", &owner_list, "zs", "mc", "张三 "},
      {"owner: empty sorts by pinyin", "dddw_customer_owner", &owner_list, std::nullopt, "mc", "李四 张三 "},
  };
  for (const auto& k : cases) {
    // A new store for each case, so that neither the filter nor the sort order of the case before
    // is left over.
    auto list = store(k.object);
    list->retrieve();
    list_type_ahead(*list, *k.how, k.data, &sqlca());
    EXPECT_EQ(column(*list, k.column), k.shown) << k.what;
  }
}

// Covers the TEST_P tests of lines_test. The orderform_lines tests are plain TESTs that retrieve
// nothing and need no suite.
FORMS_DATABASE_TEST_SUITE(lines_test);

}  // namespace
