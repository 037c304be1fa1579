// The settlement form's posting (ue_fukuan, started by name), its receipt (收款), the claim
// receipts and ue_fb on SQLite and PostgreSQL: the payment window's answers, the settlement
// methods and approval flags refused, amounts due of 0 and below, a failed first or second save;
// the receipt's refusals and hand-over; what the claim buttons pass and close.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "baselib/w_query_list.h"
#include "baselib/w_repair_check_jsd_fukuan.h"
#include "baselib/w_car_cw_ysjsd_customer_vip_public.h"
#include "baselib/w_pick_list.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/ui/system.h"
#include "forms/testing/ui_testing.h"
#include "tests/repairdesk/settlement_save_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using settlement_test::form;
using settlement_test::failed_box;
using settlement_test::failure_text;
using settlement_test::saved_box;

const std::string posted_refusal = "提示|已入账单据不允许再次入账，请在应收应付里面，应收明细里面选择到账即可交款";
const std::string unapproved_refusal = "温馨提示|单据未审核，请先点审核后再入账";

class SettlementPayment : public settlement_test::save_case {
 protected:
  // The header's values as stored elsewhere (another workstation, an older posting): in the
  // database and in the grid, which has nothing to store then.
  static void stored_as(form& f, const std::string& n, const char* column, const std::optional<std::string>& v) {
    exec(std::string("update VN_qxqp_wtd_repair_main set ") + column + " = " + (v ? "'" + *v + "'" : "null") +
         " where yw_code = '" + n + "'");
    f.dw_1->set_item(1, column, v ? value(*v) : value::null(forms::value_type::string));
    f.dw_1->reset_update();
  }
  static std::string stored_method(const std::string& n) {
    return text("select coalesce(jsfs, '<null>') || '/' || coalesce(djzt, '<null>') from VN_qxqp_wtd_repair_main where "
                "yw_code = '" + n + "'")
        .value_or("<no row>");
  }
  static std::optional<forms::decimal> received(const std::string& n) {
    const auto t = text("select bcsk from VN_qxqp_repair_jiesuan_main where yw_code = '" + n + "'");
    return t ? forms::decimal::parse(*t) : std::nullopt;
  }
};

