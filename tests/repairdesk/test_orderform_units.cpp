// The routines the forms share beyond their Parts' core, by each form's preset on each engine: the
// totals cycle, the approval's header unit (a failure at each of its statements and at its COMMIT
// restores the header), stamp-then-pass, the end of a whole-order deletion, and the parts
// requisition, the customer picker and the card's services, each with a failure at every statement
// it runs and at the COMMIT where it writes.
#include <gtest/gtest.h>

#include <climits>

#include "baselib/w_pick_list.h"
#include "baselib/w_wtd_repair_wxll_main_kx.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/system.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/approval.h"
#include "repairdesk/orderform/cards.h"
#include "repairdesk/orderform/customer.h"
#include "repairdesk/orderform/lines.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/printing.h"
#include "repairdesk/orderform/totals.h"
#include "tests/repairdesk/order_scenario.h"
#include "tests/repairdesk/orderform_fixture.h"

using namespace orderform;
using forms::decimal;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using order_scenario::fill_new_order;
using order_scenario::make_order;
using order_scenario::save_by_preset;

namespace {

constexpr const char* failure_text = "failure injected";
const form_kind every_form[] = {form_kind::settlement, form_kind::quick, form_kind::reception, form_kind::checkout};

class units_test : public orderform_test::core_test {
 protected:
  static std::string number_for(form_kind k) {
    switch (k) {
      case form_kind::settlement: return "K2025010210300000001";
      case form_kind::quick: return "W202501020001";
      case form_kind::reception: return "W202501020002";
      case form_kind::checkout: return "W202501020003";
    }
    return {};
  }
  static void disarm() { sqlca().fail_next_statement("never", INT_MAX); }
  // A stored order of the form: an item of 120 (customer), a part of 180 (insurance), a fee of
  // ssje 100 / je 80.
  static void wipe() {
    for (const char* t : {"VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part",
                          "VN_qxqp_wtd_repair_otherfree", "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian",
                          "VN_qxqp_repair_jiesuan_main", "VN_qxqp_repair_lingliao_detail", "hykckxfmx"})
      exec(std::string("delete from ") + t);
  }
  static std::unique_ptr<order_scenario::order> stored_order(form_kind k) {
    wipe();
    message_script quiet;
    auto o = make_order(k);
    fill_new_order(*o, number_for(k), "川A77777", false);
    (*o)[3].set_item(1, "by_1", value("保险"));
    (*o)[4].set_item(1, "je", value(decimal(80)));
    EXPECT_EQ(save_by_preset(*o).result, 1);
    EXPECT_TRUE(quiet.shown().empty());
    return o;
  }
};

TEST_P(units_test, the_totals_cycle_of_each_form) {
  struct c {
    form_kind form;
    int zje, ysje, bx_lp;
  } cases[] = {
      {form_kind::settlement, 400, 220, 180},
      {form_kind::quick, 400, 220, 180},
      {form_kind::reception, 400, 220, 180},
      {form_kind::checkout, 380, 200, 180},  // fees by je
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.form));
    auto o = stored_order(k.form);
    const form_preset& p = preset_for(k.form);
    totals running;
    // Two rounds: the second starts from zero again.
    for (int round = 0; round < 2; ++round) {
      for (int n : {2, 3, 4}) add_grid_lines(running, n, (*o)[n], p.fee_amount_column);
      EXPECT_TRUE(close_totals_cycle(running, (*o)[1], &(*o)[7], (*o)[2], p.totals));
      EXPECT_TRUE(running.zje().is_zero());
      EXPECT_EQ((*o)[1].get_item_decimal(1, "zje"), decimal(k.zje));
      EXPECT_EQ((*o)[1].get_item_decimal(1, "ysje"), decimal(k.ysje));
      EXPECT_EQ((*o)[1].get_item_decimal(1, "clfzj"), decimal(180));
      EXPECT_EQ((*o)[7].get_item_decimal(1, "bx_lp"), decimal(k.bx_lp));
    }
  }
  // A blank check-out order nobody edited receives no totals; the others' blank orders do.
  for (form_kind k : every_form) {
    auto o = make_order(k);
    start_new_order(o->grids, preset_for(k).new_order, number_for(k));
    totals running;
    running.labour = decimal(5);
    close_totals_cycle(running, (*o)[1], &(*o)[7], (*o)[2], preset_for(k).totals);
    EXPECT_EQ((*o)[1].get_item(1, "zje").is_null(), k == form_kind::checkout) << static_cast<int>(k);
  }
}

