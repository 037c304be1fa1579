/*
 * Places a window by the size of the screen: the pixel size is converted to layout units, the
 * window's own size is subtracted and a share of the rest becomes the position. The two functions
 * differ in the vertical share and in how they treat a failed screen read.
 */
#include "appcore/globals/window_center.h"

#include <cmath>

#include "appcore/globals/debug_assert.h"
#include "appcore/globals/environment.h"
#include "forms/core/decimal.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/units.h"
#include "forms/ui/window.h"

std::int16_t window_center(const forms::ref<forms::window>& winname) {
  environment env;
  if (getenvironment(env) != 1) {
    forms::messagebox("错误信息", "环境配置错误，请退出重来！", forms::stop_sign, forms::buttons::ok);
    return 0;
  }
  const int win_width = forms::pixel_to_unit_x(env.screenwidth);
  const int win_height = forms::pixel_to_unit_y(env.screenheight);
  // Integer division truncates toward zero, as (a − b) × 0.5 stored into a whole number does.
  winname->set_x((win_width - winname->width()) / 2);
  winname->set_y((win_height - winname->height()) / 2);
  return 1;
}

void gf_center_window(const forms::ref<forms::window>& aw_window) {
  environment l_env;
  const int li_rtn = getenvironment(l_env);
  // With a failed read and debugging off, the sizes stay 0, so a window 800 units wide lands at x
  // = -400.
  debug_assert(li_rtn == 1, "Can't get Environment!");
  const int li_screenwidth = forms::pixel_to_unit_x(l_env.screenwidth);
  const int li_screenheight = forms::pixel_to_unit_y(l_env.screenheight);
  const int li_x = static_cast<int>(std::trunc((li_screenwidth - aw_window->width()) * 0.5));
  static const forms::decimal factor = forms::decimal::from_string("0.54");
  // A free height of 1000 units gives y = 540.
  const int li_y =
      static_cast<int>((forms::decimal(li_screenheight - aw_window->height()) * factor).to_long_long());
  aw_window->move(li_x, li_y);
}
