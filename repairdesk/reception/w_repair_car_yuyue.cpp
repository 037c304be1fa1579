/*
 * Lists the quotations and opens the reception form on the current one to make a work order of it.
 * The constructor builds the grid and its two buttons, and on_open binds the grid to the shared
 * transaction before reading it. of_convert passes the row's yw_code to the form, reads the list
 * again and goes back to that quotation.
 */
#include "repairdesk/reception/w_repair_car_yuyue.h"

#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"

FORMS_REGISTER(w_repair_car_yuyue, window);

w_repair_car_yuyue::w_repair_car_yuyue() {
  set_title("预约报价单统计");
  resize(2400, 1500);
  dw_1 = add<u_dw>("dw_1", 20, 20, 2340, 1240);
  dw_1->set_dataobject("d_bjd_repair_list");
  dw_1->set_vscrollbar(true);
  cb_2 = add<forms::commandbutton>("cb_2", 1580, 1300, 400, 100);
  cb_2->set_text("转为委托单");
  cb_2->script("clicked", [this] { of_convert(); });
  cb_1 = add<forms::commandbutton>("cb_1", 2000, 1300, 360, 100);
  cb_1->set_text("关闭(&C)");
  cb_1->set_cancel(true);
  cb_1->script("clicked", [this] { forms::close(this); });
}

void w_repair_car_yuyue::on_open() {
  dw_1->settransobject(forms::sqlca());
  // Only a negative result is an error; an empty list opens without a message.
  if (dw_1->retrieve() < 0) forms::messagebox("错误", forms::sqlca().sqlerrtext(), forms::stop_sign);
}

int w_repair_car_yuyue::of_convert() {
  const long row = dw_1->get_row();
  if (row < 1) {
    forms::messagebox("提示", "请先选择一张报价单");
    return 0;
  }
  const std::string number = dw_1->get_item_string(row, "yw_code").value_or(std::string());
  forms::open_with_parm("w_repair_check_mr", forms::value(number));
  // The form is a response window: it has closed when open returns.
  dw_1->retrieve();
  // The quotation is looked up by number because reading again may change its row; if it is gone,
  // no row is set.
  const long again = dw_1->engine().find_value("yw_code", forms::value(number), 1, dw_1->row_count());
  if (again > 0) {
    dw_1->set_row(again);
    dw_1->scroll_to_row(again);
  }
  return 1;
}
