/*
 * Finds the MDI frame to work in, trying the active window, then the parent of an active sheet,
 * then the open windows from the back of the list.
 */
#include "baselib/w_mdi_main.h"

#include "forms/ui/window.h"

namespace {

// A frame that is already closing is passed over, so callers are not handed a window about to
// vanish.
bool is_open_frame(forms::window* w) {
  return w && w->is_open() && !w->is_closing() && w->windowtype() == forms::window_type::mdi;
}

}  // namespace

forms::ref<forms::window> w_mdi_main() {
  if (forms::window* a = forms::active_window()) {
    if (is_open_frame(a)) return a;
    if (a->is_sheet()) {
      forms::ref<forms::window> f = a->parentwindow();
      if (is_open_frame(f.get())) return f;
    }
  }
  const std::vector<forms::window*> all = forms::open_windows();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (is_open_frame(*it)) return *it;
  return {};
}
