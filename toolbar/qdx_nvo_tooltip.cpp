/*
 * Drives one tooltip window by filling a tool record or mouse message and sending it
 * synchronously. The constructor must have made the window before the other calls can have an
 * effect. Tools are found again by the same window and identifier that of_add registered, so
 * callers keep the returned identifier for later changes. of_add and of_settext also raise
 * longest_tip_, which sizes the buffer that of_gettext reads into.
 */
#include "toolbar/qdx_nvo_tooltip.h"

#include <algorithm>
#include <vector>

#include "forms/core/text.h"
#include "forms/ui/native.h"
#include "win32/win32.h"

FORMS_REGISTER(qdx_nvo_tooltip, nonvisual);

namespace {

// The V1 size covers the structure only up to lpszText, which older common controls accept as
// well. With flags 0, uId is a plain identifier rather than a window handle, and the tooltip does
// not subclass the window, hence the relaying in of_show. The cast through uint32 avoids sign
// extension.
qdx_nvo_tooltip::toolinfo record(std::int32_t hwnd, std::int32_t uid) {
  qdx_nvo_tooltip::toolinfo ti;
  ti.cbSize = win32::TTTOOLINFOA_V1_SIZE;
  ti.uFlags = 0;
  ti.hwnd = win32::HWND(hwnd);
  ti.uId = std::uintptr_t(std::uint32_t(uid));
  ti.hinst = 0;
  return ti;
}

win32::RECT to_rect(const us_rect& r) { return win32::RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

// ---- External functions ------------------------------------------------------------------------

void qdx_nvo_tooltip::initcommoncontrols() { win32::InitCommonControls(); }

std::int32_t qdx_nvo_tooltip::createwindowexa(std::uint32_t dwexstyle, const char* classname, std::int32_t windowname,
                                              std::uint32_t dwstyle, std::uint32_t x, std::uint32_t y,
                                              std::uint32_t nwidth, std::uint32_t nheight, std::uint32_t hwndparent,
                                              std::uint32_t hmenu, std::uint32_t hinstance, std::uint32_t lpparam) {
  (void)windowname;  // 0: no window name
  (void)lpparam;
  return std::int32_t(win32::CreateWindowExA(dwexstyle, classname, nullptr, dwstyle, int(x), int(y), int(nwidth),
                                             int(nheight), hwndparent, hmenu, hinstance, nullptr));
}

std::int16_t qdx_nvo_tooltip::destroywindow(std::int32_t hwnd) {
  return std::int16_t(win32::DestroyWindow(win32::HWND(hwnd)));
}

// The record goes by address and SendMessage returns only after handling it, so callers can point
// lpszText at a local buffer.
std::int16_t qdx_nvo_tooltip::tooltipmsg(std::int32_t hwnd, std::int32_t umsg, std::int32_t wparam,
                                         toolinfo& info) {
  return std::int16_t(win32::SendMessageA(win32::HWND(hwnd), win32::UINT(umsg), win32::WPARAM(std::uint32_t(wparam)),
                                          reinterpret_cast<win32::LPARAM>(&info)));
}

std::int16_t qdx_nvo_tooltip::relaymsg(std::int32_t hwnd, std::int32_t umsg, std::int32_t wparam, msg& m) {
  return std::int16_t(win32::SendMessageA(win32::HWND(hwnd), win32::UINT(umsg), win32::WPARAM(std::uint32_t(wparam)),
                                          reinterpret_cast<win32::LPARAM>(&m)));
}

// ---- Functions ---------------------------------------------------------------------------------

void qdx_nvo_tooltip::of_setposition(std::int16_t x, std::int16_t y) {
  win32::SendMessageA(win32::HWND(hwndtt), win32::UINT(ttm_trackposition), 0, win32::MAKELPARAM(x, y));
}

void qdx_nvo_tooltip::of_setfont(std::int32_t hfont) {
  win32::SendMessageA(win32::HWND(hwndtt), win32::UINT(wm_setfont), win32::WPARAM(std::uint32_t(hfont)), 1);
}

// The buffer starts zeroed, so a request that writes nothing yields an empty string. A longest tip
// of 12 bytes gives a buffer of 13, the last for the terminator.
std::string qdx_nvo_tooltip::of_gettext(std::int32_t hwnd, std::int32_t uid) {
  std::vector<char> buffer(longest_tip_ + 1, '\0');
  toolinfo ti = record(hwnd, uid);
  ti.lpszText = buffer.data();
  // wParam gives the buffer's size, so that no tip is cut.
  tooltipmsg(hwndtt, ttm_gettext, std::int32_t(buffer.size()), ti);
  return forms::from_gbk(buffer.data());
}

// The maximum is raised before the text is sent and counts GBK bytes, not the bytes of the
// incoming string. A null tip leaves the maximum alone and sends a null pointer, whereas an empty
// one sends a pointer to an empty text.
bool qdx_nvo_tooltip::of_settext(std::int32_t hwnd, std::int32_t uid, const std::optional<std::string>& newtips) {
  std::string gbk = newtips ? forms::to_gbk(*newtips) : std::string();
  longest_tip_ = std::max(longest_tip_, gbk.size());
  toolinfo ti = record(hwnd, uid);
  ti.lpszText = newtips ? gbk.data() : nullptr;
  tooltipmsg(hwndtt, ttm_updatetiptext, 0, ti);
  return true;
}

// Trimming serves only the test for emptiness; the registered text keeps its blanks. The counter
// advances before the window answers: if it stands at 4 and the tool is refused, 5 is spent and
// the next attempt uses 6.
std::int32_t qdx_nvo_tooltip::of_add(std::int32_t hwnd, us_rect r, const std::optional<std::string>& tips) {
  if (!tips || forms::trim(*tips).empty()) return 0;
  ++toolid;
  std::string gbk = forms::to_gbk(*tips);
  longest_tip_ = std::max(longest_tip_, gbk.size());
  toolinfo ti = record(hwnd, toolid);
  ti.rect = to_rect(r);
  ti.lpszText = gbk.data();
  if (tooltipmsg(hwndtt, ttm_addtool, 0, ti) == 0) return 0;
  return toolid;
}

// Neither toolid nor longest_tip_ goes back down, so a removed identifier is not handed out again
// and the read buffer stays large enough for the remaining tips.
std::int32_t qdx_nvo_tooltip::of_del(std::int32_t hwnd, std::int32_t uid) {
  toolinfo ti = record(hwnd, uid);
  tooltipmsg(hwndtt, ttm_deltool, 0, ti);
  return 0;
}

void qdx_nvo_tooltip::of_setrect(std::int32_t hwnd, std::int32_t uid, us_rect r) {
  toolinfo ti = record(hwnd, uid);
  ti.rect.left = r.left;
  ti.rect.right = r.right;
  ti.rect.top = r.top;
  ti.rect.bottom = r.bottom;
  tooltipmsg(hwndtt, ttm_newtoolrect, 0, ti);
}

void qdx_nvo_tooltip::of_settrack(std::int32_t hwnd, std::int32_t uid, std::optional<bool> status) {
  toolinfo ti = record(hwnd, uid);
  tooltipmsg(hwndtt, ttm_trackactivate, status.value_or(false) ? 1 : 0, ti);
}

// Call this with true only while a mouse message for hwnd is being dispatched, since the position
// is taken unchanged from that message's lParam and must be in hwnd's client pixels. With false
// the window is told of a pointer at the top-left corner, outside every tool whose rectangle does
// not cover that point.
void qdx_nvo_tooltip::of_show(std::int32_t hwnd, std::optional<bool> isshow) {
  msg m;
  m.hwnd = win32::HWND(hwnd);
  m.message = win32::WM_MOUSEMOVE;
  if (isshow.value_or(false)) {
    const forms::native::message_record& current = forms::native::current_message();
    m.wParam = win32::WPARAM(current.wparam);
    m.lParam = win32::LPARAM(current.lparam);
  }
  relaymsg(hwndtt, ttm_relayevent, 0, m);
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void qdx_nvo_tooltip::constructor() {
  super::constructor();
  // This registers the tooltip window class, so it has to precede the creation below. TTS_NOPREFIX
  // keeps ampersands in tips as written. If creation fails, hwndtt is 0 and of_add returns 0.
  initcommoncontrols();
  hwndtt = createwindowexa(std::uint32_t(ws_ex_topmost), tooltips_class, 0, win32::TTS_NOPREFIX, cw_usedefault,
                           cw_usedefault, cw_usedefault, cw_usedefault, 0, 0, forms::native::module_instance(), 0);
}

// The window goes first, while the object's own members are still in place; its tools disappear
// with it and need no separate of_del.
void qdx_nvo_tooltip::destructor() {
  destroywindow(hwndtt);
  super::destructor();
}
