#pragma once
// The services held on a member card (opened with the card number): each with the uses bought and
// the uses that remain (those bought less the card's consumption rows). The user checks the
// services to book; a service with no use left cannot be checked. It always hands back a
// str_select: s_code holds the chosen service codes (xmbh) in the order they were checked, and
// ld_zk the card's discount factor (hykb.zk; 0 when the card has none, which the forms read as 1);
// on 取消 an empty one with ld_zk 0.
#include <optional>
#include <string>

#include "baselib/w_pick_list.h"
#include "forms/core/decimal.h"

class w_hygl_hyxx : public w_pick_list {
  FORMS_CLASS(w_hygl_hyxx, w_pick_list)

 public:
  forms::statictext* st_card = nullptr;
  std::string is_kh;

  w_hygl_hyxx();
  void on_open() override;
  void of_ok() override;
  void of_cancel() override;
  bool of_can_check(long row) override;

 private:
  std::optional<forms::decimal> card_discount_;
};
