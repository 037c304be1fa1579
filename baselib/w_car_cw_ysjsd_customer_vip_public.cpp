/*
 * Takes a payment against one order's ledger row. Opening copies the st_fk parameter and calls
 * show_ledger, which fills row_ and found_ and the labels; of_receive then checks the typed amount
 * against that row and passes both to record_receipt. After a stored or conflicting receipt the
 * row is read again, so the next attempt is checked against new figures.
 */
#include "baselib/w_car_cw_ysjsd_customer_vip_public.h"

#include "baselib/money_fields.h"
#include "baselib/order_revision.h"
#include "forms/core/format.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"

FORMS_REGISTER(w_car_cw_ysjsd_customer_vip_public, window);

w_car_cw_ysjsd_customer_vip_public::w_car_cw_ysjsd_customer_vip_public() {
  set_title("客户收款");
  set_center(true);
  set_maxbox(false);
  set_minbox(false);
  set_resizable(false);
  resize(2200, 1100);
  st_1 = add_field_caption(*this, "st_1", 60, "单据：");
  st_order = add_field_value(*this, "st_order", 60);
  st_2 = add_field_caption(*this, "st_2", 170, "应收金额：");
  st_ysje = add_field_value(*this, "st_ysje", 170);
  st_3 = add_field_caption(*this, "st_3", 280, "已收金额：");
  st_bcsk = add_field_value(*this, "st_bcsk", 280);
  st_4 = add_field_caption(*this, "st_4", 390, "未收金额：");
  st_wfje = add_field_value(*this, "st_wfje", 390);
  st_5 = add_field_caption(*this, "st_5", 510, "本次收款：");
  sle_je = add<forms::singlelineedit>("sle_je", 540, 500, 700, 88);
  sle_je->set_taborder(10);
  cb_1 = add<forms::commandbutton>("cb_1", 1100, 780, 440, 110);
  cb_1->set_text("收款(&S)");
  cb_1->set_taborder(20);
  cb_1->script("clicked", [this] { of_receive(); });
  cb_2 = add<forms::commandbutton>("cb_2", 1600, 780, 440, 110);
  cb_2->set_text("退出(&X)");
  cb_2->set_cancel(true);
  cb_2->set_taborder(30);
  cb_2->script("clicked", [this] { forms::close(this); });
}

void w_car_cw_ysjsd_customer_vip_public::on_open() {
  super::on_open();
  // The parameter is copied, so istr_fk stays usable for as long as the window is open.
  if (const st_fk* p = forms::message().parm_as<st_fk>()) istr_fk = *p;
  st_order->set_text(istr_fk.yw_code.value_or("") + "  " + istr_fk.cp.value_or("") + "  " + istr_fk.khmc.value_or(""));
  // The unpaid amount is proposed as plain digits, while the labels group thousands: 1234.5
  // appears as 1234.50 here and as 1,234.50 in the label.
  if (show_ledger()) sle_je->set_text(found_ > 0 ? row_.wfje.to_fixed(2) : std::string());
  sle_je->setfocus();
}

bool w_car_cw_ysjsd_customer_vip_public::show_ledger() {
  row_ = {};
  // found_ has three outcomes: negative for a failed read, 0 for no receivable and positive when
  // row_ holds one.
  found_ = find_ledger_row(forms::sqlca(), istr_fk.yw_code.value_or(""), istr_fk.khcode.value_or(""), row_);
  if (found_ < 0) {
    forms::sqlerror_box();
    return false;
  }
  auto money = [](const forms::decimal& d) { return forms::string_of(d, "#,##0.00"); };
  st_ysje->set_text(found_ > 0 ? money(row_.ysje) : "");
  st_bcsk->set_text(found_ > 0 ? money(row_.bcsk) : "");
  st_wfje->set_text(found_ > 0 ? money(row_.wfje) : "");
  return true;
}

// Checks run from the cheapest to the database call, and each refusal of the amount puts the focus
// back on the edit so it can be corrected.
int w_car_cw_ysjsd_customer_vip_public::of_receive() {
  if (found_ == 0) {
    forms::messagebox("提示", "该单据没有应收款，不能收款！", forms::icon::exclamation);
    return -1;
  }
  const std::optional<forms::decimal> amount = forms::decimal::parse(sle_je->text());
  if (!amount) {
    forms::messagebox("提示", "收款金额必须是数字！", forms::icon::exclamation);
    sle_je->setfocus();
    return -1;
  }
  // An amount that rounding alters has more than two decimals: 12.345 is refused, while 12.30
  // equals its rounded value and passes.
  if (amount->round(2) != *amount) {
    forms::messagebox("提示", "收款金额最多只能有两位小数！", forms::icon::exclamation);
    sle_je->setfocus();
    return -1;
  }
  // The limit is inclusive: with 300.00 unpaid, 300.00 is accepted, and 300.01 and 0 are refused.
  if (*amount <= forms::decimal(0) || *amount > row_.wfje) {
    forms::messagebox("提示", "收款金额必须大于0并且不能大于未收金额！", forms::icon::exclamation);
    sle_je->setfocus();
    return -1;
  }
  // row_ is passed as last read and the revision as handed over at opening, so a receipt or order
  // changed since then comes back as its own result.
  switch (record_receipt(forms::sqlca(), row_, *amount, istr_fk.revision)) {
    case receipt_result::stored:
      show_ledger();
      // Proposes the remainder: after 100.00 is received on 300.00 unpaid, the edit shows 200.00.
      sle_je->set_text(row_.wfje.to_fixed(2));
      forms::messagebox("提示", "收款成功！");
      return 1;
    case receipt_result::changed:
      forms::messagebox("提示", "该单据的收款已被其他操作员修改，请核对后重新收款！", forms::icon::exclamation);
      show_ledger();
      return -1;
    case receipt_result::order_changed:
      show_order_changed();
      return -1;
    case receipt_result::no_ledger:
    case receipt_result::failed:
      break;
  }
  forms::sqlerror_box();
  return -1;
}
