/*
 * Lets the user check several parts and hands their codes back in a str_select. w_type_query
 * reuses the opening, confirming and cancelling of w_car_part_select_jcsp and differs in its title
 * and list.
 */
#include "baselib/w_car_part_select_jcsp.h"

#include "appcore/globals/structures.h"

FORMS_REGISTER(w_car_part_select_jcsp, window);
FORMS_REGISTER(w_type_query, window);

w_car_part_select_jcsp::w_car_part_select_jcsp() {
  set_title("选择配件");
  of_set_list("d_pick_part_catalogue", {"配件编码", "配件名称", "配件名称规格"}, "配件编码", true, "配件编码 A");
}

// The base constructor has already set up the catalogue list, so this later of_set_list call puts
// the stock list in its place.
w_type_query::w_type_query() {
  set_title("查找分类");
  of_set_list("d_pick_stock", {"pjbm", "pjmc", "ck"}, "pjbm", true, "pjbm A");
}

void w_car_part_select_jcsp::on_open() {
  super::on_open();
  of_retrieve();
  sle_find->setfocus();
}

void w_car_part_select_jcsp::of_ok() {
  str_select s;
  for (const std::string& code : of_picked()) s.s_code.append(code);
  of_close_with(forms::value::structure_of(s));
}

void w_car_part_select_jcsp::of_cancel() { of_close_with(forms::value::structure_of(str_select{})); }
