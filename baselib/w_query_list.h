#pragma once
// The ancestor of the read-only lists the order forms open with a text parameter (a plate or an
// order number): a window titled with what it lists, the rows of its DataWindow object retrieved
// with the parameter, the parameter shown above them, a print preview and 退出.
#include <string>

#include "baselib/u_dw.h"
#include "forms/ui/controls.h"
#include "forms/ui/window.h"

class w_query_list : public forms::window {
  FORMS_CLASS(w_query_list, forms::window)

 public:
  forms::statictext* st_what = nullptr;
  u_dw* dw_1 = nullptr;
  forms::commandbutton* cb_preview = nullptr;
  forms::commandbutton* cb_close = nullptr;
  std::string is_parm;

  w_query_list();
  void on_open() override;

 protected:
  // The title, the object, and the caption of the parameter ("车牌号码：").
  void of_set_list(const std::string& title, const std::string& dataobject, const std::string& caption);
  // Retrieves the list for the parameter; the number of rows.
  virtual long of_retrieve();

 private:
  std::string caption_;
};
