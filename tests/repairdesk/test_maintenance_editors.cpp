// The registered maintenance editors on SQLite and PostgreSQL: each shows its table and stores an
// edit typed into it; what some of them add: the reminder switches' captions and check boxes (no
// rows added or deleted), the card chooser of the card services with the catalogue's items, the
// one dispatch mode, pinyin initials made from names, and new customers numbered as the order
// forms number them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "baselib/w_dw_export.h"
#include "forms/core/datetime.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/input.h"
#include "repairdesk/maintenance/maintenance_editors.h"
#include "repairdesk/orderform/numbering.h"
#include "tests/repairdesk/maintenance_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::testing::message_script;
using forms::testing::pump;
using forms::testing::when_opened;
using forms::value;
using namespace maintenance_test;

class Editors : public editor_case {};

// Every editor: its rows, its headings, and one cell of its first row typed and stored.
TEST_P(Editors, EachShowsItsTableAndStoresACellTypedIntoIt) {
  struct editor_case {
    const char* editor;
    const char* rows_sql;
    std::vector<std::string> headings;  // the first columns' (after the row number)
    const char* key;                    // the row typed into: its key column and value
    const char* key_value;
    const char* column;
    const char* typed;
    const char* stored_sql;  // reads the cell back, as text
    const char* stored;
  } cases[] = {
      {"w_sys_user_list", "SELECT count(*) FROM ac_operator", {"操作员代码", "操作员姓名", "状态"}, "foperid", "0001", "fopername", "演示员甲",
       "SELECT fopername FROM ac_operator WHERE foperid = '0001'", "演示员甲"},
      {"w_b_hyk_tx_setup", "SELECT count(*) FROM vn_qxqp_car_repair_xxtx", {"提醒项目", "启用", "提前天数/提醒数值"}, "id", "106", "shu",
       "45", "SELECT CAST(shu AS INTEGER) FROM vn_qxqp_car_repair_xxtx WHERE id = 106", "45"},
      {"w_hygl_kk", "SELECT count(*) FROM hykb", {"卡号", "状态", "持卡人"}, "hykb_kh", "HY0001", "zk", "0.85",
       "SELECT CAST(round(zk * 100) AS INTEGER) FROM hykb WHERE hykb_kh = 'HY0001'", "85"},
      {"w_hygl_cz_new", "SELECT count(*) FROM hykxmhz WHERE hykb_kh = 'HY0001'", {"项目编号", "项目名称", "次数"}, "xmbh", "X001", "sycs",
       "12", "SELECT sycs FROM hykxmhz WHERE hykb_kh = 'HY0001' AND xmbh = 'X001'", "12"},
      {"w_basic_car_repair_leibei_list", "SELECT count(*) FROM BA_qxqp_repair_type_info", {"修理类别", "回访间隔（天）"}, "mc", "报价",
       "tybz", "20", "SELECT CAST(tybz AS INTEGER) FROM BA_qxqp_repair_type_info WHERE mc = '报价'", "20"},
      {"w_basic_car_otherfree_info_list", "SELECT count(*) FROM BA_qxqp_otherfree_shezhi_info", {"编码", "费用名称", "标准金额"}, "fymc", "拖车费",
       "code", "F101", "SELECT count(*) FROM BA_qxqp_otherfree_shezhi_info WHERE code = 'F101'", "1"},
      {"w_basic_jiesuanfangshi_setup", "SELECT count(*) FROM BA_qxqp_paigong_type_info", {"结算方式", "每工时金额"}, "fs", "1", "je",
       "25.5", "SELECT CAST(round(je * 10) AS INTEGER) FROM BA_qxqp_paigong_type_info WHERE fs = 1", "255"},
      {"w_basic_car_repair_xiangmu_list_new", "SELECT count(*) FROM BA_qxqp_repair_xiangmu_info", {"项目编码", "项目名称", "拼音码"}, "code", "X001",
       "xlf", "35", "SELECT CAST(xlf AS INTEGER) FROM BA_qxqp_repair_xiangmu_info WHERE code = 'X001'", "35"},
      {"w_basic_customer_info_list_weihu", "SELECT count(*) FROM BA_qxqp_repair_repaircustomer_info",
       {"客户编码", "车牌号码", "车主"}, "customer_id", "KH-250101-0001-0001", "mobile", "13900000009",
       "SELECT mobile FROM BA_qxqp_repair_repaircustomer_info WHERE customer_id = 'KH-250101-0001-0001'", "13900000009"},
      {"w_basic_car_partinfo_list_new", "SELECT count(*) FROM ba_car_partinfo_list", {"配件编码", "配件名称", "名称规格"}, "配件编码", "P0001", "单位",
       "瓶", "SELECT 单位 FROM ba_car_partinfo_list WHERE 配件编码 = 'P0001'", "瓶"},
  };
  for (const editor_case& c : cases) {
    SCOPED_TRACE(c.editor);
    w_table_editor& e = open_editor(c.editor);
    if (e.ddlb_scope) {
      EXPECT_EQ(e.of_set_scope("HY0001"), 1);
    }
    EXPECT_EQ(e.dw_1->row_count(), count(c.rows_sql));
    EXPECT_EQ(e.title(), e.description().title);
    const auto& cols = e.dw_1->engine().definition().columns;
    for (std::size_t i = 0, shown = 0; i < cols.size() && shown < c.headings.size(); ++i) {
      if (cols[i].geo.visible.text == "0") continue;
      EXPECT_EQ(cols[i].header_text, c.headings[shown++]);
    }
    message_script boxes;
    long row = 0;
    for (long r = 1; r <= e.dw_1->row_count(); ++r)
      if (e.dw_1->get_item(r, c.key).as_string() == c.key_value) row = r;
    ASSERT_GT(row, 0);
    type_cell(*e.dw_1, row, c.column, c.typed);
    press_button(e, "保存");
    EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
    EXPECT_EQ(rows(c.stored_sql), std::vector<std::string>{c.stored});
    EXPECT_EQ(e.dw_1->modified_count(), 0);
    // 导出 hands the grid to the export window.
    forms::datawindow* exported = nullptr;
    when_opened export_window("w_dw_export", [&](forms::window& x) {
      exported = static_cast<w_dw_export&>(x).idw.get();
      forms::close(&x);
    });
    press_button(e, "导出");
    EXPECT_EQ(exported, e.dw_1);
    forms::testing::close_all_windows();
  }
}

