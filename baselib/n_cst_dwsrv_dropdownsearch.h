#pragma once
// Narrows a drop-down DataWindow's list as the user types: the grid hands every keystroke of its
// editchanged to pfc_editchanged; for a column with a drop-down DataWindow the child keeps the rows
// whose display column contains the text typed so far. Other columns are left alone.
#include <string>

#include "forms/core/object.h"
#include "forms/core/value.h"

namespace forms {
class datawindow;
}

class n_cst_dwsrv_dropdownsearch : public forms::object {
  FORMS_CLASS(n_cst_dwsrv_dropdownsearch, forms::object)

 public:
  explicit n_cst_dwsrv_dropdownsearch(forms::datawindow* dw = nullptr);

  // 1 when a list was narrowed, 0 for a column without a drop-down DataWindow, -1 when the filter
  // could not be applied.
  long pfc_editchanged(long row, forms::value dwo, std::string data);

 private:
  forms::datawindow* dw_;
};
