/*
 * Registers uo_dw_free as a control; it adds no members to the DataWindow.
 */
#include "baselib/uo_dw_free.h"

FORMS_REGISTER(uo_dw_free, control);
