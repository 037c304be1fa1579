// The settlement form's two saves on SQLite and PostgreSQL: the toolbar's ue_save with its closing
// question, the posting's ue_save1 with its customer question; what each stores (lines cleaned and
// stamped, header states, a walk-in customer), the refusals, a failure injected at every statement
// and COMMIT, a remark that survives a later failed save, two workstations on one order or one
// number, a customer code taken meanwhile, and a re-save that sends only what changed.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/numbering.h"
#include "tests/repairdesk/settlement_save_fixture.h"

namespace {

using baselib_test::count;
using baselib_test::exec;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;
using settlement_test::form;
using settlement_test::approval_question;
using settlement_test::failed_box;
using settlement_test::failure_text;
using settlement_test::saved_box;

const std::string customer_question = "提示信息|新增加客户自动添加到客户信息中吗?";

class SettlementSave : public settlement_test::save_case {
 protected:
  // The order's lines as stored: "xlxm/yw_code/jz_bj" of each item line, in line order.
  static std::vector<std::string> stored_items(const std::string& n) {
    forms::query_result r;
    EXPECT_EQ(sqlca().query("select xlxm, yw_code, jz_bj from VN_qxqp_wtd_repair_xiangmu where yw_code = :n order by id",
                            {{"n", value(n)}}, r),
              0);
    std::vector<std::string> out;
    for (const auto& row : r.rows)
      out.push_back(row[0].as_string() + "/" + row[1].as_string() + "/" + row[2].as_string());
    return out;
  }
  // Runs one of the two saves as its callers do: ue_save posted by the toolbar (no argument) or
  // triggered with a number, ue_save1 triggered with 1.
  static long run_save(form& f, bool posting, std::optional<int> abswitch) {
    const std::string name = posting ? "ue_save1" : "ue_save";
    if (!abswitch) {
      f.post_event(name);
      forms::testing::pump();
      return 0;
    }
    return f.trigger_event(name, {value::integer(static_cast<std::int16_t>(*abswitch))}).as_long();
  }
};

TEST_P(SettlementSave, TheToolbarSaveAsksAboutTheApprovalFor1OrNoValueOnly) {
  struct c {
    const char* what;
    std::optional<int> abswitch;
    std::vector<int> answers;
    std::vector<std::string> boxes;
    bool approved, check_enabled;
  } cases[] = {
      {"the toolbar's click (no value), No", std::nullopt, {2}, {approval_question, saved_box}, false, true},
      {"1, No", 1, {2}, {approval_question, saved_box}, false, true},
      {"no value, Yes: the approval follows", std::nullopt, {1, 1, 2},
       {approval_question, "提示！|已审核成功", "询问|是否将本次维修信息纳入售后跟踪回访？"}, true, false},
      {"0: no question", 0, {}, {}, false, false},
      {"2: no question", 2, {}, {}, false, false},
  };
  int plate = 0;
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    // A plate no customer has, so that each save registers its walk-in and the approval has a code.
    fill_order(f, "川A9990" + std::to_string(++plate));
    ASSERT_FALSE(enabled(f, "审核")) << k.what;
    message_script boxes(k.answers);
    const long rc = run_save(f, false, k.abswitch);
    if (k.abswitch) EXPECT_EQ(rc, 1) << k.what;
    EXPECT_EQ(boxes.summary(), k.boxes) << k.what;
    if (!k.boxes.empty()) {
      EXPECT_EQ(boxes.shown()[0].box_icon, forms::icon::question);
      EXPECT_EQ(boxes.shown()[0].box_buttons, forms::buttons::yes_no);
      EXPECT_EQ(boxes.shown()[0].default_button, 2);
    }
    EXPECT_EQ(stored(number(f)), (std::array<long long, 6>{1, 1, 0, 1, 1, 1})) << k.what;
    EXPECT_EQ(text("select sh from VN_qxqp_wtd_repair_main where yw_code = '" + number(f) + "'"), k.approved ? "1" : "0")
        << k.what;
    EXPECT_EQ(enabled(f, "审核"), k.check_enabled) << k.what;
    EXPECT_EQ(f.is_yw_code, number(f)) << k.what;
    EXPECT_FALSE(sqlca().in_unit_of_work()) << k.what;
  }
}

