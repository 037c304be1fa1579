#pragma once
// The order forms' button bar (their control dw_button): the toolbar control as it is, with its
// constructor; the forms add their buttons and set igo_event in their own constructor script.
#include "toolbar/qdx_vo_toolbar.h"

class datawin_toolbar : public qdx_vo_toolbar {
  FORMS_CLASS(datawin_toolbar, qdx_vo_toolbar)
};