TEST_P(SettlementPayment, PostingTakesTheWindowsAnswerIntoTheOrder) {
  struct c {
    const char* what;
    std::optional<std::string> sh, jsfs;  // as stored before the posting
    const char* fee;                      // the fee line's amount: the amount due is 30 + this
    const char* answer;                   // the payment window's; nullptr: it must not open
    std::vector<std::string> boxes;
    long beeps;
    const char* stored;                   // jsfs/djzt afterwards
    const char* paid;                     // bcsk of the receivable afterwards
    bool print_off;
  } cases[] = {
      {"paid in full", "1", std::nullopt, "100", "1", {saved_box, saved_box}, 0, "已付清/完工已结算", "130", true},
      {"on account", "1", std::nullopt, "100", "0", {saved_box, saved_box}, 0, "挂帐/完工已结算", "0", true},
      {"part paid", "1", "未结算", "100", "-1", {saved_box, saved_box}, 0, "已付部分款/完工已结算", "50", true},
      {"no answer", "1", "", "100", "", {saved_box, saved_box}, 0, "/完工未结算", "0", true},
      {"an amount due of 0 is posted", "1", std::nullopt, "-30", "0", {saved_box, saved_box}, 0, "挂帐/完工已结算", "0", true},
      {"posted already", "1", "挂帐", "100", nullptr, {saved_box, posted_refusal}, 0, "挂帐/完工未结算", "0", false},
      {"paid already", "1", "已付清", "100", nullptr, {saved_box, posted_refusal}, 0, "已付清/完工未结算", "0", false},
      {"an unknown method", "1", "付讫", "100", nullptr, {saved_box}, 5, "付讫/完工未结算", "0", false},
      {"not approved", "0", std::nullopt, "100", nullptr, {saved_box, unapproved_refusal}, 0, "<null>/完工未结算", "0", false},
      {"no approval flag", std::nullopt, std::nullopt, "100", nullptr, {saved_box, unapproved_refusal}, 0,
       "<null>/完工未结算", "0", false},
      {"an approval flag of 2", "2", std::nullopt, "100", nullptr, {saved_box, unapproved_refusal}, 0,
       "<null>/完工未结算", "0", false},
      {"a negative amount due", "1", std::nullopt, "-230", nullptr, {saved_box}, 0, "<null>/完工未结算", "0", false},
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    const std::string n = approved_order(f);
    if (k.sh != std::optional<std::string>("1")) {
      exec("update VN_qxqp_wtd_repair_main set sh = " + k.sh.value_or("null") + " where yw_code = '" + n + "'");
      f.dw_1->set_item(1, "sh", k.sh ? value(std::stoi(*k.sh)) : value::null(forms::value_type::long_));
      f.dw_1->reset_update();
    }
    if (k.jsfs) stored_as(f, n, "jsfs", *k.jsfs);
    f.dw_4->set_item(1, "ssje", value(*forms::decimal::parse(k.fee)));
    std::optional<st_fk> handed;
    int opened = 0;
    when_opened payment("w_repair_check_jsd_fukuan", [&](forms::window& win) {
      auto& p = static_cast<w_repair_check_jsd_fukuan&>(win);
      ++opened;
      handed = p.istr_fk;
      if (std::string(k.answer).empty()) {
        forms::close(&p);
        return;
      }
      if (std::string(k.answer) == "-1") p.sle_je->set_text("50");
      if (p.of_answer(k.answer) != 1) forms::close(&p);  // refused: no answer
    });
    forms::reset_beep_count();
    message_script boxes;
    f.trigger_event("ue_fukuan");
    EXPECT_EQ(boxes.summary(), k.boxes) << k.what;
    EXPECT_EQ(forms::beep_count(), k.beeps) << k.what;
    EXPECT_EQ(opened, k.answer ? 1 : 0) << k.what;
    if (handed) {
      // The order's key values; the settlement method before the posting travels in zt.
      EXPECT_EQ(handed->yw_code, n) << k.what;
      EXPECT_EQ(handed->khmc, "王五") << k.what;
      EXPECT_EQ(handed->cp, "川A12345") << k.what;
      EXPECT_EQ(handed->khcode, "KH-250101-0001-0001") << k.what;
      EXPECT_EQ(handed->zje, forms::decimal(30) + *forms::decimal::parse(k.fee)) << k.what;
      EXPECT_EQ(handed->zt, k.jsfs) << k.what;
      EXPECT_FALSE(handed->jsfs.has_value()) << k.what;
      EXPECT_EQ(f.ls_return, k.answer) << k.what;
    }
    EXPECT_EQ(stored_method(n), k.stored) << k.what;
    EXPECT_EQ(received(n), forms::decimal::parse(k.paid)) << k.what;
    EXPECT_EQ(enabled(f, "打印"), !k.print_off) << k.what;
    EXPECT_FALSE(sqlca().in_unit_of_work()) << k.what;
    if (k.answer && std::string(k.answer) != "") {
      // Posted: a second posting is refused after its save.
      message_script again;
      f.trigger_event("ue_fukuan");
      EXPECT_EQ(again.summary(), (std::vector<std::string>{saved_box, posted_refusal})) << k.what;
    }
  }
  // Without a header row nothing happens at all.
  forms::testing::close_all_windows();
  form& f = open_form();
  f.dw_1->reset();
  message_script boxes;
  f.trigger_event("ue_fukuan");
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(enabled(f, "打印"));
}

