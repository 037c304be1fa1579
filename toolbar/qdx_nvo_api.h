#pragma once
// The drawing wrapper through which the toolbar control and its items reach gdi32 and user32. The
// application creates the one instance, g_api, at start-up; nothing creates another.
//
// Every declaration forwards to the Win32 entry of the same name with its arguments and hands the
// result back unchecked. Arguments are 32-bit as declared (coordinates passed as unsigned are read
// back as signed by the entry); strings are the program's text and reach the entry as GBK bytes,
// as an ANSI entry takes them, with counts in GBK bytes.
#include <cstdint>
#include <string>

#include "forms/core/object.h"
#include "toolbar/us_structures.h"

class qdx_nvo_api : public forms::object {
  FORMS_CLASS(qdx_nvo_api, forms::object)

 public:
  using ulong = std::uint32_t;

  // ---- Constants (the Win32 values) ----
  static constexpr std::int32_t us_bitmap_size = 28;
  static constexpr std::int32_t tpm_leftbutton = 0, tpm_rightbutton = 2, tpm_leftalign = 0, tpm_centeralign = 4,
                                tpm_rightalign = 8;
  static constexpr std::int32_t bdr_raisedouter = 1, bdr_sunkenouter = 2, bdr_raisedinner = 4, bdr_sunkeninner = 8,
                                bdr_outer = 3, bdr_inner = 12;
  static constexpr std::int32_t edge_raised = 5, edge_sunken = 10, edge_etched = 6, edge_bump = 9;
  static constexpr std::int32_t bf_left = 1, bf_top = 2, bf_right = 4, bf_bottom = 8, bf_topleft = 3,
                                bf_topright = 6, bf_bottomleft = 9, bf_bottomright = 12, bf_rect = 15,
                                bf_diagonal = 16, bf_diagonal_endtopright = 0x16, bf_diagonal_endtopleft = 0x13,
                                bf_diagonal_endbottomleft = 0x19, bf_diagonal_endbottomright = 0x1C,
                                bf_middle = 0x800, bf_soft = 0x1000, bf_adjust = 0x2000, bf_flat = 0x4000,
                                bf_mono = 0x8000;
  static constexpr std::int32_t color_scrollbar = 0, color_background = 1, color_activecaption = 2,
                                color_inactivecaption = 3, color_menu = 4, color_window = 5,
                                color_windowframe = 6, color_menutext = 7, color_windowtext = 8,
                                color_captiontext = 9, color_activeborder = 10, color_inactiveborder = 11,
                                color_appworkspace = 12, color_highlight = 13, color_highlighttext = 14,
                                color_btnface = 15, color_btnshadow = 16, color_graytext = 17,
                                color_btntext = 18, color_inactivecaptiontext = 19, color_btnhighlight = 20;
  static constexpr std::int32_t dst_bitmap = 4, dss_disabled = 0x20;
  static constexpr std::int32_t logpixelsx = 88, logpixelsy = 90;
  static constexpr std::int32_t transparent = 1;
  static constexpr std::int32_t srccopy = 0x00CC0020, notsrccopy = 0x00330008, srcand = 0x008800C6,
                                srcpaint = 0x00EE0086, dstinvert = 0x00550009;
  static constexpr std::int32_t system_font = 13;
  static constexpr std::int32_t image_bitmap = 0, image_icon = 1, image_cursor = 2;
  static constexpr std::int32_t lr_defaultcolor = 0, lr_monochrome = 1, lr_color = 2, lr_copyreturnorg = 4,
                                lr_copydeleteorg = 8, lr_loadfromfile = 16, lr_loadtransparent = 32,
                                lr_defaultsize = 64, lr_vgacolor = 128, lr_loadmap3dcolors = 0x1000,
                                lr_createdibsection = 0x2000, lr_copyfromresource = 0x4000, lr_shared = 0x8000;

  // ---- gdi32 ----
  ulong bitblt(ulong hdestdc, ulong x, ulong y, ulong nwidth, ulong nheight, ulong hsrcdc, ulong xsrc, ulong ysrc,
               ulong dwrop);
  ulong createcompatiblebitmap(ulong hdc, ulong nwidth, ulong nheight);
  ulong createcompatibledc(ulong hdc);
  ulong createpen(ulong npenstyle, ulong nwidth, ulong crcolor);
  ulong deletedc(ulong hdc);
  ulong deleteobject(ulong hobject);
  ulong getbkcolor(ulong hdc);
  ulong getbkmode(ulong hdc);
  ulong movetoex(ulong hdc, ulong x, ulong y, us_point& lppoint);
  ulong lineto(ulong hdc, ulong x, ulong y);
  ulong patblt(ulong hdc, ulong x, ulong y, ulong nwidth, ulong nheight, ulong dwrop);
  ulong selectobject(ulong hdc, ulong hobject);
  ulong setbkmode(ulong hdc, ulong nbkmode);
  ulong setbkcolor(ulong hdc, ulong crcolor);
  ulong createbitmap(std::int32_t nwidth, std::int32_t nheight, std::int32_t nplanes, std::int32_t nbitcount,
                     std::int32_t lpbits);
  ulong getpixel(ulong hdc, ulong x, ulong y);
  ulong getobjectbitmap(ulong hgdiobj, std::int16_t cbbuffer, us_bitmap& bm);
  ulong getstockobject(ulong nindex);
  // ncount: bytes of the GBK form of lpstring.
  ulong textout(ulong hdc, ulong x, ulong y, const std::string& lpstring, ulong ncount);
  ulong createfontindirect(const us_font& lplogfont);
  ulong getdevicecaps(ulong hdc, ulong nindex);
  ulong gettextcolor(ulong hdc);
  ulong settextcolor(ulong hdc, ulong crcolor);

  // ---- user32 ----
  bool drawedge(ulong hdc, us_rect& qrc, ulong edge, ulong grfflags);
  bool drawstate(ulong hdc, ulong hbrush, ulong lpdrawstateproc, ulong lparam, ulong wparam, ulong n1, ulong n2,
                 ulong n3, ulong n4, ulong un);
  ulong fillrect(ulong hdc, const us_rect& qrc, ulong hbrush);
  ulong getdc(ulong hwnd);
  ulong getsyscolor(ulong nindex);
  ulong getsyscolorbrush(ulong nindex);
  ulong getwindowdc(ulong hwnd);
  ulong invalidaterect(ulong hwnd, const us_rect& lprect, ulong berase);
  ulong loadimage(ulong hinst, const std::string& lpsz, ulong un1, ulong n1, ulong n2, ulong un2);
  ulong releasedc(ulong hwnd, ulong hdc);
  ulong setcapture(ulong hwnd);
  ulong releasecapture();
  ulong getcapture();

  // ---- Own functions ----
  // A bitmap loaded from the file bmpname (relative to the current directory), or 0; on success cx
  // and cy get its width and height, on failure they keep what they held. The caller owns it.
  ulong of_loadbitmap(const std::string& bmpname, ulong& cx, ulong& cy);
  // The drop-down arrow with its top-left pixel at (lx, ly): in acolor when enabled, etched in the
  // shadow and highlight colours when not. Always 0.
  std::int32_t of_drawarrow(ulong dc, std::int32_t lx, std::int32_t ly, std::int32_t acolor, bool isenabled);

 private:
  void stroke(ulong dc, std::int32_t x0, std::int32_t y, std::int32_t x1);
};
