// The pickers on the demo database, on SQLite and PostgreSQL: what each hands back when something
// or nothing is chosen, the search box taken literally, multiple choice in the order checked, and
// a row gone from the database while the picker shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/globals/structures.h"
#include "baselib/w_bus_sel.h"
#include "baselib/w_car_part_select_jcsp.h"
#include "baselib/w_hygl_hyxx.h"
#include "baselib/w_hykh_find.h"
#include "baselib/w_wtd_repair_wtd_query_new.h"
#include "forms/core/message.h"
#include "forms/testing/ui_testing.h"
#include "tests/baselib/baselib_fixture.h"

namespace {

using baselib_test::exec;
using baselib_test::open_and_drive;
using baselib_test::type_into;
using forms::testing::click;
using forms::testing::message_script;

// Both helpers read the list through dw_1, whose rows count from 1, so loops run from 1 up to and
// including row_count().
class Pickers : public baselib_test::db_case {
 protected:
  // The keys a list shows, in order.
  static std::vector<std::string> keys(w_pick_list& w, const char* column) {
    // A null key is recorded as an empty string, so it shows up as a mismatch in the compared list
    // instead of being dropped.
    std::vector<std::string> out;
    for (long r = 1; r <= w.dw_1->row_count(); ++r) out.push_back(w.dw_1->get_item_string(r, column).value_or(""));
    return out;
  }
  // Returns the first row whose key equals the text, or 0 if there is none. Since rows start at 1,
  // 0 cannot be mistaken for a row.
  static long row_of(w_pick_list& w, const char* column, const std::string& key) {
    for (long r = 1; r <= w.dw_1->row_count(); ++r)
      if (w.dw_1->get_item_string(r, column).value_or("") == key) return r;
    return 0;
  }
  // The opener's own structure, so that "nothing came back" cannot be its echo.
  static forms::value opener_structure() {
    // Both the code and the s_code entry differ from what the tests pick, so a picker that passes
    // this structure back unchanged fails on either field.
    str_select s;
    s.ls_code = "W209912310001";
    s.s_code.append("OPENER");
    return forms::value::structure_of(s);
  }
};

TEST_P(Pickers, OrderQueryHandsBackTheChosenNumberOrNothing) {
  // The two last fields choose how the window is closed: a pick means OK on that row, otherwise
  // title_bar decides between closing the window itself and the cancel button.
  struct query_case {
    const char* what;
    const char* pick;  // nullptr: 取消
    bool title_bar;
  } cases[] = {{"确定", "W202501020001", false}, {"取消", nullptr, false}, {"title bar", nullptr, true}};
  for (const query_case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(open_and_drive("w_wtd_repair_wtd_query_new", opener_structure(), [&](forms::window& win) {
      auto& w = static_cast<w_wtd_repair_wtd_query_new&>(win);
      EXPECT_EQ(w.title(), "单据查询");
      // The expected keys run downward as text: W numbers stand before K numbers, and within W the
      // later dates come first, 20250103 before 20241228.
      EXPECT_EQ(keys(w, "yw_code"), (std::vector<std::string>{"W202501030003", "W202501030002", "W202501030001",
                                                               "W202501020001", "W202501010001", "W202412290001",
                                                               "W202412280001", "K202501031100000000", "K202501031000000000"}));
      if (c.pick) {
        w.dw_1->set_row(row_of(w, "yw_code", c.pick));
        click(*w.cb_ok);
      } else if (c.title_bar) {
        // Closes the window without going through either button, which has to end like a cancel:
        // no structure in the message.
        forms::close(&w);
      } else {
        click(*w.cb_cancel);
      }
    }));
    // The result travels in the message, so it is read after the window has closed. parm_as gives
    // a null pointer when no str_select was handed back.
    const str_select* s = forms::message().parm_as<str_select>();
    if (c.pick) {
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->ls_code, c.pick);
      // The opener put OPENER into s_code. An empty list here shows that the picker filled a fresh
      // structure instead of writing the chosen number into the opener's.
      EXPECT_TRUE(s->s_code.empty());
      EXPECT_EQ(s->ld_zk, forms::decimal(0));
    } else {
      // Null is stricter than an empty code: neither the opener's structure nor a blank one may
      // come back.
      EXPECT_EQ(s, nullptr);
    }
  }
}

