#pragma once
// Native handles of windows and controls for the Win32 drawing layer (win32/): every window and
// control has a 32-bit handle, stable for its life and never reused, 0 meaning none. Owner-drawn
// controls paint into a backing image of their client area in pixels; the drawing layer writes into
// it and asks for the changed part to be shown.
#include <cstdint>
#include <functional>

class QImage;
class QPoint;
class QRect;
class QWidget;

namespace forms::native {

using handle = std::uint32_t;

// The widget behind a handle; nullptr for 0, unknown or destroyed handles.
QWidget* widget_of(handle h);
handle handle_of(const QWidget* w);  // 0 when the widget has none
// The backing image of an owner-drawn control (client area, in pixels); nullptr for other handles.
QImage* backing_of(handle h);
// The frame the runtime draws on each side of the control's client area, in pixels (0 for other
// handles). A window DC starts at the frame's outer corner, (−f, −f) in client pixels.
int frame_width(handle h);
// Shows the part r (client pixels) of the backing image on screen.
void flush(handle h, const QRect& r);
// Marks the part r (client pixels; nullptr: all) to be shown again on the next turn of the event
// loop, after an erase-background message when `erase` is set (InvalidateRect).
void invalidate(handle h, const QRect* r, bool erase);
// The module instance handle of the program (constant, never 0).
handle module_instance();

// Where the pointer is, in screen pixels: where the runtime last saw it (a move or a click that
// reached the program), else the system's cursor position.
QPoint pointer_position();

// Mouse capture: while a control holds it, every pointer message goes to that control, also
// outside it (SetCapture; 0 releases). capture() is the holder, 0 when none (GetCapture).
void set_capture(handle h);
void release_capture();
handle capture();

// The drawing layer installs these so that the runtime can give an erase-background event a device
// context of the control and take it back afterwards.
struct dc_hooks {
  std::function<std::uint32_t(handle)> get_dc;
  std::function<void(handle, std::uint32_t)> release_dc;
};
void set_dc_hooks(dc_hooks hooks);
const dc_hooks& current_dc_hooks();

// Window messages the runtime binds to events.
constexpr std::uint32_t wm_erasebkgnd = 0x0014;
constexpr std::uint32_t wm_ncpaint = 0x0085;
constexpr std::uint32_t wm_keydown = 0x0100;
constexpr std::uint32_t wm_mousemove = 0x0200;
constexpr std::uint32_t wm_lbuttondown = 0x0201;
constexpr std::uint32_t wm_lbuttonup = 0x0202;
constexpr std::uint32_t wm_lbuttondblclk = 0x0203;
constexpr std::uint32_t wm_rbuttondown = 0x0204;
constexpr std::uint32_t wm_rbuttonup = 0x0205;
// Key flags of mouse messages (wParam).
constexpr std::uint32_t mk_lbutton = 0x0001;
constexpr std::uint32_t mk_rbutton = 0x0002;
constexpr std::uint32_t mk_shift = 0x0004;
constexpr std::uint32_t mk_control = 0x0008;
constexpr std::uint32_t mk_mbutton = 0x0010;

// The window message being dispatched (Win32 encoding): for mouse messages wParam holds the key
// flags and lParam = y << 16 | x in client pixels. All 0 outside a message.
struct message_record {
  handle hwnd = 0;
  std::uint32_t message = 0;
  std::uint32_t wparam = 0;
  std::int32_t lparam = 0;
};
const message_record& current_message();

}  // namespace forms::native