TEST_P(units_test, the_approval_unit_stores_header_and_ledger_together_or_restores_the_header) {
  // The settlement form books a receivable with its approval; quick repair writes the header only.
  for (form_kind k : {form_kind::settlement, form_kind::quick}) {
    SCOPED_TRACE(static_cast<int>(k));
    const bool ledger = k == form_kind::settlement;
    // The header's UPDATE and the ledger's INSERT, then the COMMIT, then nothing fails.
    const int statements = ledger ? 2 : 1;
    int failures = 0;
    for (int pass = 0; pass <= statements + 1; ++pass) {
        exec("delete from VN_qxqp_repair_jiesuan_main");
      auto o = stored_order(k);
      const grid& h = o->grids[1];
      const auto djzt = h->get_item_string(1, "djzt");
      if (pass < statements) sqlca().fail_next_statement(failure_text, pass);
      else if (pass == statements) sqlca().fail_next_commit(failure_text);
      const bool stored = store_approval(
          sqlca(), h, {"sh", "djzt"},
          [&] {
            h->set_item(1, "sh", value(1));
            h->set_item(1, "djzt", value("完工未结算"));
            return true;
          },
          ledger ? std::function<int(forms::transaction&)>([&](forms::transaction& t) {
            return t.execute("insert into VN_qxqp_repair_jiesuan_main (yw_code, ysje, bcsk) values (:n, :a, 0)",
                             {{"n", value(number_for(k))}, {"a", value(decimal(220))}});
          })
                 : std::function<int(forms::transaction&)>());
      disarm();
      EXPECT_FALSE(sqlca().in_unit_of_work()) << pass;
      const std::string where = " where yw_code = '" + number_for(k) + "'";
      if (stored) {
        EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main" + where + " and sh = 1 and djzt = '完工未结算'"), 1);
        EXPECT_EQ(count("select count(*) from VN_qxqp_repair_jiesuan_main" + where), ledger ? 1 : 0);
        EXPECT_EQ(h->modified_count(), 0);
        EXPECT_EQ(pass, statements + 1);
        break;
      }
      ++failures;
      EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main" + where + " and sh = 1"), 0) << pass;
      EXPECT_EQ(count("select count(*) from VN_qxqp_repair_jiesuan_main"), 0) << pass;
      EXPECT_NE(h->get_item(1, "sh").get_long(), std::optional<long long>(1)) << pass;
      EXPECT_EQ(h->get_item_string(1, "djzt"), djzt) << pass;
      EXPECT_EQ(h->modified_count(), 0) << pass;  // nothing to store again
    }
    EXPECT_EQ(failures, statements + 1);
  }
  // A write that cannot go on (no server time) stores nothing and restores.
  auto o = stored_order(form_kind::quick);
  const grid& h = o->grids[1];
  EXPECT_FALSE(store_approval(sqlca(), h, {"sh"}, [&] {
    h->set_item(1, "sh", value(1));
    return false;
  }));
  EXPECT_NE(h->get_item(1, "sh").get_long(), std::optional<long long>(1));
}

