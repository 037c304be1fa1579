/*
 * Registers uo_dw as a control class with the forms framework.
 */
#include "baselib/uo_dw.h"

FORMS_REGISTER(uo_dw, control);
