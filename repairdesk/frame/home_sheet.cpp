/*
 * Finds a window's home sheet through the home_sheet_frame interface; other windows give nullptr.
 */
#include "repairdesk/frame/home_sheet.h"

#include "forms/ui/window.h"

namespace repairdesk {

forms::window* home_sheet_of(const forms::window& frame) {
  const auto* f = dynamic_cast<const home_sheet_frame*>(&frame);
  return f ? f->home_sheet() : nullptr;
}

}  // namespace repairdesk
