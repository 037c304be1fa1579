#pragma once
// gdi32: device contexts, bitmaps, pens, brushes and fonts, bit-block transfers, lines and text, with
// the Win32 results. A call with handle 0, or with a handle that is unknown or deleted, does
// nothing and returns 0 (CLR_INVALID for colours). Handles are handed out once and never reused.
// Everything runs on the user-interface thread.
//
// Surfaces: a memory DC draws into the bitmap selected into it (a new one holds a 1x1 monochrome
// stock bitmap); a client or window DC (user.h) draws into the control's backing image and shows
// the changed part; the screen DC answers GetDeviceCaps and draws nothing.
#include "win32/types.h"

namespace win32 {

// Device contexts. hdc may be 0 (the screen) or any DC; the new DC has text colour black, background
// colour white, background mode OPAQUE, position (0, 0) and the stock pen, brush and font.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);  // memory DCs only; the selected bitmap becomes free again

// Selects a bitmap (memory DCs only; a bitmap can be selected into one DC at a time), font, pen or
// brush; returns the object of the same kind selected before, 0 on failure.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
// Frees a bitmap, font, pen or brush. Refused (0) while the object is selected into a DC; stock
// objects and system-colour brushes stay and the result is TRUE.
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int index);
DWORD GetObjectType(HGDIOBJ obj);
// For a bitmap: fills up to cb bytes of a BITMAP at out and returns the bytes written, or the size
// of the record when out is null. Other objects: 0.
int GetObjectA(HGDIOBJ obj, int cb, void* out);

// Bitmaps. Sizes up to 16384 pixels a side; larger or negative sizes fail (0). A zero width or
// height gives the stock 1x1 monochrome bitmap, as Win32 does. New bitmaps are black.
// CreateCompatibleBitmap makes a monochrome bitmap for a memory DC that holds one, else a colour one.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// planes x bits = 1: monochrome; otherwise colour. bits (optional) holds rows of WORD-aligned bits
// for 1 bit per pixel, or 32-bit 0x00RRGGBB values for 32 bits per pixel, top row first.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);

// Colours and modes of a DC; each setter returns the old value.
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);  // TRANSPARENT or OPAQUE
int GetBkMode(HDC hdc);

// LOGPIXELSX/Y give the screen resolution (96 unless set_screen_dpi says otherwise); BITSPIXEL 32,
// PLANES 1, HORZRES/VERTRES the primary screen in pixels; other indexes 0.
int GetDeviceCaps(HDC hdc, int index);

// The colour of a pixel of the DC's surface; CLR_INVALID outside it.
COLORREF GetPixel(HDC hdc, int x, int y);

// Bit-block transfer with any of the 256 ternary raster operations (source, destination and the
// DC's brush as pattern). Colour to monochrome: pixels equal to the source DC's background colour
// become 1, others 0. Monochrome to colour: 0 takes the destination DC's text colour, 1 its
// background colour. Clipped to the destination surface and to the source bitmap; coordinates are
// signed. Source and destination may be the same surface.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xsrc, int ysrc, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);

// Pens: PS_SOLID with width 0 or 1, and PS_NULL; other styles and widths fail (0).
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// Lines with the DC's pen from the current position, leaving out the end point.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
BOOL LineTo(HDC hdc, int x, int y);
BOOL GetCurrentPositionEx(HDC hdc, POINT* pt);

// Fonts from a LOGFONTA. The face name is GBK; Chinese faces ("宋体", "黑体" ...) and faces that are
// not installed map to an installed Chinese font with half-width ASCII.
HFONT CreateFontIndirectA(const LOGFONTA* lf);
// Text of count GBK bytes with (x, y) the top-left corner of the text cell, in the DC's font and
// text colour; background mode OPAQUE fills the cell with the background colour first.
BOOL TextOutA(HDC hdc, int x, int y, const char* text, int count);
BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* size);

}  // namespace win32
