#pragma once
// The print chooser of the order forms, opened with a str_print: it lists `name` and every
// non-empty name1 … name13 (`name`, the layout chosen beforehand, first and current), and prints or
// previews the chosen layout's DataWindow object (dw_object, dw_object1 …) retrieved with
// retrieve1, the order's number. The line count gi_rowcount is shown. With FORMS_PRINT_TO set, both
// go to a PDF there.
#include <string>

#include "appcore/globals/structures.h"
#include "baselib/u_dw.h"
#include "baselib/w_response.h"
#include "forms/ui/controls.h"

class win_report_choose_ckdj : public w_response {
  FORMS_CLASS(win_report_choose_ckdj, w_response)

 public:
  forms::statictext* st_1 = nullptr;
  u_dw* dw_1 = nullptr;
  forms::statictext* st_rows = nullptr;
  forms::commandbutton* cb_preview = nullptr;
  forms::commandbutton* cb_print = nullptr;
  forms::commandbutton* cb_close = nullptr;
  str_print istr_print;

  win_report_choose_ckdj();
  void on_open() override;

  // Prints (or previews) the current layout: 1, or -1 (a message has been shown).
  int of_print(bool preview);
  // The DataWindow object of the current layout ("" without one).
  std::string of_chosen() const;
};

// The print preview of a grid, from which the user may print; 1, or -1 without a grid or when the
// preview could not be shown.
namespace forms {
class datawindow;
}
int gf_dw_printpreview_popup(forms::datawindow* adw);
