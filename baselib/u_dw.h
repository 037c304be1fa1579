#pragma once
// The grid class of the system's windows: a DataWindow control with
//   - itemchanged raising the user event itemchanged_user(row, dwo, data) with the same arguments
//     while the row still holds the old value (the ancestor accepts the value: result 0);
//   - set_edit_protect: every column protected against editing, or the protection lifted;
//   - set_white_yellow: alternating row colours from two colour expressions;
//   - of_setresize / inv_resize: the column-resize service (null until switched on);
//   - inv_dropdownsearch: the drop-down search service, always there;
//   - the user event pfc_rowchanged (nothing of its own);
//   - the drop-down request and Enter delivered to the user events ue_dropdown and ue_enter.
#include <string>
#include <vector>

#include "baselib/n_cst_dwsrv_dropdownsearch.h"
#include "baselib/n_cst_dwsrv_resize.h"
#include "forms/core/object.h"
#include "forms/core/ref.h"
#include "forms/dwui/datawindow.h"

class u_dw : public forms::datawindow {
  FORMS_CLASS(u_dw, forms::datawindow)

 public:
  forms::ref<n_cst_dwsrv_dropdownsearch> inv_dropdownsearch;
  forms::ref<n_cst_dwsrv_resize> inv_resize;

  u_dw();
  ~u_dw() override;

  // true protects every column of the object, false gives each the protection it had before: 1,
  // or -1 when the object refused the change.
  int set_edit_protect(bool protect);
  // Odd rows take the first colour, even rows the second ("RGB(255,255,255)"): 1, or -1 when an
  // expression is not valid (nothing changes then).
  int set_white_yellow(const std::string& odd_colour, const std::string& even_colour);
  // true starts the column-resize service, measured from the grid's size now; false stops it.
  // 1, or 0 when nothing changed.
  int of_setresize(bool enable);

  int resize(int width, int height) override;

  long on_itemchanged(long row, forms::value dwo, std::string data) override;
  FORMS_EVENT(virtual long, itemchanged_user, long row, forms::value dwo, std::string data) { return 0; }
  FORMS_EVENT(virtual long, pfc_rowchanged) { return 0; }

 private:
  forms::owned<n_cst_dwsrv_dropdownsearch> dropdownsearch_;
  forms::owned<n_cst_dwsrv_resize> resize_service_;
  // The protection of each column before set_edit_protect(true); empty while not protected.
  std::vector<std::pair<std::string, std::string>> protect_before_;
};
