/*
 * Returns the forms runtime's current time, asked anew on each call.
 */
#include "baselib/f_get_sysdatetime.h"

forms::datetime f_get_sysdatetime() { return forms::now(); }
