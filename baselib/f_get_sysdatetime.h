#pragma once
// The current date and time of the workstation (the clock tests can replace).
#include "forms/core/datetime.h"

forms::datetime f_get_sysdatetime();
