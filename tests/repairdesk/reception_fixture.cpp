/*
 * Runs each case inside the event loop of the reception form. SetUp opens no window; with_form
 * opens one, checks its type, hands it to the case's function and clears what is left unsaved so
 * that it can close. fill_order, save and number are meant to be called from within that function,
 * while the form is open.
 */
#include "tests/repairdesk/reception_fixture.h"

#include "forms/core/decimal.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"

namespace reception_test {

using forms::value;

// Compares the exact class name, so a window of a derived class with its own name is not counted.
std::size_t windows_of(const std::string& class_name) {
  std::size_t n = 0;
  for (forms::window* w : forms::open_windows())
    if (w->classname() == class_name) ++n;
  return n;
}

void form_case::SetUp() {
  db_case::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  forms::message().clear_parms();
  set_day(forms::date(2025, 1, 5));
}

void form_case::TearDown() {
  // Disarming comes first so that closing the windows and ending the base case cannot run into a
  // failure that is still armed.
  disarm();
  forms::testing::close_all_windows();
  forms::testing::pump();
  forms::reset_clock();
  db_case::TearDown();
}

void form_case::with_form(const std::function<void(form&)>& drive, const std::optional<std::string>& parm,
                          const std::string& class_name) {
  forms::message().clear_parms();
  // If the window never opens, the callback and its checks never run. This flag makes the case
  // fail then instead of passing with nothing tested.
  bool ran = false;
  // A missing parameter is passed as a null string, which is different from an empty one.
  EXPECT_TRUE(baselib_test::open_and_drive(class_name, parm ? value(*parm) : value::null(forms::value_type::string),
                                           [&](forms::window& w) {
                                             ran = true;
                                             auto* f = dynamic_cast<form*>(&w);
                                             // class_name can name another window, so the type is
                                             // checked at run time. The ASSERT leaves only this
                                             // callback; with_form itself carries on.
                                             ASSERT_NE(f, nullptr);
                                             // The case may close the form itself. Afterwards f is
                                             // only compared with the open windows, and is used
                                             // only if it is still among them.
                                             drive(*f);
                                             // What the case left unsaved is no question of closing.
                                             for (forms::window* open : forms::open_windows())
                                               if (open == f) f->of_reset_changes();
                                           }));
  EXPECT_TRUE(ran);
}

void form_case::fill_order(form& w, const std::string& plate) {
  auto& h = *w.dw_1;
  h.set_item(1, "cp", value(plate));
  h.set_item(1, "cx", value("大众朗逸"));
  h.set_item(1, "cz", value("王五"));
  h.set_item(1, "czdh", value("13900000009"));
  h.set_item(1, "xllb", value("美容"));
  auto& items = *w.dw_2;
  // A row is inserted only into an empty grid, so row 1 exists for the writes below, and a second
  // call overwrites it instead of adding another. Fees and remarks do the same.
  if (items.row_count() < 1) items.insert_row(0);
  items.set_item(1, "xlxm", value("精致洗车"));
  items.set_item(1, "wxgz", value("美容"));
  items.set_item(1, "xlf", value(forms::decimal(30)));
  items.set_item(1, "zk", value(forms::decimal(1)));
  items.set_item(1, "ssje", value(forms::decimal(30)));
  auto& fees = *w.dw_4;
  if (fees.row_count() < 1) fees.insert_row(0);
  fees.set_item(1, "fymc", value("拖车费"));
  fees.set_item(1, "je", value(forms::decimal(100)));
  fees.set_item(1, "cb", value(forms::decimal(20)));
  fees.set_item(1, "zk", value(forms::decimal(1)));
  fees.set_item(1, "ssje", value(forms::decimal(100)));
  if (w.dw_6->row_count() < 1) w.dw_6->insert_row(0);
  w.dw_6->set_item(1, "nr2", value("客户自带机油"));
}

std::string form_case::saved_order(form& w) {
  fill_order(w, "川A12345");
  EXPECT_EQ(save(w), 1);
  return number(w);
}

std::string form_case::number(form& w) {
  const long row = w.dw_1->get_row() >= 1 ? w.dw_1->get_row() : 1;
  return w.dw_1->get_item_string(row, "jsd_id").value_or("");
}

long form_case::save(form& w, value abswitch) { return w.trigger_event("ue_save", {abswitch}).as_long(); }

// The prefix holds the day, so W202501050001 is deleted while the demo order W202501020001 stays.
// Each table is cleared by its own yw_code, lines and pictures included.
void form_case::forget_day() {
  for (const char* table : {"VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part",
                            "VN_qxqp_wtd_repair_otherfree", "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian",
                            "VN_qxqp_wtd_repair_pic"})
    baselib_test::exec(std::string("delete from ") + table + " where yw_code like 'W20250105%'");
}

}  // namespace reception_test
