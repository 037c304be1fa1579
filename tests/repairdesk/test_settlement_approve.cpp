// The settlement form's approval and reversal on SQLite and PostgreSQL: the receivable booked with
// the approved header in one unit of work, the follow-up offer and its date, the refusals, pending
// edits saved first, the lock; the reversal's payment refusal, the receivable removed with the
// unapproved header; a failure injected at every statement and COMMIT of both, which leaves the
// database, the header's values and the toolbar as they were.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/automation.h"
#include "tests/repairdesk/settlement_save_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;
using settlement_test::form;
using settlement_test::approved_box;
using settlement_test::failure_text;
using settlement_test::follow_up_question;

const std::string approval_failed = "提示|单据审核失败";
const std::string reversed_box = "正在审核...|反审核成功!";
const std::string reversal_failed = "提示|反审核失败";
const std::string paid_refusal = "提示|该单已经有付款记录，不能反审核，如要更改费用，请到财务管理客户费用中进行平账处理。";

class SettlementApproval : public settlement_test::save_case {
 protected:
  static std::string stored_state(const std::string& n) {
    return text("select coalesce(cast(sh as varchar(4)), '<null>') || '/' || coalesce(djzt, '<null>') || '/' || "
                "case when gjwg_date is null then 'none' else 'time' end from VN_qxqp_wtd_repair_main where yw_code = '" +
                n + "'")
        .value_or("<no row>");
  }
  static std::string grid_state(form& f) {
    return f.dw_1->get_item(1, "sh").as_string() + "/" + f.dw_1->get_item_string(1, "djzt").value_or("<null>") + "/" +
           (f.dw_1->get_item(1, "gjwg_date").is_null() ? "none" : "time");
  }
  // The lock and the buttons of the approved (true) or unapproved state.
  static void expect_state(form& f, bool approved, const std::string& what) {
    EXPECT_EQ(f.dw_1->describe("cp.protect"), approved ? "1" : "0") << what;
    EXPECT_EQ(f.dw_2->describe("xlxm.protect"), approved ? "1" : "0") << what;
    EXPECT_EQ(f.dw_6->describe("nr2.protect"), approved ? "1" : "0") << what;
    EXPECT_EQ(f.dw_7->describe("DataWindow.ReadOnly"), approved ? "yes" : "no") << what;
    for (const char* b : {"删除", "保存", "审核"}) EXPECT_EQ(enabled(f, b), !approved) << what << " " << b;
    for (const char* b : {"反审核", "收款"}) EXPECT_EQ(enabled(f, b), approved) << what << " " << b;
    EXPECT_TRUE(f.st_sh->visible()) << what;
    EXPECT_EQ(f.st_sh->text(), approved ? "已审核" : "未审核") << what;
  }
};