TEST_P(Editors, TheReminderSwitchesAreFiveCaptionedRowsWithCheckBoxes) {
  w_table_editor& e = open_editor("w_b_hyk_tx_setup");
  EXPECT_EQ(button_captions(e), (std::vector<std::string>{"保存", "刷新", "导出", "关闭"}));
  std::vector<std::string> captions;
  for (long r = 1; r <= e.dw_1->row_count(); ++r) captions.push_back(e.dw_1->engine().display_text(r, 1));
  EXPECT_EQ(captions, (std::vector<std::string>{"卡到期提醒", "卡余额提醒", "卡剩余次数提醒", "会员生日提醒", "会员积分提醒"}));
  EXPECT_EQ(e.ue_insert(), 0);
  EXPECT_EQ(e.ue_delete(), 0);
  EXPECT_EQ(e.dw_1->row_count(), 5);
  // A click on a box turns it; the switch stores 't' or 'f'.
  const int io = e.dw_1->engine().column_number("io");
  forms::testing::click_at(*e.dw_1, forms::testing::cell_centre(*e.dw_1, 1, io));  // 106 off
  forms::testing::click_at(*e.dw_1, forms::testing::cell_centre(*e.dw_1, 5, io));  // 110 on
  pump();
  press_button(e, "保存");
  EXPECT_EQ(rows("SELECT id, io FROM vn_qxqp_car_repair_xxtx ORDER BY id"),
            (std::vector<std::string>{"106|f", "107|t", "108|t", "109|t", "110|t"}));
  // The item's caption cannot be typed over.
  EXPECT_EQ(e.dw_1->engine().property_value("id", "protect", 1).as_string(), "1");
}

TEST_P(Editors, TheCardServicesAreThoseOfTheCardChosen) {
  exec("INSERT INTO hykckxfmx (hykb_kh, cz_id, cz_date, xmbh, xmmc, czy) VALUES "
       "('HY0001', 'W202501020001', '2025-01-02', 'X001', '精致洗车', '演示员')");
  w_table_editor& e = open_editor("w_hygl_cz_new");
  EXPECT_EQ(e.dw_1->row_count(), 0);
  {
    message_script boxes;
    press_button(e, "新增");
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|请先选择会员卡。"});
    EXPECT_EQ(e.dw_1->row_count(), 0);
  }
  // The chooser lists every card with its holder; a stopped card says so.
  ASSERT_EQ(e.ddlb_scope->totalitems(), count("SELECT count(*) FROM hykb"));
  EXPECT_EQ(e.ddlb_scope->text(1), "HY0001  张三  川A12345");
  EXPECT_EQ(e.ddlb_scope->text(2), "HY0002  李四  川A54321  （停用）");
  {
    message_script boxes;
    EXPECT_EQ(e.of_set_scope("HY9999"), -1);
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|没有卡号为“HY9999”的会员卡。"});
  }
  std::string error;
  EXPECT_TRUE(forms::input::perform(forms::input::select_item(e.ddlb_scope->widget(), "HY0001  张三  川A12345"), 5000,
                                    &error))
      << error;
  pump();
  EXPECT_EQ(e.of_scope(), "HY0001");
  EXPECT_EQ(grid_rows(*e.dw_1, {"xmbh", "xmmc", "sycs", "ysycs"}),
            (std::vector<std::string>{"X001|精致洗车|10|1", "X002|全车打蜡|2|0"}));
  // A new service: its number from the catalogue's items brings the name; the card is the chosen one.
  press_button(e, "新增");
  const long r = e.dw_1->get_row();
  type_cell(*e.dw_1, r, "xmbh", "X003");
  EXPECT_EQ(e.dw_1->get_item_string(r, "xmmc"), "更换机油");
  type_cell(*e.dw_1, r, "sycs", "5");
  // Another card while the service is not stored: Cancel keeps it.
  {
    message_script cancel({3});
    EXPECT_EQ(e.of_set_scope("HY0002"), 0);
    EXPECT_EQ(cancel.summary(), std::vector<std::string>{"提示|保存所做的改变?"});
    EXPECT_EQ(e.of_scope(), "HY0001");
    EXPECT_EQ(e.dw_1->row_count(), 3);
  }
  press_button(e, "保存");
  EXPECT_EQ(rows("SELECT hykb_kh, xmbh, xmmc, sycs FROM hykxmhz WHERE xmbh = 'X003'"),
            std::vector<std::string>{"HY0001|X003|更换机油|5"});
  EXPECT_EQ(e.of_set_scope("HY0002"), 1);
  EXPECT_EQ(e.dw_1->row_count(), 0);
}

