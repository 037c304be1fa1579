/*
 * Finds one member card and closes with its number as a plain string.
 */
#include "baselib/w_hykh_find.h"

FORMS_REGISTER(w_hykh_find, window);

w_hykh_find::w_hykh_find() {
  set_title("会员卡查找");
  of_set_list("d_pick_card", {"hykb_kh", "cz", "cp", "phone"}, "hykb_kh", false, "hykb_kh A");
}

void w_hykh_find::on_open() {
  super::on_open();
  of_retrieve();
  sle_find->setfocus();
}

void w_hykh_find::of_ok() {
  const std::vector<std::string> picked = of_picked();
  // Confirming without a choice gives the empty string, so the caller sees the same result as
  // after cancelling.
  of_close_with(forms::value(picked.empty() ? std::string() : picked.front()));
}

void w_hykh_find::of_cancel() { of_close_with(forms::value(std::string())); }
