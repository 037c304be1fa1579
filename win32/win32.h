#pragma once
// The Win32 subset the toolbar library calls, over Qt. The program calls install() once at start-up,
// before the first window opens, so that erase-background events of owner-drawn controls get a
// client DC from this layer.
#include "win32/comctl.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/types.h"
#include "win32/user.h"

namespace win32 {

// Hands the runtime the DC hooks (GetDC and ReleaseDC of a control). Calling it again does no harm.
void install();

// The resolution GetDeviceCaps answers for LOGPIXELSX and LOGPIXELSY (96 by default). Values below
// 1 restore the default.
void set_screen_dpi(int dpi);
int screen_dpi();

}  // namespace win32