TEST_P(SettlementApproval, ApprovalBooksTheReceivableOffersTheFollowUpAndLocksTheForm) {
  const std::string n = saved_order(*w);
  message_script boxes({1, 1});
  w->trigger_event("ue_sh");
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{approved_box, follow_up_question}));
  EXPECT_EQ(boxes.shown()[1].box_icon, forms::icon::question);
  EXPECT_EQ(boxes.shown()[1].default_button, 2);
  EXPECT_EQ(stored_state(n), "1/完工未结算/time");
  // The completion time is the server's.
  forms::datetime server;
  ASSERT_EQ(sqlca().server_now(server), 0);
  const auto done = w->dw_1->get_item_datetime(1, "gjwg_date");
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->date(), server.date());
  // The receivable: the order's amount due, nothing received, the constants of the ledger.
  forms::query_result r;
  ASSERT_EQ(sqlca().query("select yw_date, kh, khcode, cp, yw_code, qc, bcfse, bcsk, bcye, qm, zt, xszt, bz, by_1, by_2, "
                          "by_3, by_4, by_5, rzfangshi, ysje, wfje from VN_qxqp_repair_jiesuan_main where yw_code = :n",
                          {{"n", value(n)}}, r,
                          {forms::value_type::datetime, forms::value_type::none, forms::value_type::none,
                           forms::value_type::none, forms::value_type::none, forms::value_type::decimal,
                           forms::value_type::decimal, forms::value_type::decimal, forms::value_type::decimal,
                           forms::value_type::decimal, forms::value_type::none, forms::value_type::none,
                           forms::value_type::none, forms::value_type::none, forms::value_type::none,
                           forms::value_type::decimal, forms::value_type::none, forms::value_type::none,
                           forms::value_type::none, forms::value_type::decimal, forms::value_type::decimal}),
            0)
      << sqlca().sqlerrtext();
  ASSERT_EQ(r.rows.size(), 1u);
  const auto& row = r.rows[0];
  const auto due = w->dw_1->get_item_decimal(1, "ysje");
  ASSERT_TRUE(due.has_value());
  EXPECT_EQ(*due, forms::decimal(130));
  EXPECT_EQ(row[0].get_datetime(), forms::datetime(forms::date(2025, 1, 2), forms::time(10, 0, 0, 0)));
  EXPECT_EQ(row[1].as_string() + "/" + row[2].as_string() + "/" + row[3].as_string() + "/" + row[4].as_string(),
            "王五/KH-250101-0001-0001/川A12345/" + n);
  for (int c : {5, 6, 19, 20}) EXPECT_EQ(row[c].get_decimal(), due) << c;
  for (int c : {7, 8, 9, 15}) EXPECT_EQ(row[c].get_decimal(), forms::decimal(0)) << c;
  EXPECT_EQ(row[10].as_string() + "/" + row[13].as_string() + "/" + row[18].as_string(), "jsd/挂账/现金");
  for (int c : {11, 12, 14, 16, 17}) EXPECT_TRUE(row[c].is_null()) << c;
  // The follow-up: category 美容 is followed up after 15 days.
  EXPECT_EQ(text("select cp || '/' || cz || '/' || cx || '/' || xllb from VN_qxqp_repair_shouhou_service where by_2 = '" + n +
                 "'"),
            "川A12345/王五/大众朗逸/美容");
  forms::query_result day;
  ASSERT_EQ(sqlca().query("select gz_date from VN_qxqp_repair_shouhou_service where by_2 = :n", {{"n", value(n)}}, day,
                          {forms::value_type::date}),
            0);
  EXPECT_EQ(day.rows.at(0).at(0).get_date(), forms::date(2025, 1, 17));
  expect_state(*w, true, "approved");
  EXPECT_FALSE(w->of_has_changes());
  EXPECT_FALSE(sqlca().in_unit_of_work());
}

TEST_P(SettlementApproval, RefusalsComeInOrderAndWriteNothing) {
  struct c {
    const char* what;
    std::optional<std::string> yw_code, cp, cz, khcode;
    const char* box;  // nullptr: approved
  } cases[] = {
      {"no number", "", "川A1", "王五", "K1", "提示|维修单号为空，不能审核"},
      {"no number (null), no plate", std::nullopt, "", "王五", "K1", "提示|维修单号为空，不能审核"},
      {"no plate", "X", "", "王五", "K1", "提示|车牌为空，不能审核"},
      {"no owner, no code", "X", "川A1", "", "", "提示|车主为空，不能审核"},
      {"no customer code", "X", "川A1", "王五", "", "提示|客户编码为空，不能审核"},
      {"no customer code (null)", "X", "川A1", "王五", std::nullopt, "提示|客户编码为空，不能审核"},
      {"blanks pass", " ", " ", " ", " ", nullptr},
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    const std::string n = saved_order(f);
    // Values another workstation stored: the form shows them as loaded.
    auto put = [&](const char* col, const std::optional<std::string>& v) {
      f.dw_1->set_item(1, col, v ? value(*v) : value::null(forms::value_type::string));
    };
    put("yw_code", k.yw_code);
    put("cp", k.cp);
    put("cz", k.cz);
    put("khcode", k.khcode);
    f.dw_1->reset_update();
    // The approved case is stored so, so that its header update finds its row.
    if (!k.box) exec("update VN_qxqp_wtd_repair_main set yw_code = ' ', cp = ' ', cz = ' ', khcode = ' ' where yw_code = '" + n + "'");
    message_script boxes({1, 2});
    f.trigger_event("ue_sh");
    if (k.box) {
      EXPECT_EQ(boxes.summary(), std::vector<std::string>{k.box}) << k.what;
      EXPECT_EQ(stored_state(n), "0/未结算/none") << k.what;
      EXPECT_EQ(grid_state(f), "0/未结算/none") << k.what;
      EXPECT_EQ(count("select count(*) from VN_qxqp_repair_jiesuan_main"), 1) << k.what;  // the demo's
    } else {
      EXPECT_EQ(boxes.summary().at(0), approved_box) << k.what;
    }
  }
  // Without a header row.
  forms::testing::close_all_windows();
  form& f = open_form();
  f.dw_1->reset();
  message_script boxes;
  f.trigger_event("ue_sh");
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|单据没有数据，不能审核"});
}

