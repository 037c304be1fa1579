#pragma once
// Exports the rows a grid shows (opened with the DataWindow control as its object parameter) to a
// file the user names in the save dialog: an Excel workbook (.xlsx), or CSV text in UTF-8 (with a
// byte-order mark) or in GBK. Both hold the columns the grid shows (hidden ones stay out): the
// first row their headings, then each row's values as shown; numbers stay numbers in the workbook. The file is written under a temporary name in the same folder and renamed when it
// is complete, so a failure (an unwritable folder, a full disk) leaves no half-written file and an
// existing file of that name as it was.
#include <filesystem>
#include <string>

#include "baselib/w_response.h"
#include "forms/core/ref.h"
#include "forms/ui/controls.h"

namespace forms {
class datawindow;
}

class w_dw_export : public w_response {
  FORMS_CLASS(w_dw_export, w_response)

 public:
  enum class format { xlsx, csv_utf8, csv_gbk };

  forms::groupbox* gb_1 = nullptr;
  forms::radiobutton* rb_xlsx = nullptr;
  forms::radiobutton* rb_csv = nullptr;
  forms::radiobutton* rb_gbk = nullptr;
  forms::statictext* st_rows = nullptr;
  forms::commandbutton* cb_export = nullptr;
  forms::commandbutton* cb_cancel = nullptr;
  forms::ref<forms::datawindow> idw;

  w_dw_export();
  void on_open() override;

  format of_format() const;
  // 导出: asks for the file and writes it; 1 written, 0 cancelled, -1 failed (a message was shown).
  int of_export();
  // Writes the grid's rows to `file` in `f`: 1, or -1 with the reason in `error` (nothing is left at
  // `file` but what was there before).
  static int write_file(forms::datawindow& dw, const std::filesystem::path& file, format f, std::string* error);
};
