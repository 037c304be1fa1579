/*
 * Forwards the window services this layer needs to the forms runtime, one call each, adding only a
 * guard before a flush and an existence check before an invalidation.
 */
#include "win32/runtime.h"

#include <QImage>
#include <QWidget>

#include "forms/ui/custom_visual.h"
#include "forms/ui/native.h"

namespace win32::detail::rt {

namespace native = forms::native;

QWidget* widget(HWND h) { return native::widget_of(h); }
bool window_exists(HWND h) { return widget(h) != nullptr; }
QImage* backing(HWND h) { return native::backing_of(h); }
int frame_width(HWND h) { return native::frame_width(h); }
int client_offset(HWND h) { return native::client_offset(h); }

void flush(HWND h, const QRect& r) {
  // A surface without a window carries handle 0, and an empty rectangle has nothing to show;
  // neither reaches the runtime.
  if (h != 0 && !r.isEmpty()) native::flush(h, r);
}

bool invalidate(HWND h, const QRect* r, bool erase) {
  // False tells the caller that the handle names no window.
  if (!window_exists(h)) return false;
  native::invalidate(h, r, erase);
  return true;
}

void set_capture(HWND h) { native::set_capture(h); }
void release_capture() { native::release_capture(); }
HWND capture() { return native::capture(); }

void set_dc_hooks(std::function<std::uint32_t(HWND)> get, std::function<void(HWND, std::uint32_t)> release) {
  native::set_dc_hooks(native::dc_hooks{std::move(get), std::move(release)});
}

}  // namespace win32::detail::rt
