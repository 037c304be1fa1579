/*
 * Opens the quick-repair form for each case on a fixed day and offers short ways to fill, save and
 * read it. SetUp keeps the first form in w; open_form can add further windows, and TearDown closes
 * them all. saved_order chains fill_order, save and number.
 */
#include "tests/repairdesk/quickrepair_fixture.h"

#include "forms/core/decimal.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"

namespace quickrepair_test {

using forms::value;

void form_case::SetUp() {
  db_case::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  forms::message().clear_parms();
  set_day(forms::date(2025, 1, 5));
  w = &open_form();
}

void form_case::TearDown() {
  // A failure still armed could otherwise hit a statement run while the windows close or the base
  // case ends.
  disarm();
  forms::testing::close_all_windows();
  forms::testing::pump();
  forms::reset_clock();
  db_case::TearDown();
}

form& form_case::open_form(const std::optional<std::string>& number) {
  // Parameters left from an earlier opening would otherwise still be there for a form opened
  // without one.
  forms::message().clear_parms();
  auto f = number ? forms::open_with_parm("w_repair_check_mrkx", value(*number)).cast<form>()
                  : forms::open("w_repair_check_mrkx").cast<form>();
  forms::testing::pump();
  EXPECT_TRUE(f.valid());
  return *f;
}

// Writes to row 1 of each grid without inserting, so the form must still have its blank rows. The
// ssje amounts are 30 and 100, 130 together.
void form_case::fill_order(form& w, const std::string& plate) {
  auto& h = *w.dw_1;
  h.set_item(1, "cp", value(plate));
  h.set_item(1, "cx", value("大众朗逸"));
  h.set_item(1, "cz", value("王五"));
  h.set_item(1, "czdh", value("13900000009"));
  h.set_item(1, "xllb", value("美容"));
  h.set_item(1, "js_date", value(forms::datetime(forms::date(2025, 1, 5), forms::time(10, 0, 0, 0))));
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

std::string form_case::saved_order(form& w) {
  fill_order(w, "川A12345");
  EXPECT_EQ(save(w), 1);
  return number(w);
}

std::string form_case::number(form& w) {
  // Without a current row, row 1 is read. A null jsd_id gives an empty string.
  const long row = w.dw_1->get_row() >= 1 ? w.dw_1->get_row() : 1;
  return w.dw_1->get_item_string(row, "jsd_id").value_or("");
}

long form_case::save(form& w) { return w.trigger_event("ue_save", {value::integer(0)}).as_long(); }

bool form_case::enabled(form& w, int button) { return w.dw_button->of_isenabled(button); }

// The character at index i - 1 belongs to button i, so "100000001" means that only buttons 1 and 9
// are enabled.
std::string form_case::buttons(form& w) {
  std::string s;
  for (int i = 1; i <= 9; ++i) s += enabled(w, i) ? "1" : "0";
  return s;
}

}  // namespace quickrepair_test