TEST_P(Pickers, CheckOutQueryListsUnsettledOrdersAndSettledOnesFlaggedYes) {
  ASSERT_TRUE(open_and_drive("w_wtd_repair_wtd_query_new_jsd", opener_structure(), [&](forms::window& win) {
    // The cast goes to the base class because the test needs just the list and buttons shared by
    // the pickers. static_cast checks nothing at run time, so the window opened must really derive
    // from w_pick_list.
    auto& w = static_cast<w_pick_list&>(win);
    // W202501030003 is settled but flagged 是; W202501010001 is settled.
    EXPECT_EQ(keys(w, "yw_code"), (std::vector<std::string>{"W202501030003", "W202501030002", "W202501030001",
                                                             "W202501020001", "W202412290001", "W202412280001", "K202501031100000000",
                                                             "K202501031000000000"}));
    w.dw_1->set_row(row_of(w, "yw_code", "W202501020001"));
    click(*w.cb_ok);
  }));
  // ASSERT stops the test here on a null result, before the next line dereferences the pointer.
  ASSERT_NE(forms::message().parm_as<str_select>(), nullptr);
  EXPECT_EQ(forms::message().parm_as<str_select>()->ls_code, "W202501020001");
}

TEST_P(Pickers, AnOrderDeletedMeanwhileIsRefusedAndTheListReadAgain) {
  // Created before the window opens, so that the box raised by the refused OK is captured and can
  // be compared afterwards.
  message_script boxes;
  ASSERT_TRUE(open_and_drive("w_wtd_repair_wtd_query_new", opener_structure(), [&](forms::window& win) {
    auto& w = static_cast<w_pick_list&>(win);
    // The order matters: the row is made current while it still exists, then deleted straight in
    // the database, so the list on screen is out of date when OK is clicked.
    w.dw_1->set_row(row_of(w, "yw_code", "W202501010001"));
    exec("delete from VN_qxqp_wtd_repair_main where yw_code = 'W202501010001'");  // another workstation
    click(*w.cb_ok);
    // OK on the vanished row must leave the window open. The list then lacks W202501010001 and
    // keeps the other eight numbers in their order, which shows it was read again.
    EXPECT_TRUE(w.is_open());
    EXPECT_EQ(keys(w, "yw_code"), (std::vector<std::string>{"W202501030003", "W202501030002", "W202501030001",
                                                             "W202501020001", "W202412290001", "W202412280001", "K202501031100000000",
                                                             "K202501031000000000"}));
    // The refused OK did not close the window, so this cancel does, and it also has to leave no
    // structure behind.
    click(*w.cb_cancel);
  }));
  EXPECT_EQ(boxes.summary(),
            std::vector<std::string>{"提示|单号为W202501010001的单据已不存在，可能已被其他操作员删除！"});
  EXPECT_EQ(forms::message().parm_as<str_select>(), nullptr);
}

// Typed text is matched literally in every search column.
TEST_P(Pickers, SearchTextIsTakenLiterally) {
  // KH-T-4 and KH-T-5 are decoys. As a LIKE wildcard, _ would let a_b match axb, and % would let
  // 100% match 1000; taken literally, each search finds just the row that holds the character. The
  // doubled quote in O''Brien stores one quote.
  exec("insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, cz, 录入人) values "
       "('KH-T-1', '川A10001', 'O''Brien', '0001'), ('KH-T-2', '川A10002', '打折100%', '0001'), "
       "('KH-T-3', '川A10003', 'a_b', '0001'), ('KH-T-4', '川A10004', 'axb', '0001'), "
       "('KH-T-5', '川A10005', '1000', '0001')");
  struct search_case {
    const char* typed;
    // The expected customer_id values in list order; an empty vector means the search must leave
    // no row.
    std::vector<std::string> shown;
  } cases[] = {
      {"O'Brien", {"KH-T-1"}},
      {"%", {"KH-T-2"}},
      {"_", {"KH-T-3"}},
      {"100%", {"KH-T-2"}},
      {"川A1000", {"KH-T-1", "KH-T-2", "KH-T-3", "KH-T-4", "KH-T-5"}},
      {"李四", {"KH-250101-0001-0002"}},
      {"zs", {}},  // pinyin codes are stored upper case
      {"ZS", {"KH-250101-0001-0001"}},
      {"'", {"KH-T-1"}},
  };
  ASSERT_TRUE(open_and_drive("w_bus_sel", forms::value("S"), [&](forms::window& win) {
    auto& w = static_cast<w_bus_sel&>(win);
    // Five of the ten rows are the ones inserted above, so a change in the number of demo
    // customers changes this figure and the one at the end of the test.
    EXPECT_EQ(w.dw_1->row_count(), 10);
    for (const search_case& c : cases) {
      SCOPED_TRACE(c.typed);
      // Each case starts again from the full list, so its result cannot depend on the search
      // before it. The empty search is run explicitly and does not rely on set_text to start one.
      w.sle_find->set_text("");
      w.of_search("");
      type_into(*w.sle_find, c.typed);
      // The list is read straight after typing, so the search has to be finished by the time
      // type_into returns.
      EXPECT_EQ(keys(w, "customer_id"), c.shown);
      // The label counts the rows left by the search, not the whole table: for zs it must read 共 0
      // 条.
      EXPECT_EQ(w.st_count->text(), "共 " + std::to_string(c.shown.size()) + " 条");
    }
    w.sle_find->set_text("");
    w.of_search("");
    EXPECT_EQ(w.dw_1->row_count(), 10);
  }));
}

