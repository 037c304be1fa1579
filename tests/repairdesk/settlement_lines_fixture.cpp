/*
 * Prepares the settlement form for line tests and reads its grids back as text. Set-up fixes the
 * clock, opens the form and keeps the blank order's number; a test then either fills the emptied
 * grids by hand or stores an order with SQL and loads it into the same grids.
 */
#include "tests/repairdesk/settlement_lines_fixture.h"

#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/loading.h"

namespace settlement_lines {

using forms::value;

void lines_case::SetUp() {
  form_case::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  // Fixed before the form opens, so that what the opening takes from the clock is the same in each
  // run.
  forms::set_clock([] { return forms::datetime(forms::date(2025, 1, 2), forms::time(10, 30, 15, 500000)); });
  w = &open_form();
  ASSERT_TRUE(w.valid());
  ASSERT_EQ(w->dw_1->row_count(), 1);
  number = w->dw_1->get_item_string(1, "jsd_id").value_or("");
  ASSERT_FALSE(number.empty());
}

void lines_case::TearDown() { form_case::TearDown(); }

void lines_case::empty_lines() {
  w->dw_2->reset();
  w->dw_3->reset();
  w->dw_4->reset();
}

void lines_case::add_lines(forms::datawindow& dw, const std::vector<std::optional<int>>& numbers) {
  for (const auto& n : numbers) {
    // Row 0 appends and gives back the new row's number; a nullopt leaves the first column unset.
    const long r = dw.insert_row(0);
    if (n) dw.set_item(r, 1, value(*n));
  }
}

void lines_case::stored_order(const std::string& no, int items, int parts, int fees) {
  // The order number goes into both yw_code and jsd_id, and the line tables refer to it by
  // yw_code.
  exec("insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx, cz, djzt, sh) values ('" + no + "', '" + no +
       "', '川A12345', '大众朗逸', '张三', '未结算', 0)");
  for (int i = 1; i <= items; ++i)
    exec("insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, xlf, zk, ssje) values (" + std::to_string(i) +
         ", '" + no + "', '项目" + std::to_string(i) + "', 10, 1, 10)");
  for (int i = 1; i <= parts; ++i)
    exec("insert into vn_qxqp_car_repair_part (xh, yw_code, pjbm, pjmc, sl, ssj, zk, je) values (" + std::to_string(i) +
         ", '" + no + "', 'P000" + std::to_string(i) + "', '配件" + std::to_string(i) + "', 1, 5, 1, 5)");
  for (int i = 1; i <= fees; ++i)
    exec("insert into VN_qxqp_wtd_repair_otherfree (xh, yw_code, fymc, je, zk, ssje) values (" + std::to_string(i) +
         ", '" + no + "', '费用" + std::to_string(i) + "', 20, 1, 20)");
  exec("insert into VN_qxqp_wtd_repair_baoxian (yw_code, bx_lp, sb_sp) values ('" + no + "', 0, 0)");
  orderform::order_grids g = w->grids();
  orderform::load_order(g, no, {2, 3, 4, 5, 6, 7}, "%%", "%%");
  forms::testing::pump();
  // Comes after the pump, so that changes made by events queued during the load are dropped too.
  w->of_reset_changes();
}

std::string lines_case::numbers(const forms::datawindow& dw) {
  std::string s;
  for (long r = 1; r <= dw.row_count(); ++r) {
    // Lines numbered 1, none and 3 give "1 - 3 ", with the trailing blank.
    const value v = dw.get_item(r, 1);
    s += (v.is_null() ? std::string("-") : v.as_string()) + " ";
  }
  return s;
}

}  // namespace settlement_lines
