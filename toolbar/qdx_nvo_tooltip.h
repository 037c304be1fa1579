#pragma once
// One tooltip window of the common controls for the owner-drawn toolbar. A tool is the pair
// (window, identifier) with a rectangle in that window's client pixels; the tooltip window learns
// of the pointer only through the mouse moves relayed to it (of_show).
#include <cstdint>
#include <optional>
#include <string>

#include "forms/core/object.h"
#include "toolbar/us_structures.h"
#include "win32/types.h"

class qdx_nvo_tooltip : public forms::object {
  FORMS_CLASS(qdx_nvo_tooltip, forms::object)

 public:
  // The tooltip control's window, made by the constructor; 0 when it could not be made.
  std::int32_t hwndtt = 0;
  // The last tool identifier handed out by of_add (1, 2, 3 …; never reused).
  std::int32_t toolid = 0;

  static constexpr const char* tooltips_class = "tooltips_class32";
  static constexpr std::uint32_t cw_usedefault = 0x80000000u;
  static constexpr std::int32_t wm_user = 1024, ws_ex_topmost = 8, wm_setfont = 48;
  static constexpr std::int32_t ttm_setdelaytime = 1027, ttm_addtool = 1028, ttm_deltool = 1029,
                                ttm_newtoolrect = 1030, ttm_relayevent = 1031, ttm_gettext = 1035,
                                ttm_updatetiptext = 1036, ttm_trackactivate = 1041, ttm_trackposition = 1042,
                                ttm_settipbkcolor = 1043, ttm_settiptextcolor = 1044, ttm_getdelaytime = 1045,
                                ttm_gettipbkcolor = 1046, ttm_gettiptextcolor = 1047;
  static constexpr std::int16_t ttf_centertip = 2, ttf_rtlreading = 4, ttf_subclass = 16, ttf_track = 32,
                                ttf_absolute = 128, ttf_transparent = 256, ttf_di_setitem = -32768;

  using toolinfo = win32::TOOLINFOA;
  using msg = win32::MSG;

  // TTM_TRACKPOSITION with x in the low and y in the high 16 bits.
  void of_setposition(std::int16_t x, std::int16_t y);
  // WM_SETFONT, redrawing at once.
  void of_setfont(std::int32_t hfont);
  // The tip text of tool (hwnd, uid); "" when there is none.
  std::string of_gettext(std::int32_t hwnd, std::int32_t uid);
  // Replaces the tip text (null: no text). Always true.
  bool of_settext(std::int32_t hwnd, std::int32_t uid, const std::optional<std::string>& newtips);
  // Registers a tool for r with the tip tips and returns its identifier; 0 for a null tip or one
  // that is empty without its blanks (nothing is registered, no identifier used), and 0 when the
  // tooltip window refuses it (its identifier is used up).
  std::int32_t of_add(std::int32_t hwnd, us_rect r, const std::optional<std::string>& tips);
  // Removes the tool; always 0.
  std::int32_t of_del(std::int32_t hwnd, std::int32_t uid);
  // Moves the tool to r.
  void of_setrect(std::int32_t hwnd, std::int32_t uid, us_rect r);
  // TTM_TRACKACTIVATE: on for true, off for false and null.
  void of_settrack(std::int32_t hwnd, std::int32_t uid, std::optional<bool> status);
  // Relays a mouse move over hwnd: the mouse message being dispatched when isshow is true,
  // (0, 0) without key flags otherwise.
  void of_show(std::int32_t hwnd, std::optional<bool> isshow);

  void constructor() override;
  void destructor() override;

 private:
  static void initcommoncontrols();
  static std::int32_t createwindowexa(std::uint32_t dwexstyle, const char* classname, std::int32_t windowname,
                                      std::uint32_t dwstyle, std::uint32_t x, std::uint32_t y, std::uint32_t nwidth,
                                      std::uint32_t nheight, std::uint32_t hwndparent, std::uint32_t hmenu,
                                      std::uint32_t hinstance, std::uint32_t lpparam);
  static std::int16_t destroywindow(std::int32_t hwnd);
  static std::int16_t tooltipmsg(std::int32_t hwnd, std::int32_t umsg, std::int32_t wparam, toolinfo& info);
  static std::int16_t relaymsg(std::int32_t hwnd, std::int32_t umsg, std::int32_t wparam, msg& m);

  // The longest tip registered, in GBK bytes: the receive buffer of of_gettext holds it.
  std::size_t longest_tip_ = 0;
};