TEST_P(Pickers, CustomerPickerHandsBackTheCustomerOrNothing) {
  ASSERT_TRUE(open_and_drive("w_bus_sel", forms::value("S"), [&](forms::window& win) {
    auto& w = static_cast<w_bus_sel&>(win);
    type_into(*w.sle_find, "川A54321");
    // Inside the lambda an ASSERT returns from the lambda alone; the surrounding test goes on once
    // open_and_drive returns.
    ASSERT_EQ(w.dw_1->row_count(), 1);
    // No row is selected by hand: with the list narrowed to one customer, OK has to take that row.
    click(*w.cb_ok);
  }));
  const str_select* s = forms::message().parm_as<str_select>();
  ASSERT_NE(s, nullptr);
  // The search was by plate, but what comes back is the customer_id, as the one entry of s_code.
  EXPECT_EQ(s->s_code.items(), std::vector<std::string>{"KH-250101-0001-0002"});

  // The same picker is opened again and cancelled. Null afterwards shows that the customer from
  // the first opening is not left in the message.
  ASSERT_TRUE(open_and_drive("w_bus_sel", forms::value("S"), [&](forms::window& win) {
    click(*static_cast<w_bus_sel&>(win).cb_cancel);
  }));
  EXPECT_EQ(forms::message().parm_as<str_select>(), nullptr);
}

TEST_P(Pickers, PartPickersHandBackTheCheckedCodesInTheOrderChecked) {
  // The cases cover check order (P0003 before P0001 comes back that way round), unchecking (P0002,
  // P0003, then P0002 off leaves P0003), a search between two checks, cancel, and OK with nothing
  // checked.
  struct pick_case {
    const char* picker;
    const char* key;
    std::vector<const char*> check;  // in this order; "-X" unchecks X
    const char* search_between;      // typed after the first check
    bool ok;
    std::vector<std::string> codes;
  } cases[] = {
      {"w_car_part_select_jcsp", "配件编码", {"P0003", "P0001"}, nullptr, true, {"P0003", "P0001"}},
      {"w_car_part_select_jcsp", "配件编码", {"P0002", "P0003", "-P0002"}, nullptr, true, {"P0003"}},
      {"w_car_part_select_jcsp", "配件编码", {"P0001", "P0003"}, "雨刮", true, {"P0001", "P0003"}},
      {"w_car_part_select_jcsp", "配件编码", {"P0001"}, nullptr, false, {}},
      {"w_car_part_select_jcsp", "配件编码", {}, nullptr, true, {}},
      {"w_type_query", "pjbm", {"P0002", "P0001"}, nullptr, true, {"P0002", "P0001"}},
      {"w_type_query", "pjbm", {"P0003"}, nullptr, false, {}},
  };
  for (const pick_case& c : cases) {
    // The empty test guards front(), which is undefined on an empty vector, and one case checks
    // nothing.
    SCOPED_TRACE(std::string(c.picker) + " " + (c.check.empty() ? "" : c.check.front()));
    ASSERT_TRUE(open_and_drive(c.picker, forms::value("M"), [&](forms::window& win) {
      auto& w = static_cast<w_pick_list&>(win);
      EXPECT_EQ(w.dw_1->row_count(), 3);
      bool first = true;
      for (const char* k : c.check) {
        // A leading minus means uncheck: "-P0002" gives off = true and code "P0002".
        const bool off = k[0] == '-';
        const std::string code = off ? k + 1 : k;
        // The row is looked up anew for every code, because a search after the first check can
        // change which rows are shown and where they stand.
        const long r = row_of(w, c.key, code);
        ASSERT_GT(r, 0) << code;
        // As the user does: the check box of the row.
        w.dw_1->set_row(r);
        w.dw_1->set_column("sel");
        w.dw_1->set_text(off ? "0" : "1");
        // The new value sits in the edit until accept_text takes it; 1 means it was accepted.
        ASSERT_EQ(w.dw_1->accept_text(), 1);
        // The first check has to survive this search: P0001 is checked before it and P0003 after
        // it, and both are expected back.
        if (first && c.search_between) type_into(*w.sle_find, c.search_between);
        first = false;
      }
      click(c.ok ? *w.cb_ok : *w.cb_cancel);
    }));
    const str_select* s = forms::message().parm_as<str_select>();
    ASSERT_NE(s, nullptr);  // always a structure
    // Cancel discards the checks: P0001 checked and then cancelled gives an empty list. OK with
    // nothing checked gives the same, so the opener cannot tell the two apart.
    EXPECT_EQ(s->s_code.items(), c.codes);
  }
}