TEST_P(SettlementSave, ThePostingsSaveShowsItsMessageFor1OrNoValueOnly) {
  for (const auto& [abswitch, boxes_expected] :
       std::vector<std::pair<std::optional<int>, std::vector<std::string>>>{
           {std::nullopt, {saved_box}}, {1, {saved_box}}, {0, {}}, {2, {}}}) {
    forms::testing::close_all_windows();
    form& f = open_form();
    fill_order(f, "川A12345");  // a customer's plate: no customer question
    f.dw_1->set_item(1, "khcode", value("KH-250101-0001-0001"));
    message_script boxes;
    const long rc = run_save(f, true, abswitch);
    if (abswitch) EXPECT_EQ(rc, 1);
    EXPECT_EQ(boxes.summary(), boxes_expected);
    EXPECT_EQ(stored(number(f))[0], 1);
  }
}

TEST_P(SettlementSave, LinesAreCleanedAndStampedAndTheHeaderGetsItsStates) {
  fill_order(*w, "川A99999");
  auto& items = *w->dw_2;
  // Two empty lines next to each other, a line of blanks, then a kept line.
  items.insert_row(0);
  items.set_item(items.insert_row(0), "xlxm", value("   "));
  items.set_item(items.insert_row(0), "xlxm", value("全车打蜡"));
  w->dw_6->set_item(w->dw_6->insert_row(0), "nr2", value(" "));
  // ue_sum runs before the customer is registered.
  std::optional<long long> customers_at_sum;
  w->script("ue_sum", [&] { customers_at_sum = customers(); });
  const long long before = customers();
  const std::string code = next_code();
  message_script boxes;
  ASSERT_EQ(save(*w), 1);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(customers_at_sum, before);
  const std::string n = number(*w);
  ASSERT_EQ(n.size(), 19u);
  EXPECT_EQ(n[0], 'K');
  EXPECT_EQ(stored_items(n), (std::vector<std::string>{"精致洗车/" + n + "/O", "全车打蜡/" + n + "/O"}));
  EXPECT_EQ(items.row_count(), 2);
  EXPECT_EQ(stored(n), (std::array<long long, 6>{1, 2, 0, 1, 1, 1}));
  EXPECT_EQ(text("select yw_code from VN_qxqp_wtd_repair_otherfree where fymc = '拖车费'"), n);
  EXPECT_EQ(text("select nr2 from VN_qxqp_wtd_beizhu where yw_code = '" + n + "'"), "客户自带机油");
  EXPECT_EQ(text("select djzt from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), "未结算");
  // No part line: llzt keeps its empty value; no worker on line 1: pgzt too.
  EXPECT_EQ(text("select llzt from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), std::nullopt);
  EXPECT_EQ(text("select pgzt from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), std::nullopt);
  EXPECT_EQ(text("select jsd_id from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), n);
  // The walk-in customer: the operator's next code of the day in the header, entered by him.
  EXPECT_EQ(customers(), before + 1);
  EXPECT_EQ(text("select khcode from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), code);
  EXPECT_EQ(text("select mc || '/' || cx || '/' || cz || '/' || phone || '/' || 录入人 from BA_qxqp_repair_repaircustomer_info "
                 "where customer_id = '" + code + "'"),
            "川A99999/大众朗逸/王五/13900000009/0001");
  EXPECT_EQ(w->ls_return, code);
  // Nothing is left to store, and focus is in the header's first column.
  for (forms::datawindow* dw : std::initializer_list<forms::datawindow*>{w->dw_1, w->dw_2, w->dw_3, w->dw_4, w->dw_6, w->dw_7})
    EXPECT_EQ(dw->modified_count() + dw->deleted_count(), 0) << dw->name();
  EXPECT_EQ(w->dw_1->get_column(), 1);
  // Saving again registers no second customer: the order has its code now.
  ASSERT_EQ(save(*w), 1);
  EXPECT_EQ(customers(), before + 1);
}

TEST_P(SettlementSave, AWalkInCustomerIsRegisteredOnlyForAnOrderWithoutCode) {
  // Demo: 川A12345 is the customer KH-250101-0001-0001.
  struct c {
    const char* what;
    bool posting;
    const char* plate;
    const char* khcode;
    std::vector<int> answers;  // to the customer question
    bool asked;
    long long registered;
    const char* khcode_after;  // "new" for the new code
  } cases[] = {
      {"toolbar save: unknown plate, no code: registered without a question", false, "川A99999", nullptr, {}, false, 1, "new"},
      {"toolbar save: a customer's plate: nothing, the code stays empty", false, "川A12345", nullptr, {}, false, 0, nullptr},
      {"toolbar save: a code already: nothing", false, "川A99999", "KH-250101-0001-0002", {}, false, 0, "KH-250101-0001-0002"},
      {"toolbar save: an empty code counts as none", false, "川A99999", "", {}, false, 1, "new"},
      {"posting save: unknown plate, no code, Yes", true, "川A99999", nullptr, {1}, true, 1, "new"},
      {"posting save: unknown plate, no code, No", true, "川A99999", nullptr, {2}, true, 0, nullptr},
      {"posting save: a customer's plate: no question", true, "川A12345", nullptr, {}, false, 0, nullptr},
      {"posting save: a code already, unknown plate: no question, the code stays", true, "川A99999", "KH-250101-0001-0002",
       {}, false, 0, "KH-250101-0001-0002"},
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    exec("delete from BA_qxqp_repair_repaircustomer_info where mc = '川A99999'");
    form& f = open_form();
    fill_order(f, k.plate);
    f.dw_1->set_item(1, "khcode", k.khcode ? value(k.khcode) : value::null(forms::value_type::string));
    const long long before = customers();
    const std::string next = next_code();
    message_script boxes(k.answers);
    ASSERT_EQ(run_save(f, k.posting, 0), 1) << k.what;
    const auto summary = boxes.summary();
    EXPECT_EQ(std::count(summary.begin(), summary.end(), customer_question), k.asked ? 1 : 0) << k.what;
    if (k.asked) EXPECT_EQ(boxes.shown()[0].default_button, 2) << k.what;
    EXPECT_EQ(customers() - before, k.registered) << k.what;
    const std::string expected = k.khcode_after == nullptr ? "<null>"
                                 : std::string(k.khcode_after) == "new" ? next
                                                                        : k.khcode_after;
    const auto stored_code = text("select khcode from VN_qxqp_wtd_repair_main where yw_code = '" + number(f) + "'");
    EXPECT_EQ(stored_code.value_or("<null>"), k.khcode && !*k.khcode && !k.registered ? "" : expected) << k.what;
    if (k.registered) {
      EXPECT_EQ(text("select 录入人 from BA_qxqp_repair_repaircustomer_info where customer_id = '" + expected + "'"), "0001");
    }
    if (k.posting && !k.answers.empty() && k.answers[0] == 2) {
      // The question comes again at the next save of that order.
      message_script again({2});
      ASSERT_EQ(run_save(f, true, 0), 1);
      EXPECT_EQ(again.summary(), std::vector<std::string>{customer_question});
    }
  }
  // One operator's walk-ins of a day are numbered on: 0001, 0002.
  forms::testing::close_all_windows();
  exec("delete from BA_qxqp_repair_repaircustomer_info where mc in ('川A99999', '川A88888')");
  const std::string first = next_code();
  form& a = open_form();
  fill_order(a, "川A99999");
  ASSERT_EQ(save(a), 1);
  const std::string second = next_code();
  form& b = open_form();
  fill_order(b, "川A88888");
  message_script yes({1});
  ASSERT_EQ(run_save(b, true, 0), 1);
  EXPECT_EQ(a.ls_return, first);
  EXPECT_EQ(b.ls_return, second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.substr(0, first.size() - 4), second.substr(0, second.size() - 4));
  EXPECT_EQ(std::stoi(second.substr(second.size() - 4)), std::stoi(first.substr(first.size() - 4)) + 1);
}

TEST_P(SettlementSave, HeaderStatesFollowEachSavesRule) {
  struct c {
    bool posting;
    std::optional<std::string> xlg1, xlg2;  // the workers of item lines 1 and 2
    bool part;                              // a part line
    std::optional<std::string> djzt;
    const char* pgzt;                       // stored
    const char* llzt;
    const char* djzt_after;
  } cases[] = {
      {false, "王师傅", std::nullopt, false, std::nullopt, "1", nullptr, "未结算"},
      {false, "", std::nullopt, true, "", "1", "已领料", "未结算"},           // any text on line 1, an empty one too
      {false, std::nullopt, "王师傅", false, "完工未结算", nullptr, nullptr, "完工未结算"},  // only line 1 counts
      {true, "王师傅", std::nullopt, true, std::nullopt, "1", "已领料", "未结算"},
      {true, "", std::nullopt, false, std::nullopt, nullptr, nullptr, "未结算"},           // the posting's save: not empty
      {true, std::nullopt, "王师傅", false, "完工已结算", nullptr, nullptr, "完工已结算"},
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    fill_order(f, "川A12345");
    f.dw_1->set_item(1, "khcode", value("KH-250101-0001-0001"));
    f.dw_1->set_item(1, "djzt", k.djzt ? value(*k.djzt) : value::null(forms::value_type::string));
    if (k.xlg1) f.dw_2->set_item(1, "xlg", value(*k.xlg1));
    if (k.xlg2) {
      const long r = f.dw_2->insert_row(0);
      f.dw_2->set_item(r, "xlxm", value("全车打蜡"));
      f.dw_2->set_item(r, "xlg", value(*k.xlg2));
    }
    if (k.part) {
      f.dw_3->set_item(1, "pjbm", value("P0001"));
      f.dw_3->set_item(1, "pjmc", value("机油"));
    }
    message_script boxes;
    ASSERT_EQ(run_save(f, k.posting, 0), 1);
    const std::string where = " from VN_qxqp_wtd_repair_main where yw_code = '" + number(f) + "'";
    const std::string what = std::string(k.posting ? "posting " : "toolbar ") + k.xlg1.value_or("<null>");
    EXPECT_EQ(text("select pgzt" + where), k.pgzt ? std::optional<std::string>(k.pgzt) : std::nullopt) << what;
    EXPECT_EQ(text("select llzt" + where), k.llzt ? std::optional<std::string>(k.llzt) : std::nullopt) << what;
    EXPECT_EQ(text("select djzt" + where), k.djzt_after) << what;
  }
}

TEST_P(SettlementSave, AnOrderWithoutPlateOrModelIsRefusedBeforeAnythingIsWritten) {
  struct c {
    bool posting;
    std::optional<std::string> cp, cx;
    const char* box;  // nullptr: saved
  } cases[] = {
      {false, std::nullopt, "大众", "提示|车牌号码不能为空"}, {false, "", "大众", "提示|车牌号码不能为空"},
      {false, "川A99999", std::nullopt, "提示|车型不能为空"},  {false, "川A99999", "", "提示|车型不能为空"},
      {false, "   ", "大众", nullptr},                         {true, std::nullopt, "大众", "提示|车牌号码不能为空"},
      {true, "川A99999", "", "提示|车型不能为空"},             {true, "   ", "大众", nullptr},
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    exec("delete from BA_qxqp_repair_repaircustomer_info where mc in ('川A99999', '   ')");
    form& f = open_form();
    fill_order(f, "x");
    f.dw_1->set_item(1, "cp", k.cp ? value(*k.cp) : value::null(forms::value_type::string));
    f.dw_1->set_item(1, "cx", k.cx ? value(*k.cx) : value::null(forms::value_type::string));
    f.dw_2->insert_row(0);  // an empty line: deleted only by a save that gets past the checks
    const long long before = customers();
    message_script boxes({1});
    const long rc = run_save(f, k.posting, 0);
    const std::string what = (k.posting ? "posting " : "toolbar ") + k.cp.value_or("<null>") + "/" + k.cx.value_or("<null>");
    if (k.box) {
      EXPECT_EQ(rc, -1) << what;
      EXPECT_EQ(boxes.summary(), std::vector<std::string>{k.box}) << what;
      EXPECT_EQ(stored(number(f)), (std::array<long long, 6>{})) << what;
      EXPECT_EQ(f.dw_2->row_count(), 2) << what;
      EXPECT_EQ(customers(), before) << what;
      // The toolbar's save has copied the number into yw_code before its checks; the posting's not.
      EXPECT_EQ(f.dw_1->get_item_string(1, "yw_code").value_or(""), k.posting ? "" : number(f)) << what;
    } else {
      // A plate of blanks passes, and the customer count looks for exactly that text.
      EXPECT_EQ(rc, 1) << what;
      EXPECT_EQ(text("select mc from BA_qxqp_repair_repaircustomer_info where mc = '   '"), "   ") << what;
    }
    EXPECT_FALSE(sqlca().in_unit_of_work());
  }
}

TEST_P(SettlementSave, AFailureAtAnyStatementOrCommitStoresTheOrderWholeOrNotAtAll) {
  // pass p fails the (p+1)-th statement of the save; five whole saves in a row end the walk. A
  // failure before the remarks, claims and card uses stores nothing (the customer neither) and
  // gives the header its empty customer code back; a failure among them stores the order and its
  // lines, and they wait in their grids for the next save.
  for (const bool posting : {false, true}) {
    int nothing = 0, main_only = 0, whole_in_a_row = 0;
    for (int pass = 0; pass < 60 && whole_in_a_row < 5; ++pass) {
      forms::testing::close_all_windows();
      exec("delete from BA_qxqp_repair_repaircustomer_info where mc = '川A99999'");
      form& f = open_form();
      fill_order(f, "川A99999");
      message_script boxes({1, 1});  // Yes to the customer question
      sqlca().fail_next_statement(failure_text, pass);
      const long rc = run_save(f, posting, 0);
      disarm();
      const std::string what = std::string(posting ? "posting " : "toolbar ") + std::to_string(pass);
      EXPECT_FALSE(sqlca().in_unit_of_work()) << what;
      const auto now = stored(number(f));
      if (rc == 1) {
        EXPECT_EQ(now, (std::array<long long, 6>{1, 1, 0, 1, 1, 1})) << what;
        EXPECT_EQ(count("select count(*) from BA_qxqp_repair_repaircustomer_info where mc = '川A99999'"), 1) << what;
        ++whole_in_a_row;
        continue;
      }
      whole_in_a_row = 0;
      const auto summary = boxes.summary();
      EXPECT_EQ(std::count(summary.begin(), summary.end(), failed_box), 1) << what;
      EXPECT_EQ(std::count(summary.begin(), summary.end(), saved_box), 0) << what;
      if (now[0] == 0) {
        ++nothing;
        EXPECT_EQ(now, (std::array<long long, 6>{})) << what;
        EXPECT_EQ(count("select count(*) from BA_qxqp_repair_repaircustomer_info where mc = '川A99999'"), 0) << what;
        EXPECT_EQ(f.dw_1->get_item_string(1, "khcode").value_or(""), "") << what;
        EXPECT_GT(f.dw_1->modified_count(), 0) << what;
        EXPECT_GT(f.dw_2->modified_count(), 0) << what;
      } else {
        ++main_only;
        EXPECT_EQ(now, (std::array<long long, 6>{1, 1, 0, 1, 0, 0})) << what;
        EXPECT_GT(f.dw_6->modified_count() + f.dw_7->modified_count(), 0) << what;
        EXPECT_EQ(f.dw_1->modified_count(), 0) << what;
      }
      // The next save stores what is left, once.
      message_script again({1});
      ASSERT_EQ(run_save(f, posting, 0), 1) << what;
      EXPECT_EQ(stored(number(f)), (std::array<long long, 6>{1, 1, 0, 1, 1, 1})) << what;
      EXPECT_EQ(count("select count(*) from BA_qxqp_repair_repaircustomer_info where mc = '川A99999'"), 1) << what;
    }
    EXPECT_GE(nothing, 4) << posting;
    EXPECT_GE(main_only, 2) << posting;
    EXPECT_EQ(whole_in_a_row, 5) << posting;
  }
  // A failed COMMIT stores nothing.
  for (const bool posting : {false, true}) {
    forms::testing::close_all_windows();
    exec("delete from BA_qxqp_repair_repaircustomer_info where mc = '川A99999'");
    form& f = open_form();
    fill_order(f, "川A99999");
    message_script boxes({1});
    sqlca().fail_next_commit(failure_text);
    EXPECT_EQ(run_save(f, posting, 0), -1);
    const auto summary = boxes.summary();
    EXPECT_EQ(std::count(summary.begin(), summary.end(), failed_box), 1);
    EXPECT_EQ(stored(number(f)), (std::array<long long, 6>{}));
    EXPECT_EQ(count("select count(*) from BA_qxqp_repair_repaircustomer_info where mc = '川A99999'"), 0);
    EXPECT_EQ(f.dw_1->get_item_string(1, "khcode").value_or(""), "");
  }
}

TEST_P(SettlementSave, ARemarkStoredBeforeALaterFailedSaveIsStillThere) {
  fill_order(*w, "川A99999");
  ASSERT_EQ(save(*w), 1);
  const std::string n = number(*w);
  w->dw_1->set_item(1, "czdh", value("13911111111"));
  w->dw_2->set_item(1, "xlf", value(forms::decimal(35)));
  message_script boxes;
  sqlca().fail_next_commit(failure_text);
  EXPECT_EQ(save(*w), -1);
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{failed_box});
  EXPECT_EQ(text("select nr2 from VN_qxqp_wtd_beizhu where yw_code = '" + n + "'"), "客户自带机油");
  EXPECT_EQ(text("select czdh from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), "13900000009");
  // The remarks grid's own failure: the order is stored, the remark waits, no success follows.
  w->dw_6->set_item(1, "nr2", value("已联系客户"));
  w->dw_6->engine().set_accept_text([this] {
    sqlca().fail_next_statement(failure_text);
    return w->dw_6->accept_text();
  });
  message_script again({1});
  EXPECT_EQ(w->trigger_event("ue_save", {value::integer(1)}).as_long(), -1);
  w->dw_6->engine().set_accept_text([this] { return w->dw_6->accept_text(); });
  EXPECT_EQ(again.summary(), std::vector<std::string>{failed_box});
  EXPECT_EQ(text("select czdh from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), "13911111111");
  EXPECT_EQ(text("select nr2 from VN_qxqp_wtd_beizhu where yw_code = '" + n + "'"), "客户自带机油");
  EXPECT_EQ(w->dw_6->modified_count(), 1);
  EXPECT_TRUE(w->of_has_changes());
  ASSERT_EQ(save(*w), 1);
  EXPECT_EQ(text("select nr2 from VN_qxqp_wtd_beizhu where yw_code = '" + n + "'"), "已联系客户");
  EXPECT_FALSE(w->of_has_changes());
}

TEST_P(SettlementSave, TwoWorkstations) {
  fill_order(*w, "川A12345");
  w->dw_1->set_item(1, "khcode", value("KH-250101-0001-0001"));
  ASSERT_EQ(save(*w), 1);
  const std::string n = number(*w);
  // Two more workstations show the stored order.
  auto show = [&](form& f) {
    orderform::order_grids g = f.grids();
    orderform::load_order(g, n, {2, 3, 4, 6, 7}, "%", "%");
    ASSERT_EQ(f.dw_1->row_count(), 1);
  };
  form& a = open_form();
  form& b = open_form();
  show(a);
  show(b);
  // Each changes a column of its own: both are stored, neither overwrites the other's.
  a.dw_1->set_item(1, "lxr", value("赵六"));
  b.dw_1->set_item(1, "fdjhm", value("E9"));
  ASSERT_EQ(save(a), 1);
  ASSERT_EQ(save(b), 1);
  EXPECT_EQ(text("select lxr || '/' || fdjhm from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), "赵六/E9");
  // Both change the owner's phone: B's save would overwrite A's, so it stores nothing, its item
  // edit included.
  show(a);
  show(b);
  a.dw_1->set_item(1, "czdh", value("13911111111"));
  ASSERT_EQ(save(a), 1);
  b.dw_1->set_item(1, "czdh", value("13922222222"));
  b.dw_2->set_item(1, "xlf", value(forms::decimal(45)));
  message_script boxes;
  EXPECT_EQ(save(b), -1);
  EXPECT_EQ(boxes.summary(), std::vector<std::string>{failed_box});
  EXPECT_EQ(text("select czdh from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'"), "13911111111");
  EXPECT_EQ(text("select xlf from VN_qxqp_wtd_repair_xiangmu where yw_code = '" + n + "'").value_or("").substr(0, 2), "30");
  EXPECT_GT(b.dw_2->modified_count(), 0);

  // Two new orders on one number: the second is renumbered inside its save, lines and all.
  form& c = open_form();
  form& d = open_form();
  fill_order(c, "川A12345");
  fill_order(d, "川A12345");
  for (form* f : {&c, &d}) f->dw_1->set_item(1, "khcode", value("KH-250101-0001-0001"));
  const std::string taken = number(c);
  d.dw_1->set_item(1, "jsd_id", value(taken));
  ASSERT_EQ(save(c), 1);
  ASSERT_EQ(save(d), 1);
  const std::string renumbered = number(d);
  EXPECT_NE(renumbered, taken);
  EXPECT_EQ(renumbered.size(), 19u);
  EXPECT_EQ(d.is_yw_code, renumbered);
  EXPECT_EQ(d.dw_2->get_item_string(1, "yw_code"), renumbered);
  EXPECT_EQ(stored(renumbered), (std::array<long long, 6>{1, 1, 0, 1, 1, 1}));
  EXPECT_EQ(stored(taken), (std::array<long long, 6>{1, 1, 0, 1, 1, 1}));
}

TEST_P(SettlementSave, ACustomerCodeTakenMeanwhileIsRenumberedInsideTheSave) {
  // A registers 川A99999 under the operator's next code of today. B's code read fails (a lost
  // connection, a lock), so B computes the day's first code, which is held (by A, or on SQLite,
  // whose server day is the clock's, by a demo customer of that day): the key refuses B's customer,
  // and the save takes the operator's next code, restamps the header and stores the order, once.
  const std::string first = next_code();
  const std::string day_first = first.substr(0, first.size() - 4) + "0001";
  fill_order(*w, "川A99999");
  ASSERT_EQ(save(*w), 1);
  ASSERT_EQ(w->ls_return, first);
  form& b = open_form();
  fill_order(b, "川A88888");
  const std::string next = next_code();
  EXPECT_NE(next, first);
  message_script boxes;
  // The customer count comes first, and on PostgreSQL the server's date.
  sqlca().fail_next_statement(failure_text, sqlca().db_engine() == forms::engine::postgresql ? 2 : 1);
  EXPECT_EQ(save(b), 1);
  disarm();
  EXPECT_TRUE(boxes.summary().empty());  // no failure box: the user sees one successful save
  EXPECT_NE(b.ls_return, day_first);
  EXPECT_EQ(b.ls_return, next);
  EXPECT_EQ(b.dw_1->get_item_string(1, "khcode"), next);
  EXPECT_EQ(text("select khcode from VN_qxqp_wtd_repair_main where yw_code = '" + number(b) + "'"), next);
  EXPECT_EQ(text("select mc from BA_qxqp_repair_repaircustomer_info where customer_id = '" + next + "'"), "川A88888");
  EXPECT_EQ(count("select count(*) from BA_qxqp_repair_repaircustomer_info where mc = '川A88888'"), 1);
}

TEST_P(SettlementSave, ASaveOfAStoredOrderSendsOnlyTheLineChangedAndTheHeader) {
  fill_order(*w, "川A12345");
  w->dw_1->set_item(1, "khcode", value("KH-250101-0001-0001"));
  for (int i = 0; i < 3; ++i) w->dw_2->set_item(w->dw_2->insert_row(0), "xlxm", value("全车打蜡"));
  w->dw_3->set_item(1, "pjbm", value("P0001"));
  ASSERT_EQ(save(*w), 1);
  w->dw_2->set_item(3, "xlf", value(forms::decimal(45)));
  // What each grid sends, caught as its update accepts its pending text.
  std::map<std::string, std::vector<std::string>> sent;
  for (forms::datawindow* dw :
       std::initializer_list<forms::datawindow*>{w->dw_1, w->dw_2, w->dw_3, w->dw_4, w->dw_6, w->dw_7, w->dw_8})
    dw->engine().set_accept_text([dw, &sent] {
      for (const std::string& s : dw->engine().pending_statements()) sent[dw->name()].push_back(s);
      return dw->accept_text();
    });
  ASSERT_EQ(save(*w), 1);
  for (forms::datawindow* dw :
       std::initializer_list<forms::datawindow*>{w->dw_1, w->dw_2, w->dw_3, w->dw_4, w->dw_6, w->dw_7, w->dw_8})
    dw->engine().set_accept_text([dw] { return dw->accept_text(); });
  ASSERT_EQ(sent["dw_1"].size(), 1u);
  EXPECT_EQ(sent["dw_1"][0].rfind("UPDATE VN_qxqp_wtd_repair_main", 0), 0u) << sent["dw_1"][0];
  ASSERT_EQ(sent["dw_2"].size(), 1u);
  EXPECT_EQ(sent["dw_2"][0].rfind("UPDATE VN_qxqp_wtd_repair_xiangmu SET xlf", 0), 0u) << sent["dw_2"][0];
  for (const char* quiet : {"dw_3", "dw_4", "dw_6", "dw_7", "dw_8"}) EXPECT_TRUE(sent[quiet].empty()) << quiet;
}

FORMS_DATABASE_TEST_SUITE(SettlementSave);

}  // namespace
