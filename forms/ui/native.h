#pragma once
// Native handles of windows and controls for the Win32 drawing layer (win32/): every window and
// control has a 32-bit handle, stable for its life, 0 meaning none. Owner-drawn controls paint into
// a backing image of their client area in pixels; the drawing layer writes into it and asks for the
// changed part to be shown.
#include <cstdint>
#include <functional>

class QImage;
class QRect;
class QWidget;

namespace forms::native {

using handle = std::uint32_t;

// The widget behind a handle; nullptr for 0, unknown or destroyed handles.
QWidget* widget_of(handle h);
handle handle_of(const QWidget* w);  // 0 when the widget has none
// The backing image of an owner-drawn control (client area, in pixels); nullptr for other handles.
QImage* backing_of(handle h);
// Shows the part r (client pixels) of the backing image on screen.
void flush(handle h, const QRect& r);
// The module instance handle of the program (constant, never 0).
handle module_instance();

// The drawing layer installs these so that the runtime can give an erase-background event a device
// context of the control and take it back afterwards.
struct dc_hooks {
  std::function<std::uint32_t(handle)> get_dc;
  std::function<void(handle, std::uint32_t)> release_dc;
};
void set_dc_hooks(dc_hooks hooks);
const dc_hooks& current_dc_hooks();

}  // namespace forms::native
