/*
 * Asks how an order is paid and records the money received in the ledger. on_open copies the data
 * passed by the opener into istr_fk, and the later steps work from that copy. The payment buttons
 * call of_answer with "1" (in full), "0" (on account) or "-1" (in part); it reads the stored order
 * again, refuses one that is gone or already posted, records the receipt and ends in close_with.
 * The opener gets the answer back, or an empty string after a cancel or a refusal that closes the
 * window.
 */
#include "baselib/w_repair_check_jsd_fukuan.h"

#include "baselib/ledger_receipt.h"
#include "baselib/order_revision.h"
#include "baselib/money_fields.h"
#include "forms/core/format.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"

FORMS_REGISTER(w_repair_check_jsd_fukuan, window);

namespace {

std::string money(const std::optional<forms::decimal>& d) {
  return d ? forms::string_of(*d, "#,##0.00") : std::string();
}

// Payment states that mean the order was posted already.
bool posted(const std::string& jsfs) {
  // A null state reaches this as an empty string, matches none of these and so counts as not
  // posted.
  for (const char* s : {"已付清", "已付部分款", "挂帐", "付讫", "部分已付款", "已付款"})
    if (jsfs == s) return true;
  return false;
}

}  // namespace

w_repair_check_jsd_fukuan::w_repair_check_jsd_fukuan() {
  set_title("收款");
  set_center(true);
  set_maxbox(false);
  set_minbox(false);
  set_resizable(false);
  resize(2200, 1200);
  st_1 = add_field_caption(*this, "st_1", 60, "客户：");
  st_khmc = add_field_value(*this, "st_khmc", 60);
  st_2 = add_field_caption(*this, "st_2", 170, "单号：");
  st_yw_code = add_field_value(*this, "st_yw_code", 170);
  st_3 = add_field_caption(*this, "st_3", 280, "车牌号码：");
  st_cp = add_field_value(*this, "st_cp", 280);
  st_4 = add_field_caption(*this, "st_4", 390, "应收金额：");
  st_zje = add_field_value(*this, "st_zje", 390);
  st_5 = add_field_caption(*this, "st_5", 500, "结算状态：");
  st_zt = add_field_value(*this, "st_zt", 500);
  st_6 = add_field_caption(*this, "st_6", 620, "本次收款：");
  sle_je = add<forms::singlelineedit>("sle_je", 540, 610, 700, 88);
  sle_je->set_taborder(10);

  auto button = [this](const char* name, int x, const char* text, int tab) {
    auto* b = add<forms::commandbutton>(name, x, 880, 440, 110);
    b->set_text(text);
    b->set_taborder(tab);
    return b;
  };
  cb_1 = button("cb_1", 80, "付清(&F)", 20);
  cb_1->script("clicked", [this] { of_answer("1"); });
  cb_2 = button("cb_2", 580, "挂帐(&G)", 30);
  cb_2->script("clicked", [this] { of_answer("0"); });
  cb_3 = button("cb_3", 1080, "部分付款(&B)", 40);
  cb_3->script("clicked", [this] { of_answer("-1"); });
  cb_4 = button("cb_4", 1580, "取消(&C)", 50);
  cb_4->set_cancel(true);
  cb_4->script("clicked", [this] { close_with(""); });
}

void w_repair_check_jsd_fukuan::on_open() {
  super::on_open();
  // Copied because the parameter belongs to the message object, whose parameters close_with
  // clears. Without an st_fk, istr_fk stays as it was.
  if (const st_fk* p = forms::message().parm_as<st_fk>()) istr_fk = *p;
  st_khmc->set_text(istr_fk.khmc.value_or(""));
  st_yw_code->set_text(istr_fk.yw_code.value_or(""));
  st_cp->set_text(istr_fk.cp.value_or(""));
  st_zje->set_text(money(istr_fk.zje));
  st_zt->set_text(istr_fk.zt.value_or(""));
  // The plain number goes in, without the thousands separators of money(), because of_answer
  // parses this text again.
  sle_je->set_text(istr_fk.zje ? istr_fk.zje->to_string() : std::string());
  sle_je->setfocus();
}

void w_repair_check_jsd_fukuan::close_with(const std::string& answer) {
  // Set before the close so that on_closequery lets it through; without it the query would refuse
  // and post another, empty answer.
  answering_ = true;
  forms::message().clear_parms();
  forms::close_with_return(this, forms::value(answer));
  if (alive()) answering_ = false;
}

