#pragma once
// The home sheet: the background sheet of the main frame, layered over its client area. A module
// list drawn over the whole sheet (dw_1), the selected module's picture page (dw_2) and function
// list (dw_6), the tips list (dw_5), a narrow panel (dw_4) and a hidden top picture strip (dw_3).
// A function is opened by the class name stored with it (open_function.h): from the picture page
// and the function list after the grant test, from the tips list without one (the tips list shows
// only the operator's granted functions).
#include <string>

#include "appcore/globals/structures.h"
#include "forms/dwui/datawindow.h"
#include "forms/ui/controls.h"
#include "forms/ui/window.h"

class w_back_splash_mr : public forms::window {
  FORMS_CLASS(w_back_splash_mr, forms::window)

 public:
  forms::datawindow* dw_6 = nullptr;  // function list of the selected module
  forms::picture* p_1 = nullptr;
  forms::datawindow* dw_4 = nullptr;  // narrow panel right of the picture page
  forms::datawindow* dw_2 = nullptr;  // picture page of the selected module
  forms::datawindow* dw_5 = nullptr;  // tips list
  forms::datawindow* dw_3 = nullptr;  // top picture strip (hidden)
  forms::datawindow* dw_1 = nullptr;  // module list

  // The open parameter of "ADD" opens.
  ::str_bw_open str_bw_open;
  // The picture of dw_3 that carries the hover border ("" when none).
  std::string is_old;

  w_back_splash_mr();

  // Selects the module in that row of dw_1: its picture page into dw_2, its functions into dw_6.
  void of_selectmodule(int row);
  // Makes the module row whose name is under the pointer the current row of ld_dw.
  void of_setfocusrow(forms::datawindow& ld_dw);
  // Checks the grant of a permission code and opens its function; 1 when an open was reached.
  int of_select_menufunction_center(const std::string& as_menunameid);
  // Kept for the class's interface: nothing calls them and they do nothing.
  void wf_cgjh(const std::string&) {}
  void wf_cwgl(const std::string&) {}
  void wf_kcgl(const std::string&) {}
  void wf_xsck(const std::string&) {}
  void wf_bbfx(const std::string&) {}

  void on_open() override;
  void on_activate() override;
  long on_resize(unsigned long sizetype, int newwidth, int newheight) override;

 private:
  // The name of the object under the pointer of a grid, lower-cased ("" over no object).
  static std::string clicked_name(const forms::datawindow& dw);
  long dw_1_clicked(long row);
  long dw_2_clicked();
  long dw_3_mousemove(forms::value dwo);
  long dw_3_clicked(forms::value dwo);
  long dw_5_clicked(long row);
  long dw_6_clicked(long row);
  // Asks the frame to close (its exit question decides).
  void close_frame();
};