TEST_P(units_test, stamp_then_pass_prints_no_pass_without_the_date) {
  for (form_kind k : every_form) {
    if (!preset_for(k).car_out_pass) continue;
    SCOPED_TRACE(static_cast<int>(k));
    auto o = stored_order(k);
    const std::string where = " where yw_code = '" + number_for(k) + "' and cc_date is not null";
    for (int failing : {0, 1, 2}) {  // a failed UPDATE, a failed COMMIT, none
      int chooser_runs = 0;
      when_opened chooser("win_report_choose_ckdj", [&](forms::window& w) {
        ++chooser_runs;
        forms::close(&w);
      });
      message_script boxes;
      if (failing == 0) sqlca().fail_next_statement(failure_text);
      if (failing == 1) sqlca().fail_next_commit(failure_text);
      const int r = car_out_pass(sqlca(), o->grids, forms::date(2025, 1, 2));
      disarm();
      forms::testing::pump();
      EXPECT_EQ(r, failing < 2 ? -1 : 1) << failing;
      EXPECT_EQ(chooser_runs, failing < 2 ? 0 : 1) << failing;
      EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main" + where), failing < 2 ? 0 : 1) << failing;
      EXPECT_EQ(boxes.shown().size(), failing < 2 ? 1u : 0u) << failing;
    }
  }
  // Without an order on screen nothing happens.
  auto o = make_order(form_kind::quick);
  EXPECT_EQ(car_out_pass(sqlca(), o->grids, forms::date(2025, 1, 2)), 0);
}

TEST_P(units_test, the_end_of_a_whole_order_deletion) {
  for (form_kind k : every_form) {
    SCOPED_TRACE(static_cast<int>(k));
    auto o = stored_order(k);
    const form_preset& p = preset_for(k);
    int new_orders = 0;
    auto new_order = [&] { ++new_orders; };
    // A row without a number: five beeps and the refusal; nothing deleted.
    const auto kept = (*o)[1].get_item_string(1, "yw_code");
    (*o)[1].set_item(1, "yw_code", value(""));
    forms::reset_beep_count();
    {
      message_script boxes;
      EXPECT_EQ(delete_whole_order(sqlca(), o->grids, p.deletion, p.after_deletion_resets, new_order), 0);
      EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|单号为空不能删除"});
      EXPECT_EQ(forms::beep_count(), 5);
    }
    (*o)[1].set_item(1, "yw_code", value(*kept));
    // The COMMIT fails: the database's text, the order and the grids as they were.
    {
      message_script boxes;
      sqlca().fail_next_commit(failure_text);
      EXPECT_EQ(delete_whole_order(sqlca(), o->grids, p.deletion, p.after_deletion_resets, new_order), -1);
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_NE(boxes.summary()[0].find("数据删除失败"), std::string::npos);
      EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main"), 1);
      EXPECT_EQ((*o)[2].row_count(), 1);
      EXPECT_EQ(new_orders, 0);
    }
    // Deleted: the form's grids emptied, "数据删除成功", then its new order.
    message_script boxes;
    EXPECT_EQ(delete_whole_order(sqlca(), o->grids, p.deletion, p.after_deletion_resets, new_order), 1);
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|数据删除成功"});
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main"), 0);
    for (int n : p.after_deletion_resets) EXPECT_EQ((*o)[n].row_count(), 0) << n;
    EXPECT_EQ(new_orders, 1);
  }
}

// The column's texts of every row, "-" for null.
std::string shown(const forms::dw_engine& g, const char* column) {
  std::string s;
  for (long r = 1; r <= g.row_count(); ++r) s += g.get_item_string(r, column).value_or("-") + " ";
  return s;
}

