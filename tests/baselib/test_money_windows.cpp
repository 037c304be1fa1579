// The windows that store money and parts for an order, on SQLite and PostgreSQL: the payment's
// answers and what it records, the receipt, the requisition; bad input; an order deleted or posted
// on another workstation meanwhile; and a failure at every statement and at the COMMIT, after which
// nothing is half-written and the window goes on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/structures.h"
#include "baselib/ledger_receipt.h"
#include "baselib/w_car_cw_ysjsd_customer_vip_public.h"
#include "baselib/w_repair_check_jsd_fukuan.h"
#include "baselib/w_wtd_repair_wxll_main_kx.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "tests/baselib/baselib_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using baselib_test::open_and_drive;
using forms::testing::click;
using forms::testing::message_script;

class MoneyWindows : public baselib_test::db_case {
 protected:
  void SetUp() override {
    db_case::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function. Without this
    // check the inserts would run on a database that may not be connected.
    if (IsSkipped() || HasFatalFailure()) return;
    // An approved order of 300.00 with its receivable, not yet posted.
    exec("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cz, khcode, djzt, sh, ysje, zje) values "
         "('K202501050930120001', 'K202501050930120001', '川A12345', '张三', 'KH-250101-0001-0001', '完工未结算', 1, "
         "300.00, 300.00)");
    // The receivable starts with 300 due (ysje) and nothing received (bcsk). The unpaid amount
    // wfje is not given: the database derives it from these two, as the later tests see when they
    // update only ysje and bcsk.
    exec("insert into VN_qxqp_repair_jiesuan_main (yw_code, khcode, cp, kh, qc, bcfse, bcsk, ysje, zt, by_1) values "
         "('K202501050930120001', 'KH-250101-0001-0001', '川A12345', '张三', 300.00, 300.00, 0.00, 300.00, 'jsd', '挂账')");
  }
  // The values repeat the rows stored in SetUp; the order number and the customer code are what
  // find_ledger_row is given to look up the receivable.
  static st_fk order_fk() {
    st_fk f;
    f.khmc = "张三";
    f.yw_code = "K202501050930120001";
    f.zje = forms::decimal(300);
    f.cp = "川A12345";
    f.zt = std::nullopt;
    f.khcode = "KH-250101-0001-0001";
    return f;
  }
  // A null comes back as "<null>", so it differs from an empty text. A failed select is reported
  // and also returns "<null>".
  static std::string text_of(const std::string& sql) {
    std::optional<std::string> v;
    EXPECT_EQ(forms::sqlca().select_into(sql, {forms::into(v)}), 0) << sql << ": " << forms::sqlca().sqlerrtext();
    return v.value_or("<null>");
  }
  // The amount passes through a decimal, so trailing zeros disappear: 300.00 reads "300" and
  // 120.50 reads "120.5". Expected values have to be written that way.
  static std::string bcsk() {
    forms::decimal d;
    EXPECT_EQ(forms::sqlca().select_into("select bcsk from VN_qxqp_repair_jiesuan_main where yw_code = 'K202501050930120001'",
                                         {forms::into(d)}),
              0);
    return d.to_string();
  }
  // Pays through the window: `drive` acts on it; the answer it handed back.
  std::string pay(const std::function<void(w_repair_check_jsd_fukuan&)>& drive, const st_fk& fk = order_fk()) {
    // The marker shows whether the window handed anything back. An expected answer of "" then
    // means the window set it; one that left the message alone would return "opener".
    forms::message().stringparm = "opener";
    EXPECT_TRUE(open_and_drive("w_repair_check_jsd_fukuan", forms::value::structure_of(fk), [&](forms::window& w) {
      drive(static_cast<w_repair_check_jsd_fukuan&>(w));
    }));
    return forms::message().stringparm;
  }
};

