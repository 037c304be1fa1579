#pragma once
// The member-card search: the cards in use, searched by card number, holder, plate and phone.
// 确定 hands back the chosen card number in stringparm; 取消 hands back "".
#include "baselib/w_pick_list.h"

class w_hykh_find : public w_pick_list {
  FORMS_CLASS(w_hykh_find, w_pick_list)

 public:
  w_hykh_find();
  void on_open() override;
  void of_ok() override;
  void of_cancel() override;
};