TEST_P(Pickers, CardSearchListsCardsInUseAndHandsBackTheNumber) {
  ASSERT_TRUE(open_and_drive("w_hykh_find", forms::value(), [&](forms::window& win) {
    auto& w = static_cast<w_hykh_find&>(win);
    EXPECT_EQ(keys(w, "hykb_kh"), (std::vector<std::string>{"HY0001", "HY0011", "HY0012"}));  // HY0002 is no longer in use
    // No row is chosen first, so OK hands back the first card listed, HY0001. This picker answers
    // in stringparm, not in a structure.
    click(*w.cb_ok);
  }));
  EXPECT_EQ(forms::message().stringparm, "HY0001");
  ASSERT_TRUE(open_and_drive("w_hykh_find", forms::value(), [&](forms::window& win) {
    click(*static_cast<w_hykh_find&>(win).cb_cancel);
  }));
  EXPECT_EQ(forms::message().stringparm, "");
}

TEST_P(Pickers, CardServicesShowTheUsesLeftAndTheCardsDiscount) {
  // Two uses of 全车打蜡 already taken: none left.
  exec("insert into hykckxfmx (hykb_kh, cz_id, xmbh, xmmc, czy) values "
       "('HY0001', 'K1', 'X002', '全车打蜡', '演示员'), ('HY0001', 'K2', 'X002', '全车打蜡', '演示员'), "
       "('HY0001', 'K2', 'X001', '精致洗车', '演示员')");
  message_script boxes;
  ASSERT_TRUE(open_and_drive("w_hygl_hyxx", forms::value("HY0001"), [&](forms::window& win) {
    auto& w = static_cast<w_hygl_hyxx&>(win);
    // X002 has no uses left but stays in the list; it is refused when checked, not hidden.
    EXPECT_EQ(keys(w, "xmbh"), (std::vector<std::string>{"X001", "X002"}));
    // Row 1 is X001, where the single use inserted above leaves 9. Row 2 is X002, whose two uses
    // leave 0.
    EXPECT_EQ(w.dw_1->get_item_number(1, "sy"), 9);
    EXPECT_EQ(w.dw_1->get_item_number(2, "sy"), 0);
    EXPECT_NE(w.st_card->text().find("张三"), std::string::npos);
    // The used-up service is tried first, so the test also shows that its refusal does not block
    // the next check. The result of accept_text is not asserted, since one of the two entries is
    // meant to be refused.
    for (const char* k : {"X002", "X001"}) {
      w.dw_1->set_row(row_of(w, "xmbh", k));
      w.dw_1->set_column("sel");
      w.dw_1->set_text("1");
      w.dw_1->accept_text();
    }
    EXPECT_EQ(w.of_picked(), std::vector<std::string>{"X001"});
    click(*w.cb_ok);
  }));
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|该项目的剩余次数为0，不能再消费！"});
  const str_select* s = forms::message().parm_as<str_select>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->s_code.items(), std::vector<std::string>{"X001"});
  // Built from text so that the expected discount is exactly 0.9 and not a rounded binary
  // fraction.
  EXPECT_EQ(s->ld_zk, forms::decimal::from_string("0.9"));

  // 取消, and a card without a discount.
  ASSERT_TRUE(open_and_drive("w_hygl_hyxx", forms::value("HY0001"), [&](forms::window& win) {
    click(*static_cast<w_hygl_hyxx&>(win).cb_cancel);
  }));
  ASSERT_NE(forms::message().parm_as<str_select>(), nullptr);
  // Cancel still hands back a structure, but without codes and with discount 0, although this
  // card's discount is 0.9.
  EXPECT_TRUE(forms::message().parm_as<str_select>()->s_code.empty());
  EXPECT_EQ(forms::message().parm_as<str_select>()->ld_zk, forms::decimal(0));
  ASSERT_TRUE(open_and_drive("w_hygl_hyxx", forms::value("HY0002"), [&](forms::window& win) {
    click(*static_cast<w_hygl_hyxx&>(win).cb_ok);
  }));
  ASSERT_NE(forms::message().parm_as<str_select>(), nullptr);
  EXPECT_EQ(forms::message().parm_as<str_select>()->ld_zk, forms::decimal(0));
}

// TEST_P bodies run only once the suite is instantiated; this line does that for the databases, so
// each test must hold on every one of them.
FORMS_DATABASE_TEST_SUITE(Pickers);

}  // namespace