TEST_P(SettlementPayment, AFailedFirstOrSecondSaveOfThePosting) {
  // The first save is refused (the plate was cleared): the payment window does not open, the
  // refusals of a posted order still come, and button 4 goes off only for an order still to post.
  for (const bool posted : {false, true}) {
    forms::testing::close_all_windows();
    form& f = open_form();
    const std::string n = approved_order(f);
    if (posted) stored_as(f, n, "jsfs", std::string("挂帐"));
    f.dw_1->set_item(1, "cp", value(""));
    int opened = 0;
    when_opened payment("w_repair_check_jsd_fukuan", [&](forms::window& w) {
      ++opened;
      forms::close(&w);
    });
    message_script boxes;
    f.trigger_event("ue_fukuan");
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(boxes.summary(), posted ? (std::vector<std::string>{"提示|车牌号码不能为空", posted_refusal})
                                      : (std::vector<std::string>{"提示|车牌号码不能为空"}));
    EXPECT_EQ(enabled(f, "打印"), posted);
  }
  // The second save fails after the payment was taken: five beeps; the answer waits in the header,
  // and the next posting stores it with its first save and is then refused.
  forms::testing::close_all_windows();
  form& f = open_form();
  const std::string n = approved_order(f);
  when_opened payment("w_repair_check_jsd_fukuan", [&](forms::window& w) {
    static_cast<w_repair_check_jsd_fukuan&>(w).of_answer("1");
    sqlca().fail_next_commit(failure_text);
  });
  forms::reset_beep_count();
  message_script boxes;
  f.trigger_event("ue_fukuan");
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{saved_box, failed_box}));
  EXPECT_EQ(forms::beep_count(), 5);
  EXPECT_FALSE(enabled(f, "打印"));
  EXPECT_EQ(received(n), forms::decimal(130));
  EXPECT_EQ(stored_method(n), "<null>/完工未结算");
  EXPECT_EQ(f.dw_1->get_item_string(1, "jsfs"), "已付清");
  EXPECT_GT(f.dw_1->modified_count(), 0);
  message_script again;
  f.trigger_event("ue_fukuan");
  EXPECT_EQ(again.summary(), (std::vector<std::string>{saved_box, posted_refusal}));
  EXPECT_EQ(stored_method(n), "已付清/完工已结算");
}

TEST_P(SettlementPayment, AnOrderPostedElsewhereMeanwhileIsRefused) {
  const std::string n = approved_order(*w);
  // Another workstation posted it after this one loaded it: the stored method refuses the posting.
  exec("update VN_qxqp_wtd_repair_main set jsfs = '挂帐', djzt = '完工已结算' where yw_code = '" + n + "'");
  int opened = 0;
  when_opened payment("w_repair_check_jsd_fukuan", [&](forms::window& w) {
    ++opened;
    forms::close(&w);
  });
  message_script boxes;
  w->trigger_event("ue_fukuan");
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{saved_box, posted_refusal}));
  EXPECT_EQ(stored_method(n), "挂帐/完工已结算");
}

