#pragma once
// A filter for the rows a grid shows (opened with the DataWindow control as its object parameter):
// up to three conditions, each a column, an operator (=, <>, >, >=, <, <=, 包含) and a value, all of
// which a row must meet. Values are written into the filter only as literals of the column's type:
// a text is taken literally (quotes, "%" and "_" are plain characters), a number or a date must be
// one, or the condition is refused with a message and nothing is applied. 清除 shows every row again.
#include <string>
#include <vector>

#include "baselib/w_response.h"
#include "forms/core/ref.h"
#include "forms/ui/controls.h"

namespace forms {
class datawindow;
}

class w_set_dwfilter : public w_response {
  FORMS_CLASS(w_set_dwfilter, w_response)

 public:
  static constexpr int conditions = 3;
  forms::statictext* st_1 = nullptr;
  forms::dropdownlistbox* ddlb_col[conditions] = {};
  forms::dropdownlistbox* ddlb_op[conditions] = {};
  forms::singlelineedit* sle_value[conditions] = {};
  forms::commandbutton* cb_ok = nullptr;
  forms::commandbutton* cb_clear = nullptr;
  forms::commandbutton* cb_cancel = nullptr;
  forms::ref<forms::datawindow> idw;

  w_set_dwfilter();
  void on_open() override;

  // The filter expression of the conditions filled in: "" when none is; nullopt when one is refused
  // (its message has been shown).
  std::optional<std::string> of_expression();
  // 确定: applies the conditions; 1, or -1 (nothing applied).
  int of_apply();
  // 清除: every row again; 1 or -1.
  int of_clear();

 private:
  std::vector<int> columns_;  // the column numbers offered, in list order
};
