/*
 * Reads the screen size into locals first, so a failed read leaves env untouched.
 */
#include "appcore/globals/environment.h"

#include "forms/ui/system.h"

int getenvironment(environment& env) {
  int w = 0, h = 0;
  if (forms::get_screen_size(w, h) != 1) return -1;
  env.screenwidth = w;
  env.screenheight = h;
  return 1;
}
