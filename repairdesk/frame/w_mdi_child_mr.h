#pragma once
// The navigation map: the home sheet of the older frames (w_mdi_main_mr, w_main_mr), titled
// "系统导航图". dw_1 shows the map (d_system_function_mr): the group labels down the left, the
// greeting, the version line, the current position and the functions of the selected group that
// the operator holds (the operator "0000" every catalogued one); dw_2 lists the operator's tips
// (d_system_tips). A group label filters the functions to its group; a function's name or icon,
// or any part of a tip row, opens the function by its class name and open type (open_function.h)
// without a further grant test, since both lists hold only what the operator may open; the label
// "退 出 系 统" closes the frame, whose exit check decides.
#include <optional>
#include <string>

#include "appcore/globals/structures.h"
#include "baselib/uo_dw_free.h"
#include "forms/core/datetime.h"
#include "forms/ui/controls.h"
#include "forms/ui/window.h"

class w_mdi_child_mr : public forms::window {
  FORMS_CLASS(w_mdi_child_mr, forms::window)

 public:
  forms::statictext* st_bartext = nullptr;
  forms::statictext* st_bar = nullptr;
  uo_dw_free* dw_2 = nullptr;  // tips
  uo_dw_free* dw_1 = nullptr;  // the map

  // The open parameter of "ADD" opens; each such open overwrites model, code and organ.
  ::str_bw_open str_bw_open;

  w_mdi_child_mr();

  // The greeting for a time of day: before 12:00:00 "上午好!", before 18:00:00 "下午好!", else
  // (and without a time) "晚上好!".
  static std::string greeting(std::optional<forms::time> t);

  // Greeting, both lists retrieved for gs_operid, group 1 selected.
  FORMS_EVENT(void, ue_refresh);
  // Selects group ai_function (1 … 10): its label blue, the others black, the functions filtered
  // to it and the current position named after it. Returns 1.
  int wf_function(int ai_function);

  void on_open() override;
  long on_resize(unsigned long sizetype, int newwidth, int newheight) override;

 private:
  long dw_1_clicked(long row);
  long dw_2_clicked(long row);
};
