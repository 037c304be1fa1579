/*
 * Checks a condition during debugging; comparing the optionals with != sends an empty one through
 * an early return.
 */
#include "appcore/globals/debug_assert.h"

#include "appcore/globals/globals.h"
#include "forms/ui/application.h"
#include "forms/ui/messagebox.h"

void debug_assert(std::optional<bool> ab_assert, std::string_view as_message) {
  if (gb_debug != true) return;
  if (ab_assert != false) return;
  forms::messagebox("DEBUG", as_message);
  forms::halt();
}
