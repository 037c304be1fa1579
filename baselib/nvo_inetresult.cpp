/*
 * Registers the result class with the runtime as a nonvisual object.
 */
#include "baselib/nvo_inetresult.h"

FORMS_REGISTER(nvo_inetresult, nonvisual);