long w_repair_check_jsd_fukuan::on_closequery() {
  if (answering_) return 0;
  // The title bar's close is 取消.
  post([this] { close_with(""); });
  return 1;
}

// Returns -1 with the window still open, so the user can correct the amount or try again, and 1
// once close_with has been called.
int w_repair_check_jsd_fukuan::of_answer(const std::string& answer) {
  // A missing amount counts as 0: "1" then records nothing, and "-1" is refused whatever is typed.
  const forms::decimal due = istr_fk.zje.value_or(forms::decimal(0));
  forms::decimal amount;
  if (answer == "1") {
    amount = due;
  } else if (answer == "-1") {
    const std::optional<forms::decimal> typed = forms::decimal::parse(sle_je->text());
    if (!typed) {
      forms::messagebox("提示", "收款金额必须是数字！", forms::icon::exclamation);
      sle_je->setfocus();
      return -1;
    }
    // Both ends are excluded: of 500 due, 0 and 500 are refused and 499.99 passes. The whole sum
    // goes through "1".
    if (*typed <= forms::decimal(0) || *typed >= due) {
      forms::messagebox("提示", "部分付款的金额必须大于0并且小于应收金额！", forms::icon::exclamation);
      sle_je->setfocus();
      return -1;
    }
    amount = *typed;
  }
  // The order as it is stored now.
  forms::transaction& t = forms::sqlca();
  const std::string order = istr_fk.yw_code.value_or("");
  long long found = 0;
  std::optional<std::string> jsfs;
  // The count is needed because max(jsfs) gives null both for a missing order and for one without
  // a state; only the count tells them apart.
  int rc = t.select_into("select count(*) from VN_qxqp_wtd_repair_main where jsd_id = :o or yw_code = :o",
                         {{"o", order}}, {forms::into(found)});
  if (rc == 0 && found > 0)
    rc = t.select_into("select max(jsfs) from VN_qxqp_wtd_repair_main where jsd_id = :o or yw_code = :o",
                       {{"o", order}}, {forms::into(jsfs)});
  if (rc != 0) {
    forms::sqlerror_box();
    return -1;
  }
  if (found == 0) {
    forms::messagebox("提示", "该单据已被删除，不能入账！", forms::icon::exclamation);
    close_with("");
    return 1;
  }
  if (posted(jsfs.value_or(""))) {
    forms::messagebox("提示", "该单据已经入账，不能再次入账！", forms::icon::exclamation);
    close_with("");
    return 1;
  }
  // An order put on account skips the ledger and goes straight to the close.
  if (answer != "0" && amount > forms::decimal(0)) {
    ledger_row row;
    // Below 0 is a database error. At 0 there is no ledger row, so no receipt is recorded but the
    // answer is still handed back.
    const int found_row = find_ledger_row(t, order, istr_fk.khcode.value_or(""), row);
    if (found_row < 0) {
      forms::sqlerror_box();
      return -1;
    }
    // What was received already (a receipt before the posting, or a posting whose save then
    // failed) is not received again: the receivable never takes more than is unpaid.
    if (found_row > 0 && answer == "1" && amount > row.wfje)
      amount = row.wfje > forms::decimal(0) ? row.wfje : forms::decimal(0);
    // A typed part is refused, not reduced as a full payment is. With 200 unpaid of 500 due, "1"
    // records 200, while "-1" with 300 stops here.
    if (found_row > 0 && answer == "-1" && amount > row.wfje) {
      forms::messagebox("提示", "部分付款的金额不能大于未收金额" + money(row.wfje) + "！", forms::icon::exclamation);
      sle_je->setfocus();
      return -1;
    }
    // The reduction above can leave 0 when everything was received before; nothing is recorded
    // then, yet the window closes with "1".
    if (found_row > 0 && amount > forms::decimal(0)) {
      // Only stored and no_ledger go on to hand back the answer. The two changed results close
      // with an empty one, so the opener does not take the order as paid, and failed keeps the
      // window open.
      switch (record_receipt(t, row, amount, istr_fk.revision)) {
        case receipt_result::stored:
        case receipt_result::no_ledger:
          break;
        case receipt_result::order_changed:
          show_order_changed();
          close_with("");
          return 1;
        case receipt_result::changed:
          forms::messagebox("提示", "该单据的收款已被其他操作员修改，请重新入账！", forms::icon::exclamation);
          close_with("");
          return 1;
        case receipt_result::failed:
          forms::sqlerror_box();
          return -1;
      }
    }
  }
  // Comes last, so the opener sees an answer only after the receipt has been dealt with.
  close_with(answer);
  return 1;
}
