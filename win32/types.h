/*
 * Supplies the vocabulary the layer shares: integer aliases, plain records with zeroed defaults,
 * constants, and constexpr helpers that pack and unpack colours and mouse positions. The handle
 * names are aliases of one integer type, so the compiler does not catch a pen passed where a font
 * belongs. Tooltip calls show how the pieces meet: a caller fills a TOOLINFOA or MSG and passes
 * its address as an LPARAM with a TTM_ message, and the receiver casts it back.
 */
#pragma once
// Types, records and constants of the Win32 subset (gdi32, user32, comctl32, kernel32) that the
// toolbar library draws and tracks the pointer with. Every window-system object is a 32-bit handle;
// 0 means none or failure. Values are the Win32 ones.
#include <cstdint>

namespace win32 {

using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using BOOL = int;
using BYTE = std::uint8_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using HANDLE = std::uint32_t;
using HWND = HANDLE;  // windows of the runtime, and tooltip windows of this layer
using HDC = HANDLE;
using HGDIOBJ = HANDLE;
using HBITMAP = HANDLE;
using HFONT = HANDLE;
using HPEN = HANDLE;
using HBRUSH = HANDLE;
using HINSTANCE = HANDLE;
using HMENU = HANDLE;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;
// Its top byte is set, which RGB never produces, so a failure cannot be mistaken for a colour.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Each component is masked to eight bits, not clamped: RGB(255, 128, 0) is 0x000080FF, while a red
// of 256 wraps to 0.
constexpr COLORREF RGB(int r, int g, int b) {
  return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

// Rectangles are half-open: [left, right) x [top, bottom).
struct RECT {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct POINT {
  std::int32_t x = 0, y = 0;
};
struct SIZE {
  std::int32_t cx = 0, cy = 0;
};

constexpr int LF_FACESIZE = 32;
// Five 32-bit fields, eight single bytes and the 32 name bytes add up to 60 bytes without padding.
// A name that fills the array has no terminator, so readers must stop at LF_FACESIZE.
struct LOGFONTA {
  std::int32_t lfHeight = 0;  // < 0: character (em) height in pixels; > 0: cell height; 0: default
  std::int32_t lfWidth = 0;
  std::int32_t lfEscapement = 0;
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;  // 0 = 400
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};  // GBK bytes, NUL-terminated when shorter than 32
};

// What GetObjectA writes for a bitmap (28 bytes: seven 32-bit fields).
struct BITMAP {
  std::int32_t bmType = 0;
  std::int32_t bmWidth = 0;
  std::int32_t bmHeight = 0;
  std::int32_t bmWidthBytes = 0;
  std::int32_t bmPlanes = 0;
  std::int32_t bmBitsPixel = 0;
  std::uint32_t bmBits = 0;  // never filled: bitmaps here are not addressable
};
// Holds on 64-bit builds only because bmBits is a 32-bit integer; a real pointer there would make
// the record 24 + 8 = 32 bytes.
static_assert(sizeof(BITMAP) == 28);

// The first version of the tooltip record (cbSize 40 on Win32).
struct TOOLINFOA {
  // Must be set by the caller: with the default 0, the tooltip messages ignore the record.
  UINT cbSize = 0;
  UINT uFlags = 0;
  HWND hwnd = 0;
  std::uintptr_t uId = 0;
  RECT rect;
  HINSTANCE hinst = 0;
  char* lpszText = nullptr;  // GBK bytes, NUL-terminated
};
// The sum with 32-bit pointers: 4 + 4 + 4 + 4 + 16 + 4 + 4. With 64-bit pointers the struct above
// is larger, so this serves as a lower limit for cbSize, not as its sizeof.
constexpr UINT TTTOOLINFOA_V1_SIZE = 40;

// For mouse messages lParam packs the position in client coordinates of hwnd. Relaying to a
// tooltip uses that position, not pt.
struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

struct INITCOMMONCONTROLSEX {
  DWORD dwSize = 0;
  DWORD dwICC = 0;
};

// Raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 are the truth table of the operation, found by applying it to 0xF0 for the
// pattern, 0xCC for the source and 0xAA for the destination. SRCAND gives 0xCC & 0xAA = 0x88, and
// SRCPAINT gives 0xCC | 0xAA = 0xEE.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Background modes.
constexpr int TRANSPARENT = 1;
// The mode a new dc_obj starts with.
constexpr int OPAQUE = 2;

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;

// Object kinds of GetObjectType.
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_MEMDC = 10;

// Font weights and character sets.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE GB2312_CHARSET = 134;

// System colours.
constexpr int COLOR_SCROLLBAR = 0;
// Index 0 is a real colour, but 0 as a brush means none; hence FillRect takes the index + 1, so
// COLOR_BTNFACE is passed as 16.
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
// Second names for the same indexes, so a switch cannot have a case for both names of a pair.
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

// DrawEdge.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT BDR_OUTER = 0x0003;
constexpr UINT BDR_INNER = 0x000C;
// Each edge joins one outer and one inner bit: raised is 0x5, sunken 0xA, etched 0x6 and bump 0x9.
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_DIAGONAL = 0x0010;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

// DrawState.
constexpr UINT DST_COMPLEX = 0x0000;
constexpr UINT DST_TEXT = 0x0001;
constexpr UINT DST_PREFIXTEXT = 0x0002;
constexpr UINT DST_ICON = 0x0003;
constexpr UINT DST_BITMAP = 0x0004;
// The states start at bit 4 so that they share one flags argument with the kinds above. Those
// kinds are numbers, not bits: DST_ICON (3) equals DST_TEXT | DST_PREFIXTEXT, so the low four bits
// must be compared as a whole.
constexpr UINT DSS_NORMAL = 0x0000;
constexpr UINT DSS_UNION = 0x0010;
constexpr UINT DSS_DISABLED = 0x0020;
constexpr UINT DSS_MONO = 0x0080;

// LoadImage.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_MONOCHROME = 0x0001;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_LOADTRANSPARENT = 0x0020;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_VGACOLOR = 0x0080;
constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

// Windows and messages.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr int CW_USEDEFAULT = int(0x80000000);
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_USER = 0x0400;
// Both halves are cut to 16 bits as unsigned values, so a negative low half does not spill its
// sign into the high one: MAKELPARAM(-1, 5) is 0x0005FFFF.
constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return LPARAM(std::uint32_t(std::uint16_t(lo)) | (std::uint32_t(std::uint16_t(hi)) << 16));
}
// The cast to a signed 16-bit value restores negative positions, which occur when a captured
// pointer is left of or above the window: 0xFFFF reads as -1.
constexpr int GET_X_LPARAM(LPARAM lp) { return std::int16_t(std::uint16_t(lp & 0xFFFF)); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return std::int16_t(std::uint16_t((lp >> 16) & 0xFFFF)); }

// Tooltips.
constexpr const char* TOOLTIPS_CLASSA = "tooltips_class32";
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_DELTOOLA = WM_USER + 5;
constexpr UINT TTM_NEWTOOLRECTA = WM_USER + 6;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTEXTA = WM_USER + 11;
constexpr UINT TTM_UPDATETIPTEXTA = WM_USER + 12;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
// Sets the three delays below together from one value; asking for it with TTM_GETDELAYTIME returns
// 0.
constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

// Code pages and conversion flags.
constexpr UINT CP_ACP = 0;
// Like CP_ACP and CP_THREAD_ACP, a selector for a configured code page; 936 and 65001 below are
// actual code page numbers.
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_GBK = 936;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_PRECOMPOSED = 0x01;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;

}  // namespace win32
