// user32: DCs of controls, invalidation, the mouse capture, and the hooks given to the runtime.
#include <QRect>

#include "win32/objects.h"
#include "win32/runtime.h"
#include "win32/user.h"
#include "win32/win32.h"

namespace win32 {

using namespace detail;

namespace {

// Zero asks for a DC on the whole screen. Any other handle needs a backing in the runtime, or the
// result is 0 and no DC is made.
HDC window_dc(HWND hwnd, dc_kind kind) {
  if (hwnd == 0) return make_dc(dc_kind::screen, 0);
  if (!rt::backing(hwnd)) return 0;
  return make_dc(kind, hwnd);
}

}  // namespace

HDC GetDC(HWND hwnd) { return window_dc(hwnd, dc_kind::client); }

HDC GetWindowDC(HWND hwnd) { return window_dc(hwnd, dc_kind::window); }

int ReleaseDC(HWND hwnd, HDC hdc) {
  const dc_obj* d = find_as<dc_obj>(hdc);
  // The window must be the one the DC was made for, so a screen DC is released with hwnd 0. Memory
  // DCs are refused.
  if (!d || d->kind == dc_kind::memory || d->hwnd != hwnd) return 0;
  erase(hdc);
  return 1;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!rect) return rt::invalidate(hwnd, nullptr, erase != FALSE) ? TRUE : FALSE;
  // An empty or inverted rectangle invalidates nothing, but still succeeds if the window exists.
  if (rect->right <= rect->left || rect->bottom <= rect->top) return rt::window_exists(hwnd) ? TRUE : FALSE;
  // QRect includes both corner points while RECT excludes right and bottom: left 10, right 20
  // becomes columns 10 to 19.
  const QRect r(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
  return rt::invalidate(hwnd, &r, erase != FALSE) ? TRUE : FALSE;
}

HWND SetCapture(HWND hwnd) {
  // Read before any change, because the caller gets the previous holder.
  const HWND old = rt::capture();
  if (hwnd == 0) {
    rt::release_capture();
  } else if (rt::window_exists(hwnd)) {
    rt::set_capture(hwnd);
  } else {
    return 0;  // no such window: nothing changes
  }
  return old;
}

BOOL ReleaseCapture() {
  rt::release_capture();
  return TRUE;
}

HWND GetCapture() { return rt::capture(); }

void install() {
  // The release hook needs the same window that the DC was obtained for, otherwise ReleaseDC
  // returns 0 and the DC stays allocated.
  rt::set_dc_hooks([](HWND h) { return GetDC(h); }, [](HWND h, std::uint32_t dc) { ReleaseDC(h, dc); });
}

}  // namespace win32