TEST_P(MoneyWindows, PaymentAnswersAndWhatTheyRecord) {
  // The answer tells the opener what happened: 1 for paid in full, 0 for on account, -1 for a part
  // payment, empty for cancelled. Closing by the title bar must count as cancelling, not leave the
  // old text.
  struct pay_case {
    const char* what;
    std::function<void(w_repair_check_jsd_fukuan&)> act;
    const char* answer;
    const char* bcsk;
  } cases[] = {
      {"付清", [](auto& w) { click(*w.cb_1); }, "1", "300"},
      {"挂帐", [](auto& w) { click(*w.cb_2); }, "0", "0"},
      {"部分付款", [](auto& w) { w.sle_je->set_text("120.50"); click(*w.cb_3); }, "-1", "120.5"},
      {"取消", [](auto& w) { click(*w.cb_4); }, "", "0"},
      {"title bar", [](auto& w) { forms::close(&w); }, "", "0"},
  };
  for (const pay_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case may have paid, so the received amount goes back to nothing.
    exec("update VN_qxqp_repair_jiesuan_main set bcsk = 0");
    message_script boxes;
    EXPECT_EQ(pay(c.act), c.answer);
    EXPECT_EQ(bcsk(), c.bcsk);
    EXPECT_TRUE(boxes.shown().empty());
    // Every way out, cancelling included, must leave no transaction open on the shared connection.
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
  }
}

TEST_P(MoneyWindows, PaymentWindowShowsTheOrder) {
  pay([](w_repair_check_jsd_fukuan& w) {
    EXPECT_EQ(w.title(), "收款");
    EXPECT_EQ(w.st_khmc->text(), "张三");
    EXPECT_EQ(w.st_yw_code->text(), "K202501050930120001");
    // The label shows two decimals, while the edit offers the same amount without trailing zeros.
    EXPECT_EQ(w.st_zje->text(), "300.00");
    EXPECT_EQ(w.sle_je->text(), "300");
    click(*w.cb_4);
  });
}

TEST_P(MoneyWindows, APartPaymentNeedsAnAmountBetweenNothingAndTheWhole) {
  // Both ends are excluded: 0 pays nothing and 300 is the whole, which belongs to the full
  // payment. 1e2 is refused although it could be read as 100.
  for (const char* typed : {"abc", "", "0", "-5", "300", "300.01", "1e2"}) {
    SCOPED_TRACE(typed);
    message_script boxes;
    const std::string answer = pay([&](w_repair_check_jsd_fukuan& w) {
      w.sle_je->set_text(typed);
      click(*w.cb_3);
      // A refusal keeps the window open for another try, so the test has to cancel to end it; that
      // is why the answer is empty.
      EXPECT_TRUE(w.is_open());
      click(*w.cb_4);
    });
    EXPECT_EQ(answer, "");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "提示");
    EXPECT_EQ(bcsk(), "0");
  }
}

TEST_P(MoneyWindows, AnOrderDeletedOrPostedMeanwhileIsRefused) {
  // The order of the cases matters: posting updates the order's row, which the second case then
  // deletes.
  struct gone_case {
    const char* what;
    const char* other_workstation;
    const char* text;
  } cases[] = {
      {"posted", "update VN_qxqp_wtd_repair_main set jsfs = '挂帐' where yw_code = 'K202501050930120001'",
       "该单据已经入账，不能再次入账！"},
      {"deleted", "delete from VN_qxqp_wtd_repair_main where yw_code = 'K202501050930120001'", "该单据已被删除，不能入账！"},
  };
  for (const gone_case& c : cases) {
    SCOPED_TRACE(c.what);
    message_script boxes;
    const std::string answer = pay([&](w_repair_check_jsd_fukuan& w) {
      // The change is committed while the window is already open, so the refusal proves that the
      // order is read again at the click and not judged by what was known at opening.
      exec(c.other_workstation);
      click(*w.cb_1);
    });
    EXPECT_EQ(answer, "");
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{std::string("提示|") + c.text});
    EXPECT_EQ(bcsk(), "0");
  }
}

