/*
 * Sets up two pick lists over stored orders and rechecks the chosen number in the database before
 * handing it back. The derived window reuses on_open and of_ok unchanged; its constructor runs
 * after the base one, so its title, list and is_table replace the base values.
 */
#include "baselib/w_wtd_repair_wtd_query_new.h"

#include "appcore/globals/structures.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"

FORMS_REGISTER(w_wtd_repair_wtd_query_new, window);
FORMS_REGISTER(w_wtd_repair_wtd_query_new_jsd, window);

w_wtd_repair_wtd_query_new::w_wtd_repair_wtd_query_new() {
  set_title("单据查询");
  of_set_list("d_pick_wtd_query", {"yw_code", "cp", "cz"}, "yw_code", false, "yw_code D");
}

w_wtd_repair_wtd_query_new_jsd::w_wtd_repair_wtd_query_new_jsd() {
  set_title("结算单据查询");
  of_set_list("d_pick_wtd_query_jsd", {"yw_code", "cp", "cz"}, "yw_code", false, "yw_code D");
  is_table = "qx_jsd_main";
}

void w_wtd_repair_wtd_query_new::on_open() {
  super::on_open();
  of_retrieve();
  sle_find->setfocus();
}

void w_wtd_repair_wtd_query_new::of_ok() {
  const std::vector<std::string> picked = of_picked();
  if (picked.empty()) {
    of_cancel();
    return;
  }
  long long n = 0;
  const int rc = forms::sqlca().select_into("select count(*) from " + is_table + " where yw_code = :code",
                                            {{"code", picked.front()}}, {forms::into(n)});
  if (rc != 0) {
    forms::sqlerror_box();
    return;
  }
  if (n == 0) {
    forms::messagebox("提示", "单号为" + picked.front() + "的单据已不存在，可能已被其他操作员删除！",
                      forms::icon::exclamation);
    // The deleted order is still among the rows read earlier, so they are read again, and the text
    // in sle_find is then applied to the new rows.
    of_retrieve();
    of_search(sle_find->text());
    return;
  }
  str_select s;
  s.ls_code = picked.front();
  of_close_with(forms::value::structure_of(s));
}
