#pragma once
// Internal: what this layer asks of the forms runtime (forms/ui/native.h) about windows: their
// backing images, frames, showing changed parts, invalidation and the mouse capture.
#include <QRect>
#include <functional>

#include "win32/types.h"

class QImage;
class QWidget;

namespace win32::detail::rt {

bool window_exists(HWND h);
QWidget* widget(HWND h);
QImage* backing(HWND h);
// The frame the runtime reserves on each side of the control, in pixels.
int frame_width(HWND h);
// Where the client area starts in the backing image: the frame width for a control whose image
// holds its frame (it draws the frame itself), else 0.
int client_offset(HWND h);
// Shows the part r (image pixels of the backing) on screen.
void flush(HWND h, const QRect& r);
// Asks for an erase-background (erase) and repaint of r (client pixels; null: everything).
bool invalidate(HWND h, const QRect* r, bool erase);
// The mouse capture: every pointer message goes to its holder, also outside it.
void set_capture(HWND h);
void release_capture();
HWND capture();
void set_dc_hooks(std::function<std::uint32_t(HWND)> get, std::function<void(HWND, std::uint32_t)> release);

}  // namespace win32::detail::rt
