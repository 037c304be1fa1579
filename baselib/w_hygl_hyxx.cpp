/*
 * Lists a member card's services and hands back the checked codes together with the card's
 * discount. on_open reads holder and discount from the card row and then the services;
 * of_can_check guards each check mark, and of_ok puts codes and discount into one str_select.
 */
#include "baselib/w_hygl_hyxx.h"

#include "appcore/globals/structures.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"

FORMS_REGISTER(w_hygl_hyxx, window);

w_hygl_hyxx::w_hygl_hyxx() {
  set_title("会员卡项目");
  of_set_list("d_pick_card_service", {"xmbh", "xmmc"}, "xmbh", true, "xmbh A");
  st_card = add<forms::statictext>("st_card", 40, 1690, 2100, 80);
}

// A null remainder counts as 0 and is refused like a used-up service.
bool w_hygl_hyxx::of_can_check(long row) {
  // A service whose uses are all taken cannot be booked.
  if (dw_1->get_item_number(row, "sy").value_or(0) > 0) return true;
  forms::messagebox("提示", "该项目的剩余次数为0，不能再消费！", forms::icon::exclamation);
  return false;
}

void w_hygl_hyxx::on_open() {
  super::on_open();
  is_kh = forms::message().stringparm;
  std::string holder;
  card_discount_.reset();
  // The holder is coalesced because it goes into a plain string, while zk may stay null in its
  // optional. An unknown card is no error: the holder stays empty and the discount unset.
  const int rc = forms::sqlca().select_into("select coalesce(cz, ''), zk from hykb where hykb_kh = :kh", {{"kh", is_kh}},
                                            {forms::into(holder), forms::into(card_discount_)});
  if (rc == -1) forms::sqlerror_box();
  st_card->set_text("卡号：" + is_kh + (holder.empty() ? "" : "    持卡人：" + holder));
  of_retrieve({forms::value(is_kh)});
  sle_find->setfocus();
}

void w_hygl_hyxx::of_ok() {
  str_select s;
  for (const std::string& code : of_picked()) s.s_code.append(code);
  s.ld_zk = card_discount_.value_or(forms::decimal(0));
  of_close_with(forms::value::structure_of(s));
}

void w_hygl_hyxx::of_cancel() { of_close_with(forms::value::structure_of(str_select{})); }
