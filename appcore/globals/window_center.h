#pragma once
// Centring a window on the screen, in layout units. The screen size, read in pixels, is converted
// per axis first.
#include <cstdint>

#include "forms/core/ref.h"

namespace forms {
class window;
}

// Places the window in the middle of the screen, x first and then y, each (screen − size) × 0.5
// truncated toward zero (a window larger than the screen gets a negative position). 1 when placed;
// when the screen size cannot be read, the error box "环境配置错误，请退出重来！" and 0, the window
// left where it is.
std::int16_t window_center(const forms::ref<forms::window>& winname);

// The same a little below the middle, in one move: x = (screen − width) × 0.5 in floating point,
// y = (screen − height) × 0.54 in decimal arithmetic, both truncated toward zero. A failed screen
// read goes on (with sizes of 0) unless gb_debug is TRUE, which stops the program.
void gf_center_window(const forms::ref<forms::window>& aw_window);