TEST_P(units_test, the_requisition_books_on_the_stored_order_or_leaves_it_as_it_was) {
  exec("insert into VN_qxqp_qipei_KC_kucun_main (pjbm, pjmc, ck, dw, xsj) values ('P0009', '刹车片', '主仓库', '套', 360.00)");
  for (form_kind k : every_form) {
    SCOPED_TRACE(static_cast<int>(k));
    const form_preset& p = preset_for(k);
    // pass -1: the COMMIT fails; from 0 on, the pass-th statement fails, until none is left to fail.
    for (int pass = -1;; ++pass) {
      SCOPED_TRACE(pass);
      auto o = stored_order(k);
      const std::string number = *(*o)[1].get_item_string(1, "jsd_id");
      const std::string where = " where yw_code = '" + number + "'";
      const auto revision = count("select revision from VN_qxqp_wtd_repair_main" + where);
      int windows = 0;
      when_opened window("w_wtd_repair_wxll_main_kx", [&](forms::window& win) {
        ++windows;
        auto& r = static_cast<w_wtd_repair_wxll_main_kx&>(win);
        const long row = r.dw_1->engine().find_value("pjbm", value("P0009"), 1, r.dw_1->row_count());
        if (row >= 1) {
          r.of_check(row, true);
          r.of_ok();
        }
        if (r.is_open()) r.of_cancel();  // the list could not be read, or the issue was not stored
      });
      int rereads = 0;
      str_select istr_select;
      message_script boxes;
      if (pass < 0) sqlca().fail_next_commit(failure_text);
      else sqlca().fail_next_statement(failure_text, pass);
      const bool read_again = requisition(o->grids, istr_select, {1, 2, 3, 4}, [] { return -1L; }, [&] {
        ++rereads;
        recompute_totals((*o)[1], &(*o)[7], (*o)[2], (*o)[3], (*o)[4], p.fee_amount_column, p.totals);
      });
      const bool unfired = pass >= 0 && sqlca().statement_failure_pending();
      disarm();
      forms::testing::pump();
      EXPECT_FALSE(sqlca().in_unit_of_work());
      if (unfired) {
        // Every statement ran: the part and its issue are stored, the grid shows both lines and
        // the totals count the new part.
        EXPECT_TRUE(read_again);
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(windows, 1);
        EXPECT_EQ(istr_select.ls_ywcode, number);
        EXPECT_EQ(count("select count(*) from vn_qxqp_car_repair_part" + where), 2);
        EXPECT_EQ(count("select count(*) from VN_qxqp_repair_lingliao_detail" + where + " and pjbm = 'P0009'"), 1);
        EXPECT_EQ(count("select revision from VN_qxqp_wtd_repair_main" + where), revision + 1);
        EXPECT_EQ(shown((*o)[3], "pjbm"), "P0001 P0009 ");
        EXPECT_EQ(rereads, 1);
        EXPECT_EQ((*o)[1].get_item_decimal(1, "clfzj"), decimal(540));
        EXPECT_EQ((*o)[3].modified_count(), 0);
        break;
      }
      ASSERT_LT(pass, 60) << "the requisition never ran to its end";
      EXPECT_FALSE(read_again);
      EXPECT_EQ(rereads, 0);
      ASSERT_EQ(boxes.shown().size(), 1u) << ::testing::PrintToString(boxes.summary());
      EXPECT_NE(boxes.summary()[0].find(failure_text), std::string::npos);
      if (count("select count(*) from VN_qxqp_repair_lingliao_detail") == 1) {
        // Stored, but the parts could not be read again: no totals are made from the grid the
        // failed read emptied, so the header keeps the stored ones.
        EXPECT_EQ(count("select count(*) from vn_qxqp_car_repair_part" + where), 2);
        EXPECT_EQ(count("select revision from VN_qxqp_wtd_repair_main" + where), revision + 1);
        EXPECT_EQ((*o)[1].get_item_decimal(1, "clfzj"), decimal(180));
        continue;
      }
      // A failure before the COMMIT or at it: nothing stored, the grids as they were.
      EXPECT_EQ(count("select count(*) from vn_qxqp_car_repair_part" + where), 1);
      EXPECT_EQ(count("select count(*) from VN_qxqp_repair_lingliao_detail"), 0);
      EXPECT_EQ(count("select revision from VN_qxqp_wtd_repair_main" + where), revision);
      EXPECT_EQ(shown((*o)[3], "pjbm"), "P0001 ");
      EXPECT_EQ((*o)[1].get_item_decimal(1, "clfzj"), decimal(180));
    }
  }
}

