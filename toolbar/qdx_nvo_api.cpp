/*
 * Turns the toolbar's 32-bit calls into calls of the win32 layer, adapting numbers, structures and
 * text on the way in and copying results back on the way out. The object keeps no state: handles
 * pass through as plain numbers, and whoever creates a pen, bitmap or memory DC has to delete it.
 * Two larger helpers at the end build on the forwarded calls: of_loadbitmap loads a file and then
 * asks for its size, and of_drawarrow composes an arrow from horizontal strokes. Both arrow
 * variants put the DC's former pen back before their own pen is deleted.
 */
#include "toolbar/qdx_nvo_api.h"

#include <algorithm>
#include <cstring>

#include "forms/core/text.h"
#include "win32/win32.h"

namespace {

// Reads the bit pattern as signed, so a coordinate of -3 that arrives as 0xFFFFFFFD becomes -3
// again.
int as_int(std::uint32_t v) { return static_cast<int>(static_cast<std::int32_t>(v)); }

win32::RECT to_rect(const us_rect& r) { return win32::RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

FORMS_REGISTER(qdx_nvo_api, nonvisual);

// ---- gdi32 -------------------------------------------------------------------------------------

qdx_nvo_api::ulong qdx_nvo_api::bitblt(ulong hdestdc, ulong x, ulong y, ulong nwidth, ulong nheight, ulong hsrcdc, ulong xsrc,
                          ulong ysrc, ulong dwrop) {
  return ulong(win32::BitBlt(hdestdc, as_int(x), as_int(y), as_int(nwidth), as_int(nheight), hsrcdc, as_int(xsrc),
                             as_int(ysrc), dwrop));
}

qdx_nvo_api::ulong qdx_nvo_api::createcompatiblebitmap(ulong hdc, ulong nwidth, ulong nheight) {
  return win32::CreateCompatibleBitmap(hdc, as_int(nwidth), as_int(nheight));
}

qdx_nvo_api::ulong qdx_nvo_api::createcompatibledc(ulong hdc) { return win32::CreateCompatibleDC(hdc); }

qdx_nvo_api::ulong qdx_nvo_api::createpen(ulong npenstyle, ulong nwidth, ulong crcolor) {
  return win32::CreatePen(as_int(npenstyle), as_int(nwidth), crcolor);
}

qdx_nvo_api::ulong qdx_nvo_api::deletedc(ulong hdc) { return ulong(win32::DeleteDC(hdc)); }

qdx_nvo_api::ulong qdx_nvo_api::deleteobject(ulong hobject) { return ulong(win32::DeleteObject(hobject)); }

qdx_nvo_api::ulong qdx_nvo_api::getbkcolor(ulong hdc) { return win32::GetBkColor(hdc); }

qdx_nvo_api::ulong qdx_nvo_api::getbkmode(ulong hdc) { return ulong(win32::GetBkMode(hdc)); }

// The former position goes through a local POINT, so lppoint is written only on success and keeps
// its content on failure.
qdx_nvo_api::ulong qdx_nvo_api::movetoex(ulong hdc, ulong x, ulong y, us_point& lppoint) {
  win32::POINT old;
  const win32::BOOL ok = win32::MoveToEx(hdc, as_int(x), as_int(y), &old);
  if (ok) lppoint = us_point{old.x, old.y};
  return ulong(ok);
}

qdx_nvo_api::ulong qdx_nvo_api::lineto(ulong hdc, ulong x, ulong y) { return ulong(win32::LineTo(hdc, as_int(x), as_int(y))); }

qdx_nvo_api::ulong qdx_nvo_api::patblt(ulong hdc, ulong x, ulong y, ulong nwidth, ulong nheight, ulong dwrop) {
  return ulong(win32::PatBlt(hdc, as_int(x), as_int(y), as_int(nwidth), as_int(nheight), dwrop));
}

// The result is the object that was replaced; callers keep it so that they can select it back
// before deleting their own.
qdx_nvo_api::ulong qdx_nvo_api::selectobject(ulong hdc, ulong hobject) { return win32::SelectObject(hdc, hobject); }

qdx_nvo_api::ulong qdx_nvo_api::setbkmode(ulong hdc, ulong nbkmode) { return ulong(win32::SetBkMode(hdc, as_int(nbkmode))); }

qdx_nvo_api::ulong qdx_nvo_api::setbkcolor(ulong hdc, ulong crcolor) { return win32::SetBkColor(hdc, crcolor); }

qdx_nvo_api::ulong qdx_nvo_api::createbitmap(std::int32_t nwidth, std::int32_t nheight, std::int32_t nplanes,
                                std::int32_t nbitcount, std::int32_t lpbits) {
  // The scripts pass no initial bits (0): a 32-bit number cannot address them here.
  (void)lpbits;
  // With no initial bits the content is unspecified, so a caller has to draw over the whole bitmap
  // before relying on it, as of_makemask does.
  return win32::CreateBitmap(nwidth, nheight, win32::UINT(nplanes), win32::UINT(nbitcount), nullptr);
}

qdx_nvo_api::ulong qdx_nvo_api::getpixel(ulong hdc, ulong x, ulong y) { return win32::GetPixel(hdc, as_int(x), as_int(y)); }

qdx_nvo_api::ulong qdx_nvo_api::getobjectbitmap(ulong hgdiobj, std::int16_t cbbuffer, us_bitmap& bm) {
  // The caller's count is capped at the structure's size, so a larger cbbuffer cannot make the
  // entry write past bm; a smaller one is passed on as it is.
  const int n = std::min<int>(cbbuffer, static_cast<int>(sizeof(us_bitmap)));
  return ulong(win32::GetObjectA(hgdiobj, n, &bm));
}

qdx_nvo_api::ulong qdx_nvo_api::getstockobject(ulong nindex) { return win32::GetStockObject(as_int(nindex)); }

qdx_nvo_api::ulong qdx_nvo_api::textout(ulong hdc, ulong x, ulong y, const std::string& lpstring, ulong ncount) {
  const std::string gbk = forms::to_gbk(lpstring);
  // The count is held between 0 and the length of the converted text, so no byte past its end is
  // read. For a text of 4 GBK bytes, a count of 10 draws 4 bytes and 0xFFFFFFFF, read as -1, draws
  // none.
  const int n = std::min(as_int(ncount), static_cast<int>(gbk.size()));
  return ulong(win32::TextOutA(hdc, as_int(x), as_int(y), gbk.c_str(), std::max(n, 0)));
}

qdx_nvo_api::ulong qdx_nvo_api::createfontindirect(const us_font& lplogfont) {
  win32::LOGFONTA lf;
  lf.lfHeight = lplogfont.lfheight;
  lf.lfWidth = lplogfont.lfwidth;
  lf.lfEscapement = lplogfont.lfescapement;
  lf.lfOrientation = lplogfont.lforientation;
  lf.lfWeight = lplogfont.lfweight;
  lf.lfItalic = lplogfont.lfitalic;
  lf.lfUnderline = lplogfont.lfunderline;
  lf.lfStrikeOut = lplogfont.lfstrikeout;
  lf.lfCharSet = lplogfont.lfcharset;
  lf.lfOutPrecision = lplogfont.lfoutprecision;
  lf.lfClipPrecision = lplogfont.lfclipprecision;
  lf.lfQuality = lplogfont.lfquality;
  lf.lfPitchAndFamily = lplogfont.lfpitchandfamily;
  // The length is that of the destination array, so the source array must be at least as long; the
  // terminating zero comes along with the copied bytes.
  std::memcpy(lf.lfFaceName, lplogfont.lffacename, sizeof lf.lfFaceName);
  return win32::CreateFontIndirectA(&lf);
}

qdx_nvo_api::ulong qdx_nvo_api::getdevicecaps(ulong hdc, ulong nindex) { return ulong(win32::GetDeviceCaps(hdc, as_int(nindex))); }

qdx_nvo_api::ulong qdx_nvo_api::gettextcolor(ulong hdc) { return win32::GetTextColor(hdc); }

qdx_nvo_api::ulong qdx_nvo_api::settextcolor(ulong hdc, ulong crcolor) { return win32::SetTextColor(hdc, crcolor); }

// ---- user32 ------------------------------------------------------------------------------------

bool qdx_nvo_api::drawedge(ulong hdc, us_rect& qrc, ulong edge, ulong grfflags) {
  win32::RECT r = to_rect(qrc);
  const bool ok = win32::DrawEdge(hdc, &r, edge, grfflags) != win32::FALSE;
  // The entry may change the rectangle, as it does with bf_adjust, so it is copied back whether
  // the call succeeded or not. Callers who need their rectangle afterwards pass a copy, as
  // of_paint does.
  qrc = us_rect{r.left, r.top, r.right, r.bottom};
  return ok;
}

bool qdx_nvo_api::drawstate(ulong hdc, ulong hbrush, ulong lpdrawstateproc, ulong lparam, ulong wparam, ulong n1,
                            ulong n2, ulong n3, ulong n4, ulong un) {
  // Drawing procedures cannot be called through a 32-bit number; only bitmaps are drawn.
  if (lpdrawstateproc != 0) return false;
  // For a bitmap, lparam carries its handle, and un combines the image type with the state flags,
  // such as dst_bitmap | dss_disabled.
  return win32::DrawStateA(hdc, hbrush, nullptr, win32::LPARAM(lparam), win32::WPARAM(wparam), as_int(n1),
                           as_int(n2), as_int(n3), as_int(n4), un) != win32::FALSE;
}

qdx_nvo_api::ulong qdx_nvo_api::fillrect(ulong hdc, const us_rect& qrc, ulong hbrush) {
  const win32::RECT r = to_rect(qrc);
  return ulong(win32::FillRect(hdc, &r, hbrush));
}

qdx_nvo_api::ulong qdx_nvo_api::getdc(ulong hwnd) { return win32::GetDC(hwnd); }

qdx_nvo_api::ulong qdx_nvo_api::getsyscolor(ulong nindex) { return win32::GetSysColor(as_int(nindex)); }

qdx_nvo_api::ulong qdx_nvo_api::getsyscolorbrush(ulong nindex) { return win32::GetSysColorBrush(as_int(nindex)); }

qdx_nvo_api::ulong qdx_nvo_api::getwindowdc(ulong hwnd) { return win32::GetWindowDC(hwnd); }

qdx_nvo_api::ulong qdx_nvo_api::invalidaterect(ulong hwnd, const us_rect& lprect, ulong berase) {
  // A rectangle is passed in every case, so the null form that invalidates a whole window cannot
  // be reached from here.
  const win32::RECT r = to_rect(lprect);
  return ulong(win32::InvalidateRect(hwnd, &r, win32::BOOL(berase)));
}

qdx_nvo_api::ulong qdx_nvo_api::loadimage(ulong hinst, const std::string& lpsz, ulong un1, ulong n1, ulong n2, ulong un2) {
  // The converted text is a temporary that lives until the full expression ends, which covers the
  // call.
  return win32::LoadImageA(hinst, forms::to_gbk(lpsz).c_str(), un1, as_int(n1), as_int(n2), un2);
}

// hwnd must be the window the DC was taken for, with 0 for a DC from getdc(0); otherwise the
// result is 0 and the DC stays held.
qdx_nvo_api::ulong qdx_nvo_api::releasedc(ulong hwnd, ulong hdc) { return ulong(win32::ReleaseDC(hwnd, hdc)); }

// Returns the previous holder. 0 means either that there was none or that the window does not
// exist.
qdx_nvo_api::ulong qdx_nvo_api::setcapture(ulong hwnd) { return win32::SetCapture(hwnd); }

qdx_nvo_api::ulong qdx_nvo_api::releasecapture() { return ulong(win32::ReleaseCapture()); }

qdx_nvo_api::ulong qdx_nvo_api::getcapture() { return win32::GetCapture(); }

// ---- Own functions -----------------------------------------------------------------------------

qdx_nvo_api::ulong qdx_nvo_api::of_loadbitmap(const std::string& bmpname, ulong& cx, ulong& cy) {
  // A width and height of 0 without lr_defaultsize ask for the size stored in the file.
  const ulong bmp = loadimage(0, bmpname, image_bitmap, 0, 0, lr_loadfromfile);
  if (bmp == 0) return 0;
  us_bitmap bm;
  getobjectbitmap(bmp, us_bitmap_size, bm);
  cx = ulong(bm.bmwidth);
  cy = ulong(bm.bmheight);
  return bmp;
}

// Draws one horizontal row. LineTo leaves out its end point, so the pixels are x0 to x1 - 1: from
// 10 to 15 it covers 10 to 14.
void qdx_nvo_api::stroke(ulong dc, std::int32_t x0, std::int32_t y, std::int32_t x1) {
  us_point previous;
  movetoex(dc, ulong(x0), ulong(y), previous);
  lineto(dc, ulong(x1), ulong(y));
}

// The arrow is three rows of 5, 3 and 1 pixels. At (10, 20) they cover x 10 to 14 in row 20, 11 to
// 13 in row 21 and 12 in row 22.
std::int32_t qdx_nvo_api::of_drawarrow(ulong dc, std::int32_t lx, std::int32_t ly, std::int32_t acolor,
                                       bool isenabled) {
  ulong pen = 0, kept = 0;
  if (isenabled) {
    pen = createpen(0, 1, ulong(acolor));
    kept = selectobject(dc, pen);
    stroke(dc, lx, ly, lx + 5);
    stroke(dc, lx + 1, ly + 1, lx + 4);
    stroke(dc, lx + 2, ly + 2, lx + 3);
  } else {
    pen = createpen(0, 1, getsyscolor(color_btnshadow));
    kept = selectobject(dc, pen);
    stroke(dc, lx, ly, lx + 5);
    stroke(dc, lx + 1, ly + 1, lx + 4);
    stroke(dc, lx + 2, ly + 2, lx + 3);
    // The shadow pen has to leave the DC before it is deleted, and this also makes the next
    // selectobject return the DC's original pen for the shared ending.
    selectobject(dc, kept);
    deleteobject(pen);
    pen = createpen(0, 1, getsyscolor(color_btnhighlight));
    kept = selectobject(dc, pen);
    // The highlight runs along the lower right side without covering the shadow: lx + 4 and lx +
    // 5, then lx + 3 and lx + 4, then lx + 3 alone. The disabled arrow therefore reaches one pixel
    // further right and down than the enabled one.
    stroke(dc, lx + 4, ly + 1, lx + 6);
    stroke(dc, lx + 3, ly + 2, lx + 5);
    stroke(dc, lx + 3, ly + 3, lx + 4);
  }
  selectobject(dc, kept);
  deleteobject(pen);
  return 0;
}
