/*
 * Reports success without touching the window, so a null pointer does no harm.
 */
#include "baselib/gf_changtochinese.h"

int gf_changtochinese(forms::window*) { return 1; }
int gf_changtoenglish(forms::window*) { return 1; }