TEST_P(units_test, the_customer_picker_fills_the_header_by_the_forms_rule_or_writes_nothing) {
  exec("insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, cx, cz, address, phone, linkman, mobile) "
       "values ('KH-1', '川A12345', '朗逸', '张三', '一路1号', '138', '李', '139')");
  struct c {
    form_kind form;
    const char* stored_djzt;  // the stored order's state
    const char* djzt;         // the header's state after the pick
    bool khcode;
  } cases[] = {
      {form_kind::settlement, "未结算", "未结算", true},
      {form_kind::quick, "完工已结算", "未结算", false},
      {form_kind::reception, "完工未结算", "未结算", false},
      {form_kind::reception, "完工已结算", "完工已结算", false},  // settled at check-out: left alone
      {form_kind::checkout, "完工未结算", "完工未结算", false},  // the check-out form never sets it
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(k.form)) + " " + k.stored_djzt);
    const form_preset& p = preset_for(k.form);
    for (int pass = 0;; ++pass) {
      SCOPED_TRACE(pass);
      auto o = stored_order(k.form);
      exec(std::string("update VN_qxqp_wtd_repair_main set djzt = '") + k.stored_djzt + "'");
      const grid& h = o->grids[1];
      h->set_item(1, "djzt", value(k.stored_djzt));
      h->reset_update();
      bool listed = false;
      when_opened picker("w_bus_sel", [&](forms::window& win) {
        auto& l = static_cast<w_pick_list&>(win);
        const long row = l.dw_1->engine().find_value("customer_id", value("KH-1"), 1, l.dw_1->row_count());
        listed = row >= 1;
        if (!listed) return l.of_cancel();
        l.dw_1->scroll_to_row(row);
        l.of_ok();
        if (l.is_open()) l.of_cancel();  // the picker's own check failed: the user gives up
      });
      message_script boxes;
      sqlca().fail_next_statement(failure_text, pass);
      const std::optional<customer> picked = pick_customer(sqlca(), p.customer_source);
      if (picked) fill_header(h, 1, *picked, p.customer_fill, &sqlca());
      const bool unfired = sqlca().statement_failure_pending();
      disarm();
      forms::testing::pump();
      if (unfired) {
        EXPECT_TRUE(boxes.shown().empty());
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(shown(h.e(), "cp") + shown(h.e(), "khdz") + shown(h.e(), "lxdh"), "川A12345 一路1号 139 ");
        EXPECT_EQ(h->get_item_string(1, "djzt"), k.djzt);
        if (k.khcode) {
          EXPECT_EQ(h->get_item_string(1, "khcode"), "KH-1");
        }
        EXPECT_EQ(h->get_column_name(), "jcr");
        break;
      }
      ASSERT_LT(pass, 10) << "the pick never ran to its end";
      if (picked) {
        // Only the read of the stored order's state failed: counted as not settled.
        EXPECT_TRUE(p.customer_fill.djzt_unless_settled);
        EXPECT_EQ(h->get_item_string(1, "cp"), "川A12345");
        EXPECT_EQ(h->get_item_string(1, "djzt"), "未结算");
        continue;
      }
      // The list or the customer could not be read: the header as it was, and why.
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_NE(boxes.summary()[0].find(failure_text), std::string::npos);
      EXPECT_EQ(h->get_item_string(1, "cp"), "川A77777");
      EXPECT_EQ(h->get_item_string(1, "djzt"), k.stored_djzt);
      EXPECT_EQ(h->modified_count(), 0);
    }
  }
}

