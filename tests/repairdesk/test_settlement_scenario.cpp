// A day at the member-card counter on SQLite and PostgreSQL, as a user goes through it: a walk-in's
// order with a card service saved, approved, printed, let out and paid; a second order saved
// without approval, approved, reversed, approved again and received; a third whose pending edits
// are saved for the parts requisition, and its claim receipts. Then the requisition after a save
// that was refused or failed: it does not open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "baselib/w_pick_list.h"
#include "baselib/w_query_list.h"
#include "baselib/w_repair_check_jsd_fukuan.h"
#include "baselib/w_wtd_repair_wxll_main_kx.h"
#include "baselib/win_report_choose_ckdj.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/automation.h"
#include "repairdesk/orderform/numbering.h"
#include "tests/repairdesk/settlement_save_fixture.h"

namespace {

namespace fs = std::filesystem;
using baselib_test::count;
using forms::sqlca;
using forms::value;
using forms::testing::message_script;
using forms::testing::when_opened;
using settlement_test::form;
using settlement_test::approval_question;
using settlement_test::approved_box;
using settlement_test::failure_text;
using settlement_test::follow_up_question;
using settlement_test::saved_box;

const std::string save_question = "操作提示|您已修改或录入新的数据，您需要保存吗？";

std::string pdf_text(const fs::path& pdf) {
  return settlement_test::command_output("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
}

class SettlementScenario : public settlement_test::save_case {
 protected:
  // The toolbar's 保存: posted without a value, as a click does.
  static void press_save(form& f) {
    f.post_event("ue_save");
    forms::testing::pump();
  }
  static std::string stored(const std::string& n, const std::string& columns) {
    return text("select " + columns + " from VN_qxqp_wtd_repair_main where yw_code = '" + n + "'").value_or("<no row>");
  }
  // Prints through the chooser the layout it offers first, into `out`; the new PDF.
  static fs::path print_through(const fs::path& out, const std::function<void()>& start) {
    std::vector<fs::path> before;
    for (const auto& e : fs::directory_iterator(out)) before.push_back(e.path());
    forms::automation::set_print_to_folder(out);
    int opened = 0;
    when_opened chooser("win_report_choose_ckdj", [&](forms::window& w) {
      ++opened;
      EXPECT_EQ(static_cast<win_report_choose_ckdj&>(w).of_print(false), 1);
      forms::close(&w);
    });
    start();
    forms::testing::pump();
    forms::automation::set_print_to_folder(std::nullopt);
    EXPECT_EQ(opened, 1);
    for (const auto& e : fs::directory_iterator(out))
      if (e.path().extension() == ".pdf" && std::find(before.begin(), before.end(), e.path()) == before.end())
        return e.path();
    ADD_FAILURE() << "no PDF";
    return {};
  }
};

TEST_P(SettlementScenario, ThreeOrdersThroughTheDay) {
  // A day without customers registered yet on SQLite, whose server day is the clock's.
  set_day(forms::date(2025, 1, 6));
  forms::testing::close_all_windows();
  form& a = open_form();
  forms::datetime now;
  ASSERT_EQ(sqlca().server_now(now), 0);
  const std::string code =
      orderform::customer_day_prefix(orderform::settlement_customer_codes, now.date()) + "-0001-0001";
  const fs::path out = forms::testing::install_dir() / "scenario";
  fs::create_directories(out);

  // ---- The first order: a card service for a car no customer has yet ----
  {
    when_opened picker("w_hygl_hyxx", [](forms::window& win) {
      auto& p = static_cast<w_pick_list&>(win);
      const long r = p.dw_1->engine().find_value("xmbh", value("X001"), 1, p.dw_1->row_count());
      ASSERT_GT(r, 0);
      p.of_check(r, true);
      p.of_ok();
    });
    a.ddlb_1->set_text("HY0001&张三");
    a.cb_11->trigger_event("clicked");
    ASSERT_EQ(picker.runs(), 1);
  }
  ASSERT_EQ(a.dw_2->row_count(), 2);  // the service's free line on top of the blank line
  const std::string service = a.dw_2->get_item_string(1, "xlxm").value_or("");
  // The card filled its holder's car; this car is another, which no customer has.
  {
    message_script boxes({1});
    a.dw_1->set_item(1, "cp", value("川A99999"));
    a.dw_1->trigger_event("ue_enchange");
  }
  EXPECT_EQ(a.dw_1->get_item_string(1, "khcode").value_or(""), "");
  auto& h = *a.dw_1;
  h.set_item(1, "cx", value("大众朗逸"));
  h.set_item(1, "cz", value("王五"));
  h.set_item(1, "czdh", value("13900000009"));
  h.set_item(1, "xllb", value("美容"));
  a.dw_2->set_item(2, "xlxm", value("精致洗车"));
  a.dw_2->set_item(2, "wxgz", value("美容"));
  a.dw_2->set_item(2, "xlf", value(forms::decimal(30)));
  a.dw_2->set_item(2, "zk", value(forms::decimal(1)));
  a.dw_2->set_item(2, "ssje", value(forms::decimal(30)));
  a.dw_4->set_item(1, "fymc", value("拖车费"));
  a.dw_4->set_item(1, "je", value(forms::decimal(100)));
  a.dw_4->set_item(1, "zk", value(forms::decimal(1)));
  a.dw_4->set_item(1, "ssje", value(forms::decimal(100)));
  a.dw_6->set_item(1, "nr2", value("客户自带机油"));
  const std::string n1 = number(a);
  {
    // 保存: the walk-in is registered, the question answered Yes, the approval's follow-up Yes.
    message_script boxes({1, 1, 1});
    press_save(a);
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{approval_question, approved_box, follow_up_question}));
  }
  EXPECT_EQ(a.ls_return, code);
  EXPECT_EQ(text("select mc || '/' || cz || '/' || 录入人 from BA_qxqp_repair_repaircustomer_info where customer_id = '" +
                 code + "'"),
            "川A99999/王五/0001");
  EXPECT_EQ(stored(n1, "khcode || '/' || sh || '/' || djzt"), code + "/1/完工未结算");
  EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_xiangmu where yw_code = '" + n1 + "' and xlxm in ('" +
                  service + "', '精致洗车')"),
            2);
  EXPECT_EQ(ledger_rows(n1), 1);
  EXPECT_EQ(follow_ups(n1), 1);
  EXPECT_FALSE(enabled(a, "审核"));
  EXPECT_TRUE(enabled(a, "反审核"));

  // 打印: the settlement sheet to a PDF.
  const fs::path sheet = print_through(out, [&] { a.trigger_event("ue_print"); });
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0 && !sheet.empty()) {
    const std::string t = pdf_text(sheet);
    for (const std::string& s : {std::string("结算单"), n1, std::string("川A99999"), std::string("拖车费"),
                                std::string("精致洗车"), std::string("130.00")})
      EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
  }
  // 放行条: the day the car left is stored, then the pass printed.
  const fs::path pass = print_through(out, [&] { a.cb_7_clicked(); });
  EXPECT_EQ(text("select cc_date from VN_qxqp_wtd_repair_main where jsd_id = '" + n1 + "'").value_or("").substr(0, 10),
            forms::today().iso());
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0 && !pass.empty()) {
    const std::string t = pdf_text(pass);
    for (const std::string& s : {std::string("车辆放行条"), n1, std::string("川A99999")})
      EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
  }
  // The posting, started by name: paid in full.
  {
    when_opened payment("w_repair_check_jsd_fukuan", [](forms::window& win) {
      auto& p = static_cast<w_repair_check_jsd_fukuan&>(win);
      if (p.of_answer("1") != 1) forms::close(&p);
    });
    message_script boxes;
    a.trigger_event("ue_fukuan");
    EXPECT_EQ(payment.runs(), 1);
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{saved_box, saved_box}));
  }
  EXPECT_EQ(stored(n1, "jsfs || '/' || djzt"), "已付清/完工已结算");
  EXPECT_FALSE(enabled(a, "打印"));
  {
    // 反审核: what was paid stops it.
    message_script boxes;
    a.trigger_event("ue_fsh");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{
                                   "提示|该单已经有付款记录，不能反审核，如要更改费用，请到财务管理客户费用中进行平账处理。"}));
  }
  EXPECT_EQ(stored(n1, "sh"), "1");
  EXPECT_EQ(ledger_rows(n1), 1);

  // ---- The second order: saved only, approved, reversed, approved again, received ----
  forms::testing::close_all_windows();
  form& b = open_form();
  fill_order(b, "川A99999");
  b.dw_1->set_item(1, "khcode", value(code));
  const std::string n2 = number(b);
  {
    message_script boxes({2});
    press_save(b);
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{approval_question, saved_box}));
  }
  EXPECT_TRUE(enabled(b, "审核"));
  EXPECT_EQ(stored(n2, "sh"), "0");
  {
    message_script boxes({1, 1});
    b.trigger_event("ue_sh");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{approved_box, follow_up_question}));
  }
  EXPECT_EQ(ledger_rows(n2), 1);
  EXPECT_EQ(follow_ups(n2), 1);
  {
    message_script boxes;
    b.trigger_event("ue_fsh");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"正在审核...|反审核成功!"}));
  }
  EXPECT_EQ(stored(n2, "sh || '/' || djzt"), "0/未结算");
  EXPECT_EQ(ledger_rows(n2), 0);
  EXPECT_EQ(follow_ups(n2), 1);  // the follow-up stays
  {
    // Approved again: its follow-up row is there, so nothing is asked.
    message_script boxes;
    b.trigger_event("ue_sh");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{approved_box}));
  }
  EXPECT_EQ(follow_ups(n2), 1);
  {
    when_opened receipt("w_car_cw_ysjsd_customer_vip_public", [](forms::window& w) { forms::close(&w); });
    message_script boxes;
    ASSERT_TRUE(enabled(b, "收款"));
    b.trigger_event("ue_shoukuan");
    EXPECT_EQ(receipt.runs(), 1);
    EXPECT_TRUE(boxes.shown().empty());
  }
  EXPECT_FALSE(enabled(b, "收款"));

  // ---- The third order: the requisition saves the pending edits first ----
  forms::testing::close_all_windows();
  form& c = open_form();
  fill_order(c, "川A99999");
  c.dw_1->set_item(1, "khcode", value(code));
  const std::string n3 = number(c);
  {
    std::string handed;
    when_opened requisition("w_wtd_repair_wxll_main_kx", [&](forms::window& win) {
      auto& r = static_cast<w_wtd_repair_wxll_main_kx&>(win);
      handed = r.istr_select.ls_ywcode;
      const long row = r.dw_1->engine().find_value("pjbm", value("P0003"), 1, r.dw_1->row_count());
      ASSERT_GT(row, 0);
      r.of_check(row, true);
      r.of_ok();
    });
    message_script boxes({1});
    c.cb_8->trigger_event("clicked");
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{save_question}));
    EXPECT_EQ(requisition.runs(), 1);
    EXPECT_EQ(handed, n3);
  }
  EXPECT_EQ(stored(n3, "cp"), "川A99999");
  // "M": the parts the requisition stored, read again.
  ASSERT_EQ(c.dw_3->row_count(), 1);
  EXPECT_EQ(c.dw_3->get_item_string(1, "pjbm"), "P0003");
  EXPECT_EQ(c.dw_3->modified_count(), 0);
  // The claim receipts, each with the order and the check-out list closed.
  for (const char* window : {"w_repair_check_jsd_sp", "w_repair_check_jsd_bx"}) {
    // The check-out form starts in its order look-up, which nobody answers here.
    when_opened lookup("w_wtd_repair_wtd_query_new_jsd", [](forms::window& q) { static_cast<w_pick_list&>(q).of_cancel(); });
    forms::open("w_repair_check_jsd");
    forms::testing::pump();
    std::optional<std::string> passed;
    when_opened claims(window, [&](forms::window& win) {
      passed = static_cast<w_query_list&>(win).is_parm;
      forms::close(&win);
    });
    if (std::string(window) == "w_repair_check_jsd_sp") c.cb_10_clicked();
    else c.cb_9_clicked();
    forms::testing::pump();
    EXPECT_EQ(passed, n3) << window;
    for (forms::window* o : forms::open_windows()) EXPECT_NE(o->classname(), "w_repair_check_jsd") << window;
  }
  EXPECT_FALSE(sqlca().in_unit_of_work());
}

