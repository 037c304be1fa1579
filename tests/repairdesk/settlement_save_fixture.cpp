/*
 * Drives the settlement form through filling, saving and approving an order, and counts the rows
 * this leaves in the database. The helpers build on each other: approved_order saves through
 * saved_order, which fills the blank order first, so each needs a form whose prepared rows are
 * still there. They take the form as an argument, so one test can work with several windows.
 */
#include "tests/repairdesk/settlement_save_fixture.h"

#include <cstdio>

#include "appcore/globals/globals.h"
#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "repairdesk/orderform/numbering.h"

namespace settlement_test {

using forms::value;

void save_case::SetUp() {
  db_case::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  // The day is set before the form opens, because the opening already prepares an order.
  set_day(forms::date(2025, 1, 2));
  w = &open_form();
}

void save_case::TearDown() {
  // First of all, so that a failure a test injected but never reached does not hit statements run
  // while closing and cleaning up.
  disarm();
  forms::testing::close_all_windows();
  db_case::TearDown();
}

form& save_case::open_form() {
  // By its class name: a new window of the class each time, as another workstation's would be.
  auto f = forms::open("w_repair_check_kx_hyjsd_jsd").cast<form>();
  forms::testing::pump();
  EXPECT_TRUE(f.valid());
  return *f;
}

// Writes into row 1 of each grid without inserting any, so the rows from the opening must exist.
// The amounts are set directly and agree with their factors: 30 × 1 = 30 and 100 × 1 = 100. No
// khcode is set here; saved_order adds it.
void save_case::fill_order(form& w, const std::string& plate) {
  auto& h = *w.dw_1;
  h.set_item(1, "cp", value(plate));
  h.set_item(1, "cx", value("大众朗逸"));
  h.set_item(1, "cz", value("王五"));
  h.set_item(1, "czdh", value("13900000009"));
  h.set_item(1, "xllb", value("美容"));
  h.set_item(1, "js_date", value(forms::datetime(forms::date(2025, 1, 2), forms::time(10, 0, 0, 0))));
  auto& items = *w.dw_2;
  items.set_item(1, "xlxm", value("精致洗车"));
  items.set_item(1, "wxgz", value("美容"));
  items.set_item(1, "xlf", value(forms::decimal(30)));
  items.set_item(1, "zk", value(forms::decimal(1)));
  items.set_item(1, "ssje", value(forms::decimal(30)));
  auto& fees = *w.dw_4;
  fees.set_item(1, "fymc", value("拖车费"));
  fees.set_item(1, "je", value(forms::decimal(100)));
  fees.set_item(1, "cb", value(forms::decimal(20)));
  fees.set_item(1, "zk", value(forms::decimal(1)));
  fees.set_item(1, "ssje", value(forms::decimal(100)));
  w.dw_6->set_item(1, "nr2", value("客户自带机油"));
}

std::string save_case::saved_order(form& w) {
  fill_order(w, "川A12345");
  w.dw_1->set_item(1, "khcode", value("KH-250101-0001-0001"));
  // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and do not compile
  // in a function that returns one.
  EXPECT_EQ(save(w), 1);
  return number(w);
}

std::string save_case::approved_order(form& w) {
  const std::string n = saved_order(w);
  // The second answer, 2, declines the follow-up; the count below makes sure that exactly two
  // boxes came up.
  forms::testing::message_script boxes({1, 2});
  w.trigger_event("ue_sh");
  EXPECT_EQ(boxes.summary().size(), 2u);
  return n;
}

std::string save_case::number(form& w) { return w.dw_1->get_item_string(w.dw_1->get_row(), "jsd_id").value_or(""); }

long save_case::save(form& w) { return w.trigger_event("ue_save", {value::integer(0)}).as_long(); }

long long save_case::customers() { return baselib_test::count("select count(*) from BA_qxqp_repair_repaircustomer_info"); }

long long save_case::ledger_rows(const std::string& n) {
  return baselib_test::count("select count(*) from VN_qxqp_repair_jiesuan_main where yw_code = '" + n + "'");
}

long long save_case::follow_ups(const std::string& n) {
  return baselib_test::count("select count(*) from VN_qxqp_repair_shouhou_service where by_2 = '" + n + "'");
}

std::string save_case::next_code() {
  return orderform::next_customer_code(forms::sqlca(), orderform::settlement_customer_codes, gs_operid);
}

bool save_case::enabled(form& w, const std::string& caption) {
  // The order of the captions is the button numbering, counted from 0 here and from 1 in the
  // toolbar: 保存 at index 2 is button 3. A caption added here needs the loop's bound raised too.
  static const char* buttons[] = {"新单", "删除", "保存", "打印", "查询单据", "收款", "审核", "反审核", "退出"};
  for (long i = 0; i < 9; ++i)
    if (caption == buttons[i]) return w.dw_button->of_isenabled(i + 1);  // by button number
  // Without this failure a mistyped caption would pass as a disabled button.
  ADD_FAILURE() << "no button " << caption;
  return false;
}

// Gives back an empty string both when the shell cannot be started and when the command prints
// nothing; the exit status is not reported.
std::string command_output(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

}  // namespace settlement_test