// Money received before the posting (a receipt, or a posting whose save failed afterwards) is not
// received again: the receivable never shows more received than is due.
TEST_P(MoneyWindows, APaymentNeverReceivesMoreThanIsUnpaid) {
  // With 100 received, full payment adds the missing 200. With 300 received it adds nothing and
  // still answers 1, so a posting can be repeated. With 250 received, 50 completes the sum, while
  // 120 is refused: it is below the order's 300 but above the 50 still unpaid.
  struct unpaid_case {
    const char* what;
    const char* received;  // bcsk before the payment
    std::function<void(w_repair_check_jsd_fukuan&)> act;
    const char* answer;
    const char* bcsk;
    std::vector<std::string> boxes;
  } cases[] = {
      {"付清 after a receipt of 100", "100", [](auto& w) { click(*w.cb_1); }, "1", "300", {}},
      {"付清 once more after a failed save", "300", [](auto& w) { click(*w.cb_1); }, "1", "300", {}},
      {"部分付款 of what is left", "250",
       [](auto& w) {
         w.sle_je->set_text("50");
         click(*w.cb_3);
       },
       "-1", "300", {}},
      {"部分付款 above what is left", "250",
       [](auto& w) {
         w.sle_je->set_text("120");
         click(*w.cb_3);
         EXPECT_TRUE(w.is_open());
         click(*w.cb_4);
       },
       "", "250", {"提示|部分付款的金额不能大于未收金额50.00！"}},
  };
  for (const unpaid_case& c : cases) {
    SCOPED_TRACE(c.what);
    exec(std::string("update VN_qxqp_repair_jiesuan_main set bcsk = ") + c.received);
    message_script boxes;
    EXPECT_EQ(pay(c.act), c.answer);
    EXPECT_EQ(bcsk(), c.bcsk);
    EXPECT_EQ(boxes.summary(), c.boxes);
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
  }
}