TEST_P(SettlementPayment, TheReceipt) {
  struct c {
    const char* what;
    std::optional<int> sh;
    const char* ysje;  // nullptr: none
    std::optional<std::string> jsfs;
    const char* box;  // nullptr: the receipt window opens
  } cases[] = {
      {"approved", 1, "130", std::nullopt, nullptr},
      {"paid already: handed on all the same", 1, "130", "已付清", nullptr},
      {"no amount due: handed on", 1, nullptr, std::nullopt, nullptr},
      {"not approved", 0, "130", std::nullopt, "温馨提示|单据未审核，请先点审核后再入账"},
      {"no approval flag", std::nullopt, "130", std::nullopt, "温馨提示|单据未审核，请先点审核后再入账"},
      {"an approval flag of 2", 2, "130", std::nullopt, "温馨提示|单据未审核，请先点审核后再入账"},
      {"nothing due", 1, "0", std::nullopt, "温馨提示|应收总金额为0，不能收款"},
      {"less than nothing due", 1, "-5", std::nullopt, "温馨提示|应收总金额为0，不能收款"},
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    const std::string n = approved_order(f);
    f.dw_1->set_item(1, "sh", k.sh ? value(*k.sh) : value::null(forms::value_type::long_));
    f.dw_1->set_item(1, "ysje", k.ysje ? value(*forms::decimal::parse(k.ysje)) : value::null(forms::value_type::decimal));
    f.dw_1->set_item(1, "jsfs", k.jsfs ? value(*k.jsfs) : value::null(forms::value_type::string));
    ASSERT_TRUE(enabled(f, "收款"));
    std::optional<st_fk> handed;
    when_opened receipt("w_car_cw_ysjsd_customer_vip_public", [&](forms::window& w) {
      handed = static_cast<w_car_cw_ysjsd_customer_vip_public&>(w).istr_fk;
      forms::close(&w);  // nothing received
    });
    message_script boxes;
    f.trigger_event("ue_shoukuan");
    if (k.box) {
      EXPECT_EQ(boxes.summary(), std::vector<std::string>{k.box}) << k.what;
      EXPECT_FALSE(handed) << k.what;
      EXPECT_TRUE(enabled(f, "收款")) << k.what;
      continue;
    }
    ASSERT_TRUE(handed) << k.what;
    EXPECT_EQ(handed->yw_code, n) << k.what;
    EXPECT_EQ(handed->khmc, "王五") << k.what;
    EXPECT_EQ(handed->cp, "川A12345") << k.what;
    EXPECT_EQ(handed->khcode, "KH-250101-0001-0001") << k.what;
    EXPECT_EQ(handed->zje, k.ysje ? forms::decimal::parse(k.ysje) : std::nullopt) << k.what;
    EXPECT_EQ(handed->jsfs, k.jsfs) << k.what;
    EXPECT_FALSE(handed->zt.has_value()) << k.what;
    EXPECT_FALSE(enabled(f, "收款")) << k.what;
    // Nothing was saved or stored by the form.
    EXPECT_EQ(f.dw_1->modified_count(), 1) << k.what;
  }
  forms::testing::close_all_windows();
  form& f = open_form();
  f.dw_1->reset();
  message_script boxes;
  f.trigger_event("ue_shoukuan");
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"温馨提示|没有数据不能收款"});
}

TEST_P(SettlementPayment, TheClaimReceiptsPassTheOrderAndCloseTheCheckOutList) {
  const std::string n = saved_order(*w);
  struct c {
    const char* button;
    const char* window;
  } cases[] = {{"cb_10", "w_repair_check_jsd_sp"}, {"cb_9", "w_repair_check_jsd_bx"}};
  for (const auto& k : cases) {
    // The check-out form starts in its order look-up, which nobody answers here.
    when_opened lookup("w_wtd_repair_wtd_query_new_jsd", [](forms::window& q) { static_cast<w_pick_list&>(q).of_cancel(); });
    forms::open("w_repair_check_jsd");
    forms::testing::pump();
    std::optional<std::string> passed;
    when_opened claims(k.window, [&](forms::window& win) {
      passed = static_cast<w_query_list&>(win).is_parm;
      forms::close(&win);
    });
    if (std::string(k.button) == "cb_10") w->cb_10_clicked();
    else w->cb_9_clicked();
    forms::testing::pump();
    EXPECT_EQ(passed, n) << k.button;
    bool open = false;
    for (forms::window* o : forms::open_windows()) open = open || o->classname() == "w_repair_check_jsd";
    EXPECT_FALSE(open) << k.button;
    EXPECT_TRUE(w->is_open());
  }
  // ue_fb opens the claims list without an order.
  std::optional<std::string> passed;
  when_opened all("w_repair_check_jsd_fb", [&](forms::window& win) {
    passed = static_cast<w_query_list&>(win).is_parm;
    forms::close(&win);
  });
  w->trigger_event("ue_fb");
  forms::testing::pump();
  EXPECT_EQ(passed, "");
}

FORMS_DATABASE_TEST_SUITE(SettlementPayment);

}  // namespace
