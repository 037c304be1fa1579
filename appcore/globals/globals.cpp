/*
 * Loads the configured update host into gs_host, overwriting whatever it held.
 */
#include "appcore/globals/globals.h"

#include "forms/sys/settings.h"

void init_setting_globals() { gs_host = forms::settings().update_host(); }
