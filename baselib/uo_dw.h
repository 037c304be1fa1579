#pragma once
// The grid class of the check-out form's claims grid: the system's grid class as it is, with its
// item-change user event and its column protection (set_edit_protect), under a class name of its own.
#include "baselib/u_dw.h"

class uo_dw : public u_dw {
  FORMS_CLASS(uo_dw, u_dw)
};
