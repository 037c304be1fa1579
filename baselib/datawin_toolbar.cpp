/*
 * Registers the toolbar class with the forms runtime as a control.
 */
#include "baselib/datawin_toolbar.h"

FORMS_REGISTER(datawin_toolbar, control);