TEST_P(SettlementScenario, TheRequisitionOpensOnlyAfterItsSaveStoredTheOrder) {
  struct c {
    const char* what;
    const char* failure;  // "model": the save refuses the order; "statement", "commit": they fail
    const char* last_box;
  } cases[] = {
      {"a refused save", "model", "提示|车型不能为空"},
      {"a failed first statement", "statement", "正在存盘...|存盘失败，请稍后再存!"},
      {"a failed COMMIT", "commit", "正在存盘...|存盘失败，请稍后再存!"},
  };
  for (const auto& k : cases) {
    forms::testing::close_all_windows();
    form& f = open_form();
    fill_order(f, "川A99999");
    f.dw_1->set_item(1, "khcode", value("KH-250101-0001-0001"));
    const std::string failure = k.failure;
    if (failure == "model") f.dw_1->set_item(1, "cx", value(""));
    if (failure == "statement") sqlca().fail_next_statement(failure_text, 0);
    if (failure == "commit") sqlca().fail_next_commit(failure_text);
    int opened = 0;
    when_opened requisition("w_wtd_repair_wxll_main_kx", [&](forms::window& w) {
      ++opened;
      forms::close(&w);
    });
    message_script boxes({1});  // Yes, save
    f.cb_8->trigger_event("clicked");
    forms::testing::pump();
    disarm();
    EXPECT_EQ(opened, 0) << k.what;
    ASSERT_GE(boxes.shown().size(), 2u) << k.what;
    EXPECT_EQ(boxes.summary().front(), save_question) << k.what;
    EXPECT_EQ(boxes.summary().back(), k.last_box) << k.what;
    EXPECT_EQ(count("select count(*) from VN_qxqp_wtd_repair_main where yw_code = '" + number(f) + "'"), 0) << k.what;
    // The edits stay pending for the next save.
    EXPECT_GT(f.dw_1->modified_count(), 0) << k.what;
    EXPECT_FALSE(sqlca().in_unit_of_work()) << k.what;
  }
}

FORMS_DATABASE_TEST_SUITE(SettlementScenario);

}  // namespace
