#pragma once
// The grid of the navigation map's lists: a plain DataWindow control, whose clicked (empty) runs
// before the descendant's script.
#include "forms/core/object.h"
#include "forms/dwui/datawindow.h"

class uo_dw_free : public forms::datawindow {
  FORMS_CLASS(uo_dw_free, forms::datawindow)
};