TEST_P(SettlementApproval, PendingEditsAreSavedFirstSoTheReceivableIsTheOrders) {
  const std::string n = saved_order(*w);
  // A line edited after the save: the approval saves silently first.
  w->dw_2->set_item(1, "ssje", value(forms::decimal(50)));
  message_script boxes({1, 2});
  w->trigger_event("ue_sh");
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{approved_box, follow_up_question}));
  EXPECT_EQ(text("select ssje from VN_qxqp_wtd_repair_xiangmu where yw_code = '" + n + "'").value_or("").substr(0, 2), "50");
  const auto due = text("select ysje from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'");
  const auto booked = text("select qc from VN_qxqp_repair_jiesuan_main where yw_code = '" + n + "'");
  ASSERT_TRUE(due && booked);
  EXPECT_EQ(forms::decimal::parse(*due), forms::decimal(150));
  EXPECT_EQ(forms::decimal::parse(*booked), forms::decimal(150));
  // A cleared plate: the silent save refuses, and nothing is approved.
  forms::testing::close_all_windows();
  form& f = open_form();
  const std::string m = saved_order(f);
  f.dw_1->set_item(1, "cp", value(""));
  message_script refused;
  f.trigger_event("ue_sh");
  EXPECT_EQ(refused.summary(), std::vector<std::string>{"提示|车牌号码不能为空"});
  EXPECT_EQ(stored_state(m), "0/未结算/none");
  EXPECT_EQ(ledger_rows(m), 0);
  EXPECT_EQ(f.dw_1->describe("cp.protect"), "0");
  EXPECT_FALSE(enabled(f, "反审核"));
}

TEST_P(SettlementApproval, TheFollowUpDateAndQuestion) {
  exec("insert into BA_qxqp_repair_type_info (mc, tybz) values ('半年', 182.7)");
  exec("insert into BA_qxqp_repair_type_info (mc, tybz) values ('未定', null)");
  struct c {
    std::optional<std::string> xllb;
    std::vector<int> answers;     // OK, then the follow-up answer
    bool row;
    std::optional<forms::date> day;
  } cases[] = {
      // SQLite keeps the fraction, which is dropped; PostgreSQL's numeric(6,0) rounds it to 183.
      {"半年", {1, 1}, true,
       sqlca().db_engine() == forms::engine::postgresql ? forms::date(2025, 7, 4) : forms::date(2025, 7, 3)},
      {"不存在的类别", {1, 1}, true, forms::date(2025, 1, 2)},  // no category: the settlement day
      {std::nullopt, {1, 1}, true, forms::date(2025, 1, 2)},
      {"未定", {1, 1}, true, std::nullopt},                     // no interval: no date, the row all the same
      {"美容", {1, 2}, false, std::nullopt},                    // No: no row, locked all the same
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    fill_order(f, "川A12345");
    f.dw_1->set_item(1, "khcode", value("KH-250101-0001-0001"));
    f.dw_1->set_item(1, "xllb", k.xllb ? value(*k.xllb) : value::null(forms::value_type::string));
    ASSERT_EQ(save(f), 1);
    const std::string n = number(f);
    message_script boxes(k.answers);
    f.trigger_event("ue_sh");
    const std::string what = k.xllb.value_or("<null>");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{approved_box, follow_up_question})) << what;
    ASSERT_EQ(follow_ups(n), k.row ? 1 : 0) << what;
    if (k.row) {
      forms::query_result day;
      ASSERT_EQ(sqlca().query("select gz_date from VN_qxqp_repair_shouhou_service where by_2 = :n", {{"n", value(n)}},
                              day, {forms::value_type::date}),
                0);
      EXPECT_EQ(day.rows.at(0).at(0).get_date(), k.day) << what;
    }
    expect_state(f, true, what);
  }
  // An order whose plate and number have a follow-up row already (approved before): no question.
  forms::testing::close_all_windows();
  form& f = open_form();
  const std::string n = saved_order(f);
  exec("insert into VN_qxqp_repair_shouhou_service (by_2, cp) values ('" + n + "', '川A12345')");
  message_script boxes;
  f.trigger_event("ue_sh");
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{approved_box});
  EXPECT_EQ(follow_ups(n), 1);
}

