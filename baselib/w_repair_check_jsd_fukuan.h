#pragma once
// The payment of an order, opened with a st_fk (customer, order number, amount due zje, plate,
// payment state). It answers in stringparm: "1" paid in full (付清), "0" on account (挂帐), "-1"
// partly paid (部分付款, the amount typed, above 0 and below the amount due), "" on 取消 or the title
// bar's close. For "1" and "-1" the amount received (the whole amount due for "1") is added to bcsk
// of the order's receivable when it has one, in one unit of work, never more than it shows unpaid:
// "1" records only what is still unpaid, and a part payment above it is refused. When the store
// fails the window stays open with the database's error and answers nothing yet. An order deleted
// or already posted on another workstation meanwhile is refused with a message and answered "".
#include <string>

#include "appcore/globals/structures.h"
#include "baselib/w_response.h"
#include "forms/ui/controls.h"

class w_repair_check_jsd_fukuan : public w_response {
  FORMS_CLASS(w_repair_check_jsd_fukuan, w_response)

 public:
  forms::statictext *st_1, *st_khmc, *st_2, *st_yw_code, *st_3, *st_cp, *st_4, *st_zje, *st_5, *st_zt, *st_6;
  forms::singlelineedit* sle_je;
  forms::commandbutton *cb_1, *cb_2, *cb_3, *cb_4;
  st_fk istr_fk;

  w_repair_check_jsd_fukuan();
  void on_open() override;
  long on_closequery() override;

  // Takes the answer "1", "0" or "-1": 1 when the window closed with it, -1 when it stays open.
  int of_answer(const std::string& answer);

 private:
  void close_with(const std::string& answer);
  bool answering_ = false;
};
