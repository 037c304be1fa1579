#pragma once
// The report window: opened with a str_print whose dw is a DataWindow control, dw_object the
// DataWindow object to print it with and name the report's name. It shows the rows of that grid in
// the object's layout, as they are now (filtered-out and deleted rows are not printed), and prints
// or previews them under the report name, which is the window's title and the print job's name.
#include <string>

#include "appcore/globals/structures.h"
#include "forms/ui/controls.h"
#include "forms/ui/window.h"

namespace forms {
class datawindow;
}

class win_report_bz : public forms::window {
  FORMS_CLASS(win_report_bz, forms::window)

 public:
  forms::datawindow* dw_1 = nullptr;
  forms::commandbutton* cb_print = nullptr;
  forms::commandbutton* cb_preview = nullptr;
  forms::commandbutton* cb_close = nullptr;
  str_print istr_print;

  win_report_bz();
  void on_open() override;

  // Print and PrintPreview of the report: 1, or -1 (a message has been shown).
  int of_print();
  int of_preview();

 private:
  // The rows of the grid passed in istr_print.dw, copied column by column of the same name.
  bool copy_rows();
};
