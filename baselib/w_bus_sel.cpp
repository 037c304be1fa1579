/*
 * Fills the customer list when the window opens and, on confirmation, counts the picked customer
 * in the database again before closing with its code. The list can be older than the table, so the
 * picked row alone does not prove that the customer still exists.
 */
#include "baselib/w_bus_sel.h"

#include "appcore/globals/structures.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"

FORMS_REGISTER(w_bus_sel, window);

w_bus_sel::w_bus_sel() {
  set_title("选择客户");
  of_set_list("d_pick_customer", {"mc", "cz", "customer_id", "pycode", "phone", "mobile"}, "customer_id", false, "mc A, customer_id A");
}

void w_bus_sel::on_open() {
  super::on_open();
  of_retrieve();
  sle_find->setfocus();
}

void w_bus_sel::of_ok() {
  const std::vector<std::string> picked = of_picked();
  // Confirming without a choice ends the same way as cancelling.
  if (picked.empty()) {
    of_cancel();
    return;
  }
  long long n = 0;
  if (forms::sqlca().select_into("select count(*) from BA_qxqp_repair_repaircustomer_info where customer_id = :id",
                                 {{"id", picked.front()}}, {forms::into(n)}) != 0) {
    forms::sqlerror_box();
    return;
  }
  if (n == 0) {
    forms::messagebox("提示", "该客户已不存在，可能已被其他操作员删除！", forms::icon::exclamation);
    // The fresh read drops the deleted customer; searching again with the text still in the box
    // narrows the new rows as before.
    of_retrieve();
    of_search(sle_find->text());
    return;
  }
  str_select s;
  s.s_code.append(picked.front());
  of_close_with(forms::value::structure_of(s));
}