// A failure at each statement of 付清, and at its COMMIT: nothing stored, the database's text shown,
// the window still open; once no failure is left to hit, the payment is stored exactly once.
TEST_P(MoneyWindows, PaymentFailureAtEveryStatementAndCommit) {
  // Each pass lets that many statements through and fails the next one. The loop ends at the first
  // pass whose failure lies beyond the last statement, because the payment then succeeds and the
  // window closes.
  for (int pass = 0;; ++pass) {
    SCOPED_TRACE(pass);
    exec("update VN_qxqp_repair_jiesuan_main set bcsk = 0");
    message_script boxes;
    bool stayed = false;
    const std::string answer = pay([&](w_repair_check_jsd_fukuan& w) {
      // The failure is armed after the window has opened, so the statements that ran on opening
      // are not counted.
      forms::sqlca().fail_next_statement("injected failure", pass);
      click(*w.cb_1);
      // The state is noted before cancelling, since a cancelled window is closed as well and would
      // look like a successful payment.
      stayed = w.is_open();
      if (stayed) click(*w.cb_4);
    });
    // In the pass that succeeds the failure has not been used up, and without this it could strike
    // the select in bcsk() below.
    forms::sqlca().fail_next_statement("", 1000000);  // disarm
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
    if (!stayed) {
      EXPECT_EQ(answer, "1");
      EXPECT_EQ(bcsk(), "300");
      EXPECT_GE(pass, 3);  // the order, its payment state and the receivable are read first
      break;
    }
    EXPECT_EQ(answer, "");
    EXPECT_EQ(bcsk(), "0");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "错误");
    EXPECT_NE(boxes.shown()[0].text.find("injected failure"), std::string::npos);
    // The bound ends the loop with a failure if the payment never goes through.
    ASSERT_LT(pass, 10);
  }
  exec("update VN_qxqp_repair_jiesuan_main set bcsk = 0");
  message_script boxes;
  bool stayed = false;
  pay([&](w_repair_check_jsd_fukuan& w) {
    // Here all statements succeed and only the COMMIT fails, so a received amount of 0 shows that
    // the update was rolled back.
    forms::sqlca().fail_next_commit("injected commit failure");
    click(*w.cb_1);
    stayed = w.is_open();
    if (stayed) click(*w.cb_4);
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(bcsk(), "0");
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_P(MoneyWindows, AReceivableChangedSinceItWasReadIsLeftAlone) {
  // The row keeps what was read, and record_receipt stores only while the ledger still agrees with
  // it.
  ledger_row row;
  ASSERT_EQ(find_ledger_row(forms::sqlca(), "K202501050930120001", "KH-250101-0001-0001", row), 1);
  EXPECT_EQ(row.wfje, forms::decimal(300));
  exec("update VN_qxqp_repair_jiesuan_main set bcsk = 50");  // another workstation
  // Storing 300 on top of the other workstation's 50 would give 350 received against 300 due. The
  // result is changed instead, and the caller has to read the row again.
  EXPECT_EQ(record_receipt(forms::sqlca(), row, forms::decimal(300)), receipt_result::changed);
  EXPECT_EQ(bcsk(), "50");
  EXPECT_FALSE(forms::sqlca().in_unit_of_work());
  // The second read brings the unpaid amount down to 250, which can then be stored and completes
  // 300.
  ASSERT_EQ(find_ledger_row(forms::sqlca(), "K202501050930120001", "KH-250101-0001-0001", row), 1);
  EXPECT_EQ(record_receipt(forms::sqlca(), row, forms::decimal(250)), receipt_result::stored);
  EXPECT_EQ(bcsk(), "300");
  EXPECT_EQ(count("select count(*) from VN_qxqp_repair_jiesuan_main where wfje = 0 and yw_code = 'K202501050930120001'"), 1);
  // An order without a receivable is reported as 0, apart from the 1 for a row found.
  EXPECT_EQ(find_ledger_row(forms::sqlca(), "K209901010001", "", row), 0);
}

TEST_P(MoneyWindows, ReceiptRecordsWhatIsTypedUpToWhatIsUnpaid) {
  // Unlike a part payment, a receipt may take the whole 300. 10.005 is refused rather than
  // rounded, so what is stored is what was typed.
  struct receipt_case {
    const char* typed;
    const char* box;  // nullptr: stored
    const char* bcsk;
  } cases[] = {
      {"100", "提示|收款成功！", "100"},
      {"abc", "提示|收款金额必须是数字！", "0"},
      {"0", "提示|收款金额必须大于0并且不能大于未收金额！", "0"},
      {"300.01", "提示|收款金额必须大于0并且不能大于未收金额！", "0"},
      {"300", "提示|收款成功！", "300"},
      {"10.005", "提示|收款金额最多只能有两位小数！", "0"},
      {"10.50", "提示|收款成功！", "10.5"},
  };
  for (const receipt_case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case starts with the full 300 unpaid; otherwise the receipt of 100 would make the later
    // 300 too much.
    exec("update VN_qxqp_repair_jiesuan_main set bcsk = 0");
    message_script boxes;
    ASSERT_TRUE(open_and_drive("w_car_cw_ysjsd_customer_vip_public", forms::value::structure_of(order_fk()),
                               [&](forms::window& win) {
                                 auto& w = static_cast<w_car_cw_ysjsd_customer_vip_public&>(win);
                                 EXPECT_EQ(w.st_wfje->text(), "300.00");
                                 w.sle_je->set_text(c.typed);
                                 click(*w.cb_1);
                                 // The window is still open after a stored receipt as well as
                                 // after a refusal, so each case ends with this click.
                                 click(*w.cb_2);
                               }));
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{c.box});
    EXPECT_EQ(bcsk(), c.bcsk);
  }
}

// What is still owed is cents on both engines, though 100.05 − 100 is not in floating point: the
// window offers it and stores it as it stands, and the ledger owes nothing after.
TEST_P(MoneyWindows, ReceiptOffersAndStoresCentsOnly) {
  const std::string order = " where yw_code = 'K202501050930120001'";
  exec("update VN_qxqp_repair_jiesuan_main set ysje = 100.05, bcsk = 100.00" + order);
  // Reading the amount as text shows the digits the database holds; a comparison as floating-point
  // numbers could hide a tiny remainder.
  EXPECT_EQ(text_of("select cast(wfje as varchar(30)) from VN_qxqp_repair_jiesuan_main" + order), "0.05");
  message_script boxes;
  ASSERT_TRUE(open_and_drive("w_car_cw_ysjsd_customer_vip_public", forms::value::structure_of(order_fk()),
                             [&](forms::window& win) {
                               auto& w = static_cast<w_car_cw_ysjsd_customer_vip_public&>(win);
                               EXPECT_EQ(w.st_wfje->text(), "0.05");
                               // The unpaid amount is already filled in, so the click below stores
                               // it without any typing.
                               EXPECT_EQ(w.sle_je->text(), "0.05");
                               click(*w.cb_1);
                               // After storing, the edit offers the new unpaid amount, here
                               // nothing.
                               EXPECT_EQ(w.sle_je->text(), "0.00");
                               click(*w.cb_2);
                             }));
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|收款成功！"});
  EXPECT_EQ(bcsk(), "100.05");
  // The ledger must owe exactly zero: a remainder far below a cent would keep the order from
  // matching wfje = 0.
  EXPECT_EQ(count("select count(*) from VN_qxqp_repair_jiesuan_main" + order + " and wfje = 0"), 1);
}

TEST_P(MoneyWindows, ReceiptWithoutAReceivableAndAFailedStore) {
  st_fk none = order_fk();
  none.yw_code = "W202501020001";  // no receivable
  message_script boxes;
  // The window opens even without a receivable and refuses only at the click. It is left open
  // here, and open_and_drive closes it.
  ASSERT_TRUE(open_and_drive("w_car_cw_ysjsd_customer_vip_public", forms::value::structure_of(none),
                             [&](forms::window& win) { click(*static_cast<w_car_cw_ysjsd_customer_vip_public&>(win).cb_1); }));
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|该单据没有应收款，不能收款！"});

  for (int at : {0, 1}) {  // the UPDATE, the COMMIT
    SCOPED_TRACE(at);
    message_script failed;
    ASSERT_TRUE(open_and_drive("w_car_cw_ysjsd_customer_vip_public", forms::value::structure_of(order_fk()),
                               [&](forms::window& win) {
                                 auto& w = static_cast<w_car_cw_ysjsd_customer_vip_public&>(win);
                                 w.sle_je->set_text("10");
                                 // The window has done its reading by now, so the first statement
                                 // to fail is the one that stores the receipt.
                                 if (at == 0)
                                   forms::sqlca().fail_next_statement("injected failure");
                                 else
                                   forms::sqlca().fail_next_commit("injected failure");
                                 // The function is called directly instead of through the button,
                                 // because a click would not show the return value.
                                 EXPECT_EQ(w.of_receive(), -1);
                                 EXPECT_TRUE(w.is_open());
                               }));
    EXPECT_EQ(bcsk(), "0");
    ASSERT_EQ(failed.shown().size(), 1u);
    EXPECT_EQ(failed.shown()[0].title, "错误");
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
  }
}

// ---- The requisition ----

class Requisition : public baselib_test::db_case {
 protected:
  void SetUp() override {
    db_case::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The demo's open order, not yet approved: parts may still be issued into it.
    exec("update VN_qxqp_wtd_repair_main set sh = 0 where yw_code = 'W202501020001'");
  }
  static str_select order(const std::string& number, std::optional<long long> held = std::nullopt) {
    str_select s;
    // Without a held value the revision keeps its default, as from a caller that hands over no
    // counter; only one refusal case passes one.
    if (held) s.revision = std::make_shared<long long>(*held);
    s.is_chepaino_kx = "川A12345";
    s.is_chezhuname_kx = "张三";
    s.ls_ywcode = number;
    s.is_flag_kx = "M";
    return s;
  }
  static long row_of(w_pick_list& w, const std::string& code) {
    for (long r = 1; r <= w.dw_1->row_count(); ++r)
      if (w.dw_1->get_item_string(r, "pjbm").value_or("") == code) return r;
    // Rows count from 1, so 0 can mean not found; take() checks for it.
    return 0;
  }
  static void take(w_wtd_repair_wxll_main_kx& w, const std::string& code, const char* qty) {
    const long r = row_of(w, code);
    // This ends only take(), not the calling test, which goes on with the part not taken.
    ASSERT_GT(r, 0);
    w.of_check(r, true);
    w.dw_1->set_row(r);
    w.dw_1->set_column("sl");
    w.dw_1->set_text(qty);
    // The typed text is still in the edit until it is accepted; this moves it into the cell, where
    // the window reads the quantity.
    w.dw_1->accept_text();
  }
  // Runs the requisition of an order; the window's answer.
  static std::string requisition(const std::string& number, const std::function<void(w_wtd_repair_wxll_main_kx&)>& drive,
                                 std::optional<long long> held = std::nullopt) {
    // As in pay(), the marker tells an empty answer from a window that set none.
    forms::message().stringparm = "opener";
    EXPECT_TRUE(open_and_drive("w_wtd_repair_wxll_main_kx", forms::value::structure_of(order(number, held)),
                               [&](forms::window& w) { drive(static_cast<w_wtd_repair_wxll_main_kx&>(w)); }));
    return forms::message().stringparm;
  }
  // The demo order already has one part line, so 1 means that nothing was added, and two parts
  // taken give 3.
  static long long lines() { return count("select count(*) from vn_qxqp_car_repair_part where yw_code = 'W202501020001'"); }
  static long long issues() {
    return count("select count(*) from VN_qxqp_repair_lingliao_detail where yw_code = 'W202501020001'");
  }
};

TEST_P(Requisition, StoresPartLinesAndIssueRowsAndClosesWithM) {
  const std::string answer = requisition("W202501020001", [](w_wtd_repair_wxll_main_kx& w) {
    EXPECT_NE(w.st_order->text().find("W202501020001"), std::string::npos);
    // P0003 is checked before P0002 on purpose: the line numbers 2 and 3 then show that the order
    // of checking counts, not the order of the codes.
    take(w, "P0003", "1");
    take(w, "P0002", "2");
    click(*w.cb_ok);
  });
  EXPECT_EQ(answer, "M");
  forms::query_result r;
  // The list of value types must follow the selected columns one by one, and the indexes below
  // count in the same order: 0 is xh, 1 pjbm, 4 sl, 7 je and 8 ck.
  ASSERT_EQ(forms::sqlca().query("select xh, pjbm, pjmc, dw, sl, ssj, zk, je, ck from vn_qxqp_car_repair_part "
                                 "where yw_code = 'W202501020001' order by xh",
                                 {}, r, {forms::value_type::long_, forms::value_type::string, forms::value_type::string,
                                         forms::value_type::string, forms::value_type::decimal, forms::value_type::decimal,
                                         forms::value_type::decimal, forms::value_type::decimal, forms::value_type::string}),
            0);
  ASSERT_EQ(r.rows.size(), 3u);
  // Numbered after the stored line, in the order checked, priced at the stock's sale price.
  EXPECT_EQ(r.rows[1][0].as_long(), 2);
  EXPECT_EQ(r.rows[1][1].as_string(), "P0003");
  EXPECT_EQ(r.rows[1][7].as_decimal(), forms::decimal(60));
  EXPECT_EQ(r.rows[2][0].as_long(), 3);
  EXPECT_EQ(r.rows[2][1].as_string(), "P0002");
  EXPECT_EQ(r.rows[2][4].as_decimal(), forms::decimal(2));
  // The amount covers the whole quantity: two pieces of P0002 come to 70, so 35 each.
  EXPECT_EQ(r.rows[2][7].as_decimal(), forms::decimal(70));
  EXPECT_EQ(r.rows[2][8].as_string(), "主仓库");
  // Each part also needs its issue row, with the name of the signed-in operator and a time.
  EXPECT_EQ(count("select count(*) from VN_qxqp_repair_lingliao_detail where yw_code = 'W202501020001' and czy = '演示员' "
                  "and ll_date is not null"),
            2);
  EXPECT_FALSE(forms::sqlca().in_unit_of_work());
}

TEST_P(Requisition, RefusalsStoreNothing) {
  struct refusal {
    const char* what;
    const char* number;
    // The cases share one database and run in this order. The approved case sets sh back to 0, or
    // the next one would be refused for the approval instead of its counter. The case that deletes
    // W202501020001 comes after all others that use it; the last works on a different order.
    std::function<void(w_wtd_repair_wxll_main_kx&)> act;
    const char* box;
    std::optional<long long> held = std::nullopt;  // the counter the form hands over
  } cases[] = {
      {"nothing checked", "W202501020001", [](auto& w) { click(*w.cb_ok); }, "提示|请选择要领用的配件！"},
      {"a quantity of 0", "W202501020001", [](auto& w) { take(w, "P0001", "0"); click(*w.cb_ok); },
       "提示|配件P0001的领料数量必须大于0！"},
      {"an order never stored", "K209901010000000001", [](auto& w) { take(w, "P0001", "1"); click(*w.cb_ok); },
       "提示|单据还没有保存或已被删除，不能领料！"},
      {"an order approved meanwhile", "W202501020001",
       [](auto& w) {
         take(w, "P0001", "1");
         exec("update VN_qxqp_wtd_repair_main set sh = 1 where yw_code = 'W202501020001'");
         click(*w.cb_ok);
         exec("update VN_qxqp_wtd_repair_main set sh = 0 where yw_code = 'W202501020001'");
       },
       "提示|该单据已经审核，不能领料!"},
      {"an order written elsewhere since the form read it", "W202501020001",
       [](auto& w) { take(w, "P0001", "1"); click(*w.cb_ok); }, "提示|该单据已被其他用户修改，请重新查询后再操作!", 4},
      {"an order deleted meanwhile", "W202501020001",
       [](auto& w) {
         take(w, "P0001", "1");
         exec("delete from VN_qxqp_wtd_repair_main where yw_code = 'W202501020001'");
         click(*w.cb_ok);
       },
       "提示|单据还没有保存或已被删除，不能领料！"},
      {"a settled order", "W202501010001", [](auto& w) { take(w, "P0001", "1"); click(*w.cb_ok); },
       "提示|该单据已经结算，不能再领料！"},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.what);
    // The counts cover the whole tables, not one order, so rows stored under a number that has no
    // order would be noticed too.
    const long long before = count("select count(*) from vn_qxqp_car_repair_part");
    const long long issued = count("select count(*) from VN_qxqp_repair_lingliao_detail");
    message_script boxes;
    const std::string answer = requisition(
        c.number,
        [&](w_wtd_repair_wxll_main_kx& w) {
          c.act(w);
          // The refusal leaves the window open, and the cancel that follows is what produces the
          // empty answer.
          EXPECT_TRUE(w.is_open());
          click(*w.cb_cancel);
        },
        c.held);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{c.box});
    EXPECT_EQ(count("select count(*) from vn_qxqp_car_repair_part"), before);
    EXPECT_EQ(count("select count(*) from VN_qxqp_repair_lingliao_detail"), issued);
  }
}

