/*
 * Turns typed text into a filter on the child list of a drop-down column. The constructor ties the
 * event name to the typed method, so a trigger by name unpacks row, dwo and data and returns the
 * same code.
 */
#include "baselib/n_cst_dwsrv_dropdownsearch.h"

#include "forms/dw/dwobject.h"
#include "forms/dw/expression.h"
#include "forms/dwui/datawindow.h"

n_cst_dwsrv_dropdownsearch::n_cst_dwsrv_dropdownsearch(forms::datawindow* dw) : dw_(dw) {
  on("pfc_editchanged", [this](const forms::args& a) -> forms::value {
    return forms::value(pfc_editchanged(long(forms::arg(a, 0).as_long()), forms::arg(a, 1), forms::arg(a, 2).as_string()));
  });
}

long n_cst_dwsrv_dropdownsearch::pfc_editchanged(long row, forms::value dwo, std::string data) {
  if (!dw_) return 0;
  const forms::dwobject o = forms::dwobject_of(dwo);
  if (o.type != "column") return 0;
  const forms::dw_column* c = dw_->engine().column(dw_->engine().column_number(o.name));
  if (!c || c->edit.style != "dddw" || c->edit.dddw_display.empty()) return 0;
  forms::dw_engine* child = nullptr;
  if (dw_->get_child(o.name, child) != 1 || !child) return 0;
  // Setting the filter and applying it are separate steps; a failure of either gives -1.
  if (child->set_filter(forms::dw_like_contains(c->edit.dddw_display, data)) != 1) return -1;
  return child->filter() == 1 ? 1 : -1;
}