TEST_P(Editors, OnlyOneDispatchModeComputesDispatchAmounts) {
  w_table_editor& e = open_editor("w_basic_jiesuanfangshi_setup");
  press_button(e, "新增");
  pick_cell(*e.dw_1, 2, "fs", "按比例计算");
  message_script boxes({1, 1});  // OK, then Yes to the deletion
  press_button(e, "保存");
  EXPECT_EQ(boxes.summary(),
            std::vector<std::string>{"提示|第2行与第1行都是计算派工金额的方式，“按工时计算”和“按比例计算”只能设置其中一种。"});
  EXPECT_EQ(rows("SELECT fs FROM BA_qxqp_paigong_type_info"), std::vector<std::string>{"1"});
  // The mode replaced: the old row deleted in the same save.
  e.dw_1->set_row(1);
  press_button(e, "删除");
  press_button(e, "保存");
  EXPECT_EQ(boxes.shown().size(), 2u) << "the deletion's question only: " << boxes.summary().back();
  EXPECT_EQ(rows("SELECT fs FROM BA_qxqp_paigong_type_info"), std::vector<std::string>{"2"});
}

TEST_P(Editors, PinyinInitialsFollowTheNameUnlessTypedByHand) {
  w_table_editor& e = open_editor("w_basic_car_repair_xiangmu_list_new");
  press_button(e, "新增");
  const long r = e.dw_1->get_row();
  type_cell(*e.dw_1, r, "mc", "玻璃镀膜");
  EXPECT_EQ(e.dw_1->get_item_string(r, "pycode"), "BLDM");
  type_cell(*e.dw_1, r, "mc", "玻璃打蜡");
  EXPECT_EQ(e.dw_1->get_item_string(r, "pycode"), "BLDL") << "made from the name: it follows the name";
  type_cell(*e.dw_1, r, "pycode", "DL");
  type_cell(*e.dw_1, r, "mc", "玻璃抛光");
  EXPECT_EQ(e.dw_1->get_item_string(r, "pycode"), "DL") << "typed by hand: it stays";
  press_button(e, "保存");
  EXPECT_EQ(rows("SELECT pycode FROM BA_qxqp_repair_xiangmu_info WHERE mc = '玻璃抛光'"), std::vector<std::string>{"DL"});
  // The search finds an item by its initials in either case.
  baselib_test::type_into(*e.sle_find, "dl");
  auto found = grid_rows(*e.dw_1, {"pycode"});
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"DL", "QCDL"}));
}

TEST_P(Editors, NewCustomersAreNumberedAsTheOrderFormsNumberThem) {
  w_table_editor& e = open_editor("w_basic_customer_info_list_weihu");
  const std::string day = orderform::customer_day_prefix(orderform::workshop_customer_codes, forms::today());
  press_button(e, "新增");
  const long first = e.dw_1->get_row();
  press_button(e, "新增");
  const long second = e.dw_1->get_row();
  EXPECT_EQ(e.dw_1->get_item_string(first, "customer_id"), day + "-0001-0001");
  EXPECT_EQ(e.dw_1->get_item_string(second, "customer_id"), day + "-0001-0002");
  type_cell(*e.dw_1, first, "mc", "川A88888");
  type_cell(*e.dw_1, first, "cz", "王五");
  type_cell(*e.dw_1, second, "mc", "川A99999");
  message_script boxes;
  press_button(e, "保存");
  EXPECT_TRUE(boxes.shown().empty()) << boxes.summary().front();
  EXPECT_EQ(rows("SELECT customer_id, mc, cz, pycode, 录入人 FROM BA_qxqp_repair_repaircustomer_info "
                 "WHERE mc IN ('川A88888', '川A99999') ORDER BY customer_id"),
            (std::vector<std::string>{day + "-0001-0001|川A88888|王五|WW|0001", day + "-0001-0002|川A99999|∅|∅|0001"}));
  // The order forms' numbering goes on after them.
  EXPECT_EQ(orderform::next_customer_code(forms::sqlca(), orderform::workshop_customer_codes, "0001"), day + "-0001-0003");
}

FORMS_DATABASE_TEST_SUITE(Editors);

}  // namespace
