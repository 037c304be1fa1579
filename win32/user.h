#pragma once
// user32: device contexts of controls, system colours, edges and disabled images, bitmap files,
// invalidation, mouse capture, tooltip windows (comctl.h) and messages to them.
#include "win32/types.h"

namespace win32 {

// The client DC of an owner-drawn control (origin at its client area), or with hwnd 0 the screen DC.
// 0 for a window that has no backing image.
HDC GetDC(HWND hwnd);
// The DC of the whole control, frame included (origin at the window's top-left corner); what it
// draws on the frame shows for a control that draws its own frame (custom_visual::set_draws_frame).
// With hwnd 0, the screen DC.
HDC GetWindowDC(HWND hwnd);
// Gives back a DC of GetDC or GetWindowDC; hwnd must be the window it was taken for. 1 when released.
int ReleaseDC(HWND hwnd, HDC hdc);

// Asks the runtime to erase and repaint rect (client pixels; null = the whole client area).
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);

// The classic system-colour table; 0 for an unknown index.
COLORREF GetSysColor(int index);
// A brush of the system colour, owned by the system: DeleteObject leaves it alone. 0 for an
// unknown index.
HBRUSH GetSysColorBrush(int index);

// Fills [left, right) x [top, bottom) with the brush; brush may also be a system colour index + 1.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Edges with the sides of BF_LEFT, BF_TOP, BF_RIGHT, BF_BOTTOM, plus BF_MIDDLE and BF_ADJUST, in the
// classic three-dimensional colours. BF_DIAGONAL, BF_SOFT, BF_FLAT and BF_MONO are not supported
// (FALSE, nothing drawn).
BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags);
// DST_BITMAP with DSS_NORMAL (a plain copy) or DSS_DISABLED (embossed: the bitmap's black pixels in
// the highlight colour one pixel right and down, then in the shadow colour in place; white pixels
// stay transparent). width or height 0 takes the bitmap's own. Other kinds and states: FALSE.
BOOL DrawStateA(HDC hdc, HBRUSH brush, void* callback, LPARAM data, WPARAM wdata, int x, int y,
                int width, int height, UINT flags);

// IMAGE_BITMAP with LR_LOADFROMFILE: a BMP file (1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed
// or bit fields) with its exact pixels; a 1-bit file with a black-and-white palette gives a
// monochrome bitmap. name is GBK, relative names resolve against the current directory with
// backslashes and without regard to letter case. Anything else, a missing file or a file that is
// not a BMP: 0. width and height must be 0 (the file's own size).
HANDLE LoadImageA(HINSTANCE inst, const char* name, UINT type, int width, int height, UINT flags);

// Mouse capture: the runtime routes the pointer to the capturing control. SetCapture returns the
// window that held it before.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// Windows of this layer: only the tooltip class (comctl.h). Other classes fail (0).
HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* window_name, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE inst,
                     void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

}  // namespace win32