TEST_P(SettlementApproval, AStoredAmountDueThatDisagreesWithTheLinesIsRecomputedBeforeTheReceivable) {
  // The stored amount due was lost (null); the approval recomputes the totals of the lines, saves
  // them first and books the receivable of what the lines add to.
  const std::string n = saved_order(*w);
  ASSERT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where ysje = 130 and yw_code = '" + n + "'"), 1);
  exec("update VN_qxqp_wtd_repair_main set ysje = null where yw_code = '" + n + "'");
  w->dw_1->retrieve({value(n), value("%"), value("%")});
  message_script boxes({1, 2});
  w->trigger_event("ue_sh");
  EXPECT_EQ(boxes.summary().at(0), approved_box);
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where ysje = 130 and yw_code = '" + n + "'"), 1);
  EXPECT_EQ(count("select count(*) from VN_qxqp_repair_jiesuan_main where yw_code = '" + n +
                  "' and ysje = 130 and qc = 130 and bcsk = 0 and by_1 = '挂账'"),
            1);
}

TEST_P(SettlementApproval, AFailureAtAnyStatementOrCommitOfTheApprovalLeavesTheOrderAsItWas) {
  // The order is saved; its approval reads the server time (a statement on PostgreSQL), updates
  // the header, inserts the receivable and commits. pass p fails the (p+1)-th statement until the
  // approval goes through; the COMMIT comes last.
  int failures = 0;
  for (int pass = 0; pass < 10; ++pass) {
    forms::testing::close_all_windows();
    form& f = open_form();
    const std::string n = saved_order(f);
    message_script boxes({1, 2});
    if (pass < 9) sqlca().fail_next_statement(failure_text, pass);
    else sqlca().fail_next_commit(failure_text);
    f.trigger_event("ue_sh");
    disarm();
    const std::string what = std::to_string(pass);
    if (pass < 9 && !boxes.summary().empty() && boxes.summary()[0] == approved_box) {
      pass = 8;  // past the approval's statements: its COMMIT next
      continue;
    }
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{approval_failed}) << what;
    EXPECT_EQ(stored_state(n), "0/未结算/none") << what;
    EXPECT_EQ(ledger_rows(n), 0) << what;
    EXPECT_EQ(follow_ups(n), 0) << what;
    // The header has its values back and nothing to store; the form stays unlocked.
    EXPECT_EQ(grid_state(f), "0/未结算/none") << what;
    EXPECT_EQ(f.dw_1->modified_count(), 0) << what;
    EXPECT_FALSE(enabled(f, "反审核")) << what;
    EXPECT_EQ(f.dw_1->describe("cp.protect"), "0") << what;
    EXPECT_FALSE(sqlca().in_unit_of_work()) << what;
    // A save afterwards stores no approval.
    ASSERT_EQ(save(f), 1);
    EXPECT_EQ(stored_state(n), "0/未结算/none") << what;
    // And the approval goes through next time.
    message_script again({1, 2});
    f.trigger_event("ue_sh");
    EXPECT_EQ(again.summary().at(0), approved_box) << what;
    EXPECT_EQ(ledger_rows(n), 1) << what;
    ++failures;
  }
  // The header update and the receivable, the server time on PostgreSQL, and the COMMIT.
  EXPECT_EQ(failures, is_postgresql() ? 4 : 3);
  // The follow-up after the approval: a failed count asks all the same; a failed category read
  // counts no interval; a failed INSERT or its COMMIT says why, writes no row, and the approval
  // stays. The failure is armed when the approval's own box is answered.
  struct c {
    int pass;  // from the follow-up's count on; -1: its COMMIT
    bool row;
    bool says_why;
  } after[] = {{0, true, false}, {1, true, false}, {2, false, true}, {-1, false, true}};
  for (const auto& k : after) {
    forms::testing::close_all_windows();
    form& f = open_form();
    const std::string n = saved_order(f);
    std::vector<std::string> shown;
    forms::automation::set_messagebox_answerer([&](const forms::automation::messagebox_request& r) -> std::optional<int> {
      shown.push_back(r.title + "|" + r.text);
      if (r.text == "已审核成功") {
        if (k.pass >= 0) sqlca().fail_next_statement(failure_text, k.pass);
        else sqlca().fail_next_commit(failure_text);
      }
      return 1;
    });
    f.trigger_event("ue_sh");
    forms::automation::set_messagebox_answerer(nullptr);
    disarm();
    const std::string what = "follow-up " + std::to_string(k.pass);
    std::vector<std::string> expected{approved_box, follow_up_question};
    if (k.says_why) expected.push_back(std::string("错误|") + failure_text);
    EXPECT_EQ(shown, expected) << what;
    EXPECT_EQ(stored_state(n), "1/完工未结算/time") << what;
    EXPECT_EQ(ledger_rows(n), 1) << what;
    EXPECT_EQ(follow_ups(n), k.row ? 1 : 0) << what;
    if (k.pass == 1) {
      // The category could not be read: no interval, the settlement day.
      EXPECT_EQ(text("select count(*) from VN_qxqp_repair_shouhou_service where by_2 = '" + n +
                     "' and gz_date = '2025-01-02'"),
                "1")
          << what;
    }
    expect_state(f, true, what);
    EXPECT_FALSE(sqlca().in_unit_of_work()) << what;
  }
}