TEST_P(Requisition, LettersInTheQuantityAreRefusedByTheGrid) {
  message_script boxes;
  requisition("W202501020001", [](w_wtd_repair_wxll_main_kx& w) {
    const long r = row_of(w, "P0001");
    w.dw_1->set_row(r);
    w.dw_1->set_column("sl");
    w.dw_1->set_text("两个");
    // The text cannot become a number, so it is not accepted and the cell keeps its former
    // quantity of 1.
    EXPECT_EQ(w.dw_1->accept_text(), -1);
    EXPECT_EQ(w.dw_1->get_item_decimal(r, "sl"), forms::decimal(1));
    click(*w.cb_cancel);
  });
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_NE(boxes.shown()[0].text.find("输入的值不正确"), std::string::npos);
  EXPECT_EQ(lines(), 1);
}

TEST_P(Requisition, FailureAtEveryStatementAndCommitStoresNothing) {
  // This works like the payment's loop: pass n fails the statement after the first n. With two
  // parts there are at least 3 + 2 × 2 = 7 statements, so passes 0 to 6 must fail.
  for (int pass = 0;; ++pass) {
    SCOPED_TRACE(pass);
    message_script boxes;
    bool stayed = false;
    const std::string answer = requisition("W202501020001", [&](w_wtd_repair_wxll_main_kx& w) {
      // Two parts are taken so that some failures come when the first part's rows are already
      // written; these must disappear as well.
      take(w, "P0001", "1");
      take(w, "P0002", "3");
      forms::sqlca().fail_next_statement("injected failure", pass);
      click(*w.cb_ok);
      stayed = w.is_open();
      if (stayed) click(*w.cb_cancel);
    });
    // The failure of the successful pass was never reached and has to be cleared before the counts
    // below run their selects.
    forms::sqlca().fail_next_statement("", 1000000);
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
    if (!stayed) {
      EXPECT_EQ(answer, "M");
      EXPECT_EQ(lines(), 3);
      EXPECT_EQ(issues(), 2);
      EXPECT_GE(pass, 7);  // three reads, then two statements per part
      break;
    }
    EXPECT_EQ(answer, "");
    // Only the demo's own line may remain, even when the failure came after the first inserts.
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(issues(), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "错误");
    // This bound lies above the expected number of statements, so a window that never succeeds
    // fails the test instead of looping on.
    ASSERT_LT(pass, 12);
  }
  // The successful pass stored two lines and two issue rows. Removing them restores one line and
  // no issues for the COMMIT check; the demo's line has number 1 and is kept.
  exec("delete from vn_qxqp_car_repair_part where xh > 1; delete from VN_qxqp_repair_lingliao_detail");
  message_script boxes;
  bool stayed = false;
  requisition("W202501020001", [&](w_wtd_repair_wxll_main_kx& w) {
    take(w, "P0001", "1");
    forms::sqlca().fail_next_commit("injected commit failure");
    click(*w.cb_ok);
    stayed = w.is_open();
    if (stayed) click(*w.cb_cancel);
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(lines(), 1);
  EXPECT_EQ(issues(), 0);
}

// A TEST_P body runs only once its suite is instantiated with parameters, so a new database suite
// in this file needs a line like these.
FORMS_DATABASE_TEST_SUITE(MoneyWindows);
FORMS_DATABASE_TEST_SUITE(Requisition);

}  // namespace