TEST_P(units_test, a_cards_services_are_booked_whole_or_not_at_all) {
  exec("insert into hykb (hykb_kh, hykb_zt, cz, cp, cx, customer_id, zk) values ('HY0001', 1, '张三', '川A12345', "
       "'大众朗逸', 'KH-1', 0.9)");
  exec("insert into hykxmhz (hykb_kh, xmbh, xmmc, sycs) values ('HY0001', 'X001', '精致洗车', 5)");
  exec("insert into hykxmhz (hykb_kh, xmbh, xmmc, sycs) values ('HY0001', 'X002', '内饰清洁', 5)");
  for (form_kind k : every_form) {
    const form_preset& p = preset_for(k);
    if (!p.cards) continue;
    SCOPED_TRACE(static_cast<int>(k));
    // pass -1: the COMMIT of a form that stores the uses at once fails.
    for (int pass = p.cards->commit_now ? -1 : 0;; ++pass) {
      SCOPED_TRACE(pass);
      auto o = stored_order(k);
      const grid& h = o->grids[1];
      const std::string number = *h->get_item_string(1, "jsd_id");
      const std::string items_before = shown((*o)[2], "xlxm");
      when_opened picker("w_hygl_hyxx", [&](forms::window& win) {
        auto& l = static_cast<w_pick_list&>(win);
        for (const char* code : {"X001", "X002"}) {
          const long r = l.dw_1->engine().find_value("xmbh", value(code), 1, l.dw_1->row_count());
          if (r >= 1) l.of_check(r, true);
        }
        l.of_ok();
        if (l.is_open()) l.of_cancel();
      });
      str_select istr_select;
      message_script boxes;
      if (pass >= 0) sqlca().fail_next_statement(failure_text, pass);
      const std::vector<std::string> codes = pick_card_services("HY0001", istr_select);
      if (pass < 0) sqlca().fail_next_commit(failure_text);
      const int booked = codes.empty() ? 0 : book_card_services(sqlca(), h, o->grids[2], o->grids[8], "HY0001", codes,
                                                                *p.cards, "赵七");
      const bool unfired = pass >= 0 && sqlca().statement_failure_pending();
      disarm();
      forms::testing::pump();
      EXPECT_FALSE(sqlca().in_unit_of_work());
      const long long stored_uses = count("select count(*) from hykckxfmx where cz_id = '" + number + "'");
      if (unfired) {
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(booked, 2);
        EXPECT_EQ(istr_select.ld_zk, decimal::from_string("0.9"));
        EXPECT_EQ(h->get_item_string(1, "cp"), "川A12345");
        EXPECT_EQ(h->get_item_string(1, "hykh"), "HY0001");
        EXPECT_EQ(shown((*o)[2], "xlxm"), p.cards->lines_on_top ? "内饰清洁 精致洗车 " + items_before
                                                                 : items_before + "精致洗车 内饰清洁 ");
        EXPECT_EQ(shown((*o)[8], "xmbh"), "X001 X002 ");
        EXPECT_EQ(stored_uses, p.cards->commit_now ? 2 : 0);
        break;
      }
      ASSERT_LT(pass, 20) << "the booking never ran to its end";
      ASSERT_FALSE(boxes.shown().empty());
      if (boxes.summary().back() == "正在存盘...|存盘失败，请稍后再存!") {
        // The claim, the INSERTs or the COMMIT of the uses failed: booked in the grids, not stored,
        // the uses wait for the order's save.
        EXPECT_EQ(booked, -1);
        EXPECT_EQ(stored_uses, 0);
        EXPECT_EQ(boxes.summary(), std::vector<std::string>{"正在存盘...|存盘失败，请稍后再存!"});
        EXPECT_EQ(shown((*o)[8], "xmbh"), "X001 X002 ");
        EXPECT_EQ((*o)[8].modified_count(), 2);
        continue;
      }
      EXPECT_NE(boxes.summary().back().find(failure_text), std::string::npos);
      if (booked == 2) {
        // Only the card's discount could not be read: the services are booked, priced at no discount.
        EXPECT_EQ(istr_select.ld_zk, decimal(0));
        EXPECT_EQ(shown((*o)[8], "xmbh"), "X001 X002 ");
        EXPECT_EQ(stored_uses, p.cards->commit_now ? 2 : 0);
        continue;
      }
      EXPECT_EQ(stored_uses, 0);
      // The card or a service could not be read: no line, no use, the header as it was.
      EXPECT_EQ(booked == -1 || codes.empty(), true);
      EXPECT_EQ(shown((*o)[2], "xlxm"), items_before);
      EXPECT_EQ((*o)[8].row_count(), 0);
      EXPECT_EQ(h->get_item_string(1, "cp"), "川A77777");
      EXPECT_EQ(h->get_item(1, "hykh").is_null(), true);
    }
  }
}

FORMS_DATABASE_TEST_SUITE(units_test);

}  // namespace
