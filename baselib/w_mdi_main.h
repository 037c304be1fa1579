#pragma once
// The global reference w_mdi_main: the running MDI frame (the main frame the sign-in opened, or an
// older frame): the frame of the active window, else the frame opened last. Invalid while no frame
// is open.
#include "forms/core/ref.h"

namespace forms {
class window;
}

forms::ref<forms::window> w_mdi_main();