TEST_P(SettlementApproval, ReversalRemovesTheReceivableKeepsTheFollowUpAndUnlocks) {
  const std::string n = saved_order(*w);
  message_script approve({1, 1});
  w->trigger_event("ue_sh");
  ASSERT_EQ(ledger_rows(n), 1);
  message_script boxes;
  w->trigger_event("ue_fsh");
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{reversed_box});
  EXPECT_EQ(stored_state(n), "0/未结算/none");
  EXPECT_EQ(ledger_rows(n), 0);
  EXPECT_EQ(follow_ups(n), 1);
  EXPECT_EQ(count("select count(*) from VN_qxqp_repair_jiesuan_main"), 1);  // the demo's receivable stays
  expect_state(*w, false, "reversed");
  // Approved again: a new receivable, and no follow-up question.
  message_script again;
  w->trigger_event("ue_sh");
  EXPECT_EQ(again.summary(), std::vector<std::string>{approved_box});
  EXPECT_EQ(ledger_rows(n), 1);
  EXPECT_EQ(follow_ups(n), 1);
}

TEST_P(SettlementApproval, ReversalRefusals) {
  struct c {
    const char* what;
    bool edited;  // the header shows these values
    std::optional<std::string> yw_code, khcode, cz;
    const char* received;  // bcsk of the receivable; nullptr: no receivable
    const char* box;
  } cases[] = {
      {"no number", true, "", "", "", "0", "提示|维修单号为空，不能审核"},
      {"no customer code", true, "X", std::nullopt, "", "0", "提示|客户编号为空，不能反审核"},
      {"no owner", true, "X", "K1", "", "0", "提示|客户名称为空，不能反审核"},
      {"a payment", false, {}, {}, {}, "0.01", paid_refusal.c_str()},
      {"payments of 0 and null", false, {}, {}, {}, "0", reversed_box.c_str()},
      {"no receivable", false, {}, {}, {}, nullptr, reversed_box.c_str()},
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    const std::string n = saved_order(f);
    message_script approve({1, 2});
    f.trigger_event("ue_sh");
    if (k.received) {
      exec(std::string("update VN_qxqp_repair_jiesuan_main set bcsk = ") + k.received + " where yw_code = '" + n + "'");
      if (std::string(k.what) == "payments of 0 and null")
        exec("insert into VN_qxqp_repair_jiesuan_main (yw_code, khcode, bcsk) values ('" + n + "', 'KH-250101-0001-0001', null)");
    } else {
      exec("delete from VN_qxqp_repair_jiesuan_main where yw_code = '" + n + "'");
    }
    if (k.edited) {
      auto put = [&](const char* col, const std::optional<std::string>& v) {
        f.dw_1->set_item(1, col, v ? value(*v) : value::null(forms::value_type::string));
      };
      put("yw_code", k.yw_code);
      put("khcode", k.khcode);
      put("cz", k.cz);
      f.dw_1->reset_update();
    }
    const long long rows = ledger_rows(n);
    message_script boxes;
    f.trigger_event("ue_fsh");
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{k.box}) << k.what;
    if (std::string(k.box) == reversed_box) {
      EXPECT_EQ(ledger_rows(n), 0) << k.what;
      EXPECT_EQ(stored_state(n), "0/未结算/none") << k.what;
    } else {
      EXPECT_EQ(ledger_rows(n), rows) << k.what;
      EXPECT_EQ(stored_state(n), "1/完工未结算/time") << k.what;
      expect_state(f, true, k.what);
    }
  }
  forms::testing::close_all_windows();
  form& f = open_form();
  f.dw_1->reset();
  message_script boxes;
  f.trigger_event("ue_fsh");
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{"提示|单据没有数据，不能反审核"});
}

