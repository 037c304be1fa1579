// The routines the forms share beyond their Parts' core, by each form's preset on each engine: the
// totals cycle, the approval's header unit (a failure at each of its statements and at its COMMIT
// restores the header), stamp-then-pass and the end of a whole-order deletion.
#include <gtest/gtest.h>

#include <climits>

#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/system.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/approval.h"
#include "repairdesk/orderform/presets.h"
#include "repairdesk/orderform/printing.h"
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
                          "VN_qxqp_repair_jiesuan_main"})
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

FORMS_DATABASE_TEST_SUITE(units_test);

}  // namespace
