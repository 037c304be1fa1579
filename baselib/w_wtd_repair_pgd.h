#pragma once
// The dispatch of an order: its service-item lines, on which the operator names the worker (xlg)
// of each. The order is the one in gst_message.gs_message (the order form on screen puts it there
// before opening the window, and it is taken once), else the text parameter, else the operator
// chooses one in the order query. 保存 stores the workers, and the order's dispatch state pgzt = 1
// when its first line has a worker, in one unit of work; when the order was deleted on another
// workstation meanwhile, or a statement or the COMMIT fails, nothing is stored and the workers stay
// on screen to be stored again. Closing with unsaved workers asks whether to store them.
#include <string>

#include "baselib/u_dw.h"
#include "forms/ui/controls.h"
#include "forms/ui/window.h"

class w_wtd_repair_pgd : public forms::window {
  FORMS_CLASS(w_wtd_repair_pgd, forms::window)

 public:
  forms::statictext* st_order = nullptr;
  forms::commandbutton* cb_find = nullptr;
  u_dw* dw_1 = nullptr;
  forms::commandbutton* cb_save = nullptr;
  forms::commandbutton* cb_close = nullptr;
  std::string is_yw_code;

  w_wtd_repair_pgd();
  void on_open() override;
  long on_closequery() override;

  // Shows an order's lines: 1, or -1 when it is not stored (a message has been shown).
  int of_load(const std::string& yw_code);
  // Lets the operator choose the order in the order query.
  void of_choose();
  // 保存: 1 stored, -1 not (a message has been shown).
  int of_save();
};
