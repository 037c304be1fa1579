// The settlement form's line pricing as the user edits: service items with the member factor and
// the dispatch modes, other fees, part amounts and parts from the catalogue, the automatic new
// lines, and the drop-down lists that narrow as the user types.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "baselib/w_pick_list.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "tests/repairdesk/settlement_lines_fixture.h"

namespace settlement_lines {
namespace {

using forms::decimal;
using forms::testing::message_script;
using forms::value;

std::optional<decimal> d(const char* s) {
  if (!s) return std::nullopt;
  return decimal::from_string(s);
}
value dv(const char* s) { return s ? value(decimal::from_string(s)) : value::null(forms::value_type::decimal); }

class Pricing : public lines_case {
 protected:
  void SetUp() override {
    lines_case::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf) values ('测试项目', 'W', 100)");
    exec("insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf) values ('无价项目', null, null)");
    exec("insert into BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) values ('检测费', 50, 20, 'F010')");
    exec("insert into BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) values ('空费用', null, null, 'F011')");
    empty_lines();
  }
  // The dispatch mode in force and the grid's object as the opening chooses it for that mode.
  void dispatch(int mode, const char* rate) {
    w->ii_fs = static_cast<std::int16_t>(mode);
    gdc_je = d(rate);
    w->dw_2->set_dataobject(mode == 1 ? "dw_car_recevice_repair_project_kx2" : "dw_car_recevice_repair_project_kx1");
    w->dw_2->settransobject(forms::sqlca());
  }
};

TEST_P(Pricing, ServiceItems) {
  struct c {
    const char* what;
    int mode;
    const char* factor;  // istr_select.ld_zk; nullptr: empty
    std::vector<std::pair<const char*, const char*>> line;  // the line before the edit
    const char* column;
    const char* typed;
    std::vector<std::pair<const char*, const char*>> want;  // decimal columns afterwards; wxgz as text
  } cases[] = {
      {"an item at the member factor", 1, "0.9", {}, "xlxm", "测试项目",
       {{"wxgz", "W"}, {"xlf", "100"}, {"zk", "0.9"}, {"ssje", "90"}}},
      {"factor 0, as before any card, is 1", 1, "0", {}, "xlxm", "测试项目", {{"zk", "1"}, {"ssje", "100"}}},
      {"an empty factor prices nothing", 1, nullptr, {}, "xlxm", "测试项目", {{"xlf", "100"}, {"zk", "null"}, {"ssje", "null"}}},
      {"an item the catalogue does not hold", 1, "0.9", {}, "xlxm", "不存在",
       {{"wxgz", "null"}, {"xlf", "0"}, {"zk", "0.9"}, {"ssje", "0"}}},
      {"a catalogue item without work type and price", 1, "0", {}, "xlxm", "无价项目",
       {{"wxgz", "null"}, {"xlf", "null"}, {"zk", "1"}, {"ssje", "null"}}},
      {"zk edited: the line's price", 1, "0", {{"xlf", "150"}}, "zk", "0.8", {{"ssje", "120"}, {"zk", "0.8"}}},
      {"xlf edited: the form's factor, the line's zk untouched", 1, "1", {{"zk", "0.5"}}, "xlf", "200",
       {{"ssje", "200"}, {"zk", "0.5"}, {"xlf", "200"}}},
      {"xlf edited under the member factor", 1, "0.9", {{"zk", "1"}}, "xlf", "60", {{"ssje", "54"}}},
      {"an empty number reads 0", 1, "0", {{"xlf", "150"}, {"ssje", "150"}}, "zk", "", {{"ssje", "0"}}},
      {"mode 1: hours at the rate", 1, "0", {}, "pggs", "2.5", {{"pgje", "75"}}},
      {"mode 1: the amount computes nothing", 1, "0", {{"pgbl", "0.1"}}, "pgje", "60", {{"pgzje", "null"}}},
      {"mode 2: ratio with a base", 2, "0", {{"pgzje", "500"}, {"pgbl", "0.1"}}, "pgbl", "0.2", {{"pgje", "100"}}},
      {"mode 2: base with a ratio", 2, "0", {{"pgzje", "500"}, {"pgbl", "0.2"}}, "pgzje", "800", {{"pgje", "160"}}},
      {"mode 2: amount with a ratio", 2, "0", {{"pgzje", "500"}, {"pgbl", "0.2"}}, "pgje", "60",
       {{"pgzje", "300"}, {"pgje", "60"}}},
      {"mode 2: ratio without base derives it", 2, "0", {{"pgje", "50"}}, "pgbl", "0.25",
       {{"pgzje", "200"}, {"pgje", "50"}}},
      {"mode 2: a ratio of 0 never divides", 2, "0", {{"pgje", "50"}}, "pgbl", "0", {{"pgzje", "null"}, {"pgje", "50"}}},
      {"mode 2: amount with a ratio of 0", 2, "0", {{"pgbl", "0"}, {"pgzje", "70"}}, "pgje", "60", {{"pgzje", "70"}}},
      {"mode 2: no ratio, no base computed", 2, "0", {{"pgje", "40"}}, "pgzje", "300", {{"pgje", "40"}}},
      {"mode 2: no ratio, no amount computed", 2, "0", {{"pgzje", "300"}}, "pgje", "40", {{"pgzje", "300"}}},
      {"no dispatch mode: nothing computed", 0, "0", {{"pgzje", "500"}, {"pgbl", "0.1"}}, "pgbl", "0.2",
       {{"pgje", "null"}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    dispatch(k.mode, k.mode == 1 ? "30" : "0");
    w->istr_select.ld_zk = d(k.factor);
    const long r = w->dw_2->insert_row(0);
    for (const auto& [col, v] : k.line) w->dw_2->set_item(r, col, dv(v));
    ASSERT_EQ(edit(*w->dw_2, r, k.column, k.typed), 1);
    for (const auto& [col, v] : k.want)
      EXPECT_EQ(std::string(col) == "wxgz" ? str(*w->dw_2, r, col) : dec(*w->dw_2, r, col), v) << col;
    // The typed value is in the row when the event ends.
    if (*k.typed && std::string(k.column) != "xlxm") { EXPECT_EQ(dec(*w->dw_2, r, k.column), k.typed); }
    if (std::string(k.column) == "xlxm") { EXPECT_EQ(str(*w->dw_2, r, "xlxm"), k.typed); }
    w->dw_2->reset();
  }
}

TEST_P(Pricing, ItemEdgesOfTheEventItself) {
  w->istr_select.ld_zk = decimal(1);
  const long r = w->dw_2->insert_row(0);
  w->dw_2->set_item(r, "xlf", value(decimal(150)));
  w->dw_2->set_item(r, "ssje", value(decimal(150)));
  // Row 0: 1, and nothing is written.
  EXPECT_EQ(w->dw_2->trigger_event("itemchanged_user", {value(0), column_arg(*w->dw_2, "zk"), value("0.5")}).as_long(), 1);
  EXPECT_EQ(dec(*w->dw_2, r, "ssje"), "150");
  // Letters in a number cell: the control refuses them and nothing is priced.
  {
    message_script boxes;
    EXPECT_EQ(edit(*w->dw_2, r, "zk", "abc"), -1);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(dec(*w->dw_2, r, "ssje"), "150");
    w->dw_2->set_text("1");
  }
  // An item removed from the catalogue while its name is in the list: not found, never another's.
  forms::dw_engine* list = nullptr;
  ASSERT_EQ(w->dw_2->get_child("xlxm", list), 1);
  ASSERT_GT(list->find_value("mc", value("测试项目"), 1, list->row_count()), 0);
  exec("delete from BA_qxqp_repair_xiangmu_info where mc = '测试项目'");
  w->istr_select.ld_zk = decimal::from_string("0.9");
  ASSERT_EQ(edit(*w->dw_2, r, "xlxm", "测试项目"), 1);
  EXPECT_EQ(dec(*w->dw_2, r, "xlf"), "0");
  EXPECT_EQ(dec(*w->dw_2, r, "ssje"), "0");
  EXPECT_EQ(str(*w->dw_2, r, "wxgz"), "null");
}

TEST_P(Pricing, TheConstructionStampOnLineOne) {
  // At construction the grid has no line: nothing.
  EXPECT_EQ(w->dw_2->row_count(), 0);
  w->dw_2_constructor();
  EXPECT_EQ(w->dw_2->row_count(), 0);
  w->dw_2->insert_row(0);
  w->dw_2->insert_row(0);
  w->dw_2_constructor();
  // Today at the time cut to whole seconds; line 2 untouched.
  EXPECT_EQ(w->dw_2->get_item_datetime(1, "wg_date"),
            forms::datetime(forms::date(2025, 1, 2), forms::time(10, 30, 15)));
  EXPECT_EQ(w->dw_2->get_item_datetime(2, "wg_date"), std::nullopt);
}

TEST_P(Pricing, OtherFees) {
  struct c {
    const char* what;
    std::vector<std::pair<const char*, const char*>> line;
    const char* column;
    const char* typed;
    std::vector<std::pair<const char*, const char*>> want;
  } cases[] = {
      {"a fee from the catalogue, factor 1 whatever the card", {{"zk", "0.5"}}, "fymc", "检测费",
       {{"je", "50"}, {"cb", "20"}, {"zk", "1"}, {"ssje", "50"}}},
      {"a fee the catalogue does not hold", {}, "fymc", "不存在", {{"je", "0"}, {"cb", "0"}, {"zk", "1"}, {"ssje", "0"}}},
      {"a catalogue fee without amount and cost", {}, "fymc", "空费用",
       {{"je", "null"}, {"cb", "null"}, {"zk", "1"}, {"ssje", "null"}}},
      {"je edited", {{"zk", "0.9"}}, "je", "80", {{"ssje", "72"}}},
      {"zk edited", {{"je", "80"}}, "zk", "0.5", {{"ssje", "40"}}},
      {"an empty factor leaves the amount empty", {{"zk", nullptr}}, "je", "80", {{"ssje", "null"}}},
      {"cb and ssje compute nothing", {{"je", "80"}, {"zk", "1"}, {"ssje", "80"}}, "cb", "30", {{"ssje", "80"}}},
  };
  w->istr_select.ld_zk = decimal::from_string("0.9");
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    w->dw_4->reset();
    w->dw_4->insert_row(0);
    const long r = w->dw_4->insert_row(1);  // not the last line: no line is added
    for (const auto& [col, v] : k.line) w->dw_4->set_item(r, col, dv(v));
    ASSERT_EQ(edit(*w->dw_4, r, k.column, k.typed), 1);
    for (const auto& [col, v] : k.want) EXPECT_EQ(dec(*w->dw_4, r, col), v) << col;
    EXPECT_EQ(w->dw_4->row_count(), 2);
  }
}

TEST_P(Pricing, FeeLinesFollowOneAnother) {
  add_lines(*w->dw_4, {1, 2});
  // je on another line, or another column on the last line: nothing appended.
  ASSERT_EQ(edit(*w->dw_4, 1, "je", "10"), 1);
  ASSERT_EQ(edit(*w->dw_4, 2, "zk", "0.5"), 1);
  EXPECT_EQ(w->dw_4->row_count(), 2);
  // je on the last line: exactly one new line; the cursor stays.
  ASSERT_EQ(edit(*w->dw_4, 2, "je", "30"), 1);
  EXPECT_EQ(w->dw_4->row_count(), 3);
  EXPECT_EQ(w->dw_4->get_row(), 2);
  EXPECT_EQ(dec(*w->dw_4, 2, "ssje"), "15");
  // The last column (the remark) finished on the last line: a new line, the cursor in its fee name,
  // and the event's result 1, which the grid reads as "the cursor was moved" (the accept reports
  // it); the remark typed is kept.
  EXPECT_EQ(edit(*w->dw_4, 3, "bz", "客户要求"), -1);
  EXPECT_EQ(w->dw_4->row_count(), 4);
  EXPECT_EQ(w->dw_4->get_row(), 4);
  EXPECT_EQ(w->dw_4->get_column_name(), "fymc");
  EXPECT_EQ(str(*w->dw_4, 3, "bz"), "客户要求");
  // The remark on a line that is not the last: nothing appended.
  EXPECT_EQ(edit(*w->dw_4, 1, "bz", "备注"), 1);
  EXPECT_EQ(w->dw_4->row_count(), 4);
}

TEST_P(Pricing, PartAmounts) {
  struct c {
    const char* what;
    const char *ssj, *sl, *zk;
    const char* column;
    const char* typed;
    const char* je;
  } cases[] = {
      {"quantity × price × factor", "10", "1", "0.9", "sl", "3", "27"},
      {"factor × price × quantity", "10", "3", "1", "zk", "0.8", "24"},
      {"price × quantity, the factor not applied", "10", "3", "0.9", "ssj", "12", "36"},
      {"an empty factor: empty", "10", "1", nullptr, "sl", "3", "null"},
      {"a factor of 0 gives 0", "10", "3", "1", "zk", "0", "0"},
      {"an edit of the amount computes nothing", "10", "3", "1", "je", "99", "5"},
      {"the nature computes nothing", "10", "3", "1", "by_1", "保险", "5"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    w->dw_3->reset();
    const long r = w->dw_3->insert_row(0);
    w->dw_3->insert_row(0);  // r is not the last line
    w->dw_3->set_item(r, "ssj", dv(k.ssj));
    w->dw_3->set_item(r, "sl", dv(k.sl));
    w->dw_3->set_item(r, "zk", dv(k.zk));
    w->dw_3->set_item(r, "je", value(decimal(5)));
    w->dw_3->set_row(r);
    // The parts grid is locked and disabled in this form: its event is raised as the grid raises it.
    w->dw_3->trigger_event("itemchanged", {value(r), column_arg(*w->dw_3, k.column), value(k.typed)});
    EXPECT_EQ(dec(*w->dw_3, r, "je"), k.je);
    EXPECT_EQ(w->dw_3->row_count(), 2);
  }
  // je on the last line: one empty line appended, the typed amount kept.
  w->dw_3->set_row(2);
  w->dw_3->trigger_event("itemchanged", {value(2), column_arg(*w->dw_3, "je"), value("7")});
  EXPECT_EQ(w->dw_3->row_count(), 3);
  EXPECT_EQ(w->dw_3->get_row(), 2);
}

TEST_P(Pricing, PartsFromTheCatalogueGoOnTop) {
  exec("insert into ba_car_partinfo_list (配件编码, 配件名称, 单位, 销售价格, 进价) values ('PX1', null, '个', null, 3)");
  exec("insert into ba_car_partinfo_list (配件编码, 配件名称, 单位, 销售价格, 进价) values ('PX9', '将被删除', '个', 9, 9)");
  add_lines(*w->dw_3, {1, 2});
  w->dw_3->set_item(1, "pjbm", value("OLD1"));
  w->dw_3->set_item(2, "pjbm", value("OLD2"));
  int opened = 0;
  forms::testing::when_opened pick("w_car_part_select_jcsp", [&](forms::window& win) {
    ++opened;
    auto& p = static_cast<w_pick_list&>(win);
    EXPECT_EQ(forms::message().stringparm, "M");
    for (const char* code : {"P0001", "PX9", "PX1", "P0003"}) {
      const long row = p.dw_1->engine().find_value("配件编码", value(code), 1, p.dw_1->row_count());
      ASSERT_GT(row, 0) << code;
      p.of_check(row, true);
    }
    // Removed from the catalogue while the picker shows it.
    exec("delete from ba_car_partinfo_list where 配件编码 = 'PX9'");
    p.of_ok();
  });
  w->ue_wxpjadd();
  forms::testing::pump();
  EXPECT_EQ(opened, 1);
  // The last pick first; the removed part skipped; the old lines below.
  ASSERT_EQ(w->dw_3->row_count(), 5);
  const char* order[] = {"P0003", "PX1", "P0001", "OLD1", "OLD2"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(str(*w->dw_3, i + 1, "pjbm"), order[i]);
  EXPECT_EQ(str(*w->dw_3, 1, "pjmc"), "雨刮片");
  EXPECT_EQ(dec(*w->dw_3, 1, "sl"), "1");
  EXPECT_EQ(dec(*w->dw_3, 1, "ssj"), "60");
  EXPECT_EQ(dec(*w->dw_3, 1, "je"), "60");
  EXPECT_EQ(dec(*w->dw_3, 1, "cb"), "30");
  EXPECT_EQ(str(*w->dw_3, 1, "dw"), "对");
  // A part without name or price: an empty name, price and amount 0.
  EXPECT_EQ(str(*w->dw_3, 2, "pjmc"), "");
  EXPECT_EQ(dec(*w->dw_3, 2, "ssj"), "0");
  EXPECT_EQ(dec(*w->dw_3, 2, "je"), "0");
  EXPECT_EQ(dec(*w->dw_3, 2, "cb"), "3");
  EXPECT_EQ(dec(*w->dw_3, 3, "cb"), "120");
  // Nothing picked: nothing added. No header row: the picker does not open.
  forms::testing::when_opened none("w_car_part_select_jcsp", [](forms::window& win) { static_cast<w_pick_list&>(win).of_cancel(); });
  w->ue_wxpjadd();
  EXPECT_EQ(w->dw_3->row_count(), 5);
  EXPECT_EQ(none.runs(), 1);
  w->dw_1->reset();
  forms::testing::when_opened never("w_car_part_select_jcsp", [](forms::window& win) { static_cast<w_pick_list&>(win).of_cancel(); });
  w->ue_wxpjadd();
  EXPECT_EQ(never.runs(), 0);
}

// ---- The lists that narrow as the user types -------------------------------------------------------

std::vector<std::string> shown(forms::dw_engine& list, const char* column) {
  std::vector<std::string> v;
  for (long r = 1; r <= list.row_count(); ++r) v.push_back(list.get_item_string(r, column).value_or(""));
  return v;
}

TEST_P(Pricing, TheItemListNarrowsAsTypedWithoutReading) {
  for (const char* mc : {"O'Brien保养", "100%检测", "a_b项目", "axb项目", "ab项目"})
    exec(std::string("insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf) values ('") +
         (std::string(mc) == "O'Brien保养" ? "O''Brien保养" : mc) + "', '美容', 10)");
  w->dw_2->insert_row(0);
  w->dw_2->set_row(1);
  w->dw_2->set_column("xlxm");
  forms::dw_engine* list = nullptr;
  ASSERT_EQ(w->dw_2->get_child("xlxm", list), 1);
  const long all = list->row_count();
  auto type = [&](const char* t) {
    w->dw_2->trigger_event("editchanged", {value(1), column_arg(*w->dw_2, "xlxm"), value(t)});
    return shown(*list, "mc");
  };
  EXPECT_EQ(type("O'Brien"), std::vector<std::string>{"O'Brien保养"});
  EXPECT_EQ(type("%"), std::vector<std::string>{"100%检测"});
  EXPECT_EQ(type("_"), std::vector<std::string>{"a_b项目"});
  EXPECT_EQ(type("AB"), std::vector<std::string>{});  // letter case kept
  EXPECT_EQ(type("车"), (std::vector<std::string>{"精致洗车", "全车打蜡"}));
  // Blanks only: the whole list.
  EXPECT_EQ(static_cast<long>(type("  ").size()), all);
  // Never read again: a catalogue row added since does not show.
  exec("insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf) values ('新洗车', '美容', 10)");
  EXPECT_EQ(type("洗车"), std::vector<std::string>{"精致洗车"});
  // Another column of the grid leaves the list as it is.
  w->dw_2->trigger_event("editchanged", {value(1), column_arg(*w->dw_2, "wxgz"), value("zz")});
  EXPECT_EQ(shown(*list, "mc"), std::vector<std::string>{"精致洗车"});
}

TEST_P(Pricing, TheFeeListIsReadAgainAtEveryKeystroke) {
  for (const char* f : {"O'BRIEN拖车", "100%加急", "A_B费", "AXB费", "ABC费", "abc费", "洗 车费"}) {
    std::string q = f;
    if (q == "O'BRIEN拖车") q = "O''BRIEN拖车";
    exec("insert into BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) values ('" + q + "', 1, 1, 'Z')");
  }
  w->dw_4->insert_row(0);
  w->dw_4->set_row(1);
  w->dw_4->set_column("fymc");
  auto type = [&](const char* col, const char* t) {
    w->dw_4->trigger_event("editchanged", {value(1), column_arg(*w->dw_4, col), value(t)});
    EXPECT_NE(w->ldw_child, nullptr);
    return w->ldw_child ? shown(*w->ldw_child, "fymc") : std::vector<std::string>{};
  };
  // Upper-cased: "ab" finds what contains AB, not ab.
  EXPECT_EQ(type("fymc", "ab"), std::vector<std::string>{"ABC费"});
  EXPECT_EQ(type("fymc", "o'brien"), std::vector<std::string>{"O'BRIEN拖车"});
  EXPECT_EQ(type("fymc", "%"), std::vector<std::string>{"100%加急"});
  EXPECT_EQ(type("fymc", "_"), std::vector<std::string>{"A_B费"});
  EXPECT_EQ(type("fymc", " "), std::vector<std::string>{"洗 车费"});  // a blank is searched for
  // Read again: a fee stored since shows at the next keystroke.
  exec("insert into BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) values ('ABD费', 1, 1, 'Y')");
  EXPECT_EQ(type("fymc", "AB"), (std::vector<std::string>{"ABD费", "ABC费"}));  // as read: by code
  // Cleared: every fee, by length, then name, then code.
  const std::vector<std::string> all = type("fymc", "");
  ASSERT_EQ(all.size(), 12u);
  const std::vector<long> lengths = [&] {
    std::vector<long> v;
    for (long r = 1; r <= w->ldw_child->row_count(); ++r) v.push_back(w->ldw_child->get_item_number(r, "lenth").value_or(-1));
    return v;
  }();
  EXPECT_TRUE(std::is_sorted(lengths.begin(), lengths.end()));
  EXPECT_EQ(lengths.front(), 3);
  // Among the fees of four characters, by name.
  std::vector<std::string> of_four;
  for (long r = 1; r <= w->ldw_child->row_count(); ++r)
    if (w->ldw_child->get_item_number(r, "lenth") == 4) of_four.push_back(*w->ldw_child->get_item_string(r, "fymc"));
  EXPECT_EQ(of_four, (std::vector<std::string>{"ABC费", "ABD费", "AXB费", "A_B费", "abc费", "洗 车费"}));
  EXPECT_EQ(all.back(), "O'BRIEN拖车");
  // Another column goes to the drop-down search service: the fee list is not read again.
  exec("insert into BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) values ('ABE费', 1, 1, 'X')");
  w->dw_4->trigger_event("editchanged", {value(1), column_arg(*w->dw_4, "je"), value("AB")});
  EXPECT_EQ(w->ldw_child->row_count(), 12);
}

FORMS_DATABASE_TEST_SUITE(Pricing);

}  // namespace
}  // namespace settlement_lines
