#include "win32/runtime.h"

#include <QImage>
#include <QWidget>

#include "forms/ui/native.h"

// The runtime's window layer may be built without some of these (or not yet at all); weak
// references let this layer link and run on its own, and use each one as soon as it is there.
namespace forms::native {
[[gnu::weak]] QWidget* widget_of(handle h);
[[gnu::weak]] QImage* backing_of(handle h);
[[gnu::weak]] void flush(handle h, const QRect& r);
[[gnu::weak]] handle module_instance();
[[gnu::weak]] void set_dc_hooks(dc_hooks hooks);
[[gnu::weak]] int frame_width(handle h);
[[gnu::weak]] void invalidate(handle h, const QRect* r, bool erase);
[[gnu::weak]] void set_capture(handle h);
[[gnu::weak]] void release_capture();
[[gnu::weak]] handle capture();
}  // namespace forms::native

namespace win32::detail::rt {

namespace native = forms::native;

QWidget* widget(HWND h) {
  if (h == 0 || !&native::widget_of) return nullptr;
  return native::widget_of(h);
}

bool window_exists(HWND h) { return widget(h) != nullptr; }

QImage* backing(HWND h) {
  if (h == 0 || !&native::backing_of) return nullptr;
  return native::backing_of(h);
}

int frame_width(HWND h) {
  if (h == 0 || !&native::frame_width) return 0;
  return native::frame_width(h);
}

void flush(HWND h, const QRect& r) {
  if (h == 0 || r.isEmpty()) return;
  if (&native::flush) {
    native::flush(h, r);
  } else if (QWidget* w = widget(h)) {
    w->update(r);
  }
}

bool invalidate(HWND h, const QRect* r, bool erase) {
  if (!window_exists(h)) return false;
  if (&native::invalidate) {
    native::invalidate(h, r, erase);
    return true;
  }
  QWidget* w = widget(h);
  if (r) {
    w->update(*r);
  } else {
    w->update();
  }
  return true;
}

namespace {
HWND g_capture = 0;  // used only when the runtime keeps no capture of its own
}

void set_capture(HWND h) {
  if (&native::set_capture) {
    native::set_capture(h);
    return;
  }
  g_capture = h;
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (QWidget* w = widget(h); w && w->isVisible()) w->grabMouse();
}

void release_capture() {
  if (&native::release_capture) {
    native::release_capture();
    return;
  }
  g_capture = 0;
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

HWND capture() {
  if (&native::capture) return native::capture();
  if (g_capture != 0 && !window_exists(g_capture)) g_capture = 0;  // a control that went away
  return g_capture;
}

HINSTANCE module_instance() {
  if (!&native::module_instance) return 0;
  return native::module_instance();
}

void set_dc_hooks(std::function<std::uint32_t(HWND)> get, std::function<void(HWND, std::uint32_t)> release) {
  if (!&native::set_dc_hooks) return;
  native::set_dc_hooks(native::dc_hooks{std::move(get), std::move(release)});
}

}  // namespace win32::detail::rt