TEST_P(SettlementApproval, AFailureAtAnyStatementOrCommitOfTheReversalLeavesTheOrderApproved) {
  // The sum of the payments, the header update, the receivable's DELETE, then the COMMIT.
  for (int pass = 0; pass < 4; ++pass) {
    forms::testing::close_all_windows();
    form& f = open_form();
    const std::string n = saved_order(f);
    message_script approve({1, 2});
    f.trigger_event("ue_sh");
    ASSERT_EQ(ledger_rows(n), 1);
    message_script boxes;
    if (pass < 3) sqlca().fail_next_statement(failure_text, pass);
    else sqlca().fail_next_commit(failure_text);
    f.trigger_event("ue_fsh");
    disarm();
    const std::string what = std::to_string(pass);
    EXPECT_EQ(boxes.summary(), std::vector<std::string>{reversal_failed}) << what;
    EXPECT_EQ(stored_state(n), "1/完工未结算/time") << what;
    EXPECT_EQ(ledger_rows(n), 1) << what;
    EXPECT_EQ(grid_state(f), "1/完工未结算/time") << what;
    EXPECT_EQ(f.dw_1->modified_count(), 0) << what;
    expect_state(f, true, what);
    EXPECT_FALSE(sqlca().in_unit_of_work()) << what;
    message_script again;
    f.trigger_event("ue_fsh");
    EXPECT_EQ(again.summary(), std::vector<std::string>{reversed_box}) << what;
    EXPECT_EQ(ledger_rows(n), 0) << what;
  }
}

TEST_P(SettlementApproval, AnOrderApprovedOrPaidElsewhereMeanwhile) {
  // Another workstation approved the order after this one loaded it: this approval would book a
  // second receivable, so its header update finds the row changed and nothing is written.
  const std::string n = saved_order(*w);
  exec("update VN_qxqp_wtd_repair_main set sh = 1, djzt = '完工未结算' where yw_code = '" + n + "'");
  message_script boxes;
  w->trigger_event("ue_sh");
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{approval_failed});
  EXPECT_EQ(ledger_rows(n), 0);
  EXPECT_EQ(grid_state(*w), "0/未结算/none");
}

FORMS_DATABASE_TEST_SUITE(SettlementApproval);

}  // namespace
